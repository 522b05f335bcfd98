// In-process decompression of gzip input into an exclusive temporary copy.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report/say.hpp"
#include "files/file_fragments.hpp"
#include "files/files_text.hpp"
#include "files/open_file.hpp"
#include "files/os.hpp"

namespace scintomo {
namespace {

using files_detail::EndsWith;
using files_detail::Trim;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kDefaultLimitMiB = 2048;
constexpr const char* kLimitName = "SCINTOMO_GUNZIP_LIMIT_MIB";

// Creates a new file that did not exist before (never through an existing
// name or link); the descriptor, or -1.
int CreateExclusive(const std::string& name) {
  return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A new file for the copy: "_tmp_" + base in dir, or, when that name is taken,
// "_tmp_" + a unique part + "_" + base.
int CreateCopy(const std::string& dir, const std::string& base, std::string& name) {
  name = dir + "_tmp_" + base;
  int fd = CreateExclusive(name);
  for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 100; ++attempt) {
    std::string unique;
    iUniqueName("?", unique);
    name = dir + "_tmp_" + unique + "_" + base;
    fd = CreateExclusive(name);
  }
  return fd;
}

// Writes all n bytes; an empty text, or the system's reason.
std::string WriteAll(int fd, const unsigned char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return "cannot write the decompressed copy: " + OSErrorText(errno);
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return {};
}

// The compressed input as a buffer that is refilled on demand.
class Input {
 public:
  explicit Input(int fd) : fd_(fd), buf_(1 << 16) {}
  // At least `need` unread bytes in z's input when the file still has them.
  bool Fill(z_stream& z, std::size_t need) {
    while (z.avail_in < need) {
      if (z.avail_in > 0) std::memmove(buf_.data(), z.next_in, z.avail_in);
      z.next_in = buf_.data();
      const ssize_t n = ::read(fd_, buf_.data() + z.avail_in, buf_.size() - z.avail_in);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      if (n <= 0) break;
      z.avail_in += static_cast<uInt>(n);
    }
    return z.avail_in >= need;
  }
  int error() const { return error_; }

 private:
  int fd_;
  std::vector<unsigned char> buf_;
  int error_ = 0;
};

// Inflates the gzip members of in_fd into out_fd, at most `limit` bytes.
// An empty text on success, else the reason. Bytes after a complete member
// that do not start another member are left unread and set `trailing`.
std::string Inflate(int in_fd, int out_fd, std::uint64_t limit, bool& trailing) {
  trailing = false;
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return "cannot start the decompression";
  Input in(in_fd);
  std::vector<unsigned char> out(1 << 16);
  std::uint64_t total = 0;
  bool any = false, ended = false;
  std::string why;
  while (why.empty() && in.Fill(z, 1)) {
    any = true;
    if (ended) {  // another member, or trailing bytes
      if (!in.Fill(z, 2) || z.next_in[0] != 0x1f || z.next_in[1] != 0x8b) {
        trailing = true;
        break;
      }
      inflateReset(&z);
      ended = false;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int ret = inflate(&z, Z_NO_FLUSH);
    if (ret == Z_STREAM_END) {
      ended = true;
    } else if (ret != Z_OK) {
      why = std::string("corrupt or truncated compressed file (") +
            (z.msg != nullptr ? z.msg : "no progress") + ")";
      break;
    }
    const std::size_t have = out.size() - z.avail_out;
    total += have;
    if (total > limit) {
      why = "decompressed size above the limit of " + std::to_string(limit / kMiB) + " MiB (" +
            kLimitName + "): not read";
      break;
    }
    why = WriteAll(out_fd, out.data(), have);
  }
  if (why.empty() && in.error() != 0) why = "cannot read the compressed file: " + OSErrorText(in.error());
  if (why.empty() && !any) why = "corrupt or truncated compressed file (empty)";
  if (why.empty() && !ended) why = "corrupt or truncated compressed file (ends early)";
  inflateEnd(&z);
  return why;
}

// The name of the copy of a ".gz" file: its name and type without ".gz";
// empty when the file is not compressed.
std::string CopyBase(const std::string& file) {
  const FileSpec::Fragments f = FileSpec::Split(file);
  const std::string base = f[3] + f[4];
  if (!EndsWith(base, ".gz") || base.size() <= 3) return {};
  return base.substr(0, base.size() - 3);
}

// Decompresses file into a new copy in the temporary directory; the copy's
// descriptor positioned at its start, or -1 after a warning naming the file
// and the reason. With `keep_name` false the copy's name is removed as soon
// as the copy exists, so that no copy outlives the run however it ends.
int Decompress(const std::string& file, const std::string& base, bool keep_name, std::string& target) {
  std::string why;
  const int in = iOSOpenInput(file, why);
  if (in < 0) {
    Say("iOSgunzip", "W", "#" + file, why);
    return -1;
  }
  const int fd = CreateCopy(TempDirectory(), base, target);
  if (fd < 0) {
    why = "cannot create the decompressed copy " + target + ": " + OSErrorText(errno);
    ::close(in);
    Say("iOSgunzip", "W", "#" + file, why);
    return -1;
  }
  if (!keep_name) ::unlink(target.c_str());
  bool trailing = false;
  why = Inflate(in, fd, GunzipLimit(), trailing);
  ::close(in);
  if (why.empty() && ::lseek(fd, 0, SEEK_SET) != 0) why = OSErrorText(errno);
  if (!why.empty()) {
    ::close(fd);
    if (keep_name) ::unlink(target.c_str());
    Say("iOSgunzip", "W", "#" + file, why);
    return -1;
  }
  if (trailing)
    Say("iOSgunzip", "W", "#" + file, "bytes after the end of the compressed data ignored");
  return fd;
}

}  // namespace

std::uint64_t GunzipLimit() {
  const char* text = std::getenv(kLimitName);
  if (text == nullptr) return kDefaultLimitMiB * kMiB;
  char* end = nullptr;
  const unsigned long long mib = std::strtoull(text, &end, 10);
  if (end == text || !Trim(end).empty() || mib == 0 || mib > (UINT64_MAX / kMiB))
    return kDefaultLimitMiB * kMiB;
  return mib * kMiB;
}

int iOSgunzip(std::string_view cFile, std::string& cOut) {
  cOut.clear();
  const std::string file(Trim(cFile));
  const std::string base = CopyBase(file);
  if (base.empty()) return 0;
  std::string target;
  const int fd = Decompress(file, base, true, target);
  if (fd < 0) return 0;
  ::close(fd);
  cOut = target;
  return 1;
}

std::FILE* OpenDecompressedCopy(std::string_view cFile) {
  const std::string file(Trim(cFile));
  const std::string base = CopyBase(file);
  if (base.empty()) return nullptr;
  std::string target;
  const int fd = Decompress(file, base, false, target);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace scintomo
