// The formula text: how formulas are written for people to read. Texts are
// UTF-8 strings; the operator characters are the eight constants below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formula/prop.hpp"

namespace kelm {

inline constexpr std::string_view not_chr = "\xC2\xAC";             // U+00AC
inline constexpr std::string_view and_chr = "\xE2\x88\xA7";         // U+2227
inline constexpr std::string_view or_chr = "\xE2\x88\xA8";          // U+2228
inline constexpr std::string_view implies_chr = "\xE2\x86\x92";     // U+2192
inline constexpr std::string_view iff_chr = "\xE2\x86\x94";         // U+2194
inline constexpr std::string_view always_chr = "\xE2\x97\xBB";      // U+25FB
inline constexpr std::string_view eventually_chr = "\xE2\x97\x87";  // U+25C7
inline constexpr std::string_view next_chr = "\xE2\x97\x8B";        // U+25CB

// The text of a whole formula.
std::string show(Prop p);
// Appends the text of a whole formula.
void appendShow(std::string& out, Prop p);
// The text of a formula standing as an operand: compound ones in "( " " )".
std::string showaux(Prop p);
// `show` p followed by the continuation; the level adds no parentheses.
std::string showsPrec(int level, Prop p, std::string_view continuation);
// "[" texts joined by "," "]" followed by the continuation.
std::string showList(const std::vector<Prop>& props, std::string_view continuation);

// Appends the UTF-8 encoding of a character; U+FFFD for a number that is no
// character (a surrogate or past U+10FFFF).
void appendUtf8(std::string& out, char32_t c);

}  // namespace kelm
