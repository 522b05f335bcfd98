// T3D_header, the file name of a volume file, and the run marker.
#include "output/t3d_header.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/file_fragments.hpp"
#include "files/search.hpp"
#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

// The run marker: determined at the first file of a run, then kept.
struct RunMarker {
  int ICOUNT_PREV = -1;  // -1: not determined yet
  bool used = false;     // a file of this run carries it
};
// One marker per process, shared by every call below. T3DMarkerReset returns it to undetermined.
RunMarker& Marker() {
  static RunMarker marker;
  return marker;
}

// The single float that T3D_get returns for header slot i. ISlot does the same for integer slots.
float Slot(int i) {
  float value = 0.0f;
  T3D_get(i, 1, &value);
  return value;
}
int ISlot(int i) {
  std::int32_t value = 0;
  T3D_iget(i, 1, &value);
  return value;
}

// Mode 30 equal to 1 marks a time-dependent run, and only such a run puts the marker into a file
// name.
bool TimeDependent() {
  int on = 0;
  T3D_get_mode(30, on);
  return on == 1;
}

// Slots first..first+n-1 written by Flt2Str with the digits code, one blank apart.
std::string Reals(int first, int n, int code) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + cFlt2Str(Slot(first + i), code);
  return text;
}
// Carrington variables in cXCvarFormat's form with option 0, separated by blanks.
std::string Carrington(int first, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + cXCvarFormat(0, Slot(first + i));
  return text;
}
std::string Integer(int slot) { return std::to_string(ISlot(slot)); }

// The time origin 2000 January 1 0h (1 ms units) while it lives; the
// caller's origin afterwards.
class Origin2000 {
 public:
  // Saves the caller's origin before switching to 2000 so that the destructor can put it back.
  // Copying is deleted so the restore happens once.
  Origin2000() {
    Time2GetOrigin(saved_);
    Time2SetOrigin2000(0);
  }
  ~Origin2000() { Time2PutOrigin(saved_); }
  Origin2000(const Origin2000&) = delete;
  Origin2000& operator=(const Origin2000&) = delete;

 private:
  Time2Origin saved_{};
};

// The universal time of rotation slot 6 plus fraction slot 10, to the second.
std::string UniversalTime() {
  Time2T T{};
  // A Carrington time out of range gives a row of asterisks shaped like the time format instead of
  // a time.
  if (!T3D_universal_time(T)) return "****:***:**:**:**.***";
  const Origin2000 origin;
  std::string text;
  Time2Str("YYYY:DOY:hh:mm:ss.fff", T, text);
  return text;
}

// Number in `digits` digits with leading zeros.
std::string ZeroFilled(int value, int digits) {
  return cInt2Str(value, static_cast<std::size_t>(digits), 5);
}

// The marker candidate found among existing files of one time label: the
// second number of their type fragment (".0500_00003" holds 0.05 and 3).
int LargestMarker(const std::string& name, std::string& lastFound) {
  int largest = 0;
  std::string found;
  // iSearch is called with 11 for the first match and with 10 for each later one, until it stops
  // returning 1. lastFound ends as the last match seen.
  for (int act = 11; iSearch(act, name + "*", found) == 1; act = 10) {
    float numbers[2] = {};
    // Only a second number in 0..1e7 counts, which keeps the lround result inside int.
    if (Str2Flt(FileSpec::Split(found)[4], numbers) == 2 && numbers[1] >= 0.0f && numbers[1] < 1.0e7f) {
      largest = std::max(largest, static_cast<int>(std::lround(numbers[1])));
    }
    lastFound = found;
  }
  return largest;
}

