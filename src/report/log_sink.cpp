// The log file of Say, one for the process, on a plain file descriptor.
#include "report/log_sink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "report/report_text.hpp"

namespace scintomo {
namespace {

// The one descriptor of the process is -1 while no log is open.
int& LogDescriptor() {
  static int fd = -1;
  return fd;
}

}  // namespace

std::string LogFileName() {
  const char* temp = std::getenv("TEMP");
  std::string directory = temp ? std::string(report_detail::TrimTrailing(temp)) : std::string();
  if (directory.empty()) return "say.txt";
  if (directory.back() != '/') directory += '/';
  return directory + "say.txt";
}

bool LogOpen(const std::string& name) {
  // Closes any open log first, so at most one descriptor is held.
  LogClose();
  // O_NOFOLLOW makes the open fail when the final name is a symbolic link. O_APPEND puts every
  // write at the end of the file, and O_CLOEXEC keeps the descriptor from child programs.
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  LogDescriptor() = fd;
  return true;
}

bool LogIsOpen() { return LogDescriptor() >= 0; }

void LogWrite(std::string_view text) {
  const int fd = LogDescriptor();
  // Writes again after a partial write and retries when a signal interrupts. Any other error, or a
  // write of nothing, drops the rest of the text.
  while (fd >= 0 && !text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void LogClose() {
  if (LogDescriptor() >= 0) ::close(LogDescriptor());
  LogDescriptor() = -1;
}

}  // namespace scintomo
