// Magnetic map files made by the tests: WSO text maps and FITS images of a
// known field, optionally gzip-compressed, and the T3D record of a grid.
#pragma once

#include <fitsio.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../files/files_test_util.hpp"
#include "output/t3d_record.hpp"

namespace scintomo::test {

// Field on the source surface at Carrington longitude and latitude (deg).
using MapField = std::function<double(double lng, double lat)>;

inline double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// Radial field of a dipole whose axis is tilted by tilt degrees towards
// longitude phase: the cosine of the angle from its north pole.
inline MapField TiltedDipole(double tilt, double phase) {
  return [=](double lng, double lat) {
    return std::sin(Rad(lat)) * std::cos(Rad(tilt)) +
           std::cos(Rad(lat)) * std::sin(Rad(tilt)) * std::cos(Rad(lng - phase));
  };
}

// Latitude (deg) of value i (1..n) of a map column, south first: sine
// latitude (i - 15.5)/15 for 30 values, -70 + 5(i - 1) for 29.
inline double ColumnLatitude(int i, int n) {
  if (n == 30) return std::asin((i - 15.5) / 15.0) * 180.0 / std::numbers::pi;
  return -70.0 + 5.0 * (i - 1);
}

// A WSO text map of rotation N: a header line, then the blocks
// "CTrrrr:lll" of the longitudes 360, 355, ..., 5 of rotation N and 360 of
// rotation N + 1 (blocks first..last of these 73), each with n values north
// first, 8 to a line over four lines.
inline void WriteTextMap(const std::string& path, int N, const MapField& f, int n = 30,
                         int first = 0, int last = 72) {
  std::ofstream out(path);
  out << "Source surface field, radial, 15 Rs\n";
  for (int b = first; b <= last; ++b) {
    const int rot = b < 72 ? N : N + 1;
    const int lng = b < 72 ? 360 - 5 * b : 360;
    char head[32];
    std::snprintf(head, sizeof head, "CT%04d:%03d", rot, lng);
    out << head;
    int onLine = 0, lines = 0;
    for (int i = n; i >= 1; --i) {
      char v[16];
      std::snprintf(v, sizeof v, "%9.4f", f(lng % 360, ColumnLatitude(i, n)));
      out << v;
      if (++onLine == 8 && lines < 3) {
        out << '\n';
        onLine = 0;
        ++lines;
      }
    }
    out << '\n';
  }
}

// A FITS map: image of nCols x nRows single-precision values, column i at
// longitude (i - 1)*5 deg, row 1 the southernmost latitude. Extra header
// cards as "KEY=value" strings (string values) or numbers.
inline void WriteFitsMap(const std::string& path, const MapField& f, int nRows = 30,
                         int nCols = 73, const std::string& obstime = "", float rss = 0) {
  std::remove(path.c_str());
  fitsfile* fp = nullptr;
  int status = 0;
  fits_create_diskfile(&fp, path.c_str(), &status);
  long naxes[2] = {nCols, nRows};
  fits_create_img(fp, FLOAT_IMG, 2, naxes, &status);
  std::vector<float> image(static_cast<std::size_t>(nCols * nRows));
  for (int r = 1; r <= nRows; ++r)
    for (int c = 1; c <= nCols; ++c)
      image[static_cast<std::size_t>((r - 1) * nCols + c - 1)] =
          static_cast<float>(f((c - 1) * 5.0, ColumnLatitude(r, nRows == 30 ? 30 : 29)));
  fits_write_img(fp, TFLOAT, 1, static_cast<LONGLONG>(image.size()), image.data(), &status);
  int carrot = 2070;
  fits_write_key(fp, TINT, "CARROT", &carrot, nullptr, &status);
  if (!obstime.empty())
    fits_write_key(fp, TSTRING, "OBSTIME", const_cast<char*>(obstime.c_str()), nullptr, &status);
  if (rss > 0) fits_write_key(fp, TFLOAT, "RSS", &rss, nullptr, &status);
  fits_close_file(fp, &status);
}

// Compresses path into path + ".gz" and removes path.
inline std::string Gzip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  const std::string gz = path + ".gz";
  gzFile g = gzopen(gz.c_str(), "wb");
  const std::string bytes = data.str();
  gzwrite(g, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(g);
  std::remove(path.c_str());
  return gz;
}

// The T3D record of a grid: sizes, Carrington offset, source surface (AU),
// and the time-dependent mode.
inline void SetT3DGrid(int nLng, int nLat, int nRad, int iOffset, float RRS, bool timeDependent = true) {
  T3DRecordReset();
  const std::int32_t n[3] = {nLng, nLat, nRad};
  T3D_iset(2, 3, n);
  T3D_iset(6, iOffset);
  T3D_set(18, RRS);
  T3D_set(19, 0.1f);
  T3D_set_mode(30, timeDependent ? 1 : 0);
}

}  // namespace scintomo::test