int DetermineMarker(const std::string& cFile) {
  std::string base = cFile;
  int iNum = 0;
  // ID 0 turns the file name into a label: the rotation times 10000 plus the fraction digits.
  T3D_marker_num(0, base, iNum);
  int largest = 0;
  std::string lastFound;
  // The label itself is tried first, then the labels one and two away, below before above. The
  // first label with any marker ends the search.
  for (const int offset : {0, -1, 1, -2, 2}) {
    std::string name = base;
    int label = iNum + offset;
    T3D_marker_num(1, name, label);
    largest = std::max(largest, LargestMarker(name, lastFound));
    if (largest > 0) break;
  }
  // The marker is one past the largest found, so it is 1 when no file carries a marker yet.
  const int marker = largest + 1;
  Say("T3D_marker", "I", "new",
      "marker " + (lastFound.empty() ? cFile + "_" + ZeroFilled(marker, 5) : lastFound));
  return marker;
}

}  // namespace

bool T3D_universal_time(Time2T& T) {
  // The range check on the sum comes before any conversion, so a huge or NaN slot value returns
  // false instead of reaching Time2Carrington.
  const double XC = static_cast<double>(ISlot(6)) + static_cast<double>(Slot(10));
  if (!std::isfinite(XC) || std::fabs(XC) > 1.0e5) return false;
  const Origin2000 origin;
  int iCar = ISlot(6);
  double fCar = Slot(10);
  Time2Carrington(1, T, iCar, fCar);
  Time2Round(Time2Hms{0, 0, 1, 0}, T, T);
  return true;
}

// Worked case for ID 0: a name ending in 1941 and type ".0500" give 1941 * 10000 + 500 = 19410500.
// Another ID turns 19410500 back into "1941" for the name's last four characters and ".0500" for
// the type. The 1e5 limits keep the product inside int, a negative label is written as 0, and the
// rebuilt name keeps fragments 2, 3 and 4 only.
void T3D_marker_num(int ID, std::string& cFile, int& iNum) {
  FileSpec::Fragments f = FileSpec::Split(Trimmed(cFile));
  std::string& name = f[3];
  std::string& type = f[4];
  if (ID == 0) {
    float numbers[3] = {};
    const int n = Str2Flt(name, numbers);
    float fraction[1] = {};
    const int m = type.size() > 1 ? Str2Flt(std::string_view(type).substr(1), fraction) : 0;
    const float rotation = n > 0 ? numbers[n - 1] : 0.0f;
    const float digits = m > 0 ? fraction[0] : 0.0f;
    if (!(std::fabs(rotation) < 1.0e5f) || !(std::fabs(digits) < 1.0e5f)) {
      iNum = 0;
      return;
    }
    iNum = static_cast<int>(std::lround(rotation)) * 10000 + static_cast<int>(std::lround(digits));
    return;
  }
  const int label = std::max(iNum, 0);
  name = name.substr(0, name.size() - std::min<std::size_t>(name.size(), 4)) + ZeroFilled(label / 10000, 4);
  type = "." + ZeroFilled(label % 10000, 4);
  cFile = f[2] + name + type;
}

int T3D_marker(std::string& cFile, int& iMarker) {
  cFile = std::string(Trimmed(cFile));
  RunMarker& m = Marker();
  // Only the first call of a run searches the directory; later calls reuse the marker.
  if (m.ICOUNT_PREV < 0) m.ICOUNT_PREV = DetermineMarker(cFile);
  iMarker = m.ICOUNT_PREV;
  // Marker 3, for example, appends "_00003". The return value is the new length.
  cFile += "_" + ZeroFilled(iMarker, 5);
  return static_cast<int>(cFile.size());
}

// Moves to the next marker when a file with the current one exists. This happens only in a
// time-dependent run, after the marker is determined and before any file of this run has used it.
// A true result tells the caller to build the name again.
bool T3DMarkerTaken(std::string_view cFile) {
  RunMarker& m = Marker();
  if (m.used || m.ICOUNT_PREV < 0 || !TimeDependent()) return false;
  ++m.ICOUNT_PREV;
  Say("T3D_marker", "I", "taken",
      std::string(Trimmed(cFile)) + " exists already; this run takes marker " + ZeroFilled(m.ICOUNT_PREV, 5));
  return true;
}

