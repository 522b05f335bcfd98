// Text arrays.
#include "input/flt_arr.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {

namespace {

// The source named in every message of both readers.
constexpr std::string_view kSource = "iFltArr";

// Blank lines and ";" comment lines carry no data.
bool IsDataLine(const std::string& line) {
  // The line is trimmed, so a line of blanks is treated as blank and a ";" after leading blanks
  // still marks a comment.
  const std::string_view t = Trimmed(line);
  return !t.empty() && t.front() != ';';
}

// Reads the next data line of unit iU; false at the end of the file.
bool NextDataLine(int iU, std::string& line) {
  // Skips any run of blank and comment lines.
  while (bReadLine(iU, line))
    if (IsDataLine(line)) return true;
  return false;
}

// The unit of the open array file, freed (a decompressed copy deleted)
// however the reading ends.
struct ArrayUnit {
  int iU = 0;
  ArrayUnit() = default;
  ArrayUnit(const ArrayUnit&) = delete;
  ArrayUnit& operator=(const ArrayUnit&) = delete;
  // Copying is deleted so the unit is freed exactly once.
  ~ArrayUnit() { iFreeLun(iU); }
};

// Numbers of one record; scratch holds room for a generous record.
int NumbersOf(const std::string& line, std::vector<float>& scratch) {
  // Each number needs at least one character and a separator, so a line of n characters holds at
  // most about n/2 + 1 numbers; "1 2 3" gets 4 slots.
  scratch.assign(line.size() / 2 + 2, 0.0f);
  return Str2Flt(line, scratch);
}

}  // namespace

int iFltArr(std::string_view cFile, std::string_view cType, float Scale, float Offset, int& nx,
            int& ny, std::span<float> Array) {
  const std::string file(Trimmed(cFile));
  // The type is compared after trimming and upper-casing, so " ascii " is accepted.
  if (cUpperCase(Trimmed(cType)) != "ASCII") {
    Say(kSource, "W", "Type", "array type not supported: " + std::string(cType));
    return 0;
  }
  std::string opened = file;
  ArrayUnit unit;
  int iRecl = 0;
  if (!bOpenFile(693, unit.iU, opened, iRecl)) return 0;
  return iFltArrUnit(unit.iU, file, Scale, Offset, nx, ny, Array);
}

int iFltArrUnit(int in, std::string_view cFile, float Scale, float Offset, int& nx, int& ny,
                std::span<float> Array) {
  const std::string file(Trimmed(cFile));
  std::string line;
  std::vector<float> values;
  if (!NextDataLine(in, line)) {
    Say(kSource, "W", "ReadError", "on file " + file);
    return 0;
  }
  // The first data line fixes the numbers per record.
  const int perRecord = NumbersOf(line, values);
  Say(kSource, "I", "Format", Str2Flt_Format());

  int nRecords = 1;
  if (nx <= 0 || ny <= 0) {
    Say(kSource, "I", "PreRead", "to determine number of records");
    while (NextDataLine(in, line)) ++nRecords;
    if (nx <= 0) nx = perRecord;
    // The pre-read counts the remaining data lines. With 3 numbers per record and 10 records, nx 0
    // gives 3 × 10, while nx given as 5 gives ny = 30 / 5 = 6.
    if (ny <= 0 && nx > 0) ny = (nRecords * perRecord) / nx;
  }
  if (nx <= 0 || ny <= 0 ||
      static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) > Array.size()) {
    Say(kSource, "W", "NoDim", "unable to determine array dimensions");
    return 0;
  }

  // After the pre-read, or after reading the first line, the unit is past the data, so it is
  // rewound to read from the first line again.
  std::rewind(LunFile(in));
  Say(kSource, "I", "Reading", "ASCII array from " + file);
  const std::size_t total = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  for (std::size_t i = 0; i < total; ++i) Array[i] = BadR4();
  std::size_t stored = 0;
  nRecords = 0;
  bool warned = false;
  // Reading stops once nx ny values are stored, and any further numbers are ignored.
  while (stored < total && NextDataLine(in, line)) {
    ++nRecords;
    const int count = NumbersOf(line, values);
    if (count > perRecord && !warned) {
      Say(kSource, "W", "NotAsc", "Probably not an ASCII file");
      warned = true;
    }
    for (int k = 0; k < count && stored < total; ++k)
      Array[stored++] = Scale * values[static_cast<std::size_t>(k)] + Offset;
  }
  if (stored < total) Say(kSource, "W", "Incmplt", "Incomplete array read from file");

  // Values that are not numbers become the bad value, denormal ones 0.
  int nZero = 0, nNaN = 0;
  // Only stored values are checked; cells the file did not fill are already bad.
  for (std::size_t i = 0; i < stored; ++i) {
    if (!std::isfinite(Array[i])) {
      Array[i] = BadR4();
      ++nNaN;
    } else if (std::fpclassify(Array[i]) == FP_SUBNORMAL) {
      Array[i] = 0.0f;
      ++nZero;
    }
  }
  if (nZero + nNaN > 0)
    Say(kSource, "W", "DirtNaN",
        cInt2Str(nZero) + " dirty zeros and " + cInt2Str(nNaN) + " NaN values to " +
            cFlt2Str(BadR4(), 7));
  Say(kSource, "W", "Stored",
      cInt2Str(perRecord) + "x" + cInt2Str(nRecords) + " file in " + cInt2Str(nx) + "x" +
          cInt2Str(ny) + " array");
  return static_cast<int>(file.size());
}

}  // namespace scintomo
