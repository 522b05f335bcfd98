// In-process decompression of gzip input into an exclusive temporary copy.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>

#include "console/say.hpp"
#include "files/file_fragments.hpp"
#include "files/files_text.hpp"
#include "files/open_file.hpp"
#include "files/os.hpp"

namespace scintomo {
namespace {

using files_detail::EndsWith;
using files_detail::Trim;

// Creates a new file that did not exist before (never through an existing
// name or link); the descriptor, or -1.
int CreateExclusive(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Inflates every gzip member of in into fd; false on a corrupt or truncated
// stream (a truncated stream ends without its trailer).
bool Inflate(std::FILE* in, int fd) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  unsigned char inbuf[1 << 16];
  unsigned char outbuf[1 << 16];
  int ret = Z_OK;
  bool any = false;
  bool ok = true;
  while (ok) {
    std::size_t n = std::fread(inbuf, 1, sizeof inbuf, in);
    if (n == 0) break;
    any = true;
    z.next_in = inbuf;
    z.avail_in = static_cast<uInt>(n);
    while (ok && z.avail_in > 0) {
      if (ret == Z_STREAM_END) {  // another member follows
        if (inflateReset(&z) != Z_OK) ok = false;
      }
      z.next_out = outbuf;
      z.avail_out = sizeof outbuf;
      ret = inflate(&z, Z_NO_FLUSH);
      if (ret != Z_OK && ret != Z_STREAM_END) ok = false;
      std::size_t have = sizeof outbuf - z.avail_out;
      if (ok && !WriteAll(fd, reinterpret_cast<const char*>(outbuf), have)) ok = false;
      if (ok && ret == Z_OK && have == 0 && z.avail_in > 0) ok = false;  // no progress
    }
  }
  if (std::ferror(in)) ok = false;
  inflateEnd(&z);
  return ok && any && ret == Z_STREAM_END;
}

}  // namespace

int iOSgunzip(std::string_view cFile, std::string& cOut) {
  cOut.clear();
  std::string file(Trim(cFile));
  const FileSpec::Fragments f = FileSpec::Split(file);
  const std::string base = f[3] + f[4];
  if (!EndsWith(base, ".gz") || base.size() <= 3) return 0;

  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return 0;
  std::string target;
  int fd = CreateCopy(TempDirectory(), base.substr(0, base.size() - 3), target);
  if (fd < 0) {
    std::fclose(in);
    Say("iOSgunzip", "W", "#" + target, "cannot create the decompressed copy");
    return 0;
  }
  const bool ok = Inflate(in, fd);
  std::fclose(in);
  if (::close(fd) != 0 || !ok) {
    ::unlink(target.c_str());
    Say("iOSgunzip", "W", "#" + file, "corrupt or truncated compressed file");
    return 0;
  }
  cOut = target;
  return 1;
}

}  // namespace scintomo
