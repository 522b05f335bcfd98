// The Ooty IPS record: yearly text files of one line of sight per record, in
// the layout "(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)"
// (105 columns):
//   3-8 year - 2000, month, day | 9-16 UT, hours | 19-26 source |
//   29-46 right ascension (h m s) and declination (d m s), equinox 1950 |
//   48-65 right ascension and declination of date | 66-72 elongation, deg |
//   73-79 source size | 80-85 velocity, km/s | 86-91 signal to noise |
//   92-98 scintillation index | 99-105 g-level.
// Only the date, time, source, coordinates of date, velocity and g-level are
// used.
//
// The read and process callbacks of ReadVIPSn8 share one kept record
// (process-wide); ResetOotyReader() clears it (for tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/read_vips.hpp"

namespace scintomo {

inline constexpr const char* kOotyFormat =
    "(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)";
inline constexpr std::size_t kOotyColumns = 105;

// The fields of one Ooty record.
struct OotyRecord {
  std::int32_t IY = 0, IMO = 0, ID = 0;
  float UT = 0.0f;
  std::string cSource;
  std::array<std::int32_t, 3> IRA50{}, IDEC50{}, IRA{}, IDEC{};
  float ELO = 0.0f, SIZE = 0.0f;
  std::int32_t IVEL = 0;
  float SN = 0.0f, SCINDX = 0.0f, GVAL = 0.0f;
};

// Reads the next record of unit iU into the kept record and re-writes it in
// its layout. A record that cannot be read (short, letters in a numeric
// column, impossible date, a date outside the file's year iYrFile) is
// reported with its file and record number and skipped; the reading goes on.
// 0 when a record was read, 1 at end of file.
int iReadOotyn8(int iU, bool bFirst, int iYrFile = 0);

// Reduces the kept record to the observation fields (0 unusable, 1 filled,
// 2 Earth past XCend).
int iProcessOotyn8(const IpsProcessInput& in, IpsFields& out);

// Parses one line into rec; an empty text when it is a valid record, else
// what is wrong with it.
std::string ParseOotyRecord(std::string_view line, OotyRecord& rec);

const OotyRecord& OotyKept();
void ResetOotyReader();

}  // namespace scintomo
