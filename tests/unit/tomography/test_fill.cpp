#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid.hpp"
#include "tomography/time_smooth.hpp"

namespace scintomo {
namespace {

const float kBad = BadR4();

// ---- GridFill ------------------------------------------------------------

TEST(GridFill, OneValueAtAPoleFillsTheWholeMap) {
  const int nLng = 6, nLat = 4;
  Grid<float, 3> map({nLng, nLat, 1}, kBad);
  Grid<unsigned char, 4> flags({nLng, nLat, 3, 3});
  map(3, nLat, 1) = 7.5f;
  float amin = 0, amax = 0;
  GridFill(0, nLng, nLat, map, flags, amin, amax);
  for (float v : map.flat()) ASSERT_FLOAT_EQ(v, 7.5f);
  EXPECT_FLOAT_EQ(amin, 7.5f);
  EXPECT_FLOAT_EQ(amax, 7.5f);
}

TEST(GridFill, HolesTakeTheMeanOfTheirValidNeighboursAndAreMarked) {
  // 3 x 3 map with the centre and one corner empty: the centre sees seven
  // valid neighbours and is filled first, the corner then sees three.
  Grid<float, 3> map({3, 3, 2}, 0.0f);
  Grid<unsigned char, 4> flags({3, 3, 3, 3});
  const float values[9] = {kBad, 2, 3, 4, kBad, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) map.data()[i] = values[i];
  float amin = 0, amax = 0;
  testing::internal::CaptureStdout();
  GridFill(110, 3, 3, map, flags, amin, amax);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%GridFill-I-filled, 2/2 invalid function values\n");
  const float centre = (2 + 3 + 4 + 6 + 7 + 8 + 9) / 7.0f;
  EXPECT_FLOAT_EQ(map(2, 2, 1), centre);
  EXPECT_FLOAT_EQ(map(1, 1, 1), (2 + 4 + centre) / 3.0f);
  EXPECT_EQ(map(2, 2, 2), 1.0f);   // filled in pass 1
  EXPECT_EQ(map(1, 1, 2), 2.0f);   // filled in pass 2
  EXPECT_EQ(map(3, 3, 2), -1.0f);  // valid from the start
  EXPECT_FLOAT_EQ(amin, 2.0f);
  EXPECT_FLOAT_EQ(amax, 9.0f);

  // A minimum count: one pass over the holes with at least that many neighbours.
  for (int i = 0; i < 9; ++i) map.data()[i] = values[i];
  GridFill(5, 3, 3, map, flags, amin, amax);
  EXPECT_FLOAT_EQ(map(2, 2, 1), centre);
  EXPECT_TRUE(IsBad(map(1, 1, 1)));
}

// The fill rule spelled out plainly: every pass looks at the whole map,
// takes the holes with the most valid neighbours (or, with a minimum count,
// those with at least that many, in one pass) and gives each the mean of the
// neighbours valid at the start of the pass, summed row by row.
void FillByWholeMapPasses(int minCount, int nLng, int nLat, std::vector<float>& map, std::vector<float>& pass) {
  const auto valid = [&](int l, int j) {
    return l >= 1 && l <= nLng && j >= 1 && j <= nLat && !IsBad(map[(l - 1) + (j - 1) * nLng]);
  };
  for (int p = 1;; ++p) {
    std::vector<int> count(map.size(), 0);
    int most = 0;
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        if (valid(l, j)) continue;
        int& c = count[(l - 1) + (j - 1) * nLng];
        for (int dj = -1; dj <= 1; ++dj)
          for (int dl = -1; dl <= 1; ++dl) c += (dl != 0 || dj != 0) && valid(l + dl, j + dj);
        most = std::max(most, c);
      }
    if (most == 0) return;
    std::vector<float> next = map;
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        const int i = (l - 1) + (j - 1) * nLng;
        const int c = count[i];
        if (valid(l, j) || c == 0 || (minCount == 0 ? c != most : c < minCount)) continue;
        float sum = 0.0f;
        for (int dj = -1; dj <= 1; ++dj)
          for (int dl = -1; dl <= 1; ++dl)
            if ((dl != 0 || dj != 0) && valid(l + dl, j + dj)) sum += map[(l + dl - 1) + (j + dj - 1) * nLng];
        next[i] = sum / static_cast<float>(c);
        pass[i] = static_cast<float>(p);
      }
    map = next;
    if (minCount != 0) return;
  }
}

