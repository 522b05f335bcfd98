/*
 * These tests cover raw-array helpers for float, double and 32-bit integer data. The sign of the
 * count chooses how bad values are treated: a positive count processes every element, zero leaves
 * the array alone, and a negative count mostly skips elements holding the bad value. The Bad
 * setters leave the array unchanged under a negative count. Further tests cover direction choice
 * for overlapping operands (ArrayLoc3), minimum/maximum, totals, masking, reversal, neighbour
 * counts around grid holes (iGridScan), and single-word clean-up and byte swaps.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "numerics/array_ops.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// EXPECT_EQ on vectors holding B works only because B compares equal to itself, so B is not NaN.
const float B = BadR4();
using V = std::vector<float>;

TEST(ArrR4Fill, SignedCountLeavesBadElements) {
  const V start{1.0f, B, 3.0f, B, 5.0f};
  struct Case {
    const char* what;
    void (*op)(int, float*);
    V positive, negative;
  };
  // Step gives 10 − 2.5·i by position. Under a negative count the bad slots keep B while index 2
  // still gets 5, so the step follows position, not processed elements. SetMinMax clamps to [2,
  // 4]: 1 becomes 2 and 5 becomes 4.
  const Case cases[] = {
      {"Zero", [](int n, float* a) { ArrR4Zero(n, a); }, {0, 0, 0, 0, 0}, {0, B, 0, B, 0}},
      {"Constant", [](int n, float* a) { ArrR4Constant(n, 7.0f, a); }, {7, 7, 7, 7, 7}, {7, B, 7, B, 7}},
      {"Step", [](int n, float* a) { ArrR4Step(10.0f, -2.5f, n, a); },
       {10, 7.5f, 5, 2.5f, 0}, {10, B, 5, B, 0}},
      {"SetMinMax", [](int n, float* a) { ArrR4SetMinMax(n, a, 2.0f, 4.0f); },
       {2, 2, 3, 2, 4}, {2, B, 3, B, 4}},
      {"Bad", [](int n, float* a) { ArrR4Bad(n, a); }, {B, B, B, B, B}, start},
  };
  for (const auto& c : cases) {
    V a = start;
    c.op(5, a.data());
    EXPECT_EQ(a, c.positive) << c.what << " N > 0";
    a = start;
    c.op(-5, a.data());
    EXPECT_EQ(a, c.negative) << c.what << " N < 0";
    a = start;
    c.op(0, a.data());
    EXPECT_EQ(a, start) << c.what << " N = 0";
  }
}

TEST(ArrR4Copy, NegativeCountKeepsOldValueUnderBadSource) {
  const V a{1, B, 3, B};
  V b{9, 8, 7, 6};
  // Under a negative count each source B is skipped, so the destination keeps 8 and 6 there.
  ArrR4Copy(-4, a.data(), b.data());
  EXPECT_EQ(b, (V{1, 8, 3, 6}));
  ArrR4Copy(4, a.data(), b.data());
  EXPECT_EQ(b, a);

  V b1(2, 0.0f), b2(2, 0.0f);
  const V a2{B, 4};
  // Copy2 checks each source on its own. a[1] is bad, so b1[1] keeps 0, and a2[0] is bad, so b2[0]
  // keeps 0.
  ArrR4Copy2(-2, a.data(), a2.data(), b1.data(), b2.data());
  EXPECT_EQ(b1, (V{1, 0}));
  EXPECT_EQ(b2, (V{0, 4}));

  const std::vector<double> d{1.5, BadR8()};
  std::vector<double> e{0.0, 2.0};
  ArrR8Copy(-2, d.data(), e.data());
  EXPECT_EQ(e, (std::vector<double>{1.5, 2.0}));
}

TEST(ArrR4Copy, OverlappingShiftsInBothDirections) {
  // Shift a block of ten values by three places up and down inside one array;
  // the result must equal a copy through separate storage.
  for (int shift : {3, -3, 1, -1}) {
    V buf(16);
    std::iota(buf.begin(), buf.end(), 1.0f);
    V expect = buf;
    const std::size_t from = 3;
    // The block of ten starts at index 3 and moves to 3 + shift, so source and target overlap.
    // Going in the wrong direction would read values already overwritten. The expected result is
    // built through the separate copy src.
    const std::size_t to = static_cast<std::size_t>(3 + shift);
    const V src(buf.begin() + from, buf.begin() + from + 10);
    std::copy(src.begin(), src.end(), expect.begin() + static_cast<std::ptrdiff_t>(to));
    ArrR4Copy(10, buf.data() + from, buf.data() + to);
    EXPECT_EQ(buf, expect) << "shift " << shift;

    std::iota(buf.begin(), buf.end(), 1.0f);
    for (auto& x : expect) x = 0;
    for (std::size_t i = 0; i < 16; ++i) expect[i] = buf[i];
    for (std::size_t i = 0; i < 10; ++i) expect[to + i] = 2.0f * src[i];
    ArrR4TimesConstant(10, buf.data() + from, 2.0f, buf.data() + to);
    EXPECT_EQ(buf, expect) << "scaled shift " << shift;
  }
}

TEST(ArrR4TimesConstant, BadStaysBadWithNegativeCount) {
  const V a{1, B, -2};
  V b(3, 0.0f);
  ArrR4TimesConstant(-3, a.data(), 3.0f, b.data());
  EXPECT_EQ(b, (V{3, B, -6}));
  V c = a;
  // With the same array and factor 1, every value must come back unchanged.
  ArrR4TimesConstant(3, c.data(), 1.0f, c.data());  // same array, factor 1: untouched
  EXPECT_EQ(c, a);
}

TEST(ArrR4DivideByArrR4, ZeroDivisorAndBadInputsGiveBad) {
  const V a{6, 1, B, 8, 0};
  const V b{3, 0, 2, B, 5};
  V q(5);
  ArrR4DivideByArrR4(5, a.data(), b.data(), q.data());
  EXPECT_EQ(q[0], 2.0f);
  // A zero divisor yields B rather than an infinity, and 0 / 5 stays 0.
  EXPECT_EQ(q[1], B);  // not an infinity
  EXPECT_FALSE(std::isinf(q[1]));
  EXPECT_EQ(q[4], 0.0f);
  ArrR4DivideByArrR4(-5, a.data(), b.data(), q.data());
  // Under a negative count a bad numerator (index 2) or a bad divisor (index 3) also yields B.
  EXPECT_EQ(q, (V{2, B, B, B, 0}));
  // In place on the numerator.
  V n = {6, 8};
  const V d = {2, 4};
  // The quotient is written over the numerator it reads: 6/2 = 3 and 8/4 = 2.
  ArrR4DivideByArrR4(2, n.data(), d.data(), n.data());
  EXPECT_EQ(n, (V{3, 2}));
}

TEST(ArrayLoc3, ChoosesDirectionOrWarns) {
  std::array<float, 12> buf{};
  int first, last, step;
  // Q after A (overlapping) and B apart: backward.
  ArrayLoc3(buf.data(), buf.data() + 8, buf.data() + 2, 4, 4, first, last, step);
  EXPECT_EQ(step, -1);
  EXPECT_EQ(first, 4);
  // Q before A and B: forward.
  ArrayLoc3(buf.data() + 2, buf.data() + 3, buf.data(), 4, 4, first, last, step);
  EXPECT_EQ(step, 1);
  // Q between A and B, overlapping both: no direction serves.
  testing::internal::CaptureStdout();
  // Q[k] overwrites A[k + 2], which needs a backward pass, and also overwrites B[k − 2], which
  // needs a forward one. The function warns and falls back to forward order.
  ArrayLoc3(buf.data(), buf.data() + 4, buf.data() + 2, 4, 4, first, last, step);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%ArrayLoc3-W-!!!!, array operation may give wrong results\n");
  EXPECT_EQ(step, 1);
  EXPECT_EQ(last, 4);
}

TEST(ArrR4GetMinMax, BadAndEmptyArrays) {
  const V bad(5, B);
  float lo = 0, hi = 0;
  // With all elements bad, minimum and maximum are B whatever the sign of the count, including
  // zero.
  ArrR4GetMinMax(-5, bad.data(), lo, hi);
  EXPECT_EQ(lo, B);
  EXPECT_EQ(hi, B);
  ArrR4GetMinMax(5, bad.data(), lo, hi);
  EXPECT_EQ(lo, B);
  EXPECT_EQ(hi, B);
  ArrR4GetMinMax(0, bad.data(), lo, hi);
  EXPECT_EQ(lo, B);
  EXPECT_EQ(hi, B);

  const V mixed{B, 4, -1, B, 9, std::numeric_limits<float>::quiet_NaN(), 2};
  ArrR4GetMinMax(-7, mixed.data(), lo, hi);
  EXPECT_EQ(lo, -1.0f);
  EXPECT_EQ(hi, 9.0f);
  ArrR4GetMinMax(7, mixed.data(), lo, hi);
  // Under a positive count B counts as a number and comes out as the minimum. The NaN never wins a
  // comparison under either sign.
  EXPECT_EQ(lo, B);
  EXPECT_EQ(hi, 9.0f);
}

TEST(ArrR4Total, SumsAndCounts) {
  const V a{1, B, 2.5f, B};
  int used = -1;
  // A negative count sums only the good values, 1 + 2.5 = 3.5, and reports 2 used. A positive
  // count reports all 4.
  EXPECT_EQ(ArrR4Total(-4, a.data(), used), 3.5f);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(ArrR4Total(0, a.data(), used), 0.0f);
  EXPECT_EQ(used, 0);
  ArrR4Total(4, a.data(), used);
  EXPECT_EQ(used, 4);
}

TEST(ArrR4Mask, OffsetsScalesAndBadOffsets) {
  const V mask{1, 0, 1, 0, 0};
  V b{10, 20, B, 40, B};
  // Where the mask differs from 1: bad; elsewhere untouched.
  ArrR4Mask(5, mask.data(), 1.0f, 0.0f, 1.0f, B, 1.0f, b.data());
  EXPECT_EQ(b, (V{10, B, B, B, B}));
  // Affine changes on both sides; the negative count skips bad elements of B.
  V c{10, 20, B, 40, B};
  // The mask entries equal to 1 map c to 1 + 2·c, so 10 becomes 21. The other entries map c to −5
  // + 0.5·c, so 20 becomes 5 and 40 becomes 15. Bad values are skipped.
  ArrR4Mask(-5, mask.data(), 1.0f, 1.0f, 2.0f, -5.0f, 0.5f, c.data());
  EXPECT_EQ(c, (V{21, 5, B, 15, B}));
  // With a positive count a bad B is treated as a number.
  V d{B};
  const V m1{0};
  // The mask is not 1 here, so the value becomes 3 + 0·B. The zero factor drops the old value and
  // gives 3.
  ArrR4Mask(1, m1.data(), 1.0f, 0.0f, 1.0f, 3.0f, 0.0f, d.data());
  EXPECT_EQ(d[0], 3.0f);
}

TEST(ArrR4Reverse, InPlaceSeparateAndOverlapping) {
  V a{1, 2, 3, 4, 5};
  ArrR4Reverse(5, a.data(), a.data());
  EXPECT_EQ(a, (V{5, 4, 3, 2, 1}));  // middle element stays
  V b(4);
  ArrR4Reverse(4, a.data(), b.data());
  // The first four of a, {5, 4, 3, 2}, are reversed into separate storage.
  EXPECT_EQ(b, (V{2, 3, 4, 5}));
  V c{1, 2, 3, 4, 5, 6};
  // Source c[0..3] and target c[2..5] overlap. The target must hold {4, 3, 2, 1} as read before
  // any write.
  ArrR4Reverse(4, c.data(), c.data() + 2);
  EXPECT_EQ(c, (V{1, 2, 4, 3, 2, 1}));
}

TEST(ArrR4Count, ValuePresent) {
  const V a{1, B, 1, 3};
  EXPECT_EQ(iArrR4ValuePresent(4, a.data(), 1.0f), 2);
  EXPECT_EQ(iArrR4ValuePresent(4, a.data(), B), 1);
  EXPECT_EQ(iArrR4ValuePresent(-4, a.data(), 1.0f), 0);
}

TEST(ArrI4, SignedCountOnIntegerArrays) {
  const std::int32_t bi = BadI4();
  using I = std::vector<std::int32_t>;
  I a{1, bi, 3};
  // The integer forms follow the float rule: a negative count leaves the BadI4 slot as it is.
  ArrI4Zero(-3, a.data());
  EXPECT_EQ(a, (I{0, bi, 0}));
  ArrI4Constant(-3, 5, a.data());
  EXPECT_EQ(a, (I{5, bi, 5}));
  ArrI4Constant(3, 6, a.data());
  EXPECT_EQ(a, (I{6, 6, 6}));
  // ArrI4Bad under a negative count changes nothing. A count of 2 marks the first two elements.
  ArrI4Bad(-3, a.data());
  EXPECT_EQ(a, (I{6, 6, 6}));
  ArrI4Bad(2, a.data());
  EXPECT_EQ(a, (I{bi, bi, 6}));
  I j{7, 8, 9};
  // The first two sources are now bad, so j keeps 7 and 8 and takes only the 6.
  ArrI4Copy(-3, a.data(), j.data());
  EXPECT_EQ(j, (I{7, 8, 6}));
  ArrI4Copy(3, a.data(), j.data());
  EXPECT_EQ(j, a);
}

TEST(iGridScan, NeighbourCountsAndFlags) {
  // 4 x 3 grid, E marks holes:
  //   j=3:  1 E E 4
  //   j=2:  E 2 E E
  //   j=1:  1 1 E 1
  const float E = B;
  Grid<float, 2> g({4, 3});
  const float rows[3][4] = {{1, 1, E, 1}, {E, 2, E, E}, {1, E, E, 4}};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) g(i, j) = rows[j - 1][i - 1];
  // The flag grid is indexed (i, j, di, dj), with di and dj from −1 to 1, and every entry is
  // filled with 99. A hole's (0, 0) entry holds its count of valid neighbours. Each other entry is
  // 1 for a valid neighbour and 0 for a hole or a point off the grid. A valid point gets 255 at
  // (0, 0).
  Grid<unsigned char, 4> flags({4, 3, 3, 3}, {1, 1, -1, -1}, 99);
  const int most = iGridScan(4, 3, g.data(), E, flags.view());
  EXPECT_EQ(flags(1, 1, 0, 0), 255);
  EXPECT_EQ(flags(1, 1, 1, 1), 99);  // neighbour flags of valid points are left alone
  // Hole (3, 1): neighbours (2,1)=1, (4,1)=1, (2,2)=2, (3,2)=E, (4,2)=E.
  EXPECT_EQ(flags(3, 1, 0, 0), 3);
  EXPECT_EQ(flags(3, 1, -1, 0), 1);
  EXPECT_EQ(flags(3, 1, 1, 1), 0);
  EXPECT_EQ(flags(3, 1, 0, -1), 0);  // outside the grid
  // Hole (3, 2): (2,1), (4,1), (2,2), (4,3) hold values.
  EXPECT_EQ(flags(3, 2, 0, 0), 4);
  EXPECT_EQ(flags(3, 2, 1, 1), 1);
  EXPECT_EQ(flags(3, 2, -1, 1), 0);
  // Corner hole (1, 2): (1,1), (2,1), (2,2), (1,3) hold values.
  EXPECT_EQ(flags(1, 2, 0, 0), 4);
  EXPECT_EQ(flags(1, 2, -1, 0), 0);
  // The result is the largest neighbour count of any hole: 4, from holes (3, 2) and (1, 2).
  EXPECT_EQ(most, 4);

  Grid<float, 2> full({2, 2}, 1.0f);
  Grid<unsigned char, 4> f2({2, 2, 3, 3}, {1, 1, -1, -1});
  // A grid with no holes returns −1. A grid of holes only returns 0, with each centre count 0.
  EXPECT_EQ(iGridScan(2, 2, full.data(), E, f2.view()), -1);
  Grid<float, 2> empty({2, 2}, E);
  EXPECT_EQ(iGridScan(2, 2, empty.data(), E, f2.view()), 0);
  EXPECT_EQ(f2(2, 2, 0, 0), 0);
}

TEST(ForeignWords, DirtyZerosAndReservedOperand) {
  struct Case { std::uint32_t w; int zero; int nan; };
  const Case cases[] = {
      {0x00000000u, 1, 0}, {0x1234007Fu, 1, 0},  // zero exponent, positive sign
      {0x00004080u, 0, 0},                        // a VAX 1.0
      {0x00008000u, 0, 1},                        // reserved operand
      {0x00008001u, 0, 0}, {0x00018000u, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t w = c.w;
    // The word is cleared only when the call reports a match. Otherwise it is left as it was.
    EXPECT_EQ(iClean0(w), c.zero) << std::hex << c.w;
    EXPECT_EQ(w, c.zero ? 0u : c.w);
    w = c.w;
    // Only the exact word 0x00008000 counts as a reserved operand. Any other bit set, as in
    // 0x00008001 or 0x00018000, is left alone.
    EXPECT_EQ(iCleanNaN(w), c.nan) << std::hex << c.w;
    EXPECT_EQ(w, c.nan ? 0u : c.w);
  }
}

TEST(CvSwap, ReversesGroupsInsideRecords) {
  std::array<unsigned char, 8> w{1, 2, 3, 4, 5, 6, 7, 8};
  // The arguments are group size, record size and record count: groups are reversed within each
  // record. A 5-byte record holds two 2-byte groups and one leftover byte.
  CvSwap(1, 4, 2, w.data());  // byte order of two 4-byte words
  EXPECT_EQ(w, (std::array<unsigned char, 8>{4, 3, 2, 1, 8, 7, 6, 5}));
  std::array<unsigned char, 8> h{1, 2, 3, 4, 5, 6, 7, 8};
  CvSwap(2, 4, 2, h.data());  // swap the 16-bit halves of each word
  EXPECT_EQ(h, (std::array<unsigned char, 8>{3, 4, 1, 2, 7, 8, 5, 6}));
  std::array<unsigned char, 5> odd{1, 2, 3, 4, 5};
  CvSwap(2, 5, 1, odd.data());  // trailing byte stays
  EXPECT_EQ(odd, (std::array<unsigned char, 5>{3, 4, 1, 2, 5}));
}

}  // namespace
}  // namespace scintomo
