// Fuzz target: the DOT drawing of the input text at a small limit.
//
// The first byte chooses the limit: "0" to "6" (any other byte counts from
// "0" modulo 7) as a number, or "#" followed by the limit as the option's
// text up to the first line feed. The rest is the input text. A text limit
// is drawn only when it is not an integer (the error) or lies in 0..6: a
// larger one may draw a tableau of any size, and a negative one draws the
// whole tableau, which need not end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "harness.hpp"
#include "report/dot_drawing.hpp"
#include "report/limit.hpp"

namespace {

constexpr std::int32_t kLimits = 7;  // the limits drawn are 0 to 6

struct Case {
  kelm::Limit limit;
  std::string_view input;
};

std::optional<Case> caseOf(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  if (bytes.front() != '#') {
    const auto limit = static_cast<std::uint8_t>(bytes.front() - '0') % kLimits;
    return Case{kelm::Limit{static_cast<std::int32_t>(limit)}, bytes.substr(1)};
  }
  const std::size_t end = bytes.find('\n');
  const std::string limitText(bytes.substr(1, end == std::string_view::npos ? end : end - 1));
  const std::optional<std::int32_t> value = kelm::convertLimit(limitText);
  if (value && (*value < 0 || *value >= kLimits)) return std::nullopt;
  return Case{kelm::Limit{limitText}, end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelm;
  const auto chosen = caseOf(fuzz::bytesOf(data, size));
  if (!chosen) return 0;
  fuzz::runOnText(chosen->input, [&](std::u32string_view text) {
    const ReportResult result =
        parseAndShowDot([&] { return std::variant<std::u32string, ReportError>(std::u32string(text)); }, chosen->limit);
    fuzz::requireReport(result, "strict digraph Propositions {\n");
    if (const auto* drawing = std::get_if<std::string>(&result)) {
      fuzz::require(drawing->ends_with("}"), "a drawing that does not end with \"}\"");
    }
  });
  return 0;
}