TEST(GridFill, RandomHolesAreFilledPassByPassAsTheRuleSays) {
  // Maps of 20 to 90 per cent holes, in scattered points and in blocks, with
  // and without a minimum count: the values and the pass of every fill are
  // those of the rule applied to the whole map each pass.
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const int mode : {10, 13}) {
    for (const float share : {0.2f, 0.5f, 0.9f}) {
      for (const bool blocks : {false, true}) {
        const int nLng = 37, nLat = 19;
        Grid<float, 3> map({nLng, nLat, 2});
        Grid<unsigned char, 4> flags({nLng, nLat, 3, 3});
        std::vector<float> expected(static_cast<std::size_t>(nLng) * nLat), pass(expected.size(), 0.0f);
        for (int j = 1; j <= nLat; ++j)
          for (int l = 1; l <= nLng; ++l) {
            const bool hole = blocks ? u(gen) < share && (l / 5 + j / 4) % 2 == 0 : u(gen) < share;
            const float v = hole ? kBad : 300.0f + 400.0f * u(gen);
            map(l, j, 1) = v;
            expected[(l - 1) + (j - 1) * nLng] = v;
          }
        float amin = 0, amax = 0;
        GridFill(mode, nLng, nLat, map, flags, amin, amax);
        FillByWholeMapPasses(mode % 10, nLng, nLat, expected, pass);
        for (int j = 1; j <= nLat; ++j)
          for (int l = 1; l <= nLng; ++l) {
            const std::size_t i = static_cast<std::size_t>((l - 1) + (j - 1) * nLng);
            const float want = expected[i];
            ASSERT_TRUE(IsBad(want) ? IsBad(map(l, j, 1)) : map(l, j, 1) == want)
                << "mode " << mode << ", share " << share << (blocks ? ", blocks" : "") << ", point (" << l << ", " << j
                << ")";
            if (pass[i] > 0.0f) {
              ASSERT_EQ(map(l, j, 2), pass[i]) << "pass of point (" << l << ", " << j << ")";
            }
          }
      }
    }
  }
}

TEST(GridFill, EmptyMapEndsTheRun) {
  Grid<float, 3> map({4, 4, 1}, kBad);
  Grid<unsigned char, 4> flags({4, 4, 3, 3});
  float amin = 0, amax = 0;
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    GridFill(0, 4, 4, map, flags, amin, amax);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%GridFill-E-Empty, grid; no valid function values\n");
  EXPECT_EQ(status, 2);
}

// ---- FillMapL --------------------------------------------------------------

TEST(FillMapL, HoleTakesTheMeanOfTheOtherRotations) {
  // 3 rotations of 12 steps: longitude 17 has counterparts at 5 and 29.
  const int nLng = 36, nLat = 3;
  Grid<float, 2> map({nLng, nLat}, kBad);
  map(5, 2) = 300.0f;
  map(29, 2) = 500.0f;
  FillMapL(0, 10.0f, 13.0f, nLng, nLat, 12.0f, map);
  EXPECT_FLOAT_EQ(map(17, 2), 400.0f);
  EXPECT_FLOAT_EQ(map(5, 2), 300.0f);  // valid points are left alone
  EXPECT_TRUE(IsBad(map(1, 2)));       // no counterpart holds a value

  // Mode 1 smooths valid values: t -> (t + sum w v)/(1 + sum w).
  Grid<float, 2> smooth({nLng, nLat}, kBad);
  smooth(5, 1) = 300.0f;
  smooth(17, 1) = 600.0f;
  FillMapL(1, 10.0f, 13.0f, nLng, nLat, 12.0f, smooth);
  // Longitude 5 is visited first and sees 600 one rotation away.
  const float w = std::exp(-1.0f);
  const float first = (300.0f + w * 600.0f) / (1.0f + w);
  EXPECT_FLOAT_EQ(smooth(5, 1), first);
  // Longitude 17 then sees the changed value.
  EXPECT_FLOAT_EQ(smooth(17, 1), (600.0f + w * first) / (1.0f + w));
  // The hole at 29 sees the changed value at 17 (one rotation) and 5 (two).
  EXPECT_FLOAT_EQ(smooth(29, 1), (w * smooth(17, 1) + std::exp(-4.0f) * first) /
                                     (w + std::exp(-4.0f)));
}

