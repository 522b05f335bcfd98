// Operating-system wrappers of the file routines.
#include "files/os.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "report/run_end.hpp"
#include "files/files_text.hpp"
#include "files/logical.hpp"

namespace scintomo {
namespace {

using files_detail::Len;
using files_detail::TrimRight;

// The command-line words of the run, once known.
std::optional<std::vector<std::string>>& ForeignWords() {
  // Empty until OSSetForeign stores words or iOSGetForeign first fills it from the process. An
  // empty vector that was set on purpose is therefore kept and not replaced by the process's
  // words.
  static std::optional<std::vector<std::string>> words;
  return words;
}

// The words of this process's command line as the kernel keeps them.
std::vector<std::string> ProcessWords() {
  std::vector<std::string> words;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string word;
  bool first = true;
  // /proc/self/cmdline ends each argument with a NUL. The first word, the program name, is skipped
  // so the words match argv[1..argc-1].
  while (std::getline(in, word, '\0')) {
    if (!first) words.push_back(word);
    first = false;
  }
  return words;
}

}  // namespace

int iOSDeleteFile(std::string_view cFile) {
  std::string name(TrimRight(cFile));
  if (name.empty()) return 0;
  struct stat st{};
  // lstat, not stat, is used here, so a symbolic link is unlinked itself even when it points at a
  // directory. A missing name or a real directory gives 0.
  if (::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return ::unlink(name.c_str()) == 0 ? 1 : 0;
}

int iOSCheckDirectory(std::string& cDir) {
  cDir = std::string(TrimRight(cDir));
  // A blank name becomes "/", so the root directory is what gets checked.
  if (cDir.empty() || cDir.back() != '/') cDir += '/';
  struct stat st{};
  if (::stat(cDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  return ::access(cDir.c_str(), X_OK) == 0 ? 1 : 0;
}

int iOSOpenInput(std::string_view cFile, std::string& cWhy) {
  cWhy.clear();
  const std::string name(TrimRight(cFile));
  // Non-blocking, so that opening a FIFO without a writer does not wait.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cWhy = OSErrorText(errno);
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat itself fails, st stays zeroed, so the reason reads "not a regular file".
    cWhy = S_ISDIR(st.st_mode) ? "is a directory, not a file" : "not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string OSErrorText(int iErr) {
  return "error status " + std::to_string(iErr) + " (" + std::strerror(iErr) + ")";
}

void OSSetForeign(int argc, const char* const* argv) {
  std::vector<std::string> words;
  // A null argv entry is kept as an empty word, so later words keep their positions.
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
  OSSetForeign(std::move(words));
}

void OSSetForeign(std::vector<std::string> words) { ForeignWords() = std::move(words); }

int iOSGetForeign(int& nLen, std::string& cLine) {
  // The kernel's copy is read only on the first call made without OSSetForeign; later calls reuse
  // it.
  if (!ForeignWords()) ForeignWords() = ProcessWords();
  cLine.clear();
  for (const std::string& word : *ForeignWords()) {
    if (!cLine.empty()) cLine += ' ';
    cLine += word;
  }
  // Words {"a","bc"} give cLine "a bc" and nLen 3.
  nLen = Len(cLine);
  return nLen > 0 ? 1 : 0;
}

void OSExitCmd(std::string_view cCmd, int iStatus) {
  std::string_view cmd = TrimRight(cCmd);
  if (!cmd.empty()) {
    std::string name = TempDirectory() + "OSExitCmd.tmp";
    // Never write through a link planted under this name.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      std::string line = std::string(cmd) + "\n";
      // A failed or short write is ignored; the run ends with iStatus either way.
      [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  }
  throw RunEnd(iStatus);
}

int iCompress(std::string_view cIn, std::string& cOut) {
  cOut.clear();
  for (char c : cIn)
    if (c != ' ' && c != '\t' && c != '\0') cOut += c;
  // Inner blanks go too: "a b\tc" gives "abc" and returns 3.
  return Len(cOut);
}

std::string TempDirectory() {
  std::string dir;
  if (iGetLogical("TEMP", dir) == 0) {
    std::error_code ec;
    dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty()) dir = "/tmp";
  }
  // "/tmp" becomes "/tmp/", so callers can append a file name directly.
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace scintomo
