// The wall clock: current local date and time as a two-integer time, as
// text, and shifted to UT by a caller-supplied offset in hours.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "time/time2.hpp"
#include "time/time2_internal.hpp"

namespace scintomo {
namespace {

struct ClockReading {
  int year = 0;  // full year
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int centisecond = 0;
};

// Local date and time of the system clock; all zero when it cannot be read.
ClockReading ReadClock() {
  ClockReading r;
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr) return r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is shown as :59
  const auto since = now.time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
  r.centisecond = static_cast<int>((ms < 0 ? ms + 1000 : ms) / 10);
  return r;
}

// A clock reading with month and year both 0 is replaced by 2004 day 1 after
// a plain note naming the caller; a two-digit year is taken after 2000.
bool MendClock(ClockReading& r, const char* note) {
  if (r.month == 0 && r.year == 0) {
    std::cout << note << r.year << '/' << r.month << '/' << r.day << '\n';
    r.year = 2004;
    return true;  // caller uses day of year 1
  }
  if (r.year < 100) r.year += 2000;
  return false;
}

}  // namespace

void Time2System(Time2T& T) {
  ClockReading r = ReadClock();
  Time2T day{1, 0};
  if (MendClock(r, "OSSystemTime: returning bogus system time ")) {
    Time2YDoy(1, T, r.year, day);
  } else {
    day[0] = r.day;
    Time2YMD(1, T, r.year, r.month, day);
  }
  Time2Hms hms{r.hour, r.minute, r.second, 0};
  Time2T clock;
  Time2HMS(1, clock, hms);
  Time2Add(T, clock, T);
}

std::string cTime2System(std::string_view cFmt) {
  Time2T T;
  Time2System(T);
  std::string out;
  Time2Str(cFmt, T, out);
  if (out.size() < 80) out.resize(80, ' ');
  return out.substr(0, 80);
}

void Time2Local2UT(int iOff, Time2T& T) {
  Time2System(T);
  Time2Hms hms{iOff, 0, 0, 0};
  Time2T offset;
  Time2HMS(1, offset, hms);
  Time2Add(T, offset, T);
}

void Local2UT(int iOff, int& iYr, float& Doy) {
  Time2T T, DOY;
  Time2Local2UT(iOff, T);
  Time2YDoy(0, T, iYr, DOY);
  Doy = static_cast<float>(DOY[0] + static_cast<double>(DOY[1]) / Time2Units());
}

void OSGetDateAndTime(std::string& cDateTime) {
  ClockReading r = ReadClock();
  std::string month;
  if (MendClock(r, "OSGetDateAndTime: returning bogus system time ")) {
    r.month = 1;
    r.day = 1;
  }
  month = Time2MonthStr(r.month);
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%s-%04d %02d:%02d:%d%d.%02d", r.day % 100, month.c_str(),
                r.year % 10000, r.hour % 100, r.minute % 100, r.second / 10, r.second % 10, r.centisecond);
  cDateTime = text;
}

}  // namespace scintomo
