// Reading the input and writing the result: the program's only file access.
//
// Errors are returned as values whose text names the file (or "<stdin>",
// "<stdout>") and the system's reason.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/options.hpp"

namespace kelm {

// Which file an open file is, whatever name it was opened by.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

struct InputBytes {
  std::string name;                       // the file's name, or "<stdin>"
  std::string bytes;                      // the whole input
  std::optional<FileIdentity> identity;  // for a named regular file
};

struct IoError {
  std::string message;
};

// Reads the whole input that the action names.
std::variant<InputBytes, IoError> readInput(const InputAction& action);

// Writes the text, unchanged, where the action says. A named file is opened
// only now, when the whole result exists, and is not emptied before it is
// known to be another file than the input: a regular input file is "locked"
// and keeps its content (devices such as /dev/null are not). Every write
// error is reported, a full device included.
std::optional<IoError> writeOutput(const OutputAction& action, std::string_view text,
                                   const std::optional<FileIdentity>& input);

std::optional<IoError> writeStandardOutput(std::string_view text);

}  // namespace kelm
