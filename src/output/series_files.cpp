// Names, creation and field values of the body series and diagnostic tables.
#include "output/series_files.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "numerics/bad_values.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

int g_refused = 0;  // files not written because they existed or failed to open

bool bExists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;  // a link, even a dangling one, counts
}

// Largest number of digits (without point and sign) a field can show.
double DigitLimit(int width) { return std::pow(10.0, width); }

}  // namespace

std::string CreatedLine(std::string_view name) {
  std::string cDateTime;
  OSGetDateAndTime(cDateTime);
  return "; " + std::string(name) + " created on " + cDateTime;
}

std::string BodySeriesName(std::string_view abbreviation, int iOffset, float XCstrt) {
  static const RecordFormat kName("(A,A,F8.3)");
  const double rotation = FieldSafe(static_cast<double>(iOffset) + static_cast<double>(XCstrt), 8, 3);
  std::string name;
  kName.WriteFrom(name, std::string(abbreviation.substr(0, 2)), std::string("_"), rotation);
  // A rotation too large for F8.3 would turn into a file name of nines; the
  // leading blanks of a small one are not part of a name.
  const std::size_t first = name.find_first_not_of(' ', 3);
  return name.substr(0, 3) + (first == std::string::npos ? "" : name.substr(first));
}

std::string ComparisonTableName(std::string_view cTemplate, int iOffset, float XCint1, int iIter) {
  static const RecordFormat kRot("(I4)");
  static const RecordFormat kIter("(I2.2)");
  std::string name(cTemplate);
  name.resize(14, ' ');
  std::string rot, iter;
  // A rotation that is no number or has more than four digits is written
  // as I4 writes it (asterisks); the conversion never leaves the integers.
  const double after = std::floor(static_cast<double>(iOffset) + static_cast<double>(XCint1)) + 1.0;
  kRot.WriteFrom(rot, static_cast<std::int32_t>(std::isfinite(after) ? std::clamp(after, -1.0e5, 1.0e5) : 1.0e5));
  kIter.WriteFrom(iter, iIter);
  name.replace(3, 4, rot);
  name.replace(8, 2, iter);
  const std::size_t last = name.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

std::string GoodSourceName(std::string_view cFile, char cKind) {
  std::string name(cFile);
  const std::size_t last = name.find_last_not_of(" \t");
  if (last == std::string::npos) return {};
  name.resize(last + 1);
  if (name.size() >= 2) name[1] = cKind;
  return name;
}

void CheckSeriesNames(std::span<const std::string> names) {
  for (const std::string& name : names) {
    if (name.empty() || !bExists(name)) continue;
    Say("CheckSeriesNames", "E", "Exists",
        "the output file " + name + " exists already;#move it away or run in another directory");
  }
}

int iOpenNewText(std::string_view cSource, const std::string& cName) {
  if (bExists(cName)) {
    ++g_refused;
    Say(cSource, "W", "Exists",
        "the output file " + cName + " exists already and is not overwritten;#the run goes on and ends with status 2");
    return 0;
  }
  int iU = iGetLun(cName);
  if (iU == 0) Say("Extract", "E", "NOUNIT", "iGetLun unable to assign logical unit number");
  iU = iFreeLun(iU);
  int iRecl = 0;
  iU = iOpenFile(16 + 32 + 1024, cName, iRecl);  // sequential, formatted, new
  if (iU == 0) {
    ++g_refused;
    Say(cSource, "W", "NotWritten", "the output file " + cName + " could not be created");
  }
  return iU;
}

namespace {

// A table whose write failed: reported with the system's reason, removed.
void RemoveIncomplete(int iU, int error) {
  ++g_refused;
  const std::string name = LunName(iU);
  iFreeLun(-iU);  // closed and removed
  Say("Extract", "W", "NotWritten",
      "writing the output file " + name + " failed: " + std::strerror(error == 0 ? EIO : error) +
          ";#the incomplete file is removed");
}

}  // namespace

bool bWriteTableLine(int iU, std::string_view line) {
  errno = 0;
  if (bWriteLine(iU, line)) return true;
  RemoveIncomplete(iU, errno);
  return false;
}

int iRenameNew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a new link is as exclusive.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

bool bCloseTable(int iU) {
  std::FILE* file = LunFile(iU);
  if (file == nullptr) return false;
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    RemoveIncomplete(iU, errno);
    return false;
  }
  iFreeLun(iU);
  return true;
}

int nRefusedOutputs() { return g_refused; }
void NoteOutputNotWritten() { ++g_refused; }
void ResetRefusedOutputs() { g_refused = 0; }

void EndIfOutputsRefused() {
  if (g_refused == 0) return;
  Say("QUOR2020", "E", "NotWritten",
      std::to_string(g_refused) + " output file(s) were not written (see the messages above)");
}

double FieldSafe(double value, int width, int decimals) {
  const double unit = std::pow(10.0, decimals);
  // Missing value: -9999.999, or as many nines as the field shows.
  const double missing = std::max(kTableBad, -(DigitLimit(width - 2) - 1.0) / unit);
  if (IsBad(value) || !std::isfinite(value)) return missing;
  if (value < kTableBad) return std::max(kTableBad, missing);
  const double scaled = std::round(std::fabs(value) * unit);
  const double limit = DigitLimit(value < 0.0 ? width - 2 : width - 1) - 1.0;
  return scaled <= limit ? value : missing;
}

double FieldSafe(float value, int width, int decimals) {
  if (IsBad(value)) return FieldSafe(BadR8(), width, decimals);
  return FieldSafe(static_cast<double>(value), width, decimals);
}

}  // namespace scintomo
