// In-situ solar-wind readers: hourly averages of velocity and density
// measured near Earth by ACE (level 0 and level 2), Wind and SOHO CELIAS
// (archive and real-time), turned into pseudo-observations at Earth.
//
// Each accepted sample is appended to an observation set after the n
// observations already there (index n + 1, n + 2, ...); nAdd counts the
// samples added. A pseudo-observation has Earth's Carrington variable as XCE,
// elongation, line-of-sight angles and latitude 0, and as XC the Carrington
// variable at which the sampled wind left the reference distance RR:
//   XC = XCE + (RR - R_sun) 68.2134744988644 / nint(V)
// (68.21... converts AU per km/s into rotations of the Carrington variable).
//
// The yearly file of a source is its wildcard with "????" replaced by the
// four-digit year; at most the files of the first and last year of the
// window are read. The real-time CELIAS source is one file whose wildcard
// ends in "*". Lines that cannot be read, and dates that do not exist, are
// skipped and counted; samples whose velocity rounds to zero or below cannot
// be traced back and are skipped and counted; the reading stops, with the
// "NLmax" message, when the observation arrays are full.
//
// All ten readers run one algorithm (ReadInsitu) on a layout descriptor that
// holds the record format, the field positions, the source letter and the
// message texts of the source.
#pragma once

#include <string_view>

#include "observations/observation_set.hpp"

namespace scintomo {

// Where the date, the hour, the velocity and the density stand in a record.
enum class InsituDate { MonthDay, DayOfYear };

struct InsituLayout {
  std::string_view routine;     // Say source, e.g. "ReadACE8_v"
  std::string_view tag;         // name in the window lines, e.g. "readace8_v"
  std::string_view countText;   // text of the closing count line
  char letter;                  // first character of the source names
  std::string_view format;      // record layout
  InsituDate date;              // month and day, or day of year
  int yearOffset;               // added to the year field (2000 for two-digit years)
  int fYear, fMonth, fDay, fHour, fVelocity, fDensity;  // 0-based data fields (fMonth -1: none)
  bool realTime;                // one file with four header lines; samples at mid-hour
  bool density;                 // density reader: selects on density, stores it as G
};

// The layouts of the ten readers.
const InsituLayout& InsituLayoutACE8_v();
const InsituLayout& InsituLayoutACE8_d();
const InsituLayout& InsituLayoutACE28_v();
const InsituLayout& InsituLayoutACE28_d();
const InsituLayout& InsituLayoutWind8_v();
const InsituLayout& InsituLayoutWind8_d();
const InsituLayout& InsituLayoutCELIAS8_v();
const InsituLayout& InsituLayoutCELIAS8_d();
const InsituLayout& InsituLayoutCELIAS8R_v();
const InsituLayout& InsituLayoutCELIAS8R_d();

// The shared algorithm.
//   cWild        wildcard with "????" for the year (real-time: ending in "*")
//   nCar, JDCar  Carrington table
//   XCbeg, XCend window (table-relative Carrington variable)
//   ValMax, ValMin  accepted range of the selected quantity (velocity, km/s,
//                or density, cm^-3)
//   RR           reference distance of the traceback, AU
//   n            observations already in the set (unchanged)
//   nAdd         out: samples added (index n + 1 .. n + nAdd); the real-time
//                readers leave it unchanged when their file cannot be opened
// The velocity readers fill V, the density readers G; cFile and iRec are
// not set.
void ReadInsitu(const InsituLayout& layout, std::string_view cWild, int nCar, const double* JDCar,
                float XCbeg, float XCend, float ValMax, float ValMin, float RR, int n, int& nAdd,
                const ObservationSet& obs);
// The reading of one file of ReadInsitu from a unit that is already open
// (named file in messages; the real-time file with its header lines); the
// unit stays open. For readers driven from memory.
void ReadInsituUnit(const InsituLayout& layout, int iU, std::string_view file, int nCar,
                    const double* JDCar, float XCbeg, float XCend, float ValMax, float ValMin, float RR,
                    int n, int& nAdd, const ObservationSet& obs);

// The ten readers (NCoff is accepted for the callers' sake and not used).
void ReadACE8_v(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                float Vmax, float Vmin, int NCoff, float RR, int n, int& nAdd,
                const ObservationSet& obs);
void ReadACE8_d(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                float Nmax, float Nmin, int NCoff, float RR, int n, int& nAdd,
                const ObservationSet& obs);
void ReadACE28_v(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                 float Vmax, float Vmin, int NCoff, float RR, int n, int& nAdd,
                 const ObservationSet& obs);
void ReadACE28_d(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                 float Nmax, float Nmin, int NCoff, float RR, int n, int& nAdd,
                 const ObservationSet& obs);
void ReadWind8_v(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                 float Vmax, float Vmin, int NCoff, float RR, int n, int& nAdd,
                 const ObservationSet& obs);
void ReadWind8_d(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                 float Nmax, float Nmin, int NCoff, float RR, int n, int& nAdd,
                 const ObservationSet& obs);
void ReadCELIAS8_v(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                   float Vmax, float Vmin, int NCoff, float RR, int n, int& nAdd,
                   const ObservationSet& obs);
void ReadCELIAS8_d(std::string_view cWild, int nCar, const double* JDCar, float XCbeg, float XCend,
                   float Nmax, float Nmin, int NCoff, float RR, int n, int& nAdd,
                   const ObservationSet& obs);
void ReadCELIAS8R_v(std::string_view cWild, int nCar, const double* JDCar, float XCbeg,
                    float XCend, float Vmax, float Vmin, int NCoff, float RR, int n, int& nAdd,
                    const ObservationSet& obs);
void ReadCELIAS8R_d(std::string_view cWild, int nCar, const double* JDCar, float XCbeg,
                    float XCend, float Nmax, float Nmin, int NCoff, float RR, int n, int& nAdd,
                    const ObservationSet& obs);

}  // namespace scintomo
