// Wr2DArr: a two-dimensional array of reals written as formatted text, with
// a creation line, a bad-value flag line and comment lines ("; ") before the
// numbers. Every 3D product of the program is written through it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scintomo {

// What became of a write.
enum class WriteResult {
  Written,    // the file holds everything asked for
  NameTaken,  // a new file was asked for and the name exists: nothing written
  Failed,     // not opened or a write error: reported, nothing left behind
};

// The flag value that stands for bad values in a one-descriptor format such
// as "(F10.4)", as text of the field width and as a number: F10.4 gives
// "-9999.9990" and -9999.999; an I field "-" and w - 1 nines (the integer bad
// value for w >= 11); an E field the bad value itself.
struct FlagValue {
  std::string text;
  float value = 0.0f;
};
FlagValue Wr2DArrFlag(std::string_view cFmt);

// Writes A (nX, nY), first index fastest, as text. cFmt holds one edit
// descriptor ("(F10.4)", "(8I6)", "(E12.4)"); without a repeat count a record
// holds nX values (nY when bit 0 of iLayout is set). iMode odd creates cFile
// (exclusively: an existing file or link is never written through), even
// appends to it; iMode 0 and 1 report the file and the first header line
// through Say, 2 and more are quiet. A new file begins with "; <name> created
// on <local time>" and "; Bad value flag: <flag>"; then each non-blank line of
// cHdr(1..nHdr) follows as "; " + the trimmed line.
// Data: for each j = 1..nY the values A(1..nX, j) in records of n values
// (with iLayout bit 0: for each i the values A(i, 1..nY)). Bad values are
// written as the flag value. Values below the flag value or above minus the
// flag value do not fit the field: they become bad values in A (the caller
// keeps that change) with a warning; a flag value already among the data is
// reported and written anyway.
// A file that cannot be created or written is reported with a warning naming
// it; a file this call created is then removed, so that no incomplete file is
// left looking complete. A name already taken is reported only in modes 0
// and 1 (quiet callers report it their own way).
WriteResult Wr2DArr(int iMode, int nX, int nY, std::span<float> A, std::string_view cFile,
                    std::string_view cFmt, int iLayout, int nHdr, std::span<const std::string> cHdr);

}  // namespace scintomo
