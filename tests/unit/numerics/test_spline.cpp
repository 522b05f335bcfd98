#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

using V = std::vector<float>;
const float B = BadR4();

// Runs call and returns what it printed and the exit status it ended the run
// with (-1 when the run goes on).
std::pair<std::string, int> Capture(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    call();
  } catch (const RunEnd& end) {
    status = end.status();
  }
  return {testing::internal::GetCapturedStdout(), status};
}

float Cubic(float x) { return x * x * x - 2.0f * x + 1.0f; }

TEST(NrSpline, ReproducesCubicWithExactEndSlopesAndLinesWhenNatural) {
  const V x{-1.0f, -0.3f, 0.4f, 1.0f, 1.7f, 2.5f};
  V y(x.size()), y2(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = Cubic(x[i]);
  nrSpline(6, x.data(), y.data(), 3.0f * 1.0f - 2.0f, 3.0f * 6.25f - 2.0f, y2.data());
  for (float t : {-0.9f, 0.0f, 0.9f, 2.2f}) {
    float v;
    nrSplInt(6, x.data(), y.data(), y2.data(), t, v);
    EXPECT_NEAR(v, Cubic(t), 2e-5f) << t;
  }
  EXPECT_NEAR(y2[0], 6.0f * -1.0f, 1e-4f);  // y'' = 6x at the ends

  // Natural ends: zero curvature there; a straight line is reproduced, and
  // so it is from a descending table.
  const V xd{5.0f, 4.0f, 2.5f, 1.0f};
  V yd(4), y2d(4);
  for (std::size_t i = 0; i < 4; ++i) yd[i] = 3.0f - 2.0f * xd[i];
  nrSpline(4, xd.data(), yd.data(), 1.0e30f, 1.0e30f, y2d.data());
  for (float c : y2d) EXPECT_NEAR(c, 0.0f, 1e-5f);
  float v;
  nrSplInt(4, xd.data(), yd.data(), y2d.data(), 3.3f, v);
  EXPECT_NEAR(v, 3.0f - 6.6f, 1e-5f);
}

TEST(NrSpline, NaturalSplineMatchesHandSolution) {
  // Three equally spaced points (0,0), (1,1), (2,0): the middle second
  // derivative solves 4 M = 6 (-1 - 1), so M = -3, and y(0.5) = 0.5 + 3/16.
  const V x{0, 1, 2}, y{0, 1, 0};
  V y2(3);
  nrSpline(3, x.data(), y.data(), 1.0e30f, 1.0e30f, y2.data());
  EXPECT_FLOAT_EQ(y2[1], -3.0f);
  float v;
  nrSplInt(3, x.data(), y.data(), y2.data(), 0.5f, v);
  EXPECT_FLOAT_EQ(v, 0.6875f);
}

TEST(NrSpline, LimitsAndDegenerateTables) {
  V big(1001, 1.0f), y2(1001);
  auto [out, status] = Capture([&] { nrSpline(1001, big.data(), big.data(), 0, 0, y2.data()); });
  EXPECT_EQ(out, "%nrSpline-E-Stop, Too small parameter NMAX\n");
  EXPECT_EQ(status, 2);

  const V x{0, 1, 1}, y{0, 1, 2}, c(3, 0.0f);
  float v = 0;
  std::tie(out, status) = Capture([&] { nrSplInt(3, x.data(), y.data(), c.data(), 1.5f, v); });
  EXPECT_EQ(out, "%nrSplInt-E-Stop, Identical elements in array XA\n");
  EXPECT_EQ(status, 2);
}

TEST(NrPolInt, ExactForPolynomialsWithErrorEstimate) {
  const V x{0.0f, 1.0f, 3.0f, 4.0f};
  V y(4);
  for (std::size_t i = 0; i < 4; ++i) y[i] = Cubic(x[i]);
  float v, dy;
  nrPolInt(4, x.data(), y.data(), 2.0f, v, dy);
  EXPECT_NEAR(v, Cubic(2.0f), 1e-5f);
  // The error estimate is the change from the quadratic through the three nearest points.
  EXPECT_GT(std::abs(dy), 0.1f);
  nrPolInt(1, x.data(), y.data(), 2.0f, v, dy);
  EXPECT_EQ(v, y[0]);
  EXPECT_EQ(dy, 0.0f);

  V many(101, 0.0f);
  auto [out, status] = Capture([&] { nrPolInt(101, many.data(), many.data(), 0.5f, v, dy); });
  EXPECT_EQ(out, "%nrPolInt-E-Stop, maximum dimension XA,YA is NMAX=100\n");
  const V same{1, 2, 1};
  std::tie(out, status) = Capture([&] { nrPolInt(3, same.data(), y.data(), 0.5f, v, dy); });
  EXPECT_EQ(out, "%nrPolInt-E-Stop, identical input XA values\n");
  EXPECT_EQ(status, 2);
}

TEST(NrRatInt, RationalFunctionsAndPoles) {
  // (1 + 2x)/(3 + x) is of degrees (1, 1): three points determine it.
  auto f = [](float t) { return (1.0f + 2.0f * t) / (3.0f + t); };
  const V x{0.0f, 1.0f, 2.5f, 4.0f};
  V y(4);
  for (std::size_t i = 0; i < 4; ++i) y[i] = f(x[i]);
  float v, dy;
  nrRatInt(3, x.data(), y.data(), 1.7f, v, dy);
  EXPECT_NEAR(v, f(1.7f), 1e-5f);
  nrRatInt(4, x.data(), y.data(), 3.1f, v, dy);
  EXPECT_NEAR(v, f(3.1f), 1e-5f);
  nrRatInt(4, x.data(), y.data(), 2.5f, v, dy);  // on a node
  EXPECT_EQ(v, y[2]);
  // A constant table (all differences vanish) stays constant.
  const V c(4, 7.0f);
  nrRatInt(4, x.data(), c.data(), 1.3f, v, dy);
  EXPECT_EQ(v, 7.0f);
  // 1/(x - 2) through points symmetric about its pole.
  const V xp{1.0f, 3.0f}, yp{-1.0f, 1.0f};
  auto [out, status] = Capture([&] { nrRatInt(2, xp.data(), yp.data(), 2.0f, v, dy); });
  EXPECT_EQ(out, "%nrRatInt-W-Pole, function has pole at 2\n");
  EXPECT_EQ(status, -1);
  EXPECT_EQ(v, B);
  V many(101, 0.0f);
  std::tie(out, status) = Capture([&] { nrRatInt(101, many.data(), many.data(), 0.5f, v, dy); });
  EXPECT_EQ(out, "%nrRatInt-E-Stop, Dimension XA must be less/equal NMAX\n");
}

TEST(NrHunt, FindsTheIntervalFromAnyGuess) {
  const V up{1, 2, 4, 8, 16, 32, 64};
  const V down{64, 32, 16, 8, 4, 2, 1};
  struct Case { float x; int up, down; };
  const Case cases[] = {
      {0.5f, 0, 7}, {1.0f, 1, 6}, {3.0f, 2, 5}, {4.0f, 3, 5}, {40.0f, 6, 1}, {64.0f, 6, 1}, {100.0f, 7, 0},
  };
  for (const auto& c : cases) {
    for (int guess : {-3, 0, 1, 3, 6, 7, 9}) {
      int j = guess;
      nrHunt(7, up.data(), c.x, j);
      EXPECT_EQ(j, c.up) << "x " << c.x << " guess " << guess;
      j = guess;
      nrHunt(7, down.data(), c.x, j);
      EXPECT_EQ(j, c.down) << "descending x " << c.x << " guess " << guess;
    }
  }
}

TEST(NrInterpol, AllModesFollowASmoothFunction) {
  const int n = 30;
  V xa(n), ya(n), scratch(n);
  for (int i = 0; i < n; ++i) {
    xa[static_cast<std::size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / (n - 1);
    ya[static_cast<std::size_t>(i)] = std::sin(1.3f * xa[static_cast<std::size_t>(i)]);
  }
  const V x{-1.0f, -0.77f, -0.01f, 0.5f, 0.93f, 1.0f};
  const float tolerance[8] = {0, 2e-3f, 1e-4f, 1e-5f, 1e-4f, 1e-3f, 1e-4f, 1e-4f};
  for (int mode = 1; mode <= 7; ++mode) {
    V y(x.size());
    nrInterpol(n, xa.data(), ya.data(), 6, x.data(), y.data(), scratch.data(), mode);
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_NEAR(y[i], std::sin(1.3f * x[i]), tolerance[mode]) << "mode " << mode << " x " << x[i];
  }
  // Unordered input with a negative mode is sorted first, carrying the values along.
  V xs{3, 1, 2, 0}, ys{9, 1, 4, 0};
  V y(2);
  const V at{1.5f, 2.5f};
  nrInterpol(4, xs.data(), ys.data(), 2, at.data(), y.data(), scratch.data(), -3);
  EXPECT_EQ(xs, (V{0, 1, 2, 3}));
  EXPECT_EQ(ys, (V{0, 1, 4, 9}));
  EXPECT_NEAR(y[0], 2.25f, 1e-5f);
  EXPECT_NEAR(y[1], 6.25f, 1e-5f);
  auto [out, status] = Capture([&] { nrInterpol(4, xs.data(), ys.data(), 2, at.data(), y.data(), scratch.data(), 9); });
  EXPECT_EQ(status, 2);
}

TEST(Sorting, HeapsortCarriesPartnerAndIndexTableIsStable) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> pick(0, 20);
  V a(57), b(57);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<float>(pick(gen));
    b[i] = 100.0f * a[i] + static_cast<float>(i % 3);  // partner knows its key
  }
  Sort2R4(1, 57, a.data(), b.data());
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::floor(b[i] / 100.0f), a[i]);
  auto [out, status] = Capture([&] { Sort2R4(5, 4, a.data(), b.data()); });
  EXPECT_EQ(out, "%Sort2R4-E-Stop, Sort2R4: error in array dimensions\n");
  EXPECT_EQ(status, 2);

  const V c{3, 1, 3, 0, 1};
  std::array<int, 5> idx{};
  IndexR4(5, c.data(), idx.data());
  EXPECT_EQ(idx, (std::array<int, 5>{4, 2, 5, 1, 3}));
}

