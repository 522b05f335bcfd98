// Records of the synthetic observation files, in the observatories' own
// layouts: Nagoya and Ooty IPS records and ACE level 2 hourly averages.
#pragma once

#include <string>

#include "synth/radio_sky.hpp"

namespace scintomo::synth {

// Date and time fields of a record.
struct RecordTime {
  int iYr = 0, iMon = 0, iDay = 0, iDoy = 0;
  double Hours = 0.0;  // UT hours of the day
};
RecordTime RecordTimeOf(double JD);

// A Nagoya record "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)". P is the point
// of closest approach (heliocentric ecliptic, AU), Earth the Earth's
// heliocentric position; PLat the heliographic latitude of P and PRotation
// the Carrington rotation (with fraction) at which P faces Earth, which
// gives P's rotation and Carrington longitude.
std::string NagoyaLine(const std::string& source, const RecordTime& t, Vec3 P, Vec3 Earth,
                       double PLat, double PRotation, int V, int dV, double G);

// An Ooty record "(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)".
std::string OotyLine(const std::string& source, const RecordTime& t, double RA, double Dec,
                     double Elong, int V, double G);

// An ACE level 2 hourly record "(I4,2I4,10X,E12.4,24X,E12.4)": year, day of
// year, hour, density (cm^-3) and speed (km/s).
std::string AceLevel2Line(int iYr, int iDoy, int iHour, double N, double V);

}  // namespace scintomo::synth