TEST(FillMapL, EqualWeightsAndPoleRows) {
  const int nLng = 36, nLat = 3;
  Grid<float, 2> map({nLng, nLat}, kBad);
  map(5, 2) = 300.0f;
  map(17, 2) = 600.0f;
  FillMapL(2, 10.0f, 13.0f, nLng, nLat, 12.0f, map);
  EXPECT_FLOAT_EQ(map(5, 2), 450.0f);
  EXPECT_FLOAT_EQ(map(17, 2), (600.0f + 450.0f) / 2.0f);
  EXPECT_TRUE(IsBad(map(29, 2)));

  Grid<float, 2> poles({nLng, nLat}, kBad);
  poles(1, 1) = 2.0f;
  poles(2, 1) = 4.0f;
  poles(7, 3) = 10.0f;
  poles(9, 2) = 1.0f;
  Grid<float, 2> p3 = poles, p4 = poles, p5 = poles;
  FillMapL(3, 10.0f, 13.0f, nLng, nLat, 36.0f, p3);
  FillMapL(4, 10.0f, 13.0f, nLng, nLat, 36.0f, p4);
  FillMapL(5, 10.0f, 13.0f, nLng, nLat, 36.0f, p5);
  for (int l = 1; l <= nLng; ++l) {
    ASSERT_FLOAT_EQ(p3(l, 1), 3.0f);
    ASSERT_FLOAT_EQ(p3(l, 3), 10.0f);
    ASSERT_EQ(p3(l, 2), poles(l, 2));
    ASSERT_EQ(p4(l, 1), l <= 2 ? 3.0f : kBad);
    ASSERT_EQ(p5(l, 3), l == 9 ? 10.0f : poles(l, 3));  // row nLat/2 + 1 = 2 valid at 9 only
  }
}

// ---- FillMaptn and FillWholeT ------------------------------------------------

struct Series {
  int nLng = 12, nLat = 3, nT = 4;
  Grid<float, 2> XCBE{{2, 4}};
  Grid<float, 3> map{{12, 3, 4}, kBad};
  Series() {
    for (int n = 1; n <= nT; ++n) {
      XCBE(1, n) = 100.0f;
      XCBE(2, n) = 101.0f;  // one rotation: no counterparts in other rotations
    }
  }
};

TEST(FillMaptn, HolesTakeTheTimeWeightedMeanOfTheOtherMaps) {
  Series s;
  for (int j = 1; j <= s.nLat; ++j)
    for (int l = 1; l <= s.nLng; ++l) {
      s.map(l, j, 1) = 100.0f;
      s.map(l, j, 3) = 200.0f;
      s.map(l, j, 4) = 400.0f;
    }
  s.map(4, 2, 3) = kBad;
  FillMaptn(3, s.XCBE, s.nLng, s.nLat, s.nT, 1.0f, s.map);
  const float w1 = std::exp(-1.0f), w2 = std::exp(-4.0f);
  EXPECT_FLOAT_EQ(s.map(4, 2, 3), (w2 * 100.0f + w1 * 400.0f) / (w1 + w2));
  for (int l = 1; l <= s.nLng; ++l) ASSERT_TRUE(IsBad(s.map(l, 2, 2)));  // only map 3 chosen
}

