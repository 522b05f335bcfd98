// The six-fragment file specification and unique file names.
#include "files/file_fragments.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "files/files_text.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

using files_detail::Len;
using files_detail::TrimRight;

// i1 is only raised, never capped: when i1 ends above i2 the callers' loops run zero times and
// touch no fragment.
void Clamp(int& i1, int& i2) {
  if (i1 < 1) i1 = 1;
  if (i2 < 1 || i2 > 6) i2 = 6;
}

// Fragment numbers are 1-based; fragment i sits at array index i-1.
std::string Join(const FileSpec::Fragments& f, int i1, int i2) {
  Clamp(i1, i2);
  std::string out;
  for (int i = i1; i <= i2; ++i) out += f[static_cast<std::size_t>(i - 1)];
  return out;
}

// Random sequence of unique names, seeded with the process id on first use.
class UniqueSequence {
 public:
  static UniqueSequence& Instance() {
    static UniqueSequence instance;
    return instance;
  }
  void Reset() { seeded_ = false; }
  // 8 decimal digits, nearest integer of r*1e8 for a uniform r in [0, 1).
  long Next() {
    if (!seeded_) {
      // The process id gives different processes different sequences. After Reset the next call
      // reseeds with the same id and repeats the sequence from its start.
      engine_.seed(static_cast<std::mt19937::result_type>(::getpid()));
      seeded_ = true;
    }
    double r = std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    // r*1e8 rounds to 100000000 for r just below 1, which has nine digits; the cap keeps every
    // value within the eight digits printed.
    return std::min(99999999L, std::lround(r * 1.0e8));
  }

 private:
  std::mt19937 engine_;
  bool seeded_ = false;
};

// Local time of the system clock as "hhmmss".
std::string LocalHhmmss() { return std::string(TrimRight(cTime2System("hhmmss"))); }

}  // namespace

FileSpec& FileSpec::Instance() {
  static FileSpec instance;
  return instance;
}

void FileSpec::Reset() { current_ = Fragments{}; }

// For example, "/data/ips/nagoya.2003" gives directory "/data/ips/", name "nagoya" and type
// ".2003"; "/data/ips/nagoya" gives type "."; "/data/" gives the directory alone.
FileSpec::Fragments FileSpec::Split(std::string_view cFile) {
  Fragments f{};
  std::string_view file = TrimRight(cFile);
  if (file.empty()) return f;
  std::size_t slash = file.rfind('/');
  std::string_view rest = file;
  if (slash != std::string_view::npos) {
    f[2] = std::string(file.substr(0, slash + 1));
    rest = file.substr(slash + 1);
  }
  // This is the first dot, so "a.b.c" has name "a" and type ".b.c".
  std::size_t dot = rest.find('.');
  if (rest.empty()) {
    // A directory alone: no name and no type.
  } else if (dot == std::string_view::npos) {
    f[3] = std::string(rest);
    f[4] = ".";
  } else {
    f[3] = std::string(rest.substr(0, dot));
    f[4] = std::string(rest.substr(dot));
  }
  return f;
}

int iSetFileSpec(std::string_view cFile) {
  FileSpec::Instance().Current() = FileSpec::Split(cFile);
  return 1;
}

int iGetFileSpec(int i1, int i2, std::string& cOut) {
  cOut = Join(FileSpec::Instance().Current(), i1, i2);
  return Len(cOut);
}

int iPutFileSpec(int i1, int i2, std::string_view cFile) {
  const FileSpec::Fragments parsed = FileSpec::Split(cFile);
  FileSpec::Fragments& current = FileSpec::Instance().Current();
  Clamp(i1, i2);
  for (int i = i1; i <= i2; ++i) {
    const std::string& piece = parsed[static_cast<std::size_t>(i - 1)];
    // Split reports a missing type as ".", so without this test a name with no type would erase
    // the current type.
    if (piece.empty() || (i == 5 && piece == ".")) continue;
    current[static_cast<std::size_t>(i - 1)] = piece;
  }
  return 1;
}

void ResetUniqueName() { UniqueSequence::Instance().Reset(); }

int iUniqueName(std::string_view cTemplate, std::string& cName) {
  std::string name(TrimRight(cTemplate));
  // Only the first "?" is replaced; any later ones stay in the name.
  std::size_t mark = name.find('?');
  if (mark == std::string::npos) {
    // No "?": the unique part goes right after the name fragment.
    const FileSpec::Fragments f = FileSpec::Split(name);
    // The offset is the directory length plus the name length, which falls before the type:
    // "/tmp/x.dat" gets its "?" at offset 6, giving "/tmp/x?.dat".
    mark = f[2].size() + f[3].size();
    name.insert(mark, "?");
  }
  char digits[32];
  // %08ld pads with leading zeros, so 42 becomes "00000042".
  std::snprintf(digits, sizeof digits, "%08ld", UniqueSequence::Instance().Next());
  name.replace(mark, 1, LocalHhmmss() + digits);
  cName = std::move(name);
  return Len(cName);
}

}  // namespace scintomo
