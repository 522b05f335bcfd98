// The IPS file reader: yearly observatory files, found by a wildcard whose
// name+type part holds "????" for the year, are read record by record through
// a pair of site callbacks (Nagoya, Ooty); the lines of sight that fall in a
// Carrington-variable window and pass the viewing-geometry limits are stored
// in an observation set.
//
// Files are read in year order, from the year that holds the time one
// rotation before the window start (or the first year in the data, if later),
// until a year has no file or the Earth passes the window end. Observations
// come out in file order, which is time order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "observations/observation_set.hpp"

namespace scintomo {

// What the process callback needs besides its kept record.
struct IpsProcessInput {
  int nCar = 0;                  // length of the Carrington table
  const double* JDCar = nullptr; // JDCar(1..nCar), JDCar[0] = JDCar(1)
  int NCoff = 0;                 // rotation offset of the table
  float XCend = 0.0f;            // end of the window (table-relative)
  float RR = 0.0f;               // reference distance of the source-surface XC, AU
};

// The observation fields a process callback fills from its kept record.
struct IpsFields {
  std::int32_t iRec = 0;   // record number in the file
  std::string cRecord;     // the record re-written in its own layout
  std::string cSource;     // radio source name
  std::int32_t iYr = 0;    // UT year
  double Doy = 0.0;        // fractional UT day of year
  float XCE = 0.0f;        // Earth's Carrington variable
  float XC = 0.0f;         // source-surface Carrington variable
  float Lat = 0.0f;        // heliographic latitude of P, degrees
  float V = 0.0f;          // velocity, km/s
  float G = 0.0f;          // g-level
  float dRA = 0.0f;        // right ascension of the source minus that of the Sun, degrees
  float XLS = 0.0f;        // geocentric ecliptic longitude of the Sun, degrees
  float Dist = 0.0f;       // Sun-Earth distance, AU
  float XLL = 0.0f;        // ecliptic longitude of the line of sight minus XLS, degrees
  float XDL = 0.0f;        // ecliptic latitude of the line of sight, degrees
  float Elo = 0.0f;        // elongation, degrees, signed by the side of the Sun
};

// Read callback: reads the next usable record of the open unit iU into the
// site's kept record (bFirst: first read after opening, the record number
// restarts at 1). iYrFile is the year of the yearly file: a record dated in
// another year, beyond the days that a yearly file may share with its
// neighbours, is a bad record (0: any year). 0 when a record was read,
// non-zero at end of file.
using IpsReadFn = int (*)(int iU, bool bFirst, int iYrFile);

// Process callback: turns the kept record into observation fields.
// 0: unusable record (skip it); 1: fields filled; 2: the Earth is past
// XCend (stop reading, the record stays pending).
using IpsProcessFn = int (*)(const IpsProcessInput& in, IpsFields& out);

// The settings of one call of ReadVIPSn8.
struct ReadVipsParameters {
  std::string cWild;             // file wildcard, "????" in its name+type part
  int nCar = 0;                  // length of JDCar
  const double* JDCar = nullptr; // the Carrington table
  bool bSave = false;            // keep observations past the window (not supported)
  float XCbeg = 0.0f;            // window start (table-relative XC)
  float XCend = 0.0f;            // window end
  int NCoff = 0;                 // rotation offset
  double MJDlast = 0.0;          // last Modified Julian Day accepted; 0: no limit
  float RR = 0.0f;               // reference distance, AU
  float EloMin = 0.0f;           // elongation limits, degrees
  float EloMax = 180.0f;
  int iEorW = 0;                 // 0 both sides; 1 positive elongations; -1 negative ones
  float dRAmax = 180.0f;         // limit on |RA - RA of the Sun|, degrees
  int NLmax = NOBS;              // capacity used (at most the set's capacity)
};

// Reads the IPS observations of one site into obs(1..n) and returns n. The
// wildcard without "????", no file matching it, or a window start outside the
// table end the run through Say. Ends with the "# obs" summary message.
int ReadVIPSn8(IpsReadFn iRead, IpsProcessFn iProcess, const ReadVipsParameters& par,
               const ObservationSet& obs);

// Forgets the first year found in the data and any open file (for tests).
void ResetReadVIPS();

// ---- shared by the site readers ----------------------------------------

// The steps both process callbacks begin with, once the year, date, time and
// velocity of the record are known: day of year, Earth's Carrington variable
// (bad outside the table), the Sun's position. Returns 0 when the time lies
// outside the table, 2 when Earth's XC is past XCend, 1 otherwise; fills
// iYr, Doy, XCE, XLS, Dist and returns the Sun's latitude (degrees) in BSun.
int IpsCommonSteps(const IpsProcessInput& in, int iYr, int iMon, int iDay, double UT,
                   IpsFields& out, float& BSun);

// Reads lines of the open unit iU, counting them in iRec, until parse
// accepts one (returns an empty text); true then, false at end of file. Empty
// lines hold no observation and are passed over; a line that parse rejects is
// reported from source with the file name, the record number and the reason,
// and the reading goes on.
bool ReadNextIpsRecord(std::string_view source, int iU, int& iRec,
                       const std::function<std::string(std::string_view)>& parse);

// Checks of a parsed record: a line shorter than the layout (its last
// fields cut off) and a date that does not exist (year field iYField, full
// year iYr). Each returns what is wrong, or an empty text.
std::string ShortRecord(std::size_t length, std::size_t columns);
std::string InvalidDate(int iYField, int iYr, int iMon, int iDay);
// A yearly file of year iYrFile holds the records of that year, and may hold
// some of the December before and the January after (the year-end overlap);
// what is wrong with a record of year iYr and month iMon, or an empty text.
// iYrFile 0: any year.
std::string OutsideFileYear(int iYrFile, int iYr, int iMon, int iDay);
// A number the reduction uses must be finite and lie within [lo, hi] (an
// infinite bound: no limit on that side); what is wrong with field `name`,
// or an empty text.
std::string OutOfRange(std::string_view name, double value, double lo, double hi);

// Wraps an angle difference (degrees) into -180..180.
float WrapDegrees180(float d);

// The constant that turns AU divided by km/s into Carrington rotations.
inline constexpr float kAuPerKmsToRotations = 68.2134744988644f;

}  // namespace scintomo
