#include "report/set_text.hpp"

#include "formula/text.hpp"

namespace kelm {

std::string showSetProp(PropSet s) {
  std::string text;
  const char* separator = "";
  for (const Prop p : s) {
    text += separator;
    text += show(p);
    separator = ", ";
  }
  return text;
}

}  // namespace kelm
