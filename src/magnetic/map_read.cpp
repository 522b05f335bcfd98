// MapReadTimes and MapReadSingle: map files resampled onto the tomography
// grid, at a sequence of times (time-dependent) or once (corotating).
//
// Resampling of one map: along longitude from the map axis (index 1 at its
// latest Carrington variable) to the tomography axis [XCbeg, XCend] (index 1
// at XCend) with a spline, then along latitude from the 37 map rows
// (-90..90 deg) to nLat rows (-90..90 deg). Points nearest a bad map value
// stay bad, so the caps beyond +-70 deg are bad.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr int kMapPoints = kMapLngFile * kMapLatFile;
// A time further than this before the first or after the last map gets no
// field (rotations; about one day).
constexpr float kTimeMargin = 0.036664f;

struct ReadMaps {
  std::vector<MapFile> files;  // the maps read, in time order
  std::vector<float> Z;        // their values, (73, 37) per map
};

// Reads every listed map; a map that cannot be read is left out, except the
// first, whose failure ends the attempt.
bool ReadAll(std::string_view source, const std::vector<MapFile>& list, BReadFn BRead, int iOffset,
             ReadMaps& maps) {
  std::vector<float> Z(kMapPoints);
  for (std::size_t f = 0; f < list.size(); ++f) {
    Say(source, "I", "#" + list[f].file, "@" + cXCvarFormat(iOffset, list[f].t.XCmid));
    int nLngF = 0, nLatF = 0;
    if (BRead(list[f].file, View<float, 2>(Z.data(), {kMapLngFile, kMapLatFile}), nLngF, nLatF) != 1) {
      if (f == 0) {
        Say(source, "W", "#" + list[f].file, "read error on first file");
        return false;
      }
      Say(source, "W", "#" + list[f].file, "read error; map left out");
      continue;
    }
    maps.files.push_back(list[f]);
    maps.Z.insert(maps.Z.end(), Z.begin(), Z.end());
  }
  return true;
}

// Rotates the rows of every map after the first onto the first map's
// longitude axis: column c of a map lies at its XCend - (c - 1)/72.
void AlignLongitudes(ReadMaps& maps) {
  const int n = kMapLngFile - 1;
  std::vector<float> row(kMapLngFile);
  for (std::size_t f = 1; f < maps.files.size(); ++f) {
    const float d = maps.files[f].t.XCbeg - maps.files[0].t.XCbeg;
    int iLng = static_cast<int>(std::lround((d - std::trunc(d)) * static_cast<float>(n)));
    if (iLng < 0) iLng += n;
    if (iLng < 0) std::cout << " mapreadtimes, negative iLng=" << iLng << '\n';
    if (iLng == 0) std::cout << " mapreadtimes, zero iLng=" << 0 << '\n';
    float* Z = maps.Z.data() + f * kMapPoints;
    for (int j = 0; j < kMapLatFile; ++j) {
      float* r = Z + j * kMapLngFile;
      // columns iLng+1 .. n become 1 .. n-iLng, followed by columns 1 .. iLng+1
      std::copy(r + iLng, r + n, row.begin());
      std::copy(r, r + iLng + 1, row.begin() + (n - iLng));
      std::copy(row.begin(), row.end(), r);
    }
  }
}

// One map (73, 37) on the first map's axis [XCbeg0, XCend0] resampled onto
// B(nLng, nLat) over [XCbeg, XCend]; longitude periodic when periodic is set.
void Resample(const float* map, float XCbeg0, float XCend0, bool periodic, float XCbeg, float XCend,
              int nLng, int nLat, float* B) {
  std::vector<float> lng(static_cast<std::size_t>(nLng * kMapLatFile));
  SplineGridX(periodic ? 3 : 1, XCend0, XCbeg0, XCend, XCbeg, kMapLngFile, kMapLatFile, map, nLng,
              lng.data());
  SplineGridY(1, -90.0f, 90.0f, -90.0f, 90.0f, kMapLatFile, nLng, lng.data(), nLat, B);
}

bool AllBad(int n, const float* B) {
  return std::all_of(B, B + n, [](float v) { return IsBad(v); });
}

}  // namespace

