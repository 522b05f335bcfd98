// The two-integer time: exact time arithmetic, formatting and parsing.
//
// A time T is a pair of signed 32-bit integers, T[0] a day count and T[1] a
// count of sub-day units, both relative to one process-wide origin; a day has
// U units. T is standardized when 0 <= T[1] < U (days carried by floor
// division, so a negative sub-day count borrows a day). A duration has the
// same form. A single-integer time is T[0]*U + T[1] (64 bits here).
//
// The origin record O holds the origin's day offset and sub-day offset (in
// units of O[2]) from 2000 January 1 0h UT, and O[2] = U. At start it is
// {0, 0, 86400000}: origin 2000 January 1 0h, millisecond units. Every routine
// that refers to JD, MJD or the 2000 origin converts through this record, so
// times passed between routines must be read under the same origin.
//
// Conversions from real values to unit counts round half away from zero.
// None of these routines may be called from parallel loops.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace scintomo {

using Time2T = std::array<std::int32_t, 2>;       // {days, sub-day units}
using Time2Origin = std::array<std::int32_t, 3>;  // {day offset, sub-day offset, U}
using Time2Hms = std::array<std::int32_t, 4>;     // {hour, minute, second, rest units}

// ---- origin record and units -----------------------------------------------

std::int32_t Time2Units();
void Time2GetOrigin(Time2Origin& O);
void Time2PutOrigin(const Time2Origin& O);
// Origin := 2000 January 1 0h with U = 86400000, then Time2ChangeUnits(Unew).
void Time2SetOrigin2000(std::int32_t Unew);
// Converts the origin's sub-day offset to Unew units and makes Unew the unit
// (nothing when Unew is 0).
void Time2ChangeUnits(std::int32_t Unew);
// Restores the start-up origin record (for tests).
void Time2ResetOrigin();

// The standard origins, all with U = 86400000.
void Time2GetOrigin2000(Time2Origin& O);  // 2000 January 1 0h
void Time2GetOriginMJD(Time2Origin& O);   // MJD 0: 1858 November 17 0h
void Time2GetOriginJD(Time2Origin& O);    // JD 0: -4712 January 1 12h (Julian calendar)

// ---- arithmetic ------------------------------------------------------------

void Time2Standardize(const Time2T& T, Time2T& Tout);
void Time2Add(const Time2T& T1, const Time2T& T2, Time2T& T3);    // T3 = T1 + T2
void Time2Delta(const Time2T& T1, const Time2T& T2, Time2T& T3);  // T3 = T1 - T2
void Time1to2(std::int64_t N, Time2T& T);                         // standardized
void Time2To1(const Time2T& T, std::int64_t& N);

// T'[0] = T[0]; sub-day count rescaled from Ufrom to Uto units.
void Time2ConvertUnits(std::int32_t Ufrom, std::int32_t Uto, const Time2T& T, Time2T& Tout);

// ID 0: T (current origin) -> Tout relative to origin O; ID != 0: the reverse.
void Time2StandardOrigin(const Time2Origin& O, int ID, const Time2T& T, Time2T& Tout);
void Time2TwoThousand(int ID, const Time2T& T, Time2T& Tout);
void Time2JD(int ID, const Time2T& T, Time2T& Tout);  // ID 0 gives the JD as a time

// ID 1: D (days) -> T, T[0] truncated toward zero, not standardized.
// ID 0: T -> D = T[0] + T[1]/U.
void Time2Day8(int ID, Time2T& T, double& D);
void Time2Day(int ID, Time2T& T, float& D);

// Julian epoch. ID 0: E = 2000 + (d - 0.5)/365.25, d the days since 2000
// January 1 0h; ID 2: E - 2000 (years since J2000.0); ID 1, 3: the inverses.
void Time2JEpoch(int ID, Time2T& T, double& E);

// ---- calendar --------------------------------------------------------------

// ID != 0: T = hour, minute, second and rest as a time; ID 0: the sub-day
// part of T (standardized) split into hour, minute, second and rest units.
void Time2HMS(int ID, Time2T& T, Time2Hms& HMS);
// DOY = {integer day of year (1-based), sub-day units}.
void Time2YDoy(int ID, Time2T& T, int& iYr, Time2T& DOY);
// DAY = {day of month, sub-day units}. Invalid dates end the run.
void Time2YMD(int ID, Time2T& T, int& iYr, int& iMon, Time2T& DAY);
int Time2Month(std::string_view cMon);   // 1-12, 0 when no month matches
std::string Time2MonthStr(int iMon);     // "JAN" below 1, "DEC" above 12
std::string Time2DOW(const Time2T& T);   // "SAT" for 2000 January 1

// Rounds T to the nearest multiple of the step HMS.
void Time2Round(const Time2Hms& HMS, const Time2T& T, Time2T& Tout);

// ---- text ------------------------------------------------------------------

// Expands the template words: blank and "YMD..." -> "YYYY/MN/DD hh:mm:ss...",
// "YDOY..." -> "YYYY/DOY hh:mm:ss...", "TARQ..." -> "YYYY_DOY_hhmmss...".
void Time2Template(std::string_view cFmt, std::string& cTemplate);
// Formats T: tokens YEAR/YYYY, YY, DOY, MON, MN, DD, DOW, hh, mm, ss, a run
// of f (decimals of the second), IJD, RJD, JEPOCH are replaced in place.
void Time2Str(std::string_view cFmt, const Time2T& T, std::string& cOut);
// Reads T from text laid out by the template; an unreadable field ends the
// run (fatal message from "Time2Split").
void Time2Split(std::string_view cFmt, std::string_view cIn, Time2T& T);

// ---- Sun and Carrington rotations ------------------------------------------

// ID 0: T -> rotation number iCar and fraction fCar = (360 - L)/360, L being
// Earth's heliographic longitude; ID != 0: the reverse, to within one unit.
void Time2Carrington(int ID, Time2T& T, int& iCar, double& fCar);
// Geocentric ecliptic longitude (degrees), latitude (arcsec) and distance
// (AU) of the Sun at T by Newcomb's theory; ID 1 adds the perturbations.
void Time2SunNewcomb(int ID, const Time2T& T, double& Lng, double& Lat, double& R);
// Rotates a direction (degrees) between ecliptic and heliographic
// (Carrington) coordinates at T: ID 0 ecliptic -> heliographic, else back.
void Time2EclipticHeliographic(int ID, const Time2T& T, double& Lng, double& Lat);

// ---- wall clock ------------------------------------------------------------

// Current local date and time to the second (sub-second part 0).
void Time2System(Time2T& T);
// Time2Str of the current local time, blank-padded to 80 characters.
std::string cTime2System(std::string_view cFmt);
// Current time plus iOff hours (iOff: hours to add to local time to get UT).
void Time2Local2UT(int iOff, Time2T& T);
// Current UT as year and fractional day of year.
void Local2UT(int iOff, int& iYr, float& Doy);
// Current local date and time as "05-MAR-2021 07:04:09.00" (23 characters).
void OSGetDateAndTime(std::string& cDateTime);

}  // namespace scintomo
