/*
 * Decodes the fuzzer's bytes from UTF-8 and runs the work on the large-stack worker only when
 * decoding succeeds. The checks print "fuzz: " and the reason on standard error and then abort.
 */
#include "harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <variant>

#include "app/utf8.hpp"
#include "worker.hpp"

namespace kelm::fuzz {

void runOnText(std::string_view bytes, const std::function<void(std::u32string_view)>& work) {
  const auto text = decodeUtf8(bytes);
  if (const auto* decoded = std::get_if<std::u32string>(&text)) runOnLargeStack([&] { work(*decoded); });
}

std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  // An empty input gives an empty view without ever reading `data`.
  return size == 0 ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(data), size);
}

void require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void requireReport(const ReportResult& result, std::string_view beginning, std::string_view otherBeginning) {
  if (const auto* error = std::get_if<ReportError>(&result)) {
    require(!error->message.empty(), "an error without a message");
    require(error->message.find('\n') == std::string::npos, "an error message of more than one line");
    return;
  }
  // This is not an error, so the variant holds the string; the view borrows it from `result`,
  // which outlives it here.
  const std::string_view text = std::get<std::string>(result);
  require(text.starts_with(beginning) || (!otherBeginning.empty() && text.starts_with(otherBeginning)),
          "a result that does not begin as it should");
}

}  // namespace kelm::fuzz
