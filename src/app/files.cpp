#include "app/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace kelm {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

IoError systemError(std::string_view name, int error) {
  return IoError{std::string(name) + ": " + std::strerror(error)};
}

// Reads to the end; the error number of a failed read, or 0.
int readAll(int fd, std::string& bytes) {
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count == 0) return 0;
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// Writes every byte; the error number of a failed write, or 0.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

std::variant<InputBytes, IoError> readFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemError(name, errno);
  struct stat status {};
  InputBytes input{name, "", std::nullopt};
  int error = ::fstat(fd, &status) == 0 ? 0 : errno;
  if (error == 0) {
    if (S_ISREG(status.st_mode)) input.identity = FileIdentity{status.st_dev, status.st_ino};
    error = readAll(fd, input.bytes);
  }
  ::close(fd);
  if (error != 0) return systemError(name, error);
  return input;
}

std::optional<IoError> writeFile(const std::string& name, std::string_view text,
                                 const std::optional<FileIdentity>& input) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return systemError(name, errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return systemError(name, error);
  }
  const bool regular = S_ISREG(status.st_mode);
  if (regular && input == FileIdentity{status.st_dev, status.st_ino}) {
    ::close(fd);
    return IoError{name + ": file is locked: it is the input file"};
  }
  int error = regular && ::ftruncate(fd, 0) != 0 ? errno : 0;
  if (error == 0) error = writeAll(fd, text);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return systemError(name, error);
  return std::nullopt;
}

}  // namespace

std::variant<InputBytes, IoError> readInput(const InputAction& action) {
  if (action.file) return readFile(*action.file);
  InputBytes input{"<stdin>", "", std::nullopt};
  if (const int error = readAll(kStandardInput, input.bytes); error != 0) return systemError(input.name, error);
  return input;
}

std::optional<IoError> writeOutput(const OutputAction& action, std::string_view text,
                                   const std::optional<FileIdentity>& input) {
  if (action.file) return writeFile(*action.file, text, input);
  return writeStandardOutput(text);
}

std::optional<IoError> writeStandardOutput(std::string_view text) {
  if (const int error = writeAll(kStandardOutput, text); error != 0) return systemError("<stdout>", error);
  return std::nullopt;
}

}  // namespace kelm
