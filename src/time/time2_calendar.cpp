// Calendar and clock splits of the two-integer time: hours/minutes/seconds,
// year and day of year, year/month/day, month and weekday names, rounding.
#include <string_view>

#include "report/say.hpp"
#include "time/calendar.hpp"
#include "time/time2.hpp"
#include "time/time2_internal.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kDayNames = "SATSUNMONTUEWEDTHUFRI";  // 2000 January 1 was a Saturday

void Stop(std::string_view text) { Say("Time2YMD", "E", "Stop", text); }

}  // namespace

void Time2HMS(int ID, Time2T& T, Time2Hms& HMS) {
  const std::int64_t U = Time2Units();
  // Integer divisions: with U = 86400000, per_hour is 3600000. If U is below 86400, per_second is
  // 0, and take() then returns 0 and leaves the seconds in rest.
  const std::int64_t per_hour = U / 24, per_minute = U / 1440, per_second = U / 86400;
  if (ID != 0) {
    // Time1to2 standardizes, so hour 25 carries into the next day.
    Time1to2(HMS[0] * per_hour + HMS[1] * per_minute + HMS[2] * per_second + HMS[3], T);
    return;
  }
  Time2T t;
  Time2Standardize(T, t);
  std::int64_t rest = t[1];
  auto take = [&rest](std::int64_t per) {
    if (per == 0) return std::int32_t{0};
    const std::int64_t n = rest / per;
    rest -= n * per;
    return static_cast<std::int32_t>(n);
  };
  HMS[0] = take(per_hour);
  HMS[1] = take(per_minute);
  HMS[2] = take(per_second);
  HMS[3] = static_cast<std::int32_t>(rest);
}

void Time2YDoy(int ID, Time2T& T, int& iYr, Time2T& DOY) {
  if (ID != 0) {
    // DOY[0] is 1-based, hence the -1 before adding to the year's first day.
    const Time2T t2000 = Time2Make(YearStartDay(iYr) + DOY[0] - 1, DOY[1]);
    Time2TwoThousand(1, t2000, T);
    return;
  }
  Time2T t2000;
  Time2TwoThousand(0, T, t2000);
  int doy0 = 0;
  DayToYearDoy(t2000[0], iYr, doy0);
  DOY = {doy0 + 1, t2000[1]};
}

void Time2YMD(int ID, Time2T& T, int& iYr, int& iMon, Time2T& DAY) {
  if (ID != 0) {
    if (iMon < 1 || iMon > 12) Stop("Time2YMD: invalid month");
    if (DAY[0] < 1 || DAY[0] > DaysInMonth(iYr, iMon)) Stop("Time2YMD: invalid day of month");
    int doy = DayOfYearNoSkip(iYr, iMon, DAY[0]);
    // In 1582 the dates from October 15 on are moved back ten days to count the skipped days.
    if (iYr == 1582 && doy >= 278) {
      // 1582 October 5-14 (old-count days 278-287) were skipped.
      if (doy <= 287) Stop("Time2YMD: date in gap between calendars");
      doy -= 10;
    }
    Time2T DOY{doy, DAY[1]};
    Time2YDoy(1, T, iYr, DOY);
    return;
  }
  Time2T DOY;
  Time2YDoy(0, T, iYr, DOY);
  if (DOY[0] < 1 || DOY[0] > (IsLeapYear(iYr) ? 366 : 365)) Stop("Time2YMD: invalid iDoy");
  // 1582 has only 355 days after the skipped ten.
  if (iYr == 1582 && DOY[0] > 355) Stop("Time2YMD: invalid iDoy for 1582");
  int day = 0;
  DoyToMonthDay(iYr, DOY[0], iMon, day);
  DAY = {day, DOY[1]};
}

int Time2Month(std::string_view cMon) { return MonthNumber(cMon); }

std::string Time2MonthStr(int iMon) { return MonthName(iMon < 1 ? 1 : iMon > 12 ? 12 : iMon); }

std::string Time2DOW(const Time2T& T) {
  Time2T t2000;
  Time2TwoThousand(0, T, t2000);
  // C++ % keeps the dividend's sign: day -1 (1999 December 31) gives -1, then 6, which is "FRI".
  int index = t2000[0] % 7;
  if (index < 0) index += 7;
  return std::string(kDayNames.substr(static_cast<std::size_t>(3 * index), 3));
}

void Time2Round(const Time2Hms& HMS, const Time2T& T, Time2T& Tout) {
  Time2Hms step_hms = HMS;
  Time2T step;
  Time2HMS(1, step, step_hms);
  Time2T t = T;
  int iYr = 0;
  Time2T DOY;
  Time2YDoy(0, t, iYr, DOY);
  std::int64_t doy = DOY[0];
  std::int64_t sub = DOY[1];
  // A step below one day rounds the sub-day count to the nearest multiple: a 15-minute step turns
  // 00:08 into 00:15. A whole-day step rounds the day of year, fraction included, to a multiple of
  // the step. A step mixing days and sub-day units leaves T unchanged.
  if (step[0] == 0 && step[1] != 0) {
    sub = DivideRounded(sub, step[1]) * step[1];
  } else if (step[0] != 0 && step[1] == 0) {
    const double day_of_year = static_cast<double>(doy) + static_cast<double>(sub) / Time2Units();
    doy = RoundHalfAway(day_of_year / step[0]) * step[0];
    sub = 0;
  }
  // Recombine; a sub-day count rounded up to a whole day carries into the day.
  const Time2T whole = Time2Make(doy, sub);
  Time2T DOYout{whole[0], whole[1]};
  Time2YDoy(1, Tout, iYr, DOYout);
}

}  // namespace scintomo
