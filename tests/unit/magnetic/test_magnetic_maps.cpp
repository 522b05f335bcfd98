// Source-surface magnetic maps: choosing the sources, listing and reading the
// map files (WSO text, FITS, gzip-compressed), and resampling them onto the
// tomography grid in time and space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "files/lun.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "map_fixtures.hpp"
#include "numerics/bad_values.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

using test::TempDir;

// Runs f and returns its standard output; status is the exit status of a
// message that ended the run (-1 when none did).
template <class F>
std::string Output(F f, int* status = nullptr) {
  // Capture starts before f runs, so every message f prints lands in the returned text, including
  // the one that ends the run by throwing RunEnd. The catch takes that exception, so
  // GetCapturedStdout is still reached and capture is closed.
  testing::internal::CaptureStdout();
  // -1 means "no message ended the run". The tests below compare against it to tell a warning that
  // lets the run go on (status stays -1) from an error that stops it (status 2).
  int s = -1;
  try {
    f();
  } catch (const RunEnd& end) {
    s = end.status();
  }
  if (status) *status = s;
  return testing::internal::GetCapturedStdout();
}

// Say cuts lines into 80-character records: join them to search a message.
std::string Joined(std::string text) {
  // Dropping every newline rejoins a message that Say split over records, so a find for a long
  // text succeeds even when a record break fell inside it.
  std::erase(text, '\n');
  return text;
}

// Neither "nagoya=" nor "quiet" is a source keyword here. BField_Choose must return false, print
// nothing and leave all CWILD entries empty. `any` starts true, so a call that never assigns it
// would fail the check.
TEST(BFieldChoose, NoKeywordConfiguresNothingAndSaysNothing) {
  MagneticSources src;
  bool any = true;
  const std::string out = Output([&] { any = BField_Choose(2, {"nagoya=/x/nagoya.????", "quiet"}, src); });
  EXPECT_FALSE(any);
  EXPECT_EQ(out, "");
  for (const std::string& w : src.CWILD) EXPECT_TRUE(w.empty());
}

TEST(BFieldChoose, EachKeywordConfiguresItsOwnSource) {
  TempDir dir;
  MagneticSources src;
  bool any = false;
  // Only the nso_noaa keyword is given, so its wildcard lands in slot 2 and is reported with an
  // -I- message. Slots 0 and 1 stay empty.
  const std::string out = Output([&] { any = BField_Choose(1, {"nso_noaa=" + dir.path() + "nso*.fts"}, src); });
  EXPECT_TRUE(any);
  EXPECT_TRUE(src.CWILD[0].empty());
  EXPECT_TRUE(src.CWILD[1].empty());
  EXPECT_EQ(src.CWILD[2], dir.path() + "nso*.fts");
  EXPECT_NE(Joined(out).find("%BField_Choose-I-nso_noaa, maps in"), std::string::npos) << out;
  // "wso=" is not taken for "wso_noaa=" and the reverse
  MagneticSources wso;
  // "wso_noaa=" fills slot 1 only. Slot 0 staying empty shows that the shorter "wso=" keyword did
  // not match it as a prefix.
  Output([&] { BField_Choose(1, {"wso_noaa=" + dir.path() + "w*.dat"}, wso); });
  EXPECT_TRUE(wso.CWILD[0].empty());
  EXPECT_EQ(wso.CWILD[1], dir.path() + "w*.dat");
}

