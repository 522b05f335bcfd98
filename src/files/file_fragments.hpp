// The current file specification: a file name split into six fragments
//   1 node (blank)  2 device (blank)  3 directory, up to and including the
//   last "/"  4 name, before the first "."  5 type, from that "." on ("."
//   when there is none)  6 version (blank)
// held in one process-wide record. `iSearch` leaves the file it found here,
// so callers read the directory, name and type of that file with
// `iGetFileSpec`.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace scintomo {

class FileSpec {
 public:
  using Fragments = std::array<std::string, 6>;

  static FileSpec& Instance();
  void Reset();

  static Fragments Split(std::string_view cFile);
  Fragments& Current() { return current_; }

 private:
  Fragments current_{};
};

// Splits cFile into the current specification (blank cFile: all blank).
// Returns 1.
int iSetFileSpec(std::string_view cFile);

// cOut = fragments i1..i2 of the current specification joined (i1 < 1 means
// 1; i2 < 1 or > 6 means 6). Returns the length of cOut.
int iGetFileSpec(int i1, int i2, std::string& cOut);

// Splits cFile and copies its fragments i1..i2 into the current specification
// where they are non-blank (a type that is a bare "." counts as blank).
// Returns 1.
int iPutFileSpec(int i1, int i2, std::string_view cFile);

// cName = cTemplate with its "?" (or, when it has none, the place right after
// its name fragment) replaced by 14 characters: the local time as "hhmmss"
// and an 8-digit random number, the generator seeded with the process id on
// the first call. The current file specification is left unchanged. Returns
// the length of cName.
int iUniqueName(std::string_view cTemplate, std::string& cName);

// Restarts the random sequence of `iUniqueName` (for tests).
void ResetUniqueName();

}  // namespace scintomo
