/*
 * Primitive parsers that each give at most one reading known at once, so they need no cursor.
 */
#include "formula/parse.hpp"

namespace kelm::parse {

namespace {
constexpr char32_t kBlank = U' ';
}  // namespace

Text dropBlanks(Text text) {
  const auto start = text.find_first_not_of(kBlank);
  // When the text is all blanks, substr at its size gives an empty view at its end, so the result
  // is still a suffix of the input.
  return start == Text::npos ? text.substr(text.size()) : text.substr(start);
}

bool onlyBlanks(Text text) { return text.find_first_not_of(kBlank) == Text::npos; }

Parser<Text> tok(std::u32string lit) {
  return Parser<Text>([lit = std::move(lit)](Text text) {
    if (!text.starts_with(lit)) return Readings<Text>();
    // The value is the slice of the input that matched, which equals lit in content.
    return Readings<Text>(Reading<Text>{text.substr(0, lit.size()), text.substr(lit.size())});
  });
}

Parser<Text> sptok(std::u32string lit) { return sp(tok(std::move(lit))); }

Parser<char32_t> sat(std::function<bool(char32_t)> predicate) {
  return Parser<char32_t>([predicate = std::move(predicate)](Text text) {
    // Empty text gives no reading, and the predicate is never called.
    if (text.empty() || !predicate(text.front())) return Readings<char32_t>();
    return Readings<char32_t>(Reading<char32_t>{text.front(), text.substr(1)});
  });
}

}  // namespace kelm::parse
