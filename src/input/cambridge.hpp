// Cambridge g-level data: daily scintillation maps of the Cambridge array,
// 14 declination strips drift-scanned at 72 times of day, turned into
// line-of-sight g-level observations.
//
// Unedited maps ("g" + MJD + ".") hold raw counts as 14 two-digit
// hexadecimal numbers per line after a keyword header; the counts become
// g-levels through the header's calibration, g = P3^(c/P4 - 1). Edited maps
// ("e" + MJD + ".dat") hold g-levels as 14 reals per line after one leading
// line. Time index p (1-72) is at the middle of the p-th 20-minute step of
// the day; strip j (1-14) at the declination of the reference list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "observations/observation_set.hpp"

namespace scintomo {

inline constexpr int kGipsyTimes = 72;    // time steps per map
inline constexpr int kGipsyStrips = 14;   // declination strips per map
inline constexpr int kGipsyCells = kGipsyTimes * kGipsyStrips;

// Declinations of the 14 strips, degrees.
inline constexpr std::array<float, kGipsyStrips> kGipsyDeclinations = {
    -7.8f, 1.9f, 9.8f, 16.9f, 23.4f, 29.5f, 35.4f, 41.0f, 46.6f, 52.1f, 57.7f, 63.2f, 68.9f, 74.8f};

// The cells of one day's map, cell (p, j) at index (p - 1) * 14 + (j - 1);
// an unused cell has the bad value in every real field.
struct GipsyCells {
  std::array<std::int32_t, kGipsyCells> iYr{};
  std::array<double, kGipsyCells> Doy{};
  std::array<float, kGipsyCells> Dist{}, XLS{}, XLL{}, XDL{}, XCE{}, Elo{}, XC{}, Lat{}, dRA{},
      G{};
  static int Index(int p, int j) { return (p - 1) * kGipsyStrips + (j - 1); }
};

// Directory of the map files named by the logical name cLogical ("$CAM"),
// or $DAT/cambridge when it has no translation; "/" terminated, empty when
// neither name is defined.
std::string GipsyDirectory(std::string_view cLogical);

// Finds the map directory (cDir out), chooses edited (iEdited 1) or
// unedited (0) maps, asking when both kinds or neither are present, and sets
// the span of the data set (MJDfirst 48180, MJDlast 49622).
void SetGipsy(std::string_view cLogical, std::string& cDir, std::int32_t& iEdited,
              std::int32_t& MJDfirst, std::int32_t& MJDlast);

// Reads and checks the header of an unedited map (file cFile of day iMJD)
// from the open unit iU, up to and including its "MAP:" line. bMap: "MAP:"
// was reached and the map can be calibrated. P3, P4: the third and fourth
// MAP_PARAMS numbers. A header that contradicts its file or the instrument
// ends the run ("ERRJD", "ERRDECL", "ERRTIME"). Bad records do not: a
// UTSTART date that cannot be read is reported and passed over (the date of
// the file name stands), and MAP_PARAMS without a usable calibration
// ("ERRPARAMS") is reported and leaves bMap false, so the day has no cells.
void ReadGHD(std::int32_t iMJD, int iU, std::string_view cFile, bool& bMap, float& P3, float& P4);

// Reads the map of day iMJD from cDir (iType 0 unedited, 1 edited) and
// computes the geometry of every used cell, tracing it back from its point
// of closest approach to RR at the speed V (km/s; 0: no traceback) and
// dividing the g-level by r^gPower when gPower is not 0.
//   iStatus  0 file not opened, 3 no usable cell, 1 cells read
//   XCmin, XCmax  range of the source-surface Carrington variable of the cells
//   cMessage the day's summary: file, date, number of cells
void ReadG(std::string_view cDir, std::int32_t iType, int nCar, std::int32_t iMJD,
           const double* JDCar, float RR, float V, float gPower, std::int32_t& iStatus,
           float& XCmin, float& XCmax, GipsyCells& cells, std::string& cMessage);
// The reading of ReadG from a unit that is already open (the file's map of
// day iMJD, named file in messages); the unit stays open. ReadG opens the
// file and calls it; a reader driven from memory calls it directly.
void ReadGUnit(int iU, std::string_view file, std::int32_t iType, int nCar, std::int32_t iMJD,
               const double* JDCar, float RR, float V, float gPower, std::int32_t& iStatus,
               float& XCmin, float& XCmax, GipsyCells& cells, std::string& cMessage);

// Selection and run settings of ReadGIPS8.
struct GipsyWindow {
  float XCbeg = 0.0f, XCend = 0.0f;  // window, table-relative
  double MJDlast = 0.0;              // latest MJD to read
  std::int32_t MJDfirst = 48180, MJDend = 49622;  // span of the data set
  float RR = 0.0f, V = 400.0f, gPower = 0.0f;
  float EloMin = 0.0f, EloMax = 180.0f;
  std::int32_t iEorW = 0;
  float dRAmax = 180.0f;
};

// Reads the days of the window backward from the start day into the g-level
// set from index 1 (IXP, IYP, IMJD included; V set to 0) and returns the
// number stored in n. bSave is not supported (reported, then treated as
// false). A day whose map cannot be read is a question at a terminal
// ("Cancel, Skip to next day, Plot map"); with answers from a file it is
// skipped with a warning naming it.
void ReadGIPS8(std::string_view cLogical, int nCar, const double* JDCar, std::int32_t iEdited,
               bool bSave, bool bForecast, const GipsyWindow& w, int NLmax, int& n,
               const ObservationSet& obs);

}  // namespace scintomo
