// Conversion of the limit text to a 32-bit signed integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "report/processor.hpp"

namespace kelm {

// The value of an integer numeral, reduced modulo 2^32 to two's complement:
// optional white space, any number of enclosing parentheses (white space
// allowed inside them), an optional minus sign (white space may follow it),
// then decimal digits with an optional non-negative exponent ("1e2"), or
// "0x"/"0X" and hexadecimal digits, or "0o"/"0O" and octal digits, then
// optional white space. None for anything else ("+5", "1.0", "1e-1", "-(5)").
// The cost grows with the length of the text only, whatever the exponent.
std::optional<std::int32_t> convertLimit(std::string_view text);

// The value of a limit: the default as it is, an option's text converted.
std::optional<std::int32_t> limitValue(const Limit& limit);

}  // namespace kelm
