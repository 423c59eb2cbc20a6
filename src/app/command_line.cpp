/*
 * Drives one run of the tool: it parses the options, opens the input, hands the chosen processor a
 * callback that reads and decodes the whole input, and writes the result. Every failure becomes
 * one line on standard error and exit status 1. The output is written only after the processor has
 * returned a complete string. The input's identity goes along with it so a named output file that
 * is the input itself is refused. Running out of memory anywhere inside the run is caught at the
 * outermost call and reported like any other failure.
 */
#include "app/command_line.hpp"

#include <unistd.h>

#include <new>

#include "app/files.hpp"
#include "app/options.hpp"
#include "app/utf8.hpp"

namespace kelm {

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

int fail(std::string_view program, std::string_view message) {
  const std::string line = std::string(program) + ": " + std::string(message) + "\n";
  // Nothing more can be done when standard error itself cannot be written.
  [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
  return kFailure;
}

int finish(std::string_view program, const std::optional<IoError>& error) {
  return error ? fail(program, error->message) : kSuccess;
}

// The whole input, read and decoded.
std::variant<std::u32string, ReportError> textOf(const OpenInput& input) {
  const auto bytes = input.readAll();
  if (const auto* error = std::get_if<IoError>(&bytes)) return ReportError{error->message};
  auto text = decodeUtf8(std::get<std::string>(bytes));
  if (const auto* invalid = std::get_if<InvalidUtf8>(&text)) {
    return ReportError{input.name() + ": line " + std::to_string(invalid->lineNumber) + " is not valid UTF-8"};
  }
  return std::move(std::get<std::u32string>(text));
}

int run(std::string_view program, std::span<const std::string> arguments) {
  const HandlerResult chosen = optionsOf(arguments);
  if (std::holds_alternative<VersionRequest>(chosen)) return finish(program, writeStandardOutput("Kelm\n"));
  const Options& options = std::get<Options>(chosen);

  const auto opened = openInput(options.optInput);
  if (const auto* error = std::get_if<IoError>(&opened)) return fail(program, error->message);
  const OpenInput& input = std::get<OpenInput>(opened);

  // The processor pulls the text through this lambda, so the input is read only when it asks. The
  // lambda borrows `input`, which lives until `run` returns.
  const ReportResult result = options.optProcess([&input] { return textOf(input); }, options.optLimit);
  if (const auto* error = std::get_if<ReportError>(&result)) return fail(program, error->message);

  return finish(program, writeOutput(options.optOutput, std::get<std::string>(result), input.identity()));
}

}  // namespace

std::string programName(std::string_view invokedAs) {
  const std::size_t slash = invokedAs.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? invokedAs : invokedAs.substr(slash + 1);
  // An empty last component, as for "dir/" or an empty argument, falls back to "kelm".
  return name.empty() ? "kelm" : std::string(name);
}

int runCommandLine(std::string_view program, std::span<const std::string> arguments) {
  try {
    return run(program, arguments);
  } catch (const std::bad_alloc&) {
    return fail(program, "out of memory");
  }
}

}  // namespace kelm
