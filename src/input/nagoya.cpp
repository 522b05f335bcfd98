// Nagoya IPS records: reading through the record engine and reduction of a
// record to a line-of-sight observation.
#include "input/nagoya.hpp"

#include <cmath>
#include <limits>

#include "console/record_format.hpp"
#include "time/ecliptic.hpp"
#include "observations/los_point.hpp"

namespace scintomo {
namespace {

struct NagoyaKeptRecord {
  NagoyaRecord rec;
  int iRec = 0;          // record number in the file
  std::string cRecord;   // the record re-written in its layout
};

NagoyaKeptRecord& Kept() {
  static NagoyaKeptRecord kept;
  return kept;
}

const RecordFormat& Format() {
  static const RecordFormat format(kNagoyaFormat);
  return format;
}

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

int FullYear(int IY) { return IY < 50 ? 2000 + IY : 1900 + IY; }

}  // namespace

std::string ParseNagoyaRecord(std::string_view line, NagoyaRecord& rec) {
  if (std::string why = ShortRecord(line.size(), kNagoyaColumns); !why.empty()) return why;
  const RecordStatus s = Format().ReadInto(line, rec.cSource, rec.IY, rec.IM, rec.ID, rec.UT,
                                           rec.DP, rec.IHLA, rec.IHLO, rec.IGLA, rec.IGLO,
                                           rec.IROT, rec.IVEL, rec.IDVEL, rec.GVAL);
  if (!s) return s.message;
  // Every number the reduction uses must be one that can be: a time of day,
  // a distance, angles on the sphere, a finite g-level.
  for (std::string why : {InvalidDate(rec.IY, FullYear(rec.IY), rec.IM, rec.ID),
                          OutOfRange("time", rec.UT, 0.0, 24.0),
                          OutOfRange("distance", rec.DP, 0.0, kNoLimit),
                          OutOfRange("latitude", rec.IHLA, -90.0, 90.0),
                          OutOfRange("longitude", rec.IHLO, -360.0, 360.0),
                          OutOfRange("Carrington latitude", rec.IGLA, -90.0, 90.0),
                          OutOfRange("Carrington longitude", rec.IGLO, 0.0, 360.0),
                          OutOfRange("g-level", rec.GVAL, -kNoLimit, kNoLimit)})
    if (!why.empty()) return why;
  return {};
}

int iReadNagoyan8(int iU, bool bFirst, int iYrFile) {
  NagoyaKeptRecord& k = Kept();
  if (bFirst) k.iRec = 0;
  NagoyaRecord rec;
  if (!ReadNextIpsRecord("iReadNagoyan8", iU, k.iRec,
                         [&rec, iYrFile](std::string_view line) {
                           std::string why = ParseNagoyaRecord(line, rec);
                           if (why.empty()) why = OutsideFileYear(iYrFile, FullYear(rec.IY), rec.IM, rec.ID);
                           return why;
                         }))
    return 1;
  k.rec = rec;
  Format().WriteFrom(k.cRecord, rec.cSource, rec.IY, rec.IM, rec.ID, rec.UT, rec.DP, rec.IHLA,
                     rec.IHLO, rec.IGLA, rec.IGLO, rec.IROT, rec.IVEL, rec.IDVEL, rec.GVAL);
  return 0;
}

int iProcessNagoyan8(const IpsProcessInput& in, IpsFields& out) {
  const NagoyaKeptRecord& k = Kept();
  const NagoyaRecord& r = k.rec;
  // A velocity of zero (or below) cannot be traced back to the source surface.
  if (r.IVEL <= 0) return 0;

  out.cRecord = k.cRecord;
  out.cSource = r.cSource;
  float BSun = 0.0f;
  const int iStatus = IpsCommonSteps(in, FullYear(r.IY), r.IM, r.ID, r.UT, out, BSun);
  if (iStatus != 1) return iStatus;
  out.V = static_cast<float>(r.IVEL);
  out.G = r.GVAL;
  out.iRec = k.iRec;

  // Seen from the Sun, P lies at (IHLO, IHLA) from the Earth direction at
  // distance DP; with Sun and Earth exchanged the same routine gives the
  // direction of P seen from Earth relative to the Sun, and the elongation as
  // the angle at Earth.
  float Lon = static_cast<float>(r.IHLO), Lat = static_cast<float>(r.IHLA), S = r.DP;
  float Elong = 0.0f, Angle = 0.0f;
  int Side = 0;
  Point_On_LOS(Lon, Lat, S, Elong, Angle, Side);
  out.XLL = Lon;
  out.XDL = Lat;
  out.Elo = -static_cast<float>(Side) * Angle;

  float raLng = out.XLS + out.XLL, raLat = out.XDL;
  ECLIPTIC_EQUATOR(0, out.iYr, static_cast<float>(out.Doy), raLng, raLat);
  float sunLng = out.XLS, sunLat = BSun;
  ECLIPTIC_EQUATOR(0, out.iYr, static_cast<float>(out.Doy), sunLng, sunLat);
  out.dRA = WrapDegrees180(raLng - sunLng);

  // The file's own rotation number and Carrington longitude place P.
  out.Lat = static_cast<float>(r.IGLA);
  out.XC = (in.RR - r.DP) * kAuPerKmsToRotations / out.V + static_cast<float>(r.IROT) +
           static_cast<float>(360 - r.IGLO) / 360.0f - static_cast<float>(in.NCoff);
  return 1;
}

const NagoyaRecord& NagoyaKept() { return Kept().rec; }

void ResetNagoyaReader() { Kept() = NagoyaKeptRecord{}; }

}  // namespace scintomo