TEST(BList, WsoTimesFromRotationAndLongitude) {
  struct Case {
    const char* file;
    int offset;
    float beg, mid, end;
    int type;
  };
  // The times come from the name alone, so the files need not exist. All three cases fit beg = N −
  // offset + (360 − lng)/360, with no longitude taken as 360, then mid = beg + 0.5 and end = beg +
  // 1. For example, 1885_180 with offset 1800 gives 85 + 0.5 = 85.5, 86.0 and 86.5. The trailing
  // _2 sets iType 2, and a missing suffix gives 1.
  const Case cases[] = {
      {"/d/wso1885_360.dat", 0, 1885.0f, 1885.5f, 1886.0f, 1},
      {"/d/wso1885.dat", 0, 1885.0f, 1885.5f, 1886.0f, 1},
      {"/d/wso1885_180_2.dat.gz", 1800, 85.5f, 86.0f, 86.5f, 2},
  };
  for (const Case& c : cases) {
    MapFileTimes t;
    ASSERT_EQ(BList_WSO(c.file, c.offset, t), 1) << c.file;
    EXPECT_FLOAT_EQ(t.XCbeg, c.beg) << c.file;
    EXPECT_FLOAT_EQ(t.XCmid, c.mid) << c.file;
    EXPECT_FLOAT_EQ(t.XCend, c.end) << c.file;
    EXPECT_EQ(t.iType, c.type) << c.file;
    // 0.06978609 AU is 15 × 0.004652406 AU per solar radius. That matches the 15 Rs source surface
    // named in the header of the text maps.
    EXPECT_FLOAT_EQ(t.Rss, 0.06978609f);
    EXPECT_FLOAT_EQ(t.Scale, 1000.0f);
  }
  MapFileTimes t;
  // A name that fits no WSO pattern is skipped with a return of 0 rather than ending the run.
  EXPECT_EQ(BList_WSO("/d/readme.txt", 0, t), 0);
}

