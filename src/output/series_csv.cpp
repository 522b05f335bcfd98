// CSV copies of the body series.
#include "output/series_csv.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "output/netcdf_series.hpp"
#include "output/series_files.hpp"
#include "time/calendar.hpp"

namespace scintomo::series {

// The day count is floored, also for negative seconds, so the time of day stays in 0..86399. Doy
// 128.25 of 2008 gives 127 days and 21600 s, which is 2008-05-07T06:00:00Z. Doy 0.5 gives day -1
// at 12:00:00, the last day of the year before. Rounding to the second can carry a time into the
// next day.
std::string IsoTime(int iYr, double Doy) {
  const long long seconds = std::llround((Doy - 1.0) * 86400.0);
  const long long inYear = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const long long ofDay = seconds - inYear * 86400;
  int year = 0, doy0 = 0, month = 0, day = 0;
  DayToYearDoy(YearStartDay(iYr) + inYear, year, doy0);
  DoyToMonthDay(year, doy0 + 1, month, day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lldZ", year, month, day, ofDay / 3600,
                ofDay / 60 % 60, ofDay % 60);
  return text;
}

// Any value that FieldSafe turns into the field's missing value, or lower, leaves the field empty.
// In F7.3 the value 1.5 is written as "  1.500" and becomes "1.500".
std::string CsvField(float value, int width) {
  static const RecordFormat kF7("(F7.3)"), kF9("(F9.3)");
  const double shown = FieldSafe(value, width, 3);
  if (shown <= FieldSafe(BadR4(), width, 3)) return {};
  // The text record's own number writer: the same digits as the text.
  std::string text;
  (width == 7 ? kF7 : kF9).WriteFrom(text, shown);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Without netcdf=yes, or after any failure here, file_ stays null and Row and Finish do nothing.
// An existing final name is refused before the part file is made, and O_EXCL then refuses an
// existing part file.
SeriesCsv::SeriesCsv(const std::string& textName, std::size_t nValues)
    : final_(textName + ".csv"), temp_(final_ + ".part"), nColumns_(nValues > 2 ? 4 : 2) {
  if (!bNetcdfRequested()) return;
  if (::access(final_.c_str(), F_OK) == 0) {
    Fail("exists already; not overwritten", 0);
    return;
  }
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail("could not be created", errno);
    return;
  }
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    // errno is saved before close and unlink can change it.
    const int reason = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    Fail("could not be created", reason);
    return;
  }
  std::fputs("time_utc,distance_au,latitude_deg,carrington_longitude_deg,density_cm-3,velocity_km_s-1", file_);
  if (nColumns_ == 4) std::fputs(",radial_field_r2_nT_AU2,tangential_field_r_nT_AU", file_);
  std::fputc('\n', file_);
}

// A series that was never finished leaves no file, because the part file is removed here.
SeriesCsv::~SeriesCsv() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  ::unlink(temp_.c_str());
}

void SeriesCsv::Row(const WindowTime& t, const std::array<float, 3>& P, std::span<const float> values) {
  if (file_ == nullptr) return;
  // P holds longitude, latitude and distance in that order and is written in reverse to match the
  // header. The value columns stop at nColumns_ or at the end of values, whichever comes first.
  std::string row = IsoTime(t.iYr, t.Doy) + "," + CsvField(P[2], 7) + "," + CsvField(P[1], 7) + "," +
                    CsvField(P[0], 9);
  for (std::size_t c = 0; c < nColumns_ && c < values.size(); ++c) row += "," + CsvField(values[c], 9);
  row += '\n';
  if (std::fputs(row.c_str(), file_) < 0) Fail("could not be written", errno);
}

void SeriesCsv::Finish() {
  if (file_ == nullptr) return;
  // The rows are flushed and synced before the rename. errno is saved before fclose can change it.
  const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  const int reason = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) {
    ::unlink(temp_.c_str());
    Fail("could not be written", reason);
    return;
  }
  // iRenameNew never replaces an existing file; when it refuses, the part file is removed.
  if (const int why = iRenameNew(temp_, final_); why != 0) {
    ::unlink(temp_.c_str());
    Fail("could not be given its name", why);
  }
}

// Closes and removes a part file that is still open, and warns with the system's reason when
// reason is non-zero. The series is then counted as not written.
void SeriesCsv::Fail(const char* what, int reason) {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temp_.c_str());
  }
  Say("SeriesCsv", "W", final_, std::string(what) + (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
  NoteOutputNotWritten();
}

}  // namespace scintomo::series
