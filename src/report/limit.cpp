#include "report/limit.hpp"

#include <algorithm>

namespace kelm {

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The value of one digit in the base, or none.
std::optional<std::uint32_t> digitValue(char c, std::uint32_t base) {
  std::uint32_t value = base;
  if (c >= '0' && c <= '9') value = static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') value = static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') value = static_cast<std::uint32_t>(c - 'A' + 10);
  if (value < base) return value;
  return std::nullopt;
}

// Reads the text left to right; every step either advances or fails.
class Numeral {
 public:
  explicit Numeral(std::string_view text) : text_(text) {}

  std::optional<std::int32_t> value() {
    skipWhiteSpace();
    std::size_t parentheses = 0;
    while (take('(')) {
      ++parentheses;
      skipWhiteSpace();
    }
    const bool negative = take('-');
    if (negative) skipWhiteSpace();
    const std::optional<std::uint32_t> magnitude = unsignedNumber();
    if (!magnitude) return std::nullopt;
    skipWhiteSpace();
    for (; parentheses > 0; --parentheses) {
      if (!take(')')) return std::nullopt;
      skipWhiteSpace();
    }
    if (pos_ != text_.size()) return std::nullopt;
    const std::uint32_t reduced = negative ? 0U - *magnitude : *magnitude;
    return static_cast<std::int32_t>(reduced);
  }

 private:
  bool atEnd() const { return pos_ == text_.size(); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  void skipWhiteSpace() {
    while (!atEnd() && isWhiteSpace(text_[pos_])) ++pos_;
  }

  // Digits of the base, at least one, modulo 2^32.
  std::optional<std::uint32_t> digits(std::uint32_t base) {
    const std::size_t start = pos_;
    std::uint32_t value = 0;
    while (const auto d = digitValue(peek(), base)) {
      value = value * base + *d;
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    return value;
  }

  // A prefixed numeral when the prefix is followed by a digit of its base;
  // otherwise "0x1" style text is read as decimal, which then fails at "x".
  std::optional<std::uint32_t> unsignedNumber() {
    const char prefix = peek(1);
    if (peek() == '0' && (prefix == 'x' || prefix == 'X') && digitValue(peek(2), 16)) {
      pos_ += 2;
      return digits(16);
    }
    if (peek() == '0' && (prefix == 'o' || prefix == 'O') && digitValue(peek(2), 8)) {
      pos_ += 2;
      return digits(8);
    }
    const std::optional<std::uint32_t> mantissa = digits(10);
    if (!mantissa) return std::nullopt;
    if (peek() != 'e' && peek() != 'E') return mantissa;
    ++pos_;
    const bool negativeExponent = take('-');
    if (!negativeExponent) take('+');
    const std::optional<std::uint32_t> exponent = exponentDigits();
    if (!exponent) return std::nullopt;
    if (negativeExponent && *exponent != 0) return std::nullopt;
    return *mantissa * powerOfTen(*exponent);
  }

  // The exponent's value, saturated at 32: from 10^32 on every power of ten
  // is a multiple of 2^32, so larger exponents all reduce alike.
  std::optional<std::uint32_t> exponentDigits() {
    constexpr std::uint32_t saturation = 32;
    const std::size_t start = pos_;
    std::uint32_t value = 0;
    while (const auto d = digitValue(peek(), 10)) {
      value = std::min(value * 10 + *d, saturation);
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    return value;
  }

  static std::uint32_t powerOfTen(std::uint32_t exponent) {
    std::uint32_t power = 1;
    for (std::uint32_t i = 0; i < exponent; ++i) power *= 10;
    return power;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::int32_t> convertLimit(std::string_view text) { return Numeral(text).value(); }

std::optional<std::int32_t> limitValue(const Limit& limit) {
  if (const auto* value = std::get_if<std::int32_t>(&limit)) return *value;
  return convertLimit(std::get<std::string>(limit));
}

}  // namespace kelm
