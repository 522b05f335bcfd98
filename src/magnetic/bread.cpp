// Reader of the magnetic map files (WSO text layout or FITS image), shared
// by the three map sources: a map Z(73, 37) of the field at longitudes
// 0..360 deg and latitudes -90..90 deg (5-deg steps), rows -70..70 deg filled.
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "magnetic/map_fits.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr int kRows70 = 29;        // latitudes -70..70 deg in 5-deg steps
constexpr int kRowsSine = 30;      // values equally spaced in sine latitude
constexpr int kFirstRow = 5;       // row of -70 deg in a map of 37 rows
constexpr int kReadText = 1 + 16 + 32 + 128 + 131072;

// One longitude column of 29 or 30 values, south first, onto the 29
// latitudes -70..70 deg. Sine-latitude values sit at sin b = (i - 15.5)/15;
// a natural cubic spline in sine latitude through the valid ones carries
// them to the 5-deg latitudes.
std::array<float, kRows70> ToLatitudes(const float* values, int n) {
  std::array<float, kRows70> out;
  out.fill(BadR4());
  if (n == kRows70) {
    std::copy(values, values + kRows70, out.begin());
    return out;
  }
  std::vector<float> x, y;
  for (int i = 0; i < n; ++i) {
    if (IsBad(values[i])) continue;
    x.push_back(static_cast<float>((i + 1 - 15.5) / 15.0));
    y.push_back(values[i]);
  }
  if (x.size() < 2) return out;
  std::array<float, kRows70> target;
  for (int j = 0; j < kRows70; ++j)
    target[static_cast<std::size_t>(j)] =
        static_cast<float>(std::sin((-70.0 + 5.0 * j) * std::numbers::pi / 180.0));
  std::vector<float> scratch(x.size());
  nrInterpol(static_cast<int>(x.size()), x.data(), y.data(), kRows70, target.data(), out.data(),
             scratch.data(), 4);
  return out;
}

void PutColumn(View<float, 2> Z, int column, const std::array<float, kRows70>& lat) {
  for (int j = 0; j < kRows70; ++j) Z(column, kFirstRow + j) = lat[static_cast<std::size_t>(j)];
}

// Numbers of one line appended to values (at most 40 per line).
void AppendNumbers(std::string_view line, std::vector<float>& values) {
  std::array<float, 40> v{};
  const int n = Str2Flt(line, std::span<float>(v));
  values.insert(values.end(), v.begin(), v.begin() + n);
}

int ReadTextMap(const std::string& file, View<float, 2> Z) {
  std::string name = file;
  int iU = 0, iRecl = 0;
  if (!bOpenFile(kReadText, iU, name, iRecl)) return 0;
  // An unreadable map is left out by the caller; the run goes on.
  auto fail = [&](std::string_view text) {
    iFreeLun(iU);
    Say("BRead_WSO", "W", "#" + file, text);
    return 0;
  };
  std::string line;
  bool found = false;
  while (!found && bReadLine(iU, line)) found = line.starts_with("CT");
  if (!found) return fail("read error or empty file");

  bool first = true, outside = false;
  float N0 = 0, L0 = 0;
  std::vector<bool> filled(kMapLngFile + 1, false);
  while (true) {
    // Block header "CTrrrr:lll", then values; three more lines complete it.
    std::array<float, 2> head{};
    if (!line.starts_with("CT") || line.size() < 10 || Str2Flt(std::string_view(line).substr(2, 8), head) != 2)
      return fail("read error");
    std::vector<float> values;
    AppendNumbers(std::string_view(line).substr(10), values);
    for (int k = 0; k < 3; ++k) {
      if (!bReadLine(iU, line)) return fail("read error");
      AppendNumbers(line, values);
    }
    const int n = static_cast<int>(values.size());
    if (n != kRows70 && n != kRowsSine) return fail("read error");
    std::reverse(values.begin(), values.end());  // north first in the file
    if (first) {
      N0 = head[0];
      L0 = head[1];
      first = false;
    }
    const double turns = (head[0] - N0) - (head[1] - L0) / 360.0;
    const long column = kMapLngFile - std::lround(turns * (kMapLngFile - 1));
    if (column >= 1 && column <= kMapLngFile) {
      PutColumn(Z, static_cast<int>(column), ToLatitudes(values.data(), n));
      filled[static_cast<std::size_t>(column)] = true;
    } else {
      outside = true;
    }
    // Next block; blank lines between blocks and at the end are passed over.
    bool more = false;
    while (!more && bReadLine(iU, line)) more = !Trimmed(line).empty();
    if (!more) break;
  }
  iFreeLun(iU);
  if (outside) Say("BRead_WSO", "W", "#" + file, "blocks beyond one rotation left out");
  for (int c = 1; c <= kMapLngFile; ++c)
    if (!filled[static_cast<std::size_t>(c)]) {
      Say("BRead_WSO", "W", "incomplete", "rotation does not cover 360 deg");
      break;
    }
  return 1;
}

