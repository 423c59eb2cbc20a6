/*
 * Tests optionsOf, which folds the matched options into one result. The result is either an
 * Options value or a VersionRequest. Options holds the input, output, processor and limit,
 * starting from defaultOptions. A later option of the same kind replaces an earlier one. A version
 * option outweighs everything else given.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include "report/dot_drawing.hpp"
#include "report/model_report.hpp"

namespace kelm {
namespace {

// The model report, which reads the whole input first.
constexpr Processor model = withWholeText<parseAndShowModel>;

// Builds an Options value in field order: input path, output path, processor, limit. Limit holds
// either a number or the unconverted text.
Options withChanges(std::optional<std::string> input, std::optional<std::string> output, Processor process,
                    Limit limit) {
  return Options{InputAction{std::move(input)}, OutputAction{std::move(output)}, process, std::move(limit)};
}

TEST(Options, DefaultsAndTable) {
  // By default there is no input or output path, the model report is used, and the limit is the
  // number 100.
  EXPECT_EQ(defaultOptions, withChanges(std::nullopt, std::nullopt, model, std::int32_t{100}));
  std::string letters;
  // The short letters must come out in this order, the same order as the rows the parser test
  // uses.
  for (const OptionDescription& row : optionTable) letters += row.syntax.shortName;
  EXPECT_EQ(letters, "viodl");
}

struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  HandlerResult expected;
};

// The limit keeps the text given, even "abc", and is only a number when left at its default. With
// "-v" or a prefix of "--version" among the options, the result is VersionRequest, even after bad
// or unknown options. After "--" the "-v" is not read at all.
TEST(Options, LaterOptionsOverrideEarlierOnes) {
  const OptionsCase cases[] = {
      {"no arguments", {}, defaultOptions},
      {"all four fields", {"-i", "a", "-o", "b", "-d", "-l", "7"},
       withChanges("a", "b", parseAndShowDot, std::string("7"))},
      {"limit text kept unconverted", {"-l", "abc"}, withChanges(std::nullopt, std::nullopt, model,
                                                                 std::string("abc"))},
      {"last limit", {"-l", "abc", "-l", "3"}, withChanges(std::nullopt, std::nullopt, model,
                                                          std::string("3"))},
      {"last input", {"-i", "a", "-i", "b"}, withChanges("b", std::nullopt, model, std::int32_t{100})},
      {"last output", {"-o", "a", "--output=b"}, withChanges(std::nullopt, "b", model, std::int32_t{100})},
      {"missing limit keeps 100", {"-d", "-l"}, withChanges(std::nullopt, std::nullopt, parseAndShowDot,
                                                           std::int32_t{100})},
      {"non-option ends the options", {"notes.txt", "-d"}, defaultOptions},
      {"version", {"-v"}, VersionRequest{}},
      {"version after errors", {"-i", "missing", "-l", "abc", "-x", "--dot=yes", "-v", "-d"}, VersionRequest{}},
      {"version in a group", {"-dv"}, VersionRequest{}},
      {"version by prefix", {"--ver"}, VersionRequest{}},
      {"version after --", {"--", "-v"}, defaultOptions},
  };
  // HandlerResult is compared as a whole, so a case expecting defaultOptions fails if a
  // VersionRequest comes back, and the reverse.
  for (const OptionsCase& c : cases) EXPECT_EQ(optionsOf(c.arguments), c.expected) << c.name;
}

}  // namespace
}  // namespace kelm