// FillMaptn at its plainest: map by map, point by point; before a bad point
// is looked at, any change since the last pass gets the rotations' pass over
// the whole map, and a point still bad takes the time-weighted mean of the
// same Carrington variable in the other maps.
void FillMaptnSweepingWholeMaps(int Time, View<const float, 2> XCBE, int nLng, int nLat, int nT, float Const,
                                View<float, 3> Map) {
  const float span = XCBE(2, 1) - XCBE(1, 1);
  const float g = span != 0.0f ? static_cast<float>(nLng) / span : 0.0f;
  const int nFirst = Time >= 1 && Time <= nT ? Time : 1;
  const int nLast = Time >= 1 && Time <= nT ? Time : nT;
  for (int n = nFirst; n <= nLast; ++n) {
    View<float, 2> map(Map.at(1, 1, n), {nLng, nLat});
    bool changed = true;
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(map(l, j))) continue;
        if (changed) {
          FillMapL(0, XCBE(1, n), XCBE(2, n), nLng, nLat, g, map);
          changed = false;
          if (!IsBad(map(l, j))) continue;
        }
        const float xc = LngXC(l, XCBE, n, nLng);
        float sumW = 0.0f, sumWV = 0.0f;
        for (int m = 1; m <= nT; ++m) {
          const float x = static_cast<float>(m - n) / Const;
          const float w = Const > 0.0f && x * x <= 50.0f ? std::exp(-(x * x)) : 0.0f;
          if (m == n || w == 0.0f) continue;
          const float v = FLINT1(nLng, Map.at(1, j, m), 1, LngIndex(xc, XCBE, m, nLng), 2.0e-5f);
          if (IsBad(v)) continue;
          sumW += w;
          sumWV += w * v;
        }
        if (sumW > 0.0f) {
          map(l, j) = sumWV / sumW;
          changed = true;
        }
      }
  }
}

TEST(FillMaptn, SameBitsAsSweepingTheWholeMapAfterEveryFill) {
  struct Case {
    const char* what;
    int nLng, nLat, nT;
    float rotations;  // map span in Carrington rotations
    float Const, holes;
    int Time;
  };
  const Case cases[] = {
      {"the run's shape: 3 rotations of 36 steps, mostly holes", 109, 7, 9, 3.0f, 2.0f, 0.9f, 0},
      {"2 rotations of 5 steps and one step left over", 11, 5, 6, 2.05f, 1.5f, 0.7f, 0},
      {"one rotation: no counterparts in longitude", 37, 4, 5, 1.0f, 1.0f, 0.5f, 4},
      {"8 rotations, the far ones without weight", 96, 3, 4, 8.0f, 3.0f, 0.95f, 0},
      {"no time weights", 36, 3, 4, 3.0f, 0.0f, 0.8f, 0},
      {"one map chosen, every other map mostly empty", 72, 6, 5, 3.0f, 0.7f, 0.98f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid<float, 2> XCBE({2, c.nT});
    for (int n = 1; n <= c.nT; ++n) {
      XCBE(1, n) = 2070.0f + 0.13f * static_cast<float>(n);
      XCBE(2, n) = XCBE(1, n) + c.rotations;
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Grid<float, 3> map({c.nLng, c.nLat, c.nT});
    for (float& v : map.flat()) v = u(rng) < c.holes ? kBad : 300.0f + 500.0f * u(rng);
    Grid<float, 3> expected = map;
    FillMaptn(c.Time, XCBE, c.nLng, c.nLat, c.nT, c.Const, map);
    FillMaptnSweepingWholeMaps(c.Time, XCBE, c.nLng, c.nLat, c.nT, c.Const, expected);
    int filled = 0;
    for (std::size_t i = 0; i < map.flat().size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(map.flat()[i]), std::bit_cast<std::uint32_t>(expected.flat()[i]))
          << "value " << i;
      filled += !IsBad(map.flat()[i]);
    }
    EXPECT_GT(filled, 0);
  }
}

TEST(FillWholeT, EmptyMapsAreReportedAndRefilled) {
  Series s;
  for (int j = 1; j <= s.nLat; ++j)
    for (int l = 1; l <= s.nLng; ++l) s.map(l, j, 3) = 250.0f;
  testing::internal::CaptureStdout();
  FillWholeT(1, 0, 5, s.XCBE, s.nLng, s.nLat, s.nT, 2.0f, s.map);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " All bad values in VMAP nT =           2\n"
            " All bad values in VMAP nT =           1\n"
            " All bad values in VMAP nT =           4\n");
  for (float v : s.map.flat()) ASSERT_FLOAT_EQ(v, 250.0f);

  Series quiet;
  quiet.map(1, 1, 1) = 5.0f;
  testing::internal::CaptureStdout();
  FillWholeT(0, 2, 5, quiet.XCBE, quiet.nLng, quiet.nLat, quiet.nT, 2.0f, quiet.map);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a middle iteration is silent
  EXPECT_FLOAT_EQ(quiet.map(1, 1, 4), 5.0f);
}

