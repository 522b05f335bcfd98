// Proxy maps and the text-array reader.
#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <string>
#include <vector>

#include "input/flt_arr.hpp"
#include "input/proxy_map.hpp"
#include "insitu_test_util.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// Points $HOME at the fixture tree for one test.
class ProxyMap : public testing::Test {
 protected:
  // SetUp keeps any existing HOME so TearDown can put it back. The reader finds its maps under
  // HOME: the file read below as v1965.400 sits in the proxy fixture tree at dat/proxy.
  void SetUp() override {
    const char* home = std::getenv("HOME");
    // The comma operator runs both assignments only when HOME exists. had_ lets TearDown tell an
    // unset HOME from a saved one.
    if (home != nullptr) saved_ = home, had_ = true;
    setenv("HOME", input_test::DataPath("proxy").c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("HOME", saved_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  std::string saved_;
  bool had_ = false;
};

TEST(ProxyMapName, KindsAndRounding) {
  EXPECT_EQ(ProxyMapName(1, 1965.4f), "v1965.400");
  EXPECT_EQ(ProxyMapName(2, 1965.5f), "d1965.500");
  EXPECT_EQ(ProxyMapName(3, 1965.4f), "g1965.map");
  EXPECT_EQ(ProxyMapName(3, 1965.5f), "g1966.map");
  EXPECT_EQ(ProxyMapName(4, 1965.5f), "");
}

TEST_F(ProxyMap, VelocityMapAfterCommentsWithMarkerAsBadValue) {
  // Every cell starts at 7, so any cell the reader leaves untouched still shows 7.
  std::vector<float> map(12, 7.0f);
  testing::internal::CaptureStdout();
  // With nx 4 and ny 3 the map holds 12 cells, one latitude row of 4 after another. Index 4 is
  // therefore the first cell of the second row.
  const int result = iReadProxyMapn(1, 1965.4f, 4, 3, map);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(result, 0) << out;
  EXPECT_FLOAT_EQ(map[0], 400.0f);
  EXPECT_FLOAT_EQ(map[1], 410.5f);
  EXPECT_TRUE(IsBad(map[2]));
  EXPECT_FLOAT_EQ(map[4], 500.0f) << "second record fills the second latitude row";
  EXPECT_FLOAT_EQ(map[11], 630.0f);
  EXPECT_NE(out.find("%iFltArr-I-Reading, ASCII array from"), std::string::npos) << out;
  EXPECT_NE(out.find("%iFltArr-W-Stored, 4x3 file in 4x3 array"), std::string::npos) << out;
}

// The g-level map holds fewer values than 12 cells, so the reader warns that the array is
// incomplete. It marks the missing last cell bad rather than leaving the 7.
TEST_F(ProxyMap, ShortGLevelMapLeavesLastCellBad) {
  std::vector<float> map(12, 7.0f);
  testing::internal::CaptureStdout();
  const int result = iReadProxyMapn(3, 1965.4f, 4, 3, map);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(result, 0) << out;
  EXPECT_NE(out.find("%iFltArr-W-Incmplt, Incomplete array read from file"), std::string::npos)
      << out;
  EXPECT_FLOAT_EQ(map[4], 0.9f) << "the comment among the data is skipped";
  EXPECT_TRUE(IsBad(map[9])) << "the marker -99.9999";
  EXPECT_FLOAT_EQ(map[10], 1.5f);
  EXPECT_TRUE(IsBad(map[11]));
}

// No d1965.400 exists, so the call returns 0 and every cell keeps its 7.
TEST_F(ProxyMap, MissingFileLeavesMapUnchanged) {
  std::vector<float> map(12, 7.0f);
  testing::internal::CaptureStdout();
  EXPECT_EQ(iReadProxyMapn(2, 1965.4f, 4, 3, map), 0);
  testing::internal::GetCapturedStdout();
  for (float v : map) EXPECT_EQ(v, 7.0f);
}

// The reader warns that the file is probably not ASCII but still reads it and still fills the map,
// down to the last cell.
TEST_F(ProxyMap, LongRecordIsNotAscii) {
  std::vector<float> map(12, 7.0f);
  testing::internal::CaptureStdout();
  const int result = iReadProxyMapn(2, 1966.0f, 4, 3, map);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(result, 0);
  EXPECT_NE(out.find("%iFltArr-W-NotAsc, Probably not an ASCII file"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(map[11], 12.0f);
}

// On success iFltArr returns the length of the file name. With nx and ny at 0 it first reads the
// file to find its dimensions. A scale of 2 and an offset of 1 turn the first value, 400, into
// 801.
TEST(FltArr, DimensionsFromTheFileAndFailures) {
  std::vector<float> a(100);
  int nx = 0, ny = 0;
  testing::internal::CaptureStdout();
  const std::string file = input_test::DataPath("proxy/dat/proxy/v1965.400");
  EXPECT_EQ(iFltArr(file, "ASCII", 2.0f, 1.0f, nx, ny, a), static_cast<int>(file.size()));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(nx, 4);
  EXPECT_EQ(ny, 3);
  EXPECT_FLOAT_EQ(a[0], 801.0f) << "scale and offset";
  EXPECT_NE(out.find("%iFltArr-I-PreRead, to determine number of records"), std::string::npos);

  // A file with comments only: read error. Too small an array: no dimensions.
  testing::internal::CaptureStdout();
  // With the dimensions reset to 0, a file holding only comments gives a read error and returns 0.
  nx = 0;
  ny = 0;
  EXPECT_EQ(
      iFltArr(input_test::DataPath("proxy/comments_only.txt"), "ASCII", 1.0f, 0.0f, nx, ny, a), 0);
  // 20 by 20 needs 400 cells but the array has only 100, so no dimensions are found and the call
  // returns 0.
  nx = 20;
  ny = 20;
  EXPECT_EQ(iFltArr(file, "ASCII", 1.0f, 0.0f, nx, ny, a), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("%iFltArr-W-ReadError, on file"), std::string::npos) << out;
  EXPECT_NE(out.find("%iFltArr-W-NoDim, unable to determine array dimensions"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

// Kind 3 at 1966.0 names g1966.map, which exists only compressed. memcmp compares the two maps
// byte by byte, so even the bad cells must match exactly.
TEST_F(ProxyMap, CompressedMapIsReadLikeThePlainOne) {
  std::vector<float> plain(12, 7.0f), gz(12, 7.0f);
  testing::internal::CaptureStdout();
  ASSERT_NE(iReadProxyMapn(3, 1965.4f, 4, 3, plain), 0);
  const int result = iReadProxyMapn(3, 1966.0f, 4, 3, gz);  // only g1966.map.gz exists
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(result, 0) << out;
  EXPECT_EQ(std::memcmp(plain.data(), gz.data(), plain.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace scintomo
