// The Nagoya IPS record: yearly text files of one line of sight per record,
// in the layout "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)" (66 columns):
//   1-9 source | 10-15 year (2 digits), month, day | 16-21 UT, hours |
//   22-26 DP, heliocentric distance of the point P of closest approach, AU |
//   27-30 IHLA, 31-35 IHLO: heliocentric latitude and longitude of P from the
//   Earth direction, deg | 36-39 IGLA, 40-44 IGLO: heliographic latitude and
//   Carrington longitude of P, deg | 45-49 IROT, Carrington rotation of P |
//   50-54 IVEL, 55-58 IDVEL: velocity and its error, km/s | 59-66 g-level.
// A two-digit year below 50 is 20xx, otherwise 19xx.
//
// The read and process callbacks of ReadVIPSn8 share one kept record
// (process-wide); ResetNagoyaReader() clears it (for tests).
#pragma once

#include <cstdint>
#include <string>

#include "input/read_vips.hpp"

namespace scintomo {

inline constexpr const char* kNagoyaFormat = "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)";
inline constexpr std::size_t kNagoyaColumns = 66;

// The fields of one Nagoya record.
struct NagoyaRecord {
  std::string cSource;
  std::int32_t IY = 0, IM = 0, ID = 0;
  float UT = 0.0f, DP = 0.0f;
  std::int32_t IHLA = 0, IHLO = 0, IGLA = 0, IGLO = 0, IROT = 0, IVEL = 0, IDVEL = 0;
  float GVAL = 0.0f;
};

// Reads the next record of unit iU into the kept record and re-writes it in
// its layout. A record that cannot be read (short, letters in a numeric
// column, impossible date, a date outside the file's year iYrFile) is
// reported with its file and record number and skipped; the reading goes on.
// 0 when a record was read, 1 at end of file.
int iReadNagoyan8(int iU, bool bFirst, int iYrFile = 0);

// Reduces the kept record to the observation fields (0 unusable, 1 filled,
// 2 Earth past XCend).
int iProcessNagoyan8(const IpsProcessInput& in, IpsFields& out);

// Parses one line into rec; an empty text when it is a valid record, else
// what is wrong with it.
std::string ParseNagoyaRecord(std::string_view line, NagoyaRecord& rec);

// The kept record, its number in the file and its re-written text.
const NagoyaRecord& NagoyaKept();
void ResetNagoyaReader();

}  // namespace scintomo
