// Choosing the magnetic map sources and getting their field on the
// tomography grid: BField_Choose, BField_Get, T3D_Read_B.
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/foreign.hpp"
#include "files/logical.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"

namespace scintomo {
namespace {

// These three tables line up by source number minus 1, with CWILD, in BField_Get, and in the
// source order of BField_RadialMaps. Reordering one table without the others pairs a wildcard with
// the wrong lister or reader.
constexpr std::array<const char*, 3> kKeywords = {"wso", "wso_noaa", "nso_noaa"};
constexpr std::array<BListFn, 3> kListers = {BList_WSO, BList_WSO_NOAA, BList_NSO_NOAA};
constexpr std::array<BReadFn, 3> kReaders = {BRead_WSO, BRead_WSO_NOAA, BRead_NSO_NOAA};

// Tolerance on the agreement of the maps' and the tomography's source surface (AU).
constexpr float kRssTolerance = 2.0e-5f;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// The maps of all times in one call when every time shares one longitude
// range; otherwise one call per time.
bool ReadTimeDependent(std::string_view cWild, BListFn BList, BReadFn BRead, int iOffset, int nTim,
                       const float* XCt, const float* XCbeg, const float* XCend, int nLng,
                       int nLat, View<float, 3> B, float& Rss) {
  // Reads XCt[0] and XCt[nTim - 1], so it needs nTim >= 1.
  Say("T3D_Read_B", "I", "Time-dependent",
      "Number of times in [" + cXCvarFormat(iOffset, XCt[0]) + "-" +
          cXCvarFormat(iOffset, XCt[nTim - 1]) + "]: " + cInt2Str(nTim));
  // Equal limits for every time allow a single MapReadTimes call to fill all nTim planes of B.
  bool same = true;
  for (int i = 1; i < nTim; ++i)
    same = same && XCbeg[i] == XCbeg[0] && XCend[i] == XCend[0];
  if (same)
    return MapReadTimes(cWild, BList, BRead, iOffset, nTim, XCt, XCbeg[0], XCend[0], nLng, nLat, B,
                        Rss) == 1;
  // Otherwise each time is read into its own plane B(:,:,i+1) of extent 1. At the first failure it
  // returns false, and planes read before that keep their values. Rss ends up as the value from
  // the last read.
  Say("T3D_Read_B", "W", "The hard way", "varying matrix limits");
  for (int i = 0; i < nTim; ++i) {
    View<float, 3> slice(B.at(1, 1, i + 1), {nLng, nLat, 1});
    if (MapReadTimes(cWild, BList, BRead, iOffset, 1, XCt + i, XCbeg[i], XCend[i], nLng, nLat,
                     slice, Rss) != 1)
      return false;
  }
  return true;
}

}  // namespace

bool MagneticSources::Any() const {
  for (const std::string& w : CWILD)
    if (!Blank(w)) return true;
  return false;
}

bool BField_Choose(int nArg, const std::vector<std::string>& cArg, MagneticSources& src) {
  // Each keyword is looked up separately. A blank result is cleared, so Any() and BField_Get treat
  // that source as unconfigured.
  for (std::size_t s = 0; s < kKeywords.size(); ++s) {
    // The negative count: only a word "keyword=files" configures a source.
    ForeignFile(-nArg - 1, cArg, kKeywords[s], src.CWILD[s]);
    if (Blank(src.CWILD[s])) {
      src.CWILD[s].clear();
      continue;
    }
    Say("BField_Choose", "I", kKeywords[s], "maps in " + cHideLogical(src.CWILD[s]));
  }
  return src.Any();
}

int BField_Get(const MagneticSources& src, int iSource, int nTim, const float* XCt,
               const float* XCbeg, const float* XCend, View<float, 3> B) {
  // A source number outside 1..3, or an unconfigured source, returns 0 without touching B.
  if (iSource < 1 || iSource > 3) return 0;
  const std::size_t s = static_cast<std::size_t>(iSource - 1);
  if (Blank(src.CWILD[s])) return 0;
  return T3D_Read_B(src.CWILD[s], kListers[s], kReaders[s], nTim, XCt, XCbeg, XCend, B);
}

// Tries sources 1, 2 and 3 in order, and the first that reads successfully is used. Its field is
// multiplied by RRS squared, where RRS is item 18 of the T3D record, and its number is returned.
// When no source reads, B is filled with bad values and 0 is returned.
int BField_RadialMaps(const MagneticSources& src, int nT, const float* XCt, View<const float, 2> XCBE,
                      View<float, 3> B) {
  std::vector<float> beg(static_cast<std::size_t>(nT)), end(beg.size());
  for (int n = 1; n <= nT; ++n) {
    beg[static_cast<std::size_t>(n - 1)] = XCBE(1, n);
    end[static_cast<std::size_t>(n - 1)] = XCBE(2, n);
  }
  // Covers only the first nT planes of B, for example 72 × 36 × 4 = 10368 values.
  const int count = B.extent(0) * B.extent(1) * nT;
  for (int s = 1; s <= 3; ++s) {
    if (BField_Get(src, s, nT, XCt, beg.data(), end.data(), B) != 1) continue;
    float RRS = 0;
    T3D_get(18, 1, &RRS);
    ArrR4TimesConstant(-count, B.data(), RRS * RRS, B.data());
    return s;
  }
  ArrR4Bad(count, B.data());
  return 0;
}

int T3D_Read_B(std::string_view cWild, BListFn BList, BReadFn BRead, int nTim, const float* XCt,
               const float* XCbeg, const float* XCend, View<float, 3> B) {
  float XCstart, dXC, RR, dR, rdXC;
  int nLng, nLat, nRad, nT, nLngM1, nLatM1;
  // RR here is the tomography's source surface, which is checked at the end against the Rss the
  // maps report.
  T3D_get_grid(XCstart, dXC, RR, dR, nLng, nLat, nRad, nT, rdXC, nLngM1, nLatM1);
  std::int32_t iOffset = 0;
  T3D_iget(6, 1, &iOffset);
  int timeDependent = 0;
  // Mode item 30 chooses between reading one map per time and reading a single corotating map.
  T3D_get_mode(30, timeDependent);
  if (nTim < 1 || B.extent(0) != nLng || B.extent(1) != nLat || B.extent(2) < nTim)
    Say("T3D_Read_B", "E", "Array", "field array does not match the grid of the T3D record");

  float Rss = 0;
  bool ok = false;
  if (timeDependent == 1) {
    ok = ReadTimeDependent(cWild, BList, BRead, iOffset, nTim, XCt, XCbeg, XCend, nLng, nLat, B,
                           Rss);
  } else {
    Say("T3D_Read_B", "I", "Corotating",
        "CR-range is [" + cXCvarFormat(iOffset, XCbeg[0]) + "-" + cXCvarFormat(iOffset, XCend[0]) +
            "]");
    if (nTim != 1) Say("T3D_Read_B", "E", "oops", "a corotating map needs exactly one time");
    // The corotating map goes into the first plane of B, and only XCbeg[0] and XCend[0] are used.
    View<float, 2> map(B.data(), {nLng, nLat});
    ok = MapReadSingle(cWild, BList, BRead, iOffset, XCbeg[0], XCend[0], nLng, nLat, map, Rss) == 1;
  }
  if (ok) {
    // For example, Rss = 2.50002 against RR = 2.5 differs by exactly the tolerance and is
    // accepted, while any larger gap is reported as an error.
    if (std::abs(Rss - RR) > kRssTolerance)
      Say("T3D_Read_B", "E", "Inconsistent", "tomography and magnetic source surfaces");
    return 1;
  }
  Say("T3D_Read_B", "W", "B-field", "no magnetic field data found");
  // On failure, only the nLng × nLat × nTim values the call was asked for are set to bad.
  ArrR4Bad(nLng * nLat * nTim, B.data());
  return 0;
}

}  // namespace scintomo
