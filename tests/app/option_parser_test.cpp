/*
 * Tests matchOptions, which turns argument words into matches of option-table rows, each with the
 * text given as that row's argument. The table test states the parsing rules one case at a time.
 * Short options can be grouped, and a long option can be named by a unique prefix. Unknown or
 * badly used options are dropped rather than reported. Matching stops at "--" or at the first
 * non-option. The second test covers how a prefix that fits several long names is treated.
 */
#include "app/option_parser.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kelm {
namespace {

// Row indices into kTable. They must follow the table's order, because matches report rows by
// position.
constexpr std::size_t V = 0, I = 1, O = 2, D = 3, L = 4;
constexpr std::array<OptionSyntax, 5> kTable{{
    {'v', "version", false},
    {'i', "input", true},
    {'o', "output", true},
    {'d', "dot", false},
    {'l', "limit", true},
}};

using Matches = std::vector<std::pair<std::size_t, std::string>>;

// Flattens each match to a (row, argument) pair, so that EXPECT_EQ can compare whole results and
// print them when they differ.
Matches match(const std::vector<std::string>& arguments) {
  Matches found;
  for (const MatchedOption& m : matchOptions(arguments, kTable)) found.emplace_back(m.row, m.argument);
  return found;
}

struct MatchCase {
  const char* name;
  std::vector<std::string> arguments;
  Matches expected;
};

// In "-dil5", d is a flag and i takes an argument, so the rest of the group ("l5") becomes i's
// argument instead of being read as the letter l. An option with a bad value, or one missing its
// argument, yields no match, and later options are still read.
TEST(MatchOptions, Syntax) {
  const MatchCase cases[] = {
      {"nothing", {}, {}},
      {"short options", {"-d", "-v"}, {{D, ""}, {V, ""}}},
      {"group", {"-vd"}, {{V, ""}, {D, ""}}},
      {"argument in the group", {"-l5"}, {{L, "5"}}},
      {"argument after flags in the group", {"-dil5"}, {{D, ""}, {I, "l5"}}},
      {"next argument, whatever it is", {"-l", "-1"}, {{L, "-1"}}},
      {"next argument may be --", {"-i", "--", "-d"}, {{I, "--"}, {D, ""}}},
      {"long option", {"--dot"}, {{D, ""}}},
      {"long prefix", {"--d", "--lim", "7"}, {{D, ""}, {L, "7"}}},
      {"long value after =", {"--input=a.txt"}, {{I, "a.txt"}}},
      {"long empty value", {"--limit="}, {{L, ""}}},
      {"long value with =", {"--input=a=b"}, {{I, "a=b"}}},
      {"long next argument", {"--limit", "-1"}, {{L, "-1"}}},
      {"long prefix with =", {"--inp=f"}, {{I, "f"}}},
      {"-- ends the options", {"-d", "--", "-v"}, {{D, ""}}},
      {"first non-option ends them", {"x", "-v"}, {}},
      {"a lone - is a non-option", {"-d", "-", "-v"}, {{D, ""}}},
      {"unknown short option skipped", {"-x", "-d"}, {{D, ""}}},
      {"unknown letter in a group skipped", {"-xdy"}, {{D, ""}}},
      {"a dash inside a group is a letter", {"-d-v"}, {{D, ""}, {V, ""}}},
      {"unknown long option skipped", {"--foo", "-d"}, {{D, ""}}},
      {"longer than the name", {"--dots", "-v"}, {{V, ""}}},
      {"missing argument at the end", {"-d", "-l"}, {{D, ""}}},
      {"missing long argument at the end", {"--output"}, {}},
      {"value given to a flag", {"--dot=yes", "-v"}, {{V, ""}}},
      {"value given to version", {"--version=1"}, {}},
      {"ambiguous empty name", {"--=x", "-d"}, {{D, ""}}},
      {"case matters", {"-D", "--DOT"}, {}},
      {"order kept", {"-l", "5", "-l", "7", "-d"}, {{L, "5"}, {L, "7"}, {D, ""}}},
  };
  // The case name labels a failure, since all cases share one test.
  for (const MatchCase& c : cases) EXPECT_EQ(match(c.arguments), c.expected) << c.name;
}

// "--alp" begins both "alpha" and "alphabet", so it matches nothing. "--alpha" is a full name and
// also a prefix of "alphabet", and it picks row 0. "--alphab" fits only row 1.
TEST(MatchOptions, PrefixMustBeUnique) {
  constexpr std::array<OptionSyntax, 3> table{{
      {'a', "alpha", false},
      {'b', "alphabet", false},
      {'c', "beta", false},
  }};
  // Takes the words by value, so that a braced list can be passed straight in. It keeps only the
  // rows, since none of these options takes an argument.
  const auto rows = [&](std::vector<std::string> arguments) {
    std::vector<std::size_t> found;
    for (const MatchedOption& m : matchOptions(arguments, table)) found.push_back(m.row);
    return found;
  };
  EXPECT_EQ(rows({"--alp"}), std::vector<std::size_t>{}) << "two rows begin with it";
  EXPECT_EQ(rows({"--alpha"}), std::vector<std::size_t>{0}) << "an exact name wins";
  EXPECT_EQ(rows({"--alphab"}), std::vector<std::size_t>{1});
  EXPECT_EQ(rows({"--b"}), std::vector<std::size_t>{2});
}

}  // namespace
}  // namespace kelm
