// Listers of the magnetic map files: the Carrington times, type, source
// surface and scale of a map from its file name and, for the NOAA maps, the
// observation time in its header (or in "datefile.dat" beside it).
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/file_fragments.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "magnetic/map_fits.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

// Offset of the map's centre before the time given by its name (rotations).
constexpr double kNoaaCentreLag = 0.152;
// Text input opened quietly: name given, sequential, formatted, read.
constexpr int kReadText = 1 + 16 + 32 + 128 + 131072;

// Up to three numbers N, L, k of text; returns how many were found.
int NameNumbers(std::string_view text, std::array<float, 3>& v) {
  return Str2Flt(text, std::span<float>(v));
}

// An observation time in the layout "YYYY_DOY_hhmmss", checked field by
// field before it is converted, so that a malformed header cannot end the run.
bool ObsTime(std::string_view text, Time2T& T) {
  const std::string_view digits = "0123456789";
  if (text.size() < 15 || text[4] != '_' || text[8] != '_') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14})
    if (digits.find(text[i]) == std::string_view::npos) return false;
  auto field = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(text.substr(at, n))); };
  const int doy = field(5, 3), hh = field(9, 2), mm = field(11, 2), ss = field(13, 2);
  const int year = field(0, 4);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (doy < 1 || doy > (leap ? 366 : 365) || hh > 23 || mm > 59 || ss > 59 || year < 1600) return false;
  Time2Split("TARQ", text.substr(0, 15), T);
  return true;
}

// The word after "OBSTIME=" in line (blanks and quotes skipped); blank when absent.
std::string ObsTimeValue(std::string_view line) {
  const std::size_t at = line.find("OBSTIME=");
  if (at == std::string_view::npos) return {};
  std::size_t b = at + 8;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\'' || line[b] == '"')) ++b;
  std::size_t e = b;
  while (e < line.size() && line[e] != ' ' && line[e] != '\'' && line[e] != '"') ++e;
  return std::string(line.substr(b, e - b));
}

// The "OBSTIME=" value among the header lines of a text map (before the
// first line beginning "CT").
std::string TextHeaderTime(const std::string& cFile) {
  std::string name = cFile;
  int iU = 0, iRecl = 0;
  if (!bOpenFile(kReadText, iU, name, iRecl)) return {};
  std::string line, value;
  while (value.empty() && bReadLine(iU, line) && !line.starts_with("CT")) value = ObsTimeValue(line);
  iFreeLun(iU);
  return value;
}

// The time listed for the map in "datefile.dat" of its directory: a line
// holding the map's file name (without directory and ".gz") and its time.
std::string DateFileTime(const std::string& cFile) {
  const FileSpec::Fragments f = FileSpec::Split(cFile);
  std::string map = f[3] + f[4];
  if (map.ends_with(".gz")) map.resize(map.size() - 3);
  std::string dates = f[2] + "datefile.dat";
  int iU = 0, iRecl = 0;
  if (!bOpenFile(kReadText, iU, dates, iRecl)) return {};
  std::string line, value;
  while (value.empty() && bReadLine(iU, line)) {
    const std::string_view l = Trimmed(line);
    const std::size_t gap = l.find(' ');
    if (gap == std::string_view::npos || l.substr(0, gap) != map) continue;
    value = std::string(Trimmed(l.substr(l.find_first_not_of(' ', gap))));
  }
  iFreeLun(iU);
  return value;
}

// The "OBSTIME" and "RSS" keywords of a FITS map; false on a FITS error.
bool FitsHeader(std::string_view source, const std::string& cFile, std::string& obsTime, float& Rss) {
  FitsMapFile fits(cFile);
  if (fits.status != 0) {
    Say_fts(source, "W", fits.status);
    return false;
  }
  char value[FLEN_VALUE] = {0};
  int status = 0;
  fits_read_key(fits.fptr, TSTRING, "OBSTIME", value, nullptr, &status);
  if (status == 0) obsTime = value;
  status = 0;
  float rss = 0;
  fits_read_key(fits.fptr, TFLOAT, "RSS", &rss, nullptr, &status);
  if (status == 0) Rss = rss * kAUPerSolarRadius;
  fits_clear_errmsg();  // an absent keyword is no error here
  return true;
}

