// Matching command-line arguments against a table of options.
//
// Short options come in groups ("-vd"), long options may be shortened to a
// unique prefix ("--lim"), and an option's argument is the rest of its group,
// the text after "=", or the next argument. Matching stops at "--" and at the
// first argument that is not an option. Nothing is ever printed: an unknown
// option, a missing argument, a value given to an option that takes none and
// an ambiguous long name are skipped, and matching goes on.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

struct OptionSyntax {
  char shortName;
  std::string_view longName;
  bool takesArgument;
};

// One recognised option: its row of the table and its argument ("" when it
// takes none).
struct MatchedOption {
  std::size_t row;
  std::string argument;
};

// The recognised options in the order they appear.
std::vector<MatchedOption> matchOptions(std::span<const std::string> arguments, std::span<const OptionSyntax> table);

}  // namespace kelm
