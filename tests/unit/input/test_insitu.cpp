// In-situ readers: layouts, pseudo-observation fields, traceback with the
// rounded speed, yearly files, bad lines and capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/insitu.hpp"
#include "input/insitu_phase.hpp"
#include "observations/observation_set.hpp"
#include "insitu_test_util.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {
namespace {

using input_test::DataPath;
using input_test::EarthXC;
using input_test::RunJDCar;

// Factor in the traceback: the shift from Earth's Carrington longitude is (RR - R) * kTravel /
// speed, with R the distance from SunNewcomb8; TracedXC recomputes it to check the readers.
constexpr double kTravel = 68.2134744988644;

using Reader = void (*)(std::string_view, int, const double*, float, float, float, float, int,
                        float, int, int&, const ObservationSet&);

// What one reader call left: its raw captured output, searched with find, and the samples it
// added, starting from 0 on each call.
struct ReadResult {
  std::string out;  // standard output, Say lines included
  int nAdd = 0;
};

// Runs one reader over a fixture template with the year base 2000 and the Carrington table,
// passing the window, the speed or density range, RR and the caller's count n; samples go to obs
// from index n+1.
ReadResult Read(Reader reader, const std::string& wild, float XCbeg, float XCend, float vmax, float vmin,
         float RR, int n, const ObservationSet& obs) {
  ReadResult r;
  RunJDCar();  // built before any capture: it reports its first and last entries
  testing::internal::CaptureStdout();
  reader(DataPath("insitu/") + wild, 2000, RunJDCar().data(), XCbeg, XCend, vmax, vmin, 0, RR, n,
         r.nAdd, obs);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// Traceback of a sample at (iYr, Doy) with speed nV from RR.
float TracedXC(int iYr, double Doy, float RR, double nV) {
  double Lng = 0, Lat = 0, R = 0;
  SunNewcomb8(0, iYr, Doy, Lng, Lat, R);
  return static_cast<float>(EarthXC(iYr, Doy) + (RR - R) * kTravel / nV);
}

// n is 100, so the two May samples go to indices 101 and 102, and slots 100 and 103 must stay
// zero.
TEST(InsituAce, MayWindowStoresFieldsAfterTheCallersCount) {
  ObservationStorage store(200);
  const ObservationSet obs = store.Set();
  const float RR = 0.1f;
  const float XCbeg = EarthXC(2003, 134.0), XCend = EarthXC(2003, 137.0);
  const ReadResult r = Read(ReadACE8_v, "acesw_????.hravg", XCbeg, XCend, 1500.0f, 100.0f, RR, 100, obs);

  // 09h (450.4) and 10h (450.5); 11h has speed 0 < Vmin, 12h rounds to 0 but
  // 0.3 < Vmin too, 13h is a fill value; the letter and the 30 February are
  // unreadable; July and December lie outside the window.
  ASSERT_EQ(r.nAdd, 2) << r.out;
  EXPECT_NE(r.out.find("In readace8_v. The in-situ analysis begins after Doy"), std::string::npos);
  EXPECT_NE(r.out.find("In readace8_v. The in-situ analysis ends before Doy"), std::string::npos);
  EXPECT_NE(r.out.find("/acesw_2003.hravg"), std::string::npos);
  EXPECT_EQ(r.out.find("acesw_2004.hravg"), std::string::npos) << "one year, one file";
  // The letter and the 30 February lines are the 2 skipped records.
  EXPECT_NE(r.out.find("%ReadACE8_v-W-Skipped, 2 unreadable records skipped in"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Number of ACE L0 in-situ velocity sources =           2"),
            std::string::npos)
      << r.out;

  // Index 101 is the first new one; 2003-05-15 is day 135.
  const double Doy9 = 135.0 + 9.0 / 24.0;
  // Source labels pack the station letter, the year's last digit, then month, day and hour in
  // two-character fields: 2003-05-15 09h gives "A 3 515 9", 10h gives "A 3 51510".
  EXPECT_EQ(obs.cSource(101), "A 3 515 9");
  EXPECT_EQ(obs.cSource(102), "A 3 51510");
  // The record repeats the label, the date with hour 9.00 and the speed rounded to 450; columns 49
  // to 53 of the second record hold 451.
  EXPECT_EQ(obs.cRecord(101).substr(0, 66),
            "A 3 515 9 3 515  9.00                              450     5.00000");
  EXPECT_EQ(obs.cRecord(102).substr(49, 5), "  451");
  EXPECT_EQ(obs.iYr(101), 2003);
  EXPECT_DOUBLE_EQ(obs.Doy(101), Doy9);
  double Lng = 0, Lat = 0, R = 0;
  SunNewcomb8(0, 2003, Doy9, Lng, Lat, R);
  // Distance and solar longitude come from SunNewcomb8 at the sample time and XCE is Earth's
  // Carrington longitude then; the sky-plane fields stay 0 for an in-situ sample.
  EXPECT_FLOAT_EQ(obs.Dist(101), static_cast<float>(R));
  EXPECT_FLOAT_EQ(obs.XLS(101), static_cast<float>(Lng));
  EXPECT_EQ(obs.XCE(101), EarthXC(2003, Doy9));
  EXPECT_EQ(obs.Elo(101), 0.0f);
  EXPECT_EQ(obs.XLL(101), 0.0f);
  EXPECT_EQ(obs.XDL(101), 0.0f);
  EXPECT_EQ(obs.Lat(101), 0.0f);
  EXPECT_FLOAT_EQ(obs.V(101), 450.4f);
  EXPECT_EQ(obs.G(101), 0.0f) << "a velocity reader leaves the g-level slot alone";

  // The traceback uses the rounded speed: 450.4 -> 450, 450.5 -> 451.
  EXPECT_FLOAT_EQ(obs.XC(101), TracedXC(2003, Doy9, RR, 450.0));
  EXPECT_FLOAT_EQ(obs.XC(102), TracedXC(2003, 135.0 + 10.0 / 24.0, RR, 451.0));
  // The unrounded 450.5 must give a different longitude, so a traceback without the rounding fails
  // here.
  EXPECT_NE(obs.XC(102), TracedXC(2003, 135.0 + 10.0 / 24.0, RR, 450.5));
  EXPECT_LT(obs.XC(101), obs.XCE(101)) << "the wind left the source surface before it reached Earth";
  EXPECT_EQ(obs.iYr(100), 0) << "index n itself is not touched";
  EXPECT_EQ(obs.iYr(103), 0);
}

TEST(InsituAce, DensitySamplesWithoutPositiveSpeedAreSkippedAndCounted) {
  ObservationStorage store(50);
  const ObservationSet obs = store.Set();
  // Here 200 and 0.1 bound the density, not the speed; RR and n are 0, so the samples go to
  // indices 1 and 2.
  const ReadResult r = Read(ReadACE8_d, "acesw_????.hravg", EarthXC(2003, 134.0), EarthXC(2003, 137.0),
                     200.0f, 0.1f, 0.0f, 0, obs);
  // Densities 5, 6, 7, 8, 9 are all in range; 11h (0.0), 12h (0.3) and 13h
  // (-9999.9) have no speed to trace back with.
  ASSERT_EQ(r.nAdd, 2) << r.out;
  // The three hours with speed 0.0, 0.3 and -9999.9 have densities in range but are dropped and
  // counted in one warning.
  EXPECT_NE(r.out.find("%ReadACE8_d-W-NoTrace, 3 samples with a velocity of 0 km/s or less"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Number of ACE L0 in-situ density sources =           2"),
            std::string::npos);
  EXPECT_FLOAT_EQ(obs.G(1), 5.0f);
  EXPECT_FLOAT_EQ(obs.G(2), 6.0f);
  EXPECT_EQ(obs.V(1), 0.0f) << "a density reader leaves the velocity slot alone";
  EXPECT_TRUE(std::isfinite(obs.XC(1)));
  // The 09h density is traced back with 450, its speed 450.4 rounded, from RR 0.
  EXPECT_FLOAT_EQ(obs.XC(1), TracedXC(2003, 135.0 + 9.0 / 24.0, 0.0f, 450.0));
}

TEST(InsituAce, NewYearWindowReadsBothYearlyFiles) {
  ObservationStorage store(50);
  const ObservationSet obs = store.Set();
  // Day 364 of 2003 to day 3 of 2004 spans two yearly files; 2003 has 365 days, so 31 December 23h
  // is Doy 365 + 23/24, and 1 January 01h of 2004 is Doy 1 + 1/24.
  const ReadResult r = Read(ReadACE8_v, "acesw_????.hravg", EarthXC(2003, 364.0), EarthXC(2004, 3.0),
                     1500.0f, 100.0f, 0.0f, 0, obs);
  ASSERT_EQ(r.nAdd, 2) << r.out;
  EXPECT_EQ(obs.cSource(1), "A 3123123");
  EXPECT_DOUBLE_EQ(obs.Doy(1), 365.0 + 23.0 / 24.0);
  EXPECT_EQ(obs.cSource(2), "A 4 1 1 1");
  EXPECT_EQ(obs.iYr(2), 2004);
  EXPECT_DOUBLE_EQ(obs.Doy(2), 1.0 + 1.0 / 24.0);
  EXPECT_LT(obs.XCE(1), obs.XCE(2));
}

TEST(InsituAce, MissingYearsAreTolerated) {
  ObservationStorage store(50);
  const ObservationSet obs = store.Set();
  // No 2005 file: the 2004 samples are kept and the count is still reported.
  ReadResult r = Read(ReadACE8_v, "acesw_????.hravg", EarthXC(2004, 364.0), EarthXC(2005, 20.0), 1500.0f,
               100.0f, 0.0f, 0, obs);
  EXPECT_EQ(r.nAdd, 1) << r.out;
  // The 2004 file's 31 December 22h sample is kept though no 2005 file follows.
  EXPECT_EQ(obs.cSource(1), "A 4123122");
  EXPECT_NE(r.out.find("in-situ velocity sources =           1"), std::string::npos);
  // No 2002 file: the 2003 file is still read.
  r = Read(ReadACE8_v, "acesw_????.hravg", EarthXC(2002, 360.0), EarthXC(2003, 2.0), 1500.0f,
           100.0f, 0.0f, 0, obs);
  // No 2003 sample falls before day 2, so nothing is added, but the printed path shows the file
  // was opened.
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find("/acesw_2003.hravg"), std::string::npos);
  // A template without the year reads nothing and says why.
  r = Read(ReadACE8_v, "acesw_2003.hravg", EarthXC(2003, 134.0), EarthXC(2003, 137.0), 1500.0f,
           100.0f, 0.0f, 0, obs);
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find("-W-INVTMPLTE,"), std::string::npos);
  // A window outside the Carrington table reads nothing.
  r = Read(ReadACE8_v, "acesw_????.hravg", 2500.0f, 2501.0f, 1500.0f, 100.0f, 0.0f, 0, obs);
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find("-W-InvXC,"), std::string::npos);
}

TEST(InsituAce, StopsAtTheCapacityOfTheArrays) {
  // Storage for 101 entries with n at 100 leaves one free slot: the first May sample fills index
  // 101 and the rest is reported with the arrays-full message.
  ObservationStorage store(101);
  const ObservationSet obs = store.Set();
  const ReadResult r = Read(ReadACE8_v, "acesw_????.hravg", EarthXC(2003, 134.0), EarthXC(2003, 137.0),
                     1500.0f, 100.0f, 0.0f, 100, obs);
  EXPECT_EQ(r.nAdd, 1);
  EXPECT_NE(r.out.find("%ReadACE8_v-I-NLmax, Data arrays full: not all data processed"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(obs.cSource(101), "A 3 515 9");
}

// One sample of 2003 day 32 (1 February) at 06h in each of the other layouts.
struct LayoutCase {
  const char* name;
  Reader reader;
  const char* wild;
  double Doy;
  float V, D;
  const char* source;
  const char* count;
};

TEST(InsituLayouts, EachLayoutReadsItsColumns) {
  const double mid = 32.0 + 6.5 / 24.0;  // 32.2708333
  // Hourly layouts time the sample at 06h, Doy 32.25; the real-time layout marks mid-hour, 6.5 h.
  // Every speed rounds to 513 for the traceback, 512.6 included.
  const LayoutCase cases[] = {
      {"ACE L2 v", ReadACE28_v, "ace2_????.dat", 32.25, 512.6f, 4.25f, "A 3 2 1 6",
       " Number of ACE L2 in-situ velocity sources =           1"},
      {"ACE L2 d", ReadACE28_d, "ace2_????.dat", 32.25, 512.6f, 4.25f, "A 3 2 1 6",
       " Number of ACE L2 in-situ density sources =           1"},
      {"Wind v", ReadWind8_v, "wind_????.dat", 32.25, 512.6f, 4.25f, "W 3 2 1 6",
       " Number of Wind in-situ velocity sources =           1"},
      {"Wind d", ReadWind8_d, "wind_????.dat", 32.25, 512.6f, 4.25f, "W 3 2 1 6",
       " Number of Wind in-situ density sources =           1"},
      {"CELIAS v", ReadCELIAS8_v, "celias_????.dat", 32.25, 512.6f, 4.25f, "C 3 2 1 6",
       " Number of CELIAS in-situ velocity sources =           1"},
      {"CELIAS d", ReadCELIAS8_d, "celias_????.dat", 32.25, 512.6f, 4.25f, "C 3 2 1 6",
       " Number of CELIAS in-situ density sources =           1"},
      {"CELIAS rt v", ReadCELIAS8R_v, "celias_rt.dat*", mid, 513.0f, 4.25f, "C 3 2 1 6",
       " Number of CELIAS in-situ realtime velocity sources =           1"},
      {"CELIAS rt d", ReadCELIAS8R_d, "celias_rt.dat*", mid, 513.0f, 4.25f, "C 3 2 1 6",
       " Number of CELIAS in-situ realtime density sources =           1"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ObservationStorage store(10);
    const ObservationSet obs = store.Set();
    // Density readers are the cases whose name ends in d; they get the range 0.1 to 100 instead of
    // 100 to 1500.
    const bool density = std::string(c.name).back() == 'd';
    const ReadResult r = Read(c.reader, c.wild, EarthXC(2003, 30.0), EarthXC(2003, 35.0),
                       density ? 100.0f : 1500.0f, density ? 0.1f : 100.0f, 0.0f, 0, obs);
    ASSERT_EQ(r.nAdd, 1) << r.out;
    EXPECT_NE(r.out.find(c.count), std::string::npos) << r.out;
    EXPECT_EQ(obs.cSource(1), c.source);
    EXPECT_NEAR(obs.Doy(1), c.Doy, 1e-12);
    EXPECT_EQ(obs.XCE(1), EarthXC(2003, c.Doy));
    // The traceback uses 513 in every case, from RR 0.
    EXPECT_FLOAT_EQ(obs.XC(1), TracedXC(2003, c.Doy, 0.0f, 513.0));
    if (density)
      EXPECT_FLOAT_EQ(obs.G(1), c.D);
    else
      EXPECT_FLOAT_EQ(obs.V(1), c.V);
  }
}

TEST(InsituLayouts, RealTimeFileEchoesItsHeaderAndMarksMidHour) {
  ObservationStorage store(10);
  const ObservationSet obs = store.Set();
  ReadResult r = Read(ReadCELIAS8R_v, "celias_rt.dat*", EarthXC(2003, 30.0), EarthXC(2003, 35.0),
               1500.0f, 100.0f, 0.0f, 0, obs);
  // Only the first header line of the real-time file is echoed, and its record stores the hour as
  // 6.50 in columns 15 to 20.
  EXPECT_NE(r.out.find(" CELIAS real-time pr\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("header line two"), std::string::npos);
  EXPECT_EQ(obs.cRecord(1).substr(15, 6), "  6.50");
  // A missing real-time file: no samples, no count line, nAdd as it was.
  r.nAdd = 7;
  RunJDCar();  // built before any capture: it reports its first and last entries
  testing::internal::CaptureStdout();
  ReadCELIAS8R_v(DataPath("insitu/") + "no_such_file*", 2000, RunJDCar().data(),
                 EarthXC(2003, 30.0), EarthXC(2003, 35.0), 1500.0f, 100.0f, 0, 0.0f, 0, r.nAdd,
                 obs);
  r.out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.nAdd, 7);
  EXPECT_EQ(r.out.find("Number of"), std::string::npos);
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

TEST(InsituPhase, SourcesAccumulateAfterTheIpsObservations) {
  ObservationStorage store(50);
  const ObservationSet obs = store.Set();
  // ACE and Wind velocities are on and every density source stays off; with n 10 the three samples
  // land at 11 to 13, ACE's first, and ReadInsituVelocities returns how many it added.
  InsituSources v;
  v.bACE = v.bWind = true;
  v.cACE = input_test::DataPath("insitu/acesw_????.hravg");
  v.cWind = input_test::DataPath("insitu/wind_????.dat");
  InsituSources d;
  input_test::RunJDCar();
  testing::internal::CaptureStdout();
  // Prints the two T/F lines checked below, velocity flags then density flags, followed by a blank
  // line.
  ShowInsituChoices(v, d);
  // A window from late January to late May holds the Wind sample of 1
  // February and the two ACE samples of 15 May.
  const int nIn = ReadInsituVelocities(v, false, 2000, input_test::RunJDCar().data(),
                                       input_test::EarthXC(2003, 30.0),
                                       input_test::EarthXC(2003, 137.0), 1500.0f, 100.0f, 0,
                                       0.0f, 10, obs);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS T F T F\n"
                     " Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS F F F F\n\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(nIn, 3) << out;
  EXPECT_EQ(obs.cSource(11), "A 3 515 9");
  EXPECT_EQ(obs.cSource(13), "W 3 2 1 6") << "Wind after ACE";
}

}  // namespace
}  // namespace scintomo