TEST(BList, NoaaTimeFromHeaderDateFileOrEstimate) {
  TempDir dir;
  const auto field = test::TiltedDipole(0, 0);
  // Rotation 2070 at longitude 180: estimated centre 2070.5 - 0.152.
  test::WriteTextMap(dir.path() + "nso2070_180.dat", 2070, field);
  MapFileTimes t;
  // There is no OBSTIME line and no datefile.dat yet, so the time is estimated and a message says
  // so. With offset 2000, rotation 2070 becomes 70.
  std::string out = Output([&] { BList_NSO_NOAA(dir.path() + "nso2070_180.dat", 2000, t); });
  EXPECT_NEAR(t.XCmid, 70.5f - 0.152f, 1e-4);
  EXPECT_FLOAT_EQ(t.XCbeg, 69.5f);
  EXPECT_FLOAT_EQ(t.XCend, 70.5f);
  EXPECT_NE(Joined(out).find("no time info; estimate is T="), std::string::npos) << out;

  // The time in "datefile.dat" replaces the estimate.
  Time2T T{};
  // Time2Carrington turns Carrington time 2070.25 into a date, and Time2Str formats it for the
  // date file. The 2e-4 tolerance absorbs the rounding of the written date. The "other.dat" line
  // checks that only the entry with the matching file name is used.
  int iCar = 2070;
  double fCar = 0.25;
  Time2Carrington(1, T, iCar, fCar);
  std::string when;
  Time2Str("TARQ", T, when);
  dir.Touch("datefile.dat", "other.dat 2000_001_000000\nnso2070_180.dat " + when + "\n");
  out = Output([&] { BList_NSO_NOAA(dir.path() + "nso2070_180.dat", 2000, t); });
  EXPECT_NEAR(t.XCmid, 70.25f, 2e-4);
  EXPECT_NE(Joined(out).find("days from estimate (+=East)"), std::string::npos) << out;

  // A header line "OBSTIME=" before the first block wins over the date file.
  iCar = 2070;
  fCar = 0.4;
  Time2Carrington(1, T, iCar, fCar);
  Time2Str("TARQ", T, when);
  {
    std::ifstream in(dir.path() + "nso2070_180.dat");
    std::stringstream body;
    body << in.rdbuf();
    dir.Touch("nso2070_180.dat", "OBSTIME= " + when + "\n" + body.str());
  }
  Output([&] { BList_NSO_NOAA(dir.path() + "nso2070_180.dat", 2000, t); });
  EXPECT_NEAR(t.XCmid, 70.4f, 2e-4);

  // FITS: OBSTIME and RSS (solar radii) from the header, also compressed.
  iCar = 2071;
  fCar = 0.1;
  Time2Carrington(1, T, iCar, fCar);
  Time2Str("TARQ", T, when);
  // The FITS header carries OBSTIME for Carrington time 2071.1 and RSS of 2.5 solar radii. The
  // file is then gzipped, so BList_WSO_NOAA must read the compressed copy without any -E- message.
  test::WriteFitsMap(dir.path() + "wso2071_90.fts", field, 30, 73, when, 2.5f);
  const std::string gz = test::Gzip(dir.path() + "wso2071_90.fts");
  ASSERT_EQ(Output([&] { BList_WSO_NOAA(gz, 2000, t); }).find("-E-"), std::string::npos);
  EXPECT_NEAR(t.XCmid, 71.1f, 2e-4);
  // RSS is given in solar radii and converted to AU: 2.5 × 0.004652406 = 0.011631 AU.
  EXPECT_NEAR(t.Rss, 2.5f * 0.004652406f, 1e-7);
  EXPECT_FALSE(std::filesystem::exists(test::TempDir().path() + "_tmp_wso2071_90.fts"));

  // A name without rotation and longitude is refused with an error.
  int status = -1;
  // The name has no rotation or longitude to parse, so the error message ends the run with status
  // 2 instead of returning.
  out = Output([&] { BList_NSO_NOAA(dir.path() + "nso_latest.dat", 0, t); }, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(Joined(out).find("invalid file name"), std::string::npos);
}

// The seven names give three kinds of entry at rotation 1885: types 1, 2 and 3 for one time. In
// mode 1 only the highest type (3) stays for that time. The list also keeps one map on either side
// of [1885.6, 1886.6]: 1885 (centre 1885.5) before, 1886 inside and 1887 (centre 1887.5) after.
// 1884 and 1888 drop out.
TEST(BListAll, HigherTypeWinsForOneTimeAndBracketKeepsNeighbours) {
  TempDir dir;
  for (const char* name : {"wso1884.dat", "wso1885_360_1.dat", "wso1885_360_3.dat",
                           "wso1885_360_2.dat", "wso1886.dat", "wso1887.dat", "wso1888.dat"})
    dir.Touch(name);
  std::vector<MapFile> list;
  Output([&] { BListAll(1, dir.path() + "wso*.dat", BList_WSO, 0, 1885.6f, 1886.6f, list); });
  ASSERT_EQ(list.size(), 3u);  // 1885 (before), 1886 (inside), 1887 (after)
  EXPECT_EQ(list[0].file, dir.path() + "wso1885_360_3.dat");
  EXPECT_EQ(list[1].file, dir.path() + "wso1886.dat");
  EXPECT_EQ(list[2].file, dir.path() + "wso1887.dat");

  // In mode 0 the list keeps the maps whose own interval overlaps the range. [1887, 1888] starts
  // after 1886.6 and is left out.
  Output([&] { BListAll(0, dir.path() + "wso*.dat", BList_WSO, 0, 1885.6f, 1886.6f, list); });
  ASSERT_EQ(list.size(), 2u);  // maps [1885, 1886] and [1886, 1887] overlap the range
  EXPECT_EQ(list[0].t.iType, 3);
}

// A map read back from a file, value at column c (lng (c-1)*5) and row r.
struct ReadMap {
  // The storage holds kMapLngFile × kMapLatFile values filled through view(). The test below
  // expects 73 columns at 5° of longitude and 37 rows at 5° of latitude, from −90 to +90.
  std::vector<float> Z = std::vector<float>(kMapLngFile * kMapLatFile);
  View<float, 2> view() { return View<float, 2>(Z.data(), {kMapLngFile, kMapLatFile}); }
  float at(int c, int r) { return view()(c, r); }
};

// One field is written as a 30-value sine-latitude text map, a 30-row FITS map and a 29-row FITS
// map on equal 5° steps. Text and 30-row FITS are also read again after gzip. All must give the
// same 73 × 37 grid.
TEST(BRead, TextAndFitsOfOneFieldGiveOneMapAlsoCompressed) {
  TempDir dir;
  const auto field = test::TiltedDipole(30, 100);
  test::WriteTextMap(dir.path() + "wso2070.dat", 2070, field);
  test::WriteFitsMap(dir.path() + "wso2070.fts", field);
  test::WriteFitsMap(dir.path() + "wso2070_29.fts", field, 29);
  ReadMap text, fits, fits29, textGz, fitsGz;
  int nLngF = 0, nLatF = 0;
  Output([&] {
    ASSERT_EQ(BRead_WSO(dir.path() + "wso2070.dat", text.view(), nLngF, nLatF), 1);
    ASSERT_EQ(BRead_WSO(dir.path() + "wso2070.fts", fits.view(), nLngF, nLatF), 1);
    ASSERT_EQ(BRead_WSO(dir.path() + "wso2070_29.fts", fits29.view(), nLngF, nLatF), 1);
    ASSERT_EQ(BRead_WSO(test::Gzip(dir.path() + "wso2070.dat"), textGz.view(), nLngF, nLatF), 1);
    ASSERT_EQ(BRead_WSO(test::Gzip(dir.path() + "wso2070.fts"), fitsGz.view(), nLngF, nLatF), 1);
  });
  EXPECT_EQ(nLngF, 73);
  EXPECT_EQ(nLatF, 37);
  for (int c = 1; c <= 73; ++c) {
    for (int r = 1; r <= 37; ++r) {
      // Rows 5..33 are latitudes −70 to +70, the range the files cover. The polar caps must come
      // back bad.
      const bool filled = r >= 5 && r <= 33;
      EXPECT_EQ(IsBad(text.at(c, r)), !filled);
      if (!filled) continue;
      EXPECT_NEAR(text.at(c, r), fits.at(c, r), 1e-4) << c << ' ' << r;  // F9.4 in the text
      EXPECT_EQ(text.at(c, r), textGz.at(c, r));
      EXPECT_EQ(fits.at(c, r), fitsGz.at(c, r));
      const double truth = field((c - 1) * 5.0, -90.0 + 5.0 * (r - 1));
      // A 29-row map already lies on the 5° latitudes −70..70, so its values match the field to
      // float precision. The 30-row sine-latitude map has to be resampled, which the wider 5e-3
      // tolerance allows for.
      EXPECT_NEAR(fits29.at(c, r), truth, 1e-6);
      EXPECT_NEAR(fits.at(c, r), truth, 5e-3) << "sine-latitude spline at " << c << ' ' << r;
    }
  }
  // No decompressed copy is left behind.
  for (const auto& e : std::filesystem::directory_iterator(TempDirectory()))
    EXPECT_EQ(e.path().filename().string().find("_tmp_wso2070"), std::string::npos);
}

TEST(BRead, PartialTextMapKeepsCoveredColumnsAndWarns) {
  TempDir dir;
  const auto field = test::TiltedDipole(10, 0);
  // Only blocks 0..35 are written, covering longitudes 360 down to 185 with 29 values each. Column
  // c sits at (c−1)·5°, so 185° is column 38 and 360° is column 73. Row 19 is latitude 0.
  test::WriteTextMap(dir.path() + "wso2070.dat", 2070, field, 29, 0, 35);  // 360 .. 185 deg
  ReadMap map;
  int nLngF = 0, nLatF = 0, ok = 0;
  const std::string out = Output([&] { ok = BRead_WSO(dir.path() + "wso2070.dat", map.view(), nLngF, nLatF); });
  EXPECT_EQ(ok, 1);
  EXPECT_NE(Joined(out).find("%BRead_WSO-W-incomplete, rotation does not cover 360 deg"), std::string::npos) << out;
  for (int c = 1; c <= 73; ++c) {
    const bool covered = c >= 38;
    EXPECT_EQ(IsBad(map.at(c, 19)), !covered) << c;
    if (covered) {
      EXPECT_NEAR(map.at(c, 19), field((c - 1) * 5.0, 0.0), 1e-4);
    }
  }
}

// A map that cannot be read is refused with a warning naming it; the caller
// leaves it out and the run goes on.
TEST(BRead, RefusesFitsOfWrongSizeAndUnreadableText) {
  TempDir dir;
  // A 31-row image is neither of the sizes the reader takes. It is refused with a warning, and
  // status −1 shows the run goes on.
  test::WriteFitsMap(dir.path() + "wso2070.fts", test::TiltedDipole(0, 0), 31);
  ReadMap map;
  int nLngF = 0, nLatF = 0, status = -1;
  std::string out = Output([&] { BRead_WSO(dir.path() + "wso2070.fts", map.view(), nLngF, nLatF); }, &status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(Joined(out).find("%BRead_WSO-W-Invalid, dimensions: " + dir.path() + "wso2070.fts"), std::string::npos) << out;

  dir.Touch("empty.dat", "no blocks here\n");
  out = Output([&] { BRead_WSO(dir.path() + "empty.dat", map.view(), nLngF, nLatF); }, &status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(Joined(out).find("read error or empty file"), std::string::npos) << out;

  // The only block holds 11 values, fewer than a column needs, so the read fails partway. The test
  // also expects logical unit 30 to be free again afterwards.
  dir.Touch("short.dat", "CT2070:360  1 2 3 4 5 6 7 8\n 1 2 3\n");
  out = Output([&] { BRead_WSO(dir.path() + "short.dat", map.view(), nLngF, nLatF); }, &status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(Joined(out).find("%BRead_WSO-W-"), std::string::npos) << out;
  EXPECT_NE(Joined(out).find("read error"), std::string::npos) << out;
  EXPECT_EQ(LunFile(30), nullptr);  // the unit was released
}

// Tomography grid of the read-back tests.
constexpr int kLng = 109, kLat = 19;

// Field of a tilted dipole whose tilt grows by 4 deg per rotation, as a WSO
// map of each rotation sees it at its centre time N + 0.5.
double TiltAt(double XC) { return 20.0 + 4.0 * (XC - 2070.5); }

// Each rotation N gets a dipole tilted by TiltAt(N + 0.5), so successive maps differ by 4° of
// tilt. Time interpolation then has a real change to follow.
void WriteDipoleSequence(const TempDir& dir, bool fits, int first, int last) {
  for (int N = first; N <= last; ++N) {
    const auto field = test::TiltedDipole(TiltAt(N + 0.5), 60);
    const std::string name = dir.path() + "wso" + std::to_string(N);
    if (fits)
      test::WriteFitsMap(name + ".fts", field);
    else
      test::WriteTextMap(name + ".dat", N, field);
  }
}

TEST(MapReadTimes, TiltedDipoleSequenceReadBackOnTheGrid) {
  TempDir dir;
  WriteDipoleSequence(dir, false, 2068, 2073);
  // The grid has 109 longitudes and 19 latitudes at 10°, with 31 radii. The Carrington offset is
  // 2000 and the source surface is 15 Rs in AU, matching the WSO maps.
  test::SetT3DGrid(kLng, kLat, 31, 2000, 0.06978609f);
  // Times and a range that is not a whole number of rotations from the maps.
  const std::vector<float> XCt = {70.3f, 70.9f, 71.6f, 90.0f};
  const float XCbeg = 69.37f, XCend = 72.37f;
  const std::vector<float> beg(XCt.size(), XCbeg), end(XCt.size(), XCend);
  std::vector<float> B(kLng * kLat * XCt.size());
  View<float, 3> view(B.data(), {kLng, kLat, static_cast<int>(XCt.size())});
  MagneticSources src;
  src.CWILD[0] = dir.path() + "wso*.dat";
  int ok = 0;
  const std::string out = Output([&] { ok = BField_Get(src, 1, 4, XCt.data(), beg.data(), end.data(), view); });
  ASSERT_EQ(ok, 1) << out;
  EXPECT_NE(Joined(out).find("%MapReadTimes-I-Bracketed, [2070.3000-2071.6000]"), std::string::npos) << out;
  double worst = 0;
  for (int n = 1; n <= 3; ++n) {
    const auto truth = test::TiltedDipole(TiltAt(2000 + XCt[n - 1]), 60);
    for (int j = 1; j <= kLat; ++j) {
      const double lat = -90.0 + 10.0 * (j - 1);
      for (int i = 1; i <= kLng; ++i) {
        const float b = view(i, j, n);
        ASSERT_EQ(IsBad(b), std::abs(lat) > 70) << i << ' ' << j << ' ' << n;
        if (IsBad(b)) continue;
        // Grid column i maps to a Carrington time x that falls linearly from XCend at i = 1 to
        // XCbeg at i = kLng. Longitude is 360 times the part of a rotation left to the next whole
        // number. For example, x = 72.37 gives 360 × (73 − 72.37) = 226.8°, and fmod sends a
        // whole-number x to 0.
        const double x = XCend - (i - 1) * static_cast<double>(XCend - XCbeg) / (kLng - 1);
        const double lng = std::fmod(360.0 * (std::ceil(x) - x), 360.0);
        // The truth uses the tilt at the output time, not at any map time, so worst measures the
        // error of the time interpolation on a field scaled to 1000.
        worst = std::max(worst, std::abs(b - 1000.0 * truth(lng, lat)));
      }
    }
  }
  EXPECT_LT(worst, 10.0) << "largest difference from the dipole (field 1000)";
  // The fourth slice starts at offset 3 × kLng × kLat.
  for (int i = 1; i <= kLng * kLat; ++i) EXPECT_TRUE(IsBad(B[static_cast<std::size_t>(3 * kLng * kLat + i - 1)]));
  std::cout << "largest difference of the read-back dipole: " << worst << " of 1000\n";
}

TEST(BFieldRadialMaps, FirstSourceWithDataTimesTheSourceSurfaceSquared) {
  TempDir dir;
  WriteDipoleSequence(dir, false, 2069, 2072);
  // Slot 1 is configured but matches no files. The result must equal the first source's BField_Get
  // output times RRS².
  const float RRS = 0.06978609f;
  test::SetT3DGrid(kLng, kLat, 31, 2000, RRS);
  const float XCt[2] = {70.6f, 71.2f};
  const float XCBE[4] = {69.5f, 72.5f, 69.6f, 72.6f};
  std::vector<float> B(kLng * kLat * 2), ref(B.size());
  MagneticSources src;
  src.CWILD[0] = dir.path() + "wso*.dat";
  src.CWILD[1] = dir.path() + "none*.dat";  // configured, but gives no data
  int s = 0;
  Output([&] {
    // XCBE is read as a 2 × 2 view with one begin/end pair per time: 69.5..72.5 for the first time
    // and 69.6..72.6 for the second.
    s = BField_RadialMaps(src, 2, XCt, View<const float, 2>(XCBE, {2, 2}), View<float, 3>(B.data(), {kLng, kLat, 2}));
    // The reference is built only for the second time, with that time's own range, and stored in
    // the second slice. The loop below therefore starts at kLng × kLat.
    BField_Get(src, 1, 1, XCt + 1, XCBE + 2, XCBE + 3, View<float, 3>(ref.data() + kLng * kLat, {kLng, kLat, 1}));
  });
  EXPECT_EQ(s, 1);
  for (std::size_t k = kLng * kLat; k < B.size(); ++k) {
    ASSERT_EQ(IsBad(B[k]), IsBad(ref[k]));
    if (!IsBad(B[k])) {
      ASSERT_FLOAT_EQ(B[k], ref[k] * RRS * RRS);
    }
  }
  // With the only useful source cleared, the result is 0 and every value comes back bad.
  src.CWILD[0].clear();
  Output([&] {
    s = BField_RadialMaps(src, 2, XCt, View<const float, 2>(XCBE, {2, 2}), View<float, 3>(B.data(), {kLng, kLat, 2}));
  });
  EXPECT_EQ(s, 0);
  EXPECT_TRUE(std::all_of(B.begin(), B.end(), [](float v) { return IsBad(v); }));
}

TEST(MapReadTimes, FitsAndTextSequencesGiveTheSameMaps) {
  TempDir textDir, fitsDir;
  WriteDipoleSequence(textDir, false, 2069, 2072);
  WriteDipoleSequence(fitsDir, true, 2069, 2072);
  // One text map and one FITS map are gzipped, so each sequence mixes plain and compressed files.
  // The globs "wso*" still pick up the .gz names.
  test::Gzip(textDir.path() + "wso2070.dat");
  test::Gzip(fitsDir.path() + "wso2071.fts");
  test::SetT3DGrid(kLng, kLat, 31, 2000, 0.06978609f);
  const float XCt[2] = {70.6f, 71.2f};
  std::vector<float> a(kLng * kLat * 2), b(a.size());
  float rss = 0;
  Output([&] {
    ASSERT_EQ(MapReadTimes(textDir.path() + "wso*", BList_WSO, BRead_WSO, 2000, 2, XCt, 69.5f, 72.5f,
                           kLng, kLat, View<float, 3>(a.data(), {kLng, kLat, 2}), rss), 1);
    ASSERT_EQ(MapReadTimes(fitsDir.path() + "wso*", BList_WSO, BRead_WSO, 2000, 2, XCt, 69.5f, 72.5f,
                           kLng, kLat, View<float, 3>(b.data(), {kLng, kLat, 2}), rss), 1);
  });
  for (std::size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(IsBad(a[k]), IsBad(b[k])) << k;
    if (!IsBad(a[k])) {
      // Fields near 1000 are written to 4 decimals in text, and the 30-row FITS maps carry float
      // values. The two sequences agree within 0.2.
      ASSERT_NEAR(a[k], b[k], 0.2) << k;  // text values carry 4 decimals
    }
  }
}

TEST(MapReadTimes, TooFewMapsGiveNoFieldAndABadArray) {
  TempDir dir;
  // A single map cannot be interpolated in time. B starts at 1.0 so the test can confirm that
  // every value is overwritten with bad.
  WriteDipoleSequence(dir, false, 2070, 2070);
  test::SetT3DGrid(kLng, kLat, 31, 2000, 0.06978609f);
  const float XCt[1] = {70.5f}, beg[1] = {69.5f}, end[1] = {72.5f};
  std::vector<float> B(kLng * kLat, 1.0f);
  int ok = 1;
  const std::string out = Output([&] {
    ok = T3D_Read_B(dir.path() + "wso*", BList_WSO, BRead_WSO, 1, XCt, beg, end,
                    View<float, 3>(B.data(), {kLng, kLat, 1}));
  });
  EXPECT_EQ(ok, 0);
  EXPECT_NE(Joined(out).find("only one file found; need at least two"), std::string::npos) << out;
  EXPECT_NE(Joined(out).find("%T3D_Read_B-W-B-field, no magnetic field data found"), std::string::npos);
  EXPECT_TRUE(std::all_of(B.begin(), B.end(), [](float v) { return IsBad(v); }));
}

TEST(MapReadTimes, FixedSpacesAreCheckedBeforeAnyMapIsRead) {
  TempDir dir;
  WriteDipoleSequence(dir, false, 2069, 2071);
  // nTimeMax + 1 times exceed the time scratch space. The second case's 73 × 56 grid exceeds the
  // temporary bin space instead.
  std::vector<float> XCt(nTimeMax + 1, 70.5f);
  std::vector<float> B(kLng * kLat * XCt.size());
  struct Case {
    int nTim, nLng, nLat;
    const char* message;
  };
  const Case cases[] = {{nTimeMax + 1, kLng, kLat, "scratch space. Increase nBinFileMax or nTimeMax"},
                        {1, 73, 56, "scratch space. Increase nBinTempMax"}};
  for (const Case& c : cases) {
    int status = -1;
    float rss = 0;
    const std::string out = Output([&] {
      MapReadTimes(dir.path() + "wso*", BList_WSO, BRead_WSO, 2000, c.nTim, XCt.data(), 69.5f, 72.5f, c.nLng,
                   c.nLat, View<float, 3>(B.data(), {c.nLng, c.nLat, c.nTim}), rss);
    }, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(Joined(out).find(std::string("%MapReadTimes-E-Not enough, ") + c.message), std::string::npos) << out;
    // No BListAll output shows that the size check ends the run before any file listing begins.
    EXPECT_EQ(Joined(out).find("BListAll"), std::string::npos) << out;
  }
}

TEST(T3DReadB, SourceSurfaceOtherThanTheTomographysEndsTheRun) {
  TempDir dir;
  WriteDipoleSequence(dir, false, 2069, 2071);
  // The grid's source surface is 0.1 AU while the WSO maps give 0.06978609 AU. This mismatch must
  // end the run with status 2.
  test::SetT3DGrid(kLng, kLat, 31, 2000, 0.1f);
  const float XCt[1] = {70.5f}, beg[1] = {69.5f}, end[1] = {72.5f};
  std::vector<float> B(kLng * kLat);
  int status = -1;
  const std::string out = Output([&] {
    T3D_Read_B(dir.path() + "wso*", BList_WSO, BRead_WSO, 1, XCt, beg, end,
               View<float, 3>(B.data(), {kLng, kLat, 1}));
  }, &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(Joined(out).find("Inconsistent, tomography and magnetic source surfaces"), std::string::npos);
}

TEST(MapReadSingle, CorotatingMapFromOverlappingMaps) {
  TempDir dir;
  const auto field = test::TiltedDipole(25, 200);
  // Every rotation holds the same field. The corotating map that time-independent mode asks for
  // should therefore reproduce the field wherever a grid column falls.
  for (int N = 2069; N <= 2072; ++N) test::WriteTextMap(dir.path() + "wso" + std::to_string(N) + ".dat", N, field);
  test::SetT3DGrid(kLng, kLat, 31, 2000, 0.06978609f, false);
  const float XCt[1] = {71.0f}, beg[1] = {69.5f}, end[1] = {72.5f};
  std::vector<float> B(kLng * kLat);
  int ok = 0;
  const std::string out = Output([&] {
    ok = T3D_Read_B(dir.path() + "wso*", BList_WSO, BRead_WSO, 1, XCt, beg, end,
                    View<float, 3>(B.data(), {kLng, kLat, 1}));
  });
  ASSERT_EQ(ok, 1) << out;
  View<float, 3> view(B.data(), {kLng, kLat, 1});
  // Rows 3..17 are latitudes −70..+70 at 10°. The 3 rotations between beg and end are spread over
  // 109 columns, so each step is 3/108 of a rotation.
  for (int j = 3; j <= 17; ++j)
    for (int i = 1; i <= kLng; ++i) {
      const double x = end[0] - (i - 1) * 3.0 / (kLng - 1);
      const double lng = std::fmod(360.0 * (std::ceil(x) - x), 360.0);
      ASSERT_NEAR(view(i, j, 1), 1000.0 * field(lng, -90.0 + 10.0 * (j - 1)), 5.0) << i << ' ' << j;
    }
}

}  // namespace
}  // namespace scintomo