TEST(ArrR4Interpolate, FractionalIndexInsideTheTableOnly) {
  const V t{10, 20, 40, 80};
  struct Case { float x, index; };
  const Case cases[] = {{10, 1}, {15, 1.5f}, {20, 2}, {30, 2.5f}, {79, 3.975f}, {80, 4},
                        {9.99f, B}, {80.01f, B}, {-1e30f, B}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ArrR4Interpolate(4, t.data(), c.x), c.index) << c.x;
  EXPECT_EQ(ArrR4Interpolate(4, t.data(), std::nanf("")), B);
  EXPECT_EQ(ArrR4Interpolate(1, t.data(), 10.0f), 1.0f);
  EXPECT_EQ(ArrR4Interpolate(0, t.data(), 10.0f), B);
}

// A 5 x 3 array: line 1 a straight line with one hole, line 2 with a single
// valid value, line 3 complete.
struct SplineLines : testing::Test {
  V xin{0, 1, 2, 3, 4};
  V in{1, 3, B, 7, 9,   //
       B, B, 4, B, B,   //
       0, 1, 4, 9, 16};
  V xout{0.5f, 2.0f, 3.25f};
};

TEST_F(SplineLines, SplineXThroughValidValuesOnly) {
  V out(9);
  SplineX(0, 5, xin.data(), 3, xout.data(), 3, in.data(), out.data());
  EXPECT_NEAR(out[0], 2.0f, 1e-5f);  // the line through the valid points
  EXPECT_NEAR(out[1], 5.0f, 1e-5f);  // across the hole
  EXPECT_NEAR(out[2], 7.5f, 1e-5f);
  EXPECT_EQ(out[3], B);              // fewer than two valid values
  EXPECT_EQ(out[5], B);
  EXPECT_FLOAT_EQ(out[7], 4.0f);     // a node value is kept
  // Mode 1: the output point nearest the hole is bad.
  SplineX(1, 5, xin.data(), 3, xout.data(), 3, in.data(), out.data());
  EXPECT_NEAR(out[0], 2.0f, 1e-5f);
  EXPECT_EQ(out[1], B);
  EXPECT_NEAR(out[2], 7.5f, 1e-5f);
}

