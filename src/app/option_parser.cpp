/*
 * Matches arguments against an option table in one left-to-right pass and returns the recognised
 * options in order. matchOptions builds a Matcher. Its run sorts each argument by its dashes into
 * matchLong or matchGroup, which find rows with longRow or shortRow. They share the cursor next_,
 * so takeNextArgument can take the following argument as a value.
 */
#include "app/option_parser.hpp"

#include <optional>

namespace kelm {

namespace {

// The row whose long name is `name` or, failing that, the one row whose long
// name begins with it; none when no row or several rows match.
std::optional<std::size_t> longRow(std::string_view name, std::span<const OptionSyntax> table) {
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].longName == name) return row;
  // Reached only with no exact match: a prefix counts when exactly one row begins with it, as
  // "lim" finds only "limit". An empty name, from "--=x", begins every row, so it matches none.
  std::optional<std::size_t> found;
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (!table[row].longName.starts_with(name)) continue;
    if (found) return std::nullopt;
    found = row;
  }
  return found;
}

std::optional<std::size_t> shortRow(char letter, std::span<const OptionSyntax> table) {
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].shortName == letter) return row;
  return std::nullopt;
}

// Walks the arguments once, left to right.
class Matcher {
 public:
  Matcher(std::span<const std::string> arguments, std::span<const OptionSyntax> table)
      : arguments_(arguments), table_(table) {}

  std::vector<MatchedOption> run() {
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      // A lone "-" fails the size test below and so ends matching like any operand; all arguments
      // after the stop are ignored.
      if (argument == "--") break;
      if (argument.starts_with("--")) {
        matchLong(argument.substr(2));
      } else if (argument.size() > 1 && argument.front() == '-') {
        matchGroup(argument.substr(1));
      } else {
        break;
      }
    }
    return std::move(matched_);
  }

 private:
  void matchLong(std::string_view option) {
    const std::size_t equals = option.find('=');
    const std::optional<std::size_t> row = longRow(option.substr(0, equals), table_);
    if (!row) return;
    // A value after "=" is kept only for an option that takes one; given to one that takes none,
    // the whole option is dropped.
    if (equals != std::string_view::npos) {
      if (table_[*row].takesArgument) matched_.push_back({*row, std::string(option.substr(equals + 1))});
      return;
    }
    if (table_[*row].takesArgument) {
      takeNextArgument(*row);
    } else {
      matched_.push_back({*row, ""});
    }
  }

  void matchGroup(std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const std::optional<std::size_t> row = shortRow(letters[i], table_);
      if (!row) continue;
      if (!table_[*row].takesArgument) {
        matched_.push_back({*row, ""});
        continue;
      }
      // An option that takes an argument ends the group: the remaining letters are its value, as
      // "-lfoo" gives "foo". With none left, the next argument is the value.
      const std::string_view rest = letters.substr(i + 1);
      if (rest.empty()) {
        takeNextArgument(*row);
      } else {
        matched_.push_back({*row, std::string(rest)});
      }
      return;
    }
  }

  // The whole next argument, whatever it looks like, is the value.
  void takeNextArgument(std::size_t row) {
    if (next_ < arguments_.size()) matched_.push_back({row, arguments_[next_++]});
  }

  std::span<const std::string> arguments_;
  std::span<const OptionSyntax> table_;
  std::size_t next_ = 0;
  std::vector<MatchedOption> matched_;
};

}  // namespace

std::vector<MatchedOption> matchOptions(std::span<const std::string> arguments, std::span<const OptionSyntax> table) {
  return Matcher(arguments, table).run();
}

}  // namespace kelm
