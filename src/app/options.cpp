/*
 * Builds the run's Options by folding the handlers of the matched options over defaultOptions.
 * optionsOf copies the syntax of each optionTable row in order, so the row numbers that
 * matchOptions returns index optionTable too. Each handler returns a new record with one field
 * replaced, or a VersionRequest, which ends the fold.
 */
#include "app/options.hpp"

#include <algorithm>

#include "report/dot_drawing.hpp"
#include "report/model_report.hpp"

namespace kelm {

namespace {

constexpr std::int32_t kDefaultLimit = 100;

HandlerResult showVersion(const Options& /*options*/, std::string_view /*argument*/) { return VersionRequest{}; }

HandlerResult setInput(const Options& options, std::string_view file) {
  return Options{InputAction{std::string(file)}, options.optOutput, options.optProcess, options.optLimit};
}

HandlerResult setOutput(const Options& options, std::string_view file) {
  return Options{options.optInput, OutputAction{std::string(file)}, options.optProcess, options.optLimit};
}

// This replaces the processor outright: no option restores the model report once -d is given.
HandlerResult setDot(const Options& options, std::string_view /*argument*/) {
  return Options{options.optInput, options.optOutput, parseAndShowDot, options.optLimit};
}

// The text is kept as given: only a processor that uses the limit converts it.
HandlerResult setLimit(const Options& options, std::string_view text) {
  return Options{options.optInput, options.optOutput, options.optProcess, Limit{std::string(text)}};
}

}  // namespace

// The default limit is held as the number, while setLimit keeps the option's text.
const Options defaultOptions{InputAction{}, OutputAction{}, withWholeText<parseAndShowModel>, Limit{kDefaultLimit}};

const std::array<OptionDescription, 5> optionTable{{
    {{'v', "version", false}, "", "show version number", showVersion},
    {{'i', "input", true}, "FILE", "input file to read", setInput},
    {{'o', "output", true}, "FILE", "output file to write", setOutput},
    {{'d', "dot", false}, "", "output dot file", setDot},
    {{'l', "limit", true}, "100", "limit", setLimit},
}};

HandlerResult optionsOf(std::span<const std::string> arguments) {
  std::array<OptionSyntax, optionTable.size()> syntax{};
  std::transform(optionTable.begin(), optionTable.end(), syntax.begin(),
                 [](const OptionDescription& row) { return row.syntax; });
  HandlerResult result = defaultOptions;
  for (const MatchedOption& option : matchOptions(arguments, syntax)) {
    // std::get finds Options here: result starts as Options, and the loop leaves as soon as a
    // handler returns a VersionRequest.
    result = optionTable[option.row].handler(std::get<Options>(result), option.argument);
    if (std::holds_alternative<VersionRequest>(result)) break;
  }
  return result;
}

}  // namespace kelm