// ---- TimeSmooth --------------------------------------------------------------

TEST(TimeSmooth, ModeTwoFillsAGapWithTheMeanOfItsNeighbours) {
  Grid<float, 3> map({1, 1, 3}), scratch({1, 1, 3});
  map(1, 1, 1) = 300.0f;
  map(1, 1, 2) = kBad;
  map(1, 1, 3) = 500.0f;
  TimeSmooth(1, 1, 3, map, 2, 3.0f, 0.0f, scratch);
  EXPECT_FLOAT_EQ(map(1, 1, 2), 400.0f);
  EXPECT_EQ(map(1, 1, 1), 300.0f);
  EXPECT_EQ(map(1, 1, 3), 500.0f);
}

TEST(TimeSmooth, ModesAndCutOff) {
  const float series[5] = {100.0f, kBad, 300.0f, 400.0f, 1000.0f};
  auto run = [&](int mode, float width, float cut) {
    Grid<float, 3> map({1, 1, 5}), scratch({1, 1, 5});
    for (int n = 0; n < 5; ++n) map.data()[n] = series[n];
    TimeSmooth(1, 1, 5, map, mode, width, cut, scratch);
    return map;
  };
  const Grid<float, 3> m0 = run(0, 1.0f, 0.0f);
  EXPECT_TRUE(IsBad(m0(1, 1, 2)));
  const float e1 = std::exp(-1.0f), e4 = std::exp(-4.0f);
  // Point 3 sees 400 (d = 1), 100 and 1000 (d = 2); 2 is a hole.
  EXPECT_FLOAT_EQ(m0(1, 1, 3), (300.0f + e1 * 400.0f + e4 * 100.0f + e4 * 1000.0f) / (1 + e1 + 2 * e4));
  const Grid<float, 3> m1 = run(1, 1.0f, 0.0f);
  EXPECT_FALSE(IsBad(m1(1, 1, 2)));
  EXPECT_EQ(m1(1, 1, 3), m0(1, 1, 3));
  // A cut-off of 1 keeps only neighbours with (d/W)^2 <= 1.
  const Grid<float, 3> cut = run(0, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(cut(1, 1, 3), (300.0f + e1 * 400.0f) / (1 + e1));
}

TEST(TimeSmooth, ResultDoesNotDependOnTheThreadCount) {
  const int nLng = 23, nLat = 5, nT = 17;
  Grid<float, 3> input({nLng, nLat, nT});
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (float& v : input.flat()) v = u(gen) < 0.3f ? kBad : 200.0f + 600.0f * u(gen);
  Grid<float, 3> one = input, two = input, scratch({nLng, nLat, nT});
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  TimeSmooth(nLng, nLat, nT, one, 1, 2.5f, 0.0f, scratch);
  omp_set_num_threads(2);
  TimeSmooth(nLng, nLat, nT, two, 1, 2.5f, 0.0f, scratch);
  omp_set_num_threads(saved);
  for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one.data()[i], two.data()[i]);
}

}  // namespace
}  // namespace scintomo