int MapReadTimes(std::string_view cWild, BListFn BList, BReadFn BRead, int iOffset, int nTim,
                 const float* XCt, float XCbeg, float XCend, int nLng, int nLat,
                 View<float, 3> B, float& Rss) {
  const std::string source = "MapReadTimes";
  if (nTim > nTimeMax) Say(source, "E", "Not enough", "scratch space. Increase nBinFileMax or nTimeMax");
  if (nLng * nLat > nBinTempMax) Say(source, "E", "Not enough", "scratch space. Increase nBinTempMax");
  const auto [tFirst, tLast] = std::minmax_element(XCt, XCt + nTim);

  std::vector<MapFile> list;
  BListAll(1, cWild, BList, iOffset, *tFirst, *tLast, list);
  if (list.size() < 2) {
    Say(source, "W", "#" + std::string(cWild),
        list.empty() ? "no files found" : "only one file found; need at least two");
    return 0;
  }
  ReadMaps maps;
  if (!ReadAll(source, list, BRead, iOffset, maps)) return 0;
  const int nFiles = static_cast<int>(maps.files.size());
  if (nFiles < 2) {
    Say(source, "W", "#" + std::string(cWild), "only one file found; need at least two");
    return 0;
  }
  AlignLongitudes(maps);

  // Every map point interpolated in time, through the maps' centre times.
  std::vector<float> times;
  for (const MapFile& m : maps.files) times.push_back(m.t.XCmid);
  std::vector<float> atTimes(static_cast<std::size_t>(kMapPoints * nTim));
  SplineY(0, nFiles, times.data(), nTim, XCt, kMapPoints, maps.Z.data(), atTimes.data());

  const MapFileTimes& first = maps.files.front().t;
  const int nMap = nLng * nLat;
  int iFirst = 0, iLast = 0;
  for (int i = 1; i <= nTim; ++i) {
    float* Bi = B.at(1, 1, i);
    const float t = XCt[i - 1];
    if (t < times.front() - kTimeMargin || t > times.back() + kTimeMargin) {
      ArrR4Bad(nMap, Bi);
      continue;
    }
    Resample(atTimes.data() + static_cast<std::size_t>((i - 1) * kMapPoints), first.XCbeg,
             first.XCend, true, XCbeg, XCend, nLng, nLat, Bi);
    if (AllBad(nMap, Bi)) {
      Say(source, "W", "Time", cXCvarFormat(iOffset, t).substr(0, 9) + " contains only bad values");
      continue;
    }
    if (iFirst == 0) iFirst = i;
    iLast = i;
    ArrR4TimesConstant(-nMap, Bi, first.Scale, Bi);
  }
  if (iFirst > 0)
    Say(source, "I", "Bracketed",
        "[" + cXCvarFormat(iOffset, XCt[iFirst - 1]) + "-" + cXCvarFormat(iOffset, XCt[iLast - 1]) + "]");
  Rss = first.Rss;
  return 1;
}

int MapReadSingle(std::string_view cWild, BListFn BList, BReadFn BRead, int iOffset, float XCbeg,
                  float XCend, int nLng, int nLat, View<float, 2> B, float& Rss) {
  const std::string source = "MapReadSingle";
  if (nLng * nLat > nBinGridMax) Say(source, "E", "Array", "too small. Increase nBinGridMax");
  std::vector<MapFile> list;
  BListAll(0, cWild, BList, iOffset, XCbeg, XCend, list);
  if (list.empty()) {
    Say(source, "W", "#" + std::string(cWild), "no files found");
    return 0;
  }
  ReadMaps maps;
  if (!ReadAll(source, list, BRead, iOffset, maps)) return 0;

  // One axis in map steps from XCend down to XCbeg; every map adds its
  // values where it covers the axis, and the sum of the values is divided by
  // their count (each value has weight 1).
  const int steps = kMapLngFile - 1;
  const int nAxis = static_cast<int>(std::lround((XCend - XCbeg) * static_cast<float>(steps))) + 1;
  if (nAxis * kMapLatFile > nBinSingleMax) Say(source, "E", "nBinTempMax", "parameter too small");
  std::vector<float> sum(static_cast<std::size_t>(nAxis * kMapLatFile), 0.0f);
  std::vector<float> weight(sum.size(), 0.0f);
  for (std::size_t f = 0; f < maps.files.size(); ++f) {
    const MapFileTimes& t = maps.files[f].t;
    const float* Z = maps.Z.data() + f * kMapPoints;
    for (int a = 1; a <= nAxis; ++a) {
      const float x = XCend - static_cast<float>(a - 1) / static_cast<float>(steps);
      if (x < t.XCbeg - 1.0e-4f || x > t.XCend + 1.0e-4f) continue;
      const long c = 1 + std::lround((t.XCend - x) * static_cast<float>(steps));
      if (c < 1 || c > kMapLngFile) continue;
      for (int j = 0; j < kMapLatFile; ++j) {
        const float v = Z[j * kMapLngFile + c - 1];
        if (IsBad(v)) continue;
        const std::size_t k = static_cast<std::size_t>(j * nAxis + a - 1);
        sum[k] += v;
        weight[k] += 1.0f;
      }
    }
  }
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] = weight[k] > 0.0f ? sum[k] / weight[k] : BadR4();

  std::vector<float> lng(static_cast<std::size_t>(nLng * kMapLatFile));
  const float axisEnd = XCend - static_cast<float>(nAxis - 1) / static_cast<float>(steps);
  SplineGridX(1, XCend, axisEnd, XCend, XCbeg, nAxis, kMapLatFile, sum.data(), nLng, lng.data());
  SplineGridY(1, -90.0f, 90.0f, -90.0f, 90.0f, kMapLatFile, nLng, lng.data(), nLat, B.data());
  ArrR4TimesConstant(-nLng * nLat, B.data(), maps.files.front().t.Scale, B.data());
  Rss = maps.files.front().t.Rss;
  return 1;
}

}  // namespace scintomo
