/*
 * Wraps POSIX descriptors for the tool's single input and single output. The input is either
 * standard input, borrowed and never closed, or a named file opened read-only whose device and
 * inode are kept when it is a regular file. Output goes to standard output or to a named file,
 * which is created if absent, refused when it is the input file, and otherwise truncated and
 * written in full. Every failure comes back as an IoError reading "name: system message" rather
 * than being thrown.
 */
#include "app/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kelm {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

IoError systemError(std::string_view name, int error) {
  return IoError{std::string(name) + ": " + std::strerror(error)};
}

// Reads to the end; the error number of a failed read, or 0.
int readToEnd(int fd, std::string& bytes) {
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count == 0) return 0;
    if (count < 0) {
      // A read interrupted by a signal is retried rather than reported.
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
    // A write may take fewer bytes than asked; for example, 10 bytes with 4 written leave 6 for
    // the next pass.
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

std::variant<OpenInput, IoError> openFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemError(name, errno);
  struct stat status {};
  // The error number is captured before close, which may overwrite errno.
  int error = ::fstat(fd, &status) == 0 ? 0 : errno;
  // A directory opens for reading but has no text: it is no input file.
  if (error == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
  if (error != 0) {
    ::close(fd);
    return systemError(name, error);
  }
  std::optional<FileIdentity> identity;
  // Only a regular file gets an identity; a pipe or terminal has none, so the output check never
  // matches it.
  if (S_ISREG(status.st_mode)) identity = FileIdentity{status.st_dev, status.st_ino};
  return OpenInput(name, fd, true, identity);
}

std::optional<IoError> writeFile(const std::string& name, std::string_view text,
                                 const std::optional<FileIdentity>& input) {
  // There is no O_TRUNC here, because truncating at open would empty the input file before the
  // identity check below could refuse it.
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
  // Only regular files are truncated; a device or pipe is written as it is.
  int error = regular && ::ftruncate(fd, 0) != 0 ? errno : 0;
  if (error == 0) error = writeAll(fd, text);
  // close can report a deferred write error, which is kept only when the writes themselves
  // succeeded.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return systemError(name, error);
  return std::nullopt;
}

}  // namespace

OpenInput::OpenInput(std::string name, int fd, bool owned, std::optional<FileIdentity> identity)
    : name_(std::move(name)), fd_(fd), owned_(owned), identity_(identity) {}

OpenInput::OpenInput(OpenInput&& other) noexcept
    : name_(std::move(other.name_)), fd_(other.fd_), owned_(other.owned_), identity_(other.identity_) {
  // The moved-from object stops owning the descriptor, so only the new one closes it.
  other.owned_ = false;
}

OpenInput::~OpenInput() {
  if (owned_) ::close(fd_);
}

std::variant<std::string, IoError> OpenInput::readAll() const {
  std::string bytes;
  if (const int error = readToEnd(fd_, bytes); error != 0) return systemError(name_, error);
  return bytes;
}

std::variant<OpenInput, IoError> openInput(const InputAction& action) {
  if (action.file) return openFile(*action.file);
  // Standard input is not owned, so descriptor 0 stays open, and it has no identity to guard
  // against.
  return OpenInput("<stdin>", kStandardInput, false, std::nullopt);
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
