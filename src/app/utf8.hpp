// Decoding the input bytes, which are UTF-8 whatever the locale says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace kelm {

// Where the first byte that is not part of well-formed UTF-8 stands.
struct InvalidUtf8 {
  std::size_t lineNumber;  // from 1
};

// The code points of the text; overlong forms, surrogates and code points
// past U+10FFFF are invalid.
std::variant<std::u32string, InvalidUtf8> decodeUtf8(std::string_view bytes);

}  // namespace kelm