TEST_F(SplineLines, SplineYEqualsSplineXOnTheTransposedArray) {
  V t(15), outx(9), outy(9);
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 5; ++k) t[static_cast<std::size_t>(l + 3 * k)] = in[static_cast<std::size_t>(k + 5 * l)];
  SplineX(1, 5, xin.data(), 3, xout.data(), 3, in.data(), outx.data());
  SplineY(1, 5, xin.data(), 3, xout.data(), 3, t.data(), outy.data());
  for (int l = 0; l < 3; ++l)
    for (int o = 0; o < 3; ++o)
      EXPECT_EQ(outy[static_cast<std::size_t>(l + 3 * o)], outx[static_cast<std::size_t>(o + 3 * l)]);
}

TEST(SplineGrid, PeriodicLongitudeAndReversedAxes) {
  // A map column of cos(longitude) on 0..360 in 10-degree steps, read on a
  // descending axis that runs past 360: the periodic mode wraps it back.
  const int n = 37;
  V in(n);
  for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = std::cos(static_cast<float>(i) * 10.0f * 0.017453292f);
  V out(5);
  SplineGridX(2, 0.0f, 360.0f, 400.0f, 380.0f, n, 1, in.data(), 5, out.data());
  for (int o = 0; o < 5; ++o) {
    const float lng = 400.0f - 5.0f * static_cast<float>(o);
    // (natural ends: the error grows towards the end of the axis at 0 degrees)
    EXPECT_NEAR(out[static_cast<std::size_t>(o)], std::cos(lng * 0.017453292f), 1e-3f) << lng;
  }
  // Without wrapping the same axis is an extrapolation far off the table.
  SplineGridX(0, 0.0f, 360.0f, 400.0f, 380.0f, n, 1, in.data(), 5, out.data());
  EXPECT_GT(std::abs(out[0] - std::cos(400.0f * 0.017453292f)), 0.01f);
  // Along the second index on a reversed input axis.
  V lat{1, 2, 3};  // one line, three rows, axis 90 .. -90
  V res(5);
  SplineGridY(0, 90.0f, -90.0f, -90.0f, 90.0f, 3, 1, lat.data(), 5, res.data());
  EXPECT_EQ(res, (V{3, 2.5f, 2, 1.5f, 1}));
}

TEST(SplineGrid, ScratchAndRangeLimitsStopTheRun) {
  V big(1001, 1.0f), out(2), x(1001, 0.0f);
  auto [text, status] = Capture([&] { SplineX(0, 1001, x.data(), 2, x.data(), 1, big.data(), out.data()); });
  EXPECT_EQ(text, "%SplineX-E-Not enough, scratch space. Increase parameter NMAX\n");
  EXPECT_EQ(status, 2);
  std::tie(text, status) = Capture([&] { SplineGridY(0, 0, 1, 0, 1, 5, 1, big.data(), 0, out.data()); });
  EXPECT_EQ(text, "%SplineY-E-zero range, in- and output range must be non-zero\n");
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace scintomo
