// The options record of a run and the table of the five options that set it.
//
// The record only describes the run; nothing in it reads or writes. The
// command line applies the handlers of the recognised options, left to right,
// to `defaultOptions`, so a later option overrides an earlier one; the
// version option instead ends the run at once.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/option_parser.hpp"
#include "report/processor.hpp"

namespace kelm {

// Read the whole named file, or all of standard input when none is named.
struct InputAction {
  std::optional<std::string> file;
  bool operator==(const InputAction&) const = default;
};

// Write the result to the named file (created, or replaced when it exists),
// or to standard output when none is named; nothing is added.
struct OutputAction {
  std::optional<std::string> file;
  bool operator==(const OutputAction&) const = default;
};

struct Options {
  InputAction optInput;
  OutputAction optOutput;
  Processor optProcess;
  Limit optLimit;
  bool operator==(const Options&) const = default;
};

// Standard input, standard output, the model report, limit 100.
extern const Options defaultOptions;

// The version option was reached: write "Kelm\n" and end the run.
struct VersionRequest {
  bool operator==(const VersionRequest&) const = default;
};

using HandlerResult = std::variant<Options, VersionRequest>;
// Takes the record built so far and the option's argument ("" for none).
using Handler = HandlerResult (*)(const Options& options, std::string_view argument);

struct OptionDescription {
  OptionSyntax syntax;
  std::string_view placeholder;  // names the argument; never printed
  std::string_view help;         // never printed: the program writes no help
  Handler handler;
};

// -v --version, -i --input FILE, -o --output FILE, -d --dot, -l --limit 100.
extern const std::array<OptionDescription, 5> optionTable;

// The options that the arguments (the program's name excluded) choose.
HandlerResult optionsOf(std::span<const std::string> arguments);

}  // namespace kelm
