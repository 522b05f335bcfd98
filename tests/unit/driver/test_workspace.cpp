/*
 * Checks the driver workspace after Preset. It verifies the sizes of the largest arrays and that
 * their last 1-based elements can be reached and read zero. It checks which arrays start at a
 * non-zero preset. It also checks that the ObservationSet views from VelocitySet and GLevelSet
 * write straight through to the workspace's own arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/workspace.hpp"

namespace scintomo {
namespace {

TEST(Workspace, ArraysAtTheMaximaZeroExceptTheStartUpPresets) {
  Workspace w;
  w.Preset();
  EXPECT_EQ(w.XCSHIFT.size(), std::size_t{109} * 19 * 31 * 55 * 3);
  EXPECT_EQ(w.V3DT.size(), std::size_t{109} * 19 * 31 * 220);
  EXPECT_EQ(w.XCTIM.size(), std::size_t{41} * 30000);
  EXPECT_EQ(w.JDCar.size(), 2000u);
  EXPECT_EQ(w.SRCVG.size(), 30000u);
  // The last element of the largest arrays is reachable and zero.
  EXPECT_EQ(w.XCSHIFT(109, 19, 31, 55, 3), 0.0f);
  // Indices run from 1 up to each extent, so (3, 109, 19, 31, 220) is the very last element.
  EXPECT_EQ(w.XC3DT(3, 109, 19, 31, 220), 0.0f);
  EXPECT_EQ(w.V3DHR(433, 73, 121), 0.0f);
  for (const R1* a : {&w.XCEV, &w.XCEG, &w.XCINTV, &w.XCINTG})
    EXPECT_TRUE(std::ranges::all_of(a->flat(), [](float x) { return x == 5000.0f; }));
  EXPECT_TRUE(std::ranges::all_of(w.XCEGG.flat(), [](float x) { return x == 0.0f; }));
  EXPECT_TRUE(std::ranges::all_of(w.NBSV.flat(), [](std::int32_t x) { return x == 0; }));
  // The total size is more than 450 MiB; shifting by 20 turns MiB into bytes.
  EXPECT_GT(w.Bytes(), std::size_t{450} << 20);
  // String elements are preset to 115 blanks, not to an empty string.
  EXPECT_EQ(w.SRCVG(1), std::string(115, ' '));
}

TEST(Workspace, ObservationSetsViewTheDriversArrays) {
  Workspace w;
  w.Preset();
  ObservationSet v = w.VelocitySet();
  ObservationSet g = w.GLevelSet();
  EXPECT_EQ(v.capacity(), 30000);
  EXPECT_EQ(g.capacity(), 30000);
  // The velocity set's IXP has no elements at all.
  EXPECT_EQ(v.IXP.extent(0), 0);
  v.XCE(7) = 12.5f;
  v.G(7) = 3.0f;
  g.G(7) = 4.0f;
  g.IMJD(7) = 51544;
  EXPECT_EQ(w.XCEV(7), 12.5f);
  // A write through v.G lands in GGOBSV and one through g.G lands in GGOBS, so each set has its
  // own g-level storage.
  EXPECT_EQ(w.GGOBSV(7), 3.0f);  // the two readers' g-levels stay apart
  EXPECT_EQ(w.GGOBS(7), 4.0f);
  EXPECT_EQ(w.IMJDG(7), 51544);
  EXPECT_EQ(v.cSource(1).size(), kObsSourceLen);
}

}  // namespace
}  // namespace scintomo
