// Ooty IPS records: reading through the record engine and reduction of a
// record to a line-of-sight observation.
#include "input/ooty.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "console/record_format.hpp"
#include "time/carrington.hpp"
#include "time/ecliptic.hpp"
#include "observations/los_point.hpp"

namespace scintomo {
namespace {

struct OotyKeptRecord {
  OotyRecord rec;
  int iRec = 0;
  std::string cRecord;
};

OotyKeptRecord& Kept() {
  static OotyKeptRecord kept;
  return kept;
}

const RecordFormat& Format() {
  static const RecordFormat format(kOotyFormat);
  return format;
}

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Right ascension and declination of date (degrees), each field with its own sign.
float RightAscension(const OotyRecord& r) {
  return 15.0f * (static_cast<float>(r.IRA[0]) +
                  (static_cast<float>(r.IRA[1]) + static_cast<float>(r.IRA[2]) / 60.0f) / 60.0f);
}
float Declination(const OotyRecord& r) {
  return static_cast<float>(r.IDEC[0]) +
         (static_cast<float>(r.IDEC[1]) + static_cast<float>(r.IDEC[2]) / 60.0f) / 60.0f;
}

}  // namespace

std::string ParseOotyRecord(std::string_view line, OotyRecord& rec) {
  if (std::string why = ShortRecord(line.size(), kOotyColumns); !why.empty()) return why;
  const RecordStatus s =
      Format().ReadInto(line, rec.IY, rec.IMO, rec.ID, rec.UT, rec.cSource, rec.IRA50, rec.IDEC50,
                        rec.IRA, rec.IDEC, rec.ELO, rec.SIZE, rec.IVEL, rec.SN, rec.SCINDX, rec.GVAL);
  if (!s) return s.message;
  // Every number the reduction uses must be one that can be: a time of day, a
  // direction on the sky, a finite g-level.
  const double inf = std::numeric_limits<double>::infinity();
  for (std::string why : {InvalidDate(rec.IY, 2000 + rec.IY, rec.IMO, rec.ID),
                          OutOfRange("time", rec.UT, 0.0, 24.0),
                          OutOfRange("right ascension (hours)", RightAscension(rec) / 15.0, -24.0, 24.0),
                          OutOfRange("declination", Declination(rec), -90.0, 90.0),
                          OutOfRange("g-level", rec.GVAL, -inf, inf)})
    if (!why.empty()) return why;
  return {};
}

int iReadOotyn8(int iU, bool bFirst, int iYrFile) {
  OotyKeptRecord& k = Kept();
  if (bFirst) k.iRec = 0;
  OotyRecord rec;
  if (!ReadNextIpsRecord("iReadOotyn8", iU, k.iRec,
                         [&rec, iYrFile](std::string_view line) {
                           std::string why = ParseOotyRecord(line, rec);
                           if (why.empty()) why = OutsideFileYear(iYrFile, 2000 + rec.IY, rec.IMO, rec.ID);
                           return why;
                         }))
    return 1;
  k.rec = rec;
  Format().WriteFrom(k.cRecord, rec.IY, rec.IMO, rec.ID, rec.UT, rec.cSource, rec.IRA50,
                     rec.IDEC50, rec.IRA, rec.IDEC, rec.ELO, rec.SIZE, rec.IVEL, rec.SN,
                     rec.SCINDX, rec.GVAL);
  return 0;
}

int iProcessOotyn8(const IpsProcessInput& in, IpsFields& out) {
  const OotyKeptRecord& k = Kept();
  const OotyRecord& r = k.rec;
  // Unusable velocity: skipped for velocity and g-level use alike.
  if (r.IVEL <= 0) return 0;

  out.cRecord = k.cRecord;
  out.cSource = r.cSource;
  float BSun = 0.0f;
  const int iStatus = IpsCommonSteps(in, 2000 + r.IY, r.IMO, r.ID, r.UT, out, BSun);
  if (iStatus != 1) return iStatus;
  out.V = static_cast<float>(r.IVEL);
  out.G = r.GVAL;
  out.iRec = k.iRec;

  float RA = RightAscension(r);
  float Dec = Declination(r);

  float sunRA = out.XLS, sunDec = BSun;
  ECLIPTIC_EQUATOR8(0, out.iYr, out.Doy, sunRA, sunDec);
  out.dRA = WrapDegrees180(RA - sunRA);

  float lambda = RA, beta = Dec;
  ECLIPTIC_EQUATOR8(1, out.iYr, out.Doy, lambda, beta);
  out.XLL = lambda - out.XLS;
  out.XDL = beta;

  // The point P of closest approach lies cos(XLL) cos(XDL) AU along the line
  // of sight; no closer than 0.25 AU for lines of sight at or beyond 90 deg.
  float Lon = out.XLL, Lat = out.XDL;
  float S = std::max(0.25f, std::cos(out.XLL * kDeg) * std::cos(out.XDL * kDeg));
  float Elong = 0.0f, Angle = 0.0f;
  int Side = 0;
  Point_On_LOS(Lon, Lat, S, Elong, Angle, Side);
  out.Elo = static_cast<float>(Side) * Elong;

  // P in heliocentric ecliptic, then heliographic coordinates.
  float lngP = 180.0f + Lon + out.XLS, latP = Lat;
  const float rP = S * out.Dist;
  ECLIPTIC_HELIOGRAPHIC8(0, out.iYr, out.Doy, lngP, latP);
  out.Lat = latP;

  const float XCP = XMAP_OBS_POS(out.XCE, lngP);
  out.XC = (in.RR - rP) / out.V * kAuPerKmsToRotations + XCP;
  return 1;
}

const OotyRecord& OotyKept() { return Kept().rec; }

void ResetOotyReader() { Kept() = OotyKeptRecord{}; }

}  // namespace scintomo