// used is set only for a determined marker, so a call before any T3D_marker changes nothing.
void T3DMarkerUsed() { Marker().used = Marker().ICOUNT_PREV >= 0; }

void T3DMarkerReset() { Marker() = RunMarker{}; }

void T3D_header(std::string_view cPrefix, std::string& cFile, int nMax, std::span<std::string> cHdr, int& nHdr) {
  const std::string prefix(Trimmed(cPrefix));
  cFile = prefix;
  XCvarFormat(ISlot(6), Slot(10), cFile);
  // Slot 48 must be set before the lines below read it as the rotation counter. A run that is not
  // time-dependent records 0 there.
  if (TimeDependent()) {
    int marker = 0;
    T3D_marker(cFile, marker);
    T3D_set(48, static_cast<float>(marker));
  } else {
    T3D_set(48, 0.0f);
  }
  const int iIter = ISlot(7), nIter = ISlot(8);
  // An iteration outside 1..nIter adds no suffix. The width follows the number of digits in nIter,
  // so iteration 3 of 12 adds "_03".
  if (iIter > 0 && iIter <= nIter) {
    cFile += "_" + ZeroFilled(iIter, static_cast<int>(std::to_string(nIter).size()));
  }

  const std::string lines[kT3DHeaderLines] = {
      "T3D_header, v1.04 FOR",
      "File name prefix: " + prefix,
      "Universal time: " + UniversalTime(),
      "Carrington offset: " + Integer(6),
      "Carrington time: " + Carrington(10, 1),
      "Carrington limits of array (start/end): " + Carrington(12, 2),
      "Carrington limits of region of interest (start/end): " + Carrington(14, 2),
      "Carrington start time: " + Carrington(20, 1),
      "Carrington time resolution: " + Reals(21, 1, 6),
      "Carrington forecast time: " + Carrington(11, 1),
      "Latitude range (degrees): " + Reals(16, 2, 4),
      "Radial reference distance (AU): " + Reals(18, 1, 5),
      "Radial resolution (AU): " + Reals(19, 1, 5),
      "Power index of density dependence of density fluctuations (V-data,G-data): " + Reals(22, 2, 3),
      "Power index of radial dependence of density fluctuations (V-data,G-data): " + Reals(24, 2, 3),
      "Density at 1 AU (cm^-3): " + Reals(26, 1, 3),
      "Spatial filters for smoothing velocity and density (degrees): " + Reals(27, 2, 3),
      "Spatial filters for filling velocity and density (degrees): " + Reals(29, 2, 3),
      "Temporal filters for velocity and density (days): " + Reals(31, 2, 3),
      "Clip longitude (degrees): " + Reals(33, 1, 3),
      "Dimensions (nLng,nLat,nRad,nTim): " + Integer(2) + " " + Integer(3) + " " + Integer(4) + " " + Integer(5),
      "Iteration: " + Integer(7) + "/" + Integer(8),
      "Time index: " + Integer(9) + "/" + Integer(5),
      "# Velocity lines of sight: " + Integer(40),
      "# G-level lines of sight: " + Integer(41),
      "# Line-of-sight segments for velocity: " + Integer(44),
      "# Line-of-sight segments for g-level: " + Integer(45),
      "Line-of-sight resolution for velocity: " + Reals(42, 1, 3),
      "Line-of-sight resolution for g-level: " + Reals(43, 1, 3),
      "# segments/bin for velocity: " + Reals(46, 1, 3),
      "# segments/bin for density: " + Reals(47, 1, 3),
      "Linear scaling constants: " + Reals(34, 4, 5),
      "Power for radial normalization: " + Reals(38, 2, 5),
      "Rotation counter: " + Integer(48),
  };
  // Copies as many lines as the smallest of kT3DHeaderLines, nMax and cHdr's size; nHdr reports
  // that count.
  nHdr = std::min({kT3DHeaderLines, nMax, static_cast<int>(cHdr.size())});
  for (int i = 0; i < nHdr; ++i) cHdr[static_cast<std::size_t>(i)] = lines[i];
}

}  // namespace scintomo
