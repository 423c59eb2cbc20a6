/*
 * Writes formulas as UTF-8 text by recursive descent. showInto writes a constant, a variable's
 * letter, a prefix operator before its operand, or an infix operator between two operands.
 * showOperandInto puts every compound operand in "( " " )", so the text never depends on operator
 * precedence. Every public writer here goes through these two functions.
 */
#include "formula/text.hpp"

namespace kelm {

void appendUtf8(std::string& out, char32_t c) {
  // A surrogate or a number past U+10FFFF is no character: it is written as
  // U+FFFD, so the text stays valid UTF-8.
  const bool scalar = c <= 0x10FFFFU && (c < 0xD800U || c > 0xDFFFU);
  // A bad input such as 0xD800 becomes 0xFFFD, which takes the three-byte branch and is written as
  // EF BF BD.
  const auto u = static_cast<std::uint32_t>(scalar ? c : 0xFFFDU);
  if (u < 0x80U) {
    out += static_cast<char>(u);
  } else if (u < 0x800U) {
    // For example, U+00AC gives 0xC0|2 = 0xC2 and then 0x80|0x2C = 0xAC, the bytes of not_chr.
    out += static_cast<char>(0xC0U | (u >> 6U));
    out += static_cast<char>(0x80U | (u & 0x3FU));
  } else if (u < 0x10000U) {
    out += static_cast<char>(0xE0U | (u >> 12U));
    out += static_cast<char>(0x80U | ((u >> 6U) & 0x3FU));
    out += static_cast<char>(0x80U | (u & 0x3FU));
  } else {
    out += static_cast<char>(0xF0U | (u >> 18U));
    out += static_cast<char>(0x80U | ((u >> 12U) & 0x3FU));
    out += static_cast<char>(0x80U | ((u >> 6U) & 0x3FU));
    out += static_cast<char>(0x80U | (u & 0x3FU));
  }
}

namespace {

void showInto(std::string& out, Prop p);

void showOperandInto(std::string& out, Prop p) {
  switch (p.kind()) {
    case Kind::PTrue:
    case Kind::PFalse:
    case Kind::Var:
      showInto(out, p);
      return;
    default:
      out += "( ";
      showInto(out, p);
      out += " )";
  }
}

std::string_view infixText(Kind kind) {
  switch (kind) {
    case Kind::And:
      return and_chr;
    case Kind::Or:
      return or_chr;
    case Kind::Implies:
      return implies_chr;
    case Kind::IFF:
      return iff_chr;
    // showInto reaches this default only for Kind::U. Unlike the operator constants, this text
    // carries its own surrounding spaces.
    default:
      return " U ";
  }
}

void showInto(std::string& out, Prop p) {
  switch (p.kind()) {
    case Kind::PTrue:
      out += "True";
      return;
    case Kind::PFalse:
      out += "False";
      return;
    case Kind::Var:
      appendUtf8(out, p.letter());
      return;
    case Kind::Not:
      out += not_chr;
      // Each prefix kind leaves the switch rather than returning, so the shared operand write
      // below follows it.
      break;
    case Kind::Always:
      out += always_chr;
      break;
    case Kind::Eventually:
      out += eventually_chr;
      break;
    case Kind::Next:
      out += next_chr;
      break;
    case Kind::And:
    case Kind::Or:
    case Kind::Implies:
    case Kind::IFF:
    case Kind::U:
      showOperandInto(out, p.left());
      out += infixText(p.kind());
      showOperandInto(out, p.right());
      return;
  }
  // Only the four prefix kinds reach this line. A compound operand is parenthesised, so Not of an
  // And shows as the not sign followed by "( … )".
  showOperandInto(out, p.operand());
}

}  // namespace

std::string show(Prop p) {
  std::string out;
  showInto(out, p);
  return out;
}

void appendShow(std::string& out, Prop p) { showInto(out, p); }

std::string showaux(Prop p) {
  std::string out;
  showOperandInto(out, p);
  return out;
}

std::string showsPrec(int /*level*/, Prop p, std::string_view continuation) {
  std::string out = show(p);
  out += continuation;
  return out;
}

std::string showList(const std::vector<Prop>& props, std::string_view continuation) {
  std::string out = "[";
  for (std::size_t i = 0; i < props.size(); ++i) {
    // Members are joined by a bare comma with no space.
    if (i > 0) out += ',';
    showInto(out, props[i]);
  }
  out += ']';
  out += continuation;
  return out;
}

}  // namespace kelm
