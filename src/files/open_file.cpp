// iOpenFile and bOpenFile: files opened on units of the pool.
#include "files/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "report/say.hpp"
#include "files/files_text.hpp"
#include "files/logical.hpp"
#include "files/lun.hpp"
#include "files/os.hpp"
#include "files/search.hpp"

namespace scintomo {
namespace {

using files_detail::EndsWith;
using files_detail::Trim;

constexpr int kSequential = 16;
constexpr int kFormatted = 32;
constexpr int kRead = 128;
constexpr int kInquire = 256;
constexpr int kNew = 1024;
constexpr int kScratch = 2048;
constexpr int kAppend = 4096;
constexpr int kUnknown = 8192;
constexpr int kBytes = 32768;
constexpr int kReturnRecl = 65536;
constexpr int kQuiet = 131072;

bool Has(int iAct, int bit) { return (iAct & bit) != 0; }

// Opens name as the status and position ask; a stream, or nullptr with the
// reason in words. An input must be a regular file; appending never follows
// a link planted at the name.
std::FILE* OpenStream(int iAct, const std::string& name, bool scratch, std::string& why) {
  int flags = O_CLOEXEC;
  const char* mode = "r+b";
  if (scratch) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else if (Has(iAct, kNew)) {
    flags |= O_RDWR | O_CREAT | O_EXCL;
  } else if (Has(iAct, kRead)) {
    const int fd = iOSOpenInput(name, why);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (fd >= 0 && f == nullptr) {
      why = OSErrorText(errno);
      ::close(fd);
    }
    return f;
  } else if (Has(iAct, kAppend)) {
    flags |= O_WRONLY | O_APPEND | O_NOFOLLOW | (Has(iAct, kUnknown) ? O_CREAT : 0);
    mode = "ab";
  } else if (Has(iAct, kUnknown)) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    flags |= O_RDWR;
  }
  int fd = ::open(name.c_str(), flags, 0644);
  if (fd < 0) {
    why = errno == ELOOP && Has(iAct, kAppend) ? "is a link: not followed" : OSErrorText(errno);
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    why = "is a directory, not a file";
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) {
    why = OSErrorText(errno);
    ::close(fd);
  }
  return f;
}

// A scratch file without a name: a new file in the temporary directory.
std::string NewScratchName() {
  std::string name = TempDirectory() + "scintomo_scratch_XXXXXX";
  int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name;
}


// A unit reading the decompressed copy of the ".gz" file cFile; 0 when the
// copy cannot be made or no unit is free (reported).
int OpenCopyUnit(int iAct, const std::string& cFile, int& iRecl) {
  int iU = 0;
  if (!bGetLun(iU, cFile)) {
    Say("iOpenFile", "W", cFile, "no free unit number");
    iRecl = 0;
    return 0;
  }
  std::FILE* f = OpenDecompressedCopy(cFile);
  if (f == nullptr) {
    iFreeLun(iU);
    iRecl = 0;
    return 0;
  }
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  u->file = f;
  u->name = "/proc/self/fd/" + std::to_string(::fileno(f));
  u->source = cFile;
  u->formatted = Has(iAct, kFormatted);
  const long long recl = iRecl > 0 && !Has(iAct, kInquire) ? iRecl : 0;
  u->recl = Has(iAct, kSequential) ? 0 : recl * (Has(iAct, kBytes) ? 1 : 4);
  if (Has(iAct, kReturnRecl)) iRecl = static_cast<int>(u->recl / 4);
  return iU;
}

}  // namespace

const char* OpenStatusWord(int iAct) {
  if (Has(iAct, kScratch)) return "SCRATCH";
  if (Has(iAct, kNew)) return "NEW";
  if (Has(iAct, kUnknown)) return "???";
  return "OLD";
}

int HOSInquire(std::string_view) { return 0; }

std::string InputOrCompressed(std::string_view cFile) {
  const std::string name(Trim(cFile));
  struct stat st{};
  if (::stat(name.c_str(), &st) == 0) return name;
  const std::string gz = name + ".gz";
  return ::stat(gz.c_str(), &st) == 0 ? gz : name;
}

int iOpenFile(int iAct, std::string_view cFile, int& iRecl) {
  const bool scratch = Has(iAct, kScratch);
  std::string name(Trim(cFile));
  if (scratch && name.empty()) name = NewScratchName();
  int iU = 0;
  if (!bGetLun(iU, name)) {
    if (!Has(iAct, kQuiet)) Say("iOpenFile", "W", name, "no free unit number");
    iRecl = 0;
    return 0;
  }
  const bool old = !scratch && !Has(iAct, kNew) && !Has(iAct, kUnknown);
  long long recl = old && Has(iAct, kInquire) ? HOSInquire(name) : (iRecl > 0 ? iRecl : 0);
  if (!Has(iAct, kBytes)) recl *= 4;

  std::string why;
  std::FILE* f = OpenStream(iAct, name, scratch, why);
  if (f == nullptr) {
    iFreeLun(iU);
    if (!Has(iAct, kQuiet)) Say("iOpenFile", "W", name, why);
    iRecl = 0;
    return 0;
  }
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  u->file = f;
  u->formatted = Has(iAct, kFormatted);
  u->recl = (Has(iAct, kSequential) || Has(iAct, kAppend)) ? 0 : recl;
  if (scratch) iScratchLun(iU);
  if (Has(iAct, kReturnRecl)) iRecl = static_cast<int>(u->recl / 4);
  return iU;
}

bool bOpenFile(int iAct, int& iU, std::string& cFile, int& iRecl) {
  iU = 0;
  if (Trim(cFile).empty()) Say("bOpenFile", "E", "Try", "input requested, but no file specified");

  // Resolve logical names and wildcards: an input opens the first match; a
  // file to be written is resolved the same way, but need not exist.
  const bool input = !Has(iAct, kNew) && !Has(iAct, kScratch) && !Has(iAct, kUnknown);
  std::string resolved;
  if (input) {
    if (iSearch(1, cFile, resolved) != 1) return false;
  } else if (iSearch(11, cFile, resolved) == 2) {
    Say("bOpenFile", "W", cFile, "invalid file name");
    return false;
  }
  cFile = resolved;

  // A compressed input is read from a decompressed copy without a name.
  if (input && !Has(iAct, kAppend) && EndsWith(cFile, ".gz")) {
    iU = OpenCopyUnit(iAct, cFile, iRecl);
    if (iU == 0) {
      Say("bOpenFile", "W", cFile, "compressed file not opened");
      return false;
    }
  } else {
    iU = iOpenFile(iAct & ~kQuiet, cFile, iRecl);
    if (iU == 0) return false;
  }
  if (!Has(iAct, kQuiet)) Say("bOpenFile", "I", OpenStatusWord(iAct), "opened " + cHideLogical(cFile));
  return true;
}

}  // namespace scintomo
