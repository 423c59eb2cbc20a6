#include "report/dot_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelm {

namespace {

// The exponent form of the shortest digits that read back as the same double:
// "d.ddd" (at least one digit after the point), "e", the exponent unsigned
// when positive.
std::string exponentForm(double x) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  std::string mantissa(text.substr(0, e));
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  std::string_view exponent = text.substr(e + 1);
  std::string sign;
  if (exponent.front() == '-') sign = "-";
  exponent.remove_prefix(1);  // the sign, which to_chars always writes
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  return mantissa + "e" + sign + std::string(exponent);
}

std::string plainNumber(double x) {
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == std::floor(x) && x >= lowest && x <= highest) return std::to_string(static_cast<std::int32_t>(x));
  return exponentForm(x);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of a UTF-8 sequence for a character from U+0080 up.
bool isNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80U; }

bool isKeyword(std::string_view text) {
  constexpr std::array<std::string_view, 6> keywords{"node", "edge", "graph", "digraph", "subgraph", "strict"};
  for (const std::string_view keyword : keywords) {
    if (keyword.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      same = same && lower == keyword[i];
    }
    if (same) return true;
  }
  return false;
}

bool isBareIdentifier(std::string_view text) {
  if (text.empty() || isAsciiDigit(text.front()) || isKeyword(text)) return false;
  for (const char c : text)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_' && !isNonAscii(c)) return false;
  return true;
}

// Appends `text` with every double quote escaped; the quotes around it are
// the caller's.
void appendEscaped(std::string& out, std::string_view text) {
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.substr(0, quote)).append("\\\"");
    text.remove_prefix(quote + 1);
  }
  out.append(text);
}

void appendDotString(std::string& out, std::string_view text) {
  if (isBareIdentifier(text)) {
    out.append(text);
    return;
  }
  out += '"';
  appendEscaped(out, text);
  out += '"';
}

// Labels are the bulk of a drawing (a node's four formula sets), so each is
// appended to the text in place. The TeX label "${label}$" never reads as a
// bare identifier, so it is always quoted.
void appendNodeStatement(std::string& out, const DotNode& node) {
  out.append(dotNumber(node.id)).append(" [");
  appendDotString(out, "texlbl");
  out.append("=\"${");
  appendEscaped(out, node.label);
  out.append("}$\", label=");
  appendDotString(out, node.label);
  out.append("];\n");
}

void appendEdgeStatement(std::string& out, const DotEdge& edge) {
  out.append(dotNumber(edge.from)).append(" -> ").append(dotNumber(edge.to)).append(" [label=");
  appendDotString(out, edge.label);
  out.append("];\n");
}

}  // namespace

std::string dotNumber(double x) {
  constexpr double firstQuoted = 1e7;
  const std::string text = plainNumber(x);
  return x >= firstQuoted ? "\"" + text + "\"" : text;
}

std::string dotString(std::string_view text) {
  std::string out;
  appendDotString(out, text);
  return out;
}

std::string dotText(const DotGraph& graph) {
  std::size_t labels = 0;
  for (const DotNode& node : graph.nodes) labels += 2 * node.label.size() + 48;
  for (const DotEdge& edge : graph.edges) labels += edge.label.size() + 48;
  std::string text;
  text.reserve(labels + 64);
  text.append("strict digraph ").append(dotString("Propositions")).append(" {\n");
  text += "node [shape=box];\n";
  text.append("edge [nodesep=").append(dotNumber(8.0)).append("];\n");
  for (const DotNode& node : graph.nodes) appendNodeStatement(text, node);
  for (const DotEdge& edge : graph.edges) appendEdgeStatement(text, edge);
  text += '}';
  return text;
}

}  // namespace kelm