int ReadFitsMap(const std::string& file, View<float, 2> Z) {
  Say("BRead_WSO", "I", "#" + file, "reading");
  FitsMapFile fits(file);
  if (fits.status != 0) {
    Say_fts("BRead_WSO", "W", fits.status);
    return 0;
  }
  int status = 0, naxis = 0;
  long naxes[2] = {0, 0};
  fits_get_img_dim(fits.fptr, &naxis, &status);
  if (status == 0 && naxis == 2) fits_get_img_size(fits.fptr, 2, naxes, &status);
  if (status != 0) {
    Say_fts("BRead_WSO", "W", status);
    return 0;
  }
  const int nRows = static_cast<int>(naxes[1]);
  if (naxis != 2 || naxes[0] != kMapLngFile || (nRows != kRows70 && nRows != kRowsSine)) {
    Say("BRead_WSO", "W", "Invalid", "dimensions: " + file);  // left out by the caller
    return 0;
  }
  // The map's rotation and longitudes; not needed for placing the columns.
  for (const char* key : {"CARROT", "CARRLONG", "STEPLONG"}) {
    int value = 0, keyStatus = 0;
    fits_read_key(fits.fptr, TINT, key, &value, nullptr, &keyStatus);
  }
  fits_clear_errmsg();  // an absent keyword is no error here
  std::vector<float> image(static_cast<std::size_t>(kMapLngFile * nRows));
  float nulval = BadR4();
  int anynul = 0;
  fits_read_img(fits.fptr, TFLOAT, 1, static_cast<LONGLONG>(image.size()), &nulval, image.data(),
                &anynul, &status);
  if (status != 0) {
    Say_fts("BRead_WSO", "W", status);
    return 0;
  }
  std::vector<float> column(static_cast<std::size_t>(nRows));
  for (int c = 1; c <= kMapLngFile; ++c) {
    for (int r = 0; r < nRows; ++r)
      column[static_cast<std::size_t>(r)] = image[static_cast<std::size_t>(r * kMapLngFile + c - 1)];
    PutColumn(Z, c, ToLatitudes(column.data(), nRows));
  }
  return 1;
}

}  // namespace

int BRead_WSO(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF) {
  ArrR4Bad(static_cast<int>(Z.size()), Z.data());
  nLngF = kMapLngFile;
  nLatF = kMapLatFile;
  const std::string file(Trimmed(cFile));
  return IsFitsMap(file) ? ReadFitsMap(file, Z) : ReadTextMap(file, Z);
}

int BRead_WSO_NOAA(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF) {
  return BRead_WSO(cFile, Z, nLngF, nLatF);
}

int BRead_NSO_NOAA(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF) {
  return BRead_WSO(cFile, Z, nLngF, nLatF);
}

}  // namespace scintomo
