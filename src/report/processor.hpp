// What the command line hands a processor and gets back from it.
//
// A processor turns the whole input text and the limit into the whole result
// text, or into an error that the command line reports; it does no input or
// output itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kelm {

// The limit as the command line holds it: the default value, or the text of
// the last limit option, converted only by a processor that uses it.
using Limit = std::variant<std::int32_t, std::string>;

// Why a processor produced no result; the text is for the user.
struct ReportError {
  std::string message;
};

using ReportResult = std::variant<std::string, ReportError>;

using Processor = ReportResult (*)(std::u32string_view text, const Limit& limit);

}  // namespace kelm
