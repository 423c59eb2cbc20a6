/*
 * Decodes UTF-8 bytes into code points and stops at the first malformed sequence, reporting its
 * line. leadOf classifies each leading byte, and decodeUtf8 checks the continuation bytes and the
 * decoded value's range.
 */
#include "app/utf8.hpp"

#include <cstdint>

namespace kelm {

namespace {

struct Lead {
  std::size_t continuations;
  std::uint32_t bits;
  std::uint32_t least;  // below this the form is overlong
};

// The meaning of a leading byte, or none (continuations = 4) for a byte that
// cannot begin a character.
Lead leadOf(unsigned char byte) {
  if (byte < 0x80U) return {0, byte, 0};
  if ((byte & 0xE0U) == 0xC0U) return {1, byte & 0x1FU, 0x80U};
  if ((byte & 0xF0U) == 0xE0U) return {2, byte & 0x0FU, 0x800U};
  if ((byte & 0xF8U) == 0xF0U) return {3, byte & 0x07U, 0x10000U};
  return {4, 0, 0};
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

}  // namespace

std::variant<std::u32string, InvalidUtf8> decodeUtf8(std::string_view bytes) {
  std::u32string text;
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Lead lead = leadOf(static_cast<unsigned char>(bytes[i]));
    // A lead needs that many bytes after i. A three-byte lead with two bytes left gives
    // bytes.size() - i = 2, not more than 2, so it is rejected.
    if (lead.continuations > 3 || bytes.size() - i <= lead.continuations) return InvalidUtf8{line};
    std::uint32_t code = lead.bits;
    for (std::size_t k = 1; k <= lead.continuations; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[i + k]);
      if (!isContinuation(byte)) return InvalidUtf8{line};
      code = (code << 6U) | (byte & 0x3FU);
    }
    const bool surrogate = code >= 0xD800U && code <= 0xDFFFU;
    if (code < lead.least || surrogate || code > 0x10FFFFU) return InvalidUtf8{line};
    // Only newlines decoded so far are counted, so an error reports the line that holds the bad
    // byte.
    if (code == '\n') ++line;
    text += static_cast<char32_t>(code);
    i += lead.continuations + 1;
  }
  return text;
}

}  // namespace kelm
