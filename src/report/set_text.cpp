#include "report/set_text.hpp"

#include "formula/text.hpp"

namespace kelm {

std::string showSetProp(PropSet s) {
  std::string text;
  appendSetText(text, s.members());
  return text;
}

void appendSetText(std::string& out, std::span<const Prop> members) {
  const char* separator = "";
  for (const Prop p : members) {
    out += separator;
    appendShow(out, p);
    separator = ", ";
  }
}

}  // namespace kelm
