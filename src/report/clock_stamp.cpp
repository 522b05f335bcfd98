// Time stamps of the reporter, read from the system clock itself so that the
// ground layer needs nothing of the time subsystem.
#include "report/clock_stamp.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>

#include "report/report_text.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::string_view kDays = "SUNMONTUEWEDTHUFRISAT";  // tm_wday 0 is a Sunday
constexpr std::size_t kStampMax = 80;

struct ClockReading {
  int year = 0;  // full year
  int month = 0;
  int day = 0;
  int day_of_year = 0;
  int weekday = 0;  // 0 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Local date and time of the system clock. A clock that cannot be read gives
// 2004 January 1 after a plain note, as the time subsystem does.
ClockReading ReadClock() {
  ClockReading r;
  const std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr) {
    std::cout << "OSSystemTime: returning bogus system time 0/0/0\n";
    return {2004, 1, 1, 1, 4, 0, 0, 0};  // 2004 January 1 was a Thursday
  }
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.day_of_year = local.tm_yday + 1;
  r.weekday = local.tm_wday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is shown as :59
  return r;
}

std::string Digits(int value, int n) {
  std::string out(static_cast<std::size_t>(n), '0');
  for (int i = n - 1; i >= 0 && value > 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

// Overwrites the first occurrence of token; false when it does not occur.
bool Overwrite(std::string& s, std::string_view token, const std::string& text) {
  const std::size_t at = s.find(token);
  if (at == std::string::npos) return false;
  s.replace(at, token.size(), text);
  return true;
}

std::string Template(std::string_view layout) {
  layout = report_detail::TrimTrailing(layout);
  if (layout.empty()) return "YYYY/MN/DD hh:mm:ss";
  if (layout.starts_with("YMD")) return "YYYY/MN/DD hh:mm:ss" + std::string(layout.substr(3));
  if (layout.starts_with("YDOY")) return "YYYY/DOY hh:mm:ss" + std::string(layout.substr(4));
  if (layout.starts_with("TARQ")) return "YYYY_DOY_hhmmss" + std::string(layout.substr(4));
  return std::string(layout);
}

}  // namespace

std::string ClockStamp(std::string_view layout) {
  const ClockReading r = ReadClock();
  std::string out = Template(layout);
  if (!Overwrite(out, "YEAR", Digits(r.year, 4))) Overwrite(out, "YYYY", Digits(r.year, 4));
  Overwrite(out, "YY", Digits(r.year >= 2000 ? r.year - 2000 : r.year - 1900, 2));
  Overwrite(out, "DOY", Digits(r.day_of_year, 3));
  Overwrite(out, "MON", std::string(kMonths.substr(static_cast<std::size_t>(3 * (r.month - 1)), 3)));
  Overwrite(out, "MN", Digits(r.month, 2));
  Overwrite(out, "DD", Digits(r.day, 2));
  Overwrite(out, "DOW", std::string(kDays.substr(static_cast<std::size_t>(3 * r.weekday), 3)));
  Overwrite(out, "hh", Digits(r.hour, 2));
  Overwrite(out, "mm", Digits(r.minute, 2));
  Overwrite(out, "ss", Digits(r.second, 2));
  const std::size_t f = out.find('f');
  if (f != std::string::npos) {
    const std::size_t end = std::min(out.find_first_not_of('f', f), out.size());
    out.replace(f, end - f, end - f, '0');
  }
  if (out.size() > kStampMax) out.resize(kStampMax);
  return std::string(report_detail::TrimTrailing(out));
}

}  // namespace scintomo