std::string TimeText(const Time2T& T) {
  std::string text;
  Time2Str("YYYY/MN/DD hh:mm", T, text);
  return text;
}

// Lister of the NOAA maps: name "..keyword N_L[_k]..", centre from the
// observation time when one is found.
int ListNoaa(std::string_view source, std::string_view keyword, std::string_view cFile, int iOffset,
             MapFileTimes& t) {
  const std::string file(Trimmed(cFile));
  const std::string name = FileSpec::Split(file)[3];
  const std::size_t key = cLowerCase(name).find(keyword);
  std::array<float, 3> v{};
  const int n = NameNumbers(key == std::string::npos ? name : name.substr(key + keyword.size()), v);
  if (n < 2) {
    Say(source, "E", "#" + file, "invalid file name");
    return 0;
  }
  const double XC = std::round(v[0]) + 1.0 - static_cast<double>(v[1]) / 360.0;
  t.XCmid = static_cast<float>(XC - kNoaaCentreLag - iOffset);
  t.XCbeg = static_cast<float>(XC - 1.0 - iOffset);
  t.XCend = static_cast<float>(XC - iOffset);
  t.iType = n >= 3 ? static_cast<int>(std::lround(v[2])) : 1;
  t.Rss = kWsoSourceSurface;
  t.Scale = kMapFieldScale;

  std::string obsTime;
  if (IsFitsMap(file)) {
    if (!FitsHeader(source, file, obsTime, t.Rss)) return 0;
  } else {
    obsTime = TextHeaderTime(file);
  }
  if (obsTime.empty()) obsTime = DateFileTime(file);

  // The estimate from the rotation number, and the observed time if any.
  const double XCest = XC - kNoaaCentreLag;
  int iCar = static_cast<int>(std::floor(XCest));
  double fCar = XCest - iCar;
  Time2T Test{};
  Time2Carrington(1, Test, iCar, fCar);
  Time2T Tobs{};
  if (obsTime.empty() || !ObsTime(obsTime, Tobs)) {
    if (!obsTime.empty()) Say(source, "W", "#" + file, "unreadable time " + obsTime);
    Say(source, "I", "#" + file, "no time info; estimate is T=" + TimeText(Test));
    return 1;
  }
  Time2T dT{};
  Time2Delta(Tobs, Test, dT);
  double days = 0;
  Time2Day8(0, dT, days);
  Say(source, "I", "#" + file, cDbl2Str(days, 3) + " days from estimate (+=East)");
  Time2Carrington(0, Tobs, iCar, fCar);
  t.XCmid = static_cast<float>(iCar - iOffset + fCar);
  return 1;
}

}  // namespace

int BList_WSO(std::string_view cFile, int iOffset, MapFileTimes& t) {
  const FileSpec::Fragments f = FileSpec::Split(Trimmed(cFile));
  std::array<float, 3> v{};
  const int n = NameNumbers(f[3] + f[4], v);
  if (n < 1) return 0;
  const double N = std::round(v[0]);
  const double L = n >= 2 ? v[1] : 360.0;
  t.XCbeg = static_cast<float>(N + 1.0 - L / 360.0 - iOffset);
  t.XCmid = t.XCbeg + 0.5f;
  t.XCend = t.XCbeg + 1.0f;
  t.iType = n >= 3 ? static_cast<int>(std::lround(v[2])) : 1;
  t.Rss = kWsoSourceSurface;
  t.Scale = kMapFieldScale;
  return 1;
}

int BList_WSO_NOAA(std::string_view cFile, int iOffset, MapFileTimes& t) {
  return ListNoaa("BList_WSO_NOAA", "wso", cFile, iOffset, t);
}

int BList_NSO_NOAA(std::string_view cFile, int iOffset, MapFileTimes& t) {
  return ListNoaa("BList_NSO_NOAA", "nso", cFile, iOffset, t);
}

}  // namespace scintomo
