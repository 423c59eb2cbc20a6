// What the command line hands a processor and gets back from it.
//
// A processor turns the input text and the limit into the whole result text,
// or into an error that the command line reports; it does no input or output
// itself.
#pragma once

#include <cstdint>
#include <functional>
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

// The whole input text, read and decoded when a processor first asks for it,
// or why it could not be: a processor that needs no formula never asks, so
// neither the input's reading nor its bytes can fail it.
using InputText = std::function<std::variant<std::u32string, ReportError>()>;

using Processor = ReportResult (*)(const InputText& input, const Limit& limit);

// The processor that asks for the whole text before anything else and hands
// it to `process`: for a report that reads every formula before it writes.
template <ReportResult (*process)(std::u32string_view text, const Limit& limit)>
ReportResult withWholeText(const InputText& input, const Limit& limit) {
  const auto text = input();
  if (const auto* error = std::get_if<ReportError>(&text)) return *error;
  return process(std::get<std::u32string>(text), limit);
}

}  // namespace kelm
