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

struct IoError {
  std::string message;
};

// An input that is open but not yet read. Opening it is the run's first
// access to the input; its bytes are read only when a processor asks for
// them, so a processor that needs none never meets a read error.
class OpenInput {
 public:
  OpenInput(std::string name, int fd, bool owned, std::optional<FileIdentity> identity);
  OpenInput(OpenInput&& other) noexcept;
  OpenInput& operator=(OpenInput&&) = delete;
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput();

  const std::string& name() const { return name_; }                         // the file's name, or "<stdin>"
  const std::optional<FileIdentity>& identity() const { return identity_; }  // for a named regular file
  // Reads the input to its end.
  std::variant<std::string, IoError> readAll() const;

 private:
  std::string name_;
  int fd_;
  bool owned_;  // a named file, closed with this input; standard input is not
  std::optional<FileIdentity> identity_;
};

// Opens the input that the action names: the named file, or standard input.
std::variant<OpenInput, IoError> openInput(const InputAction& action);

// Writes the text, unchanged, where the action says. A named file is opened
// only now, when the whole result exists, and is not emptied before it is
// known to be another file than the input: a regular input file is "locked"
// and keeps its content (devices such as /dev/null are not). Every write
// error is reported, a full device included.
std::optional<IoError> writeOutput(const OutputAction& action, std::string_view text,
                                   const std::optional<FileIdentity>& input);

std::optional<IoError> writeStandardOutput(std::string_view text);

}  // namespace kelm
