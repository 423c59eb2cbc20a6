/*
 * Writes a formula set as text, each member by the formula printer and joined by ", ", with a
 * bounded form that stops once the text passes a byte limit.
 */
#include "report/set_text.hpp"

#include <limits>

#include "formula/text.hpp"

namespace kelm {

std::string showSetProp(PropSet s) {
  std::string text;
  appendSetText(text, s.members());
  return text;
}

void appendSetText(std::string& out, std::span<const Prop> members) {
  appendSetTextWithin(out, members, std::numeric_limits<std::size_t>::max());
}

bool appendSetTextWithin(std::string& out, std::span<const Prop> members, std::size_t maxBytes) {
  const char* separator = "";
  for (const Prop p : members) {
    out += separator;
    appendShow(out, p);
    // The bound counts all of out, including what it held before, and is tested after each member.
    if (out.size() > maxBytes) return false;
    separator = ", ";
  }
  return out.size() <= maxBytes;
}

}  // namespace kelm
