/*
 * Tests the unit-number table: units 30 to 40 are handed out lowest free first, and each unit
 * keeps the name it was taken for. Freeing returns 0, and only units in that range are touched. A
 * negated unit, or one marked with iScratchLun, has its file deleted when freed. iFreeAllLun
 * releases every unit, and a message that ends the run calls it before throwing RunEnd. The
 * fixture resets the table around each test, because every test expects the first unit to be 30.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "report/say.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::TempDir;

class Lun : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }
  TempDir tmp;
};

TEST_F(Lun, ElevenUnitsThenNone) {
  // Eleven names take the whole range in order; for example i = 10 gets 40.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(iGetLun("f" + std::to_string(i)), 30 + i);
  // With every unit taken, a request returns 0 rather than reusing one.
  EXPECT_EQ(iGetLun("twelfth"), 0);
  int iU = 0;
  // On failure bGetLun leaves its output unit at 0.
  EXPECT_FALSE(bGetLun(iU, "twelfth"));
  EXPECT_EQ(iU, 0);
  // The returned 0 is what lets callers clear their unit variable in one step, as in iU =
  // iFreeLun(iU).
  EXPECT_EQ(iFreeLun(35), 0);
  // Unit 35 is now the only free unit, so it is handed out again under the new name.
  EXPECT_TRUE(bGetLun(iU, "again"));
  EXPECT_EQ(iU, 35);
  EXPECT_EQ(LunName(35), "again");
  // Units outside 30..40 are ignored.
  for (int outside : {0, 29, 41, -41, 1000}) EXPECT_EQ(iFreeLun(outside), 0);
  // The out-of-range frees above released nothing, so all eleven units are still taken.
  EXPECT_EQ(iGetLun("none"), 0);
  iFreeAllLun();
  // After a full release, numbering starts again at 30.
  EXPECT_EQ(iGetLun("first"), 30);
}

TEST_F(Lun, FreeingDeletesScratchAndForcedFiles) {
  int recl = 0;
  const std::string kept = tmp.Touch("kept.txt");
  const std::string forced = tmp.Touch("forced.txt");
  const std::string scratch = tmp.Touch("scratch.txt");
  const std::string all = tmp.Touch("all.txt");
  const int a = iOpenFile(693, kept, recl);
  const int b = iOpenFile(693, forced, recl);
  // iScratchLun returns the unit it marks, so it can wrap the open call.
  const int c = iScratchLun(iOpenFile(693, scratch, recl));
  const int d = iScratchLun(iOpenFile(693, all, recl));
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(iFreeLun(a), 0);
  // The negated unit frees b and deletes its file even though it was never marked scratch.
  EXPECT_EQ(iFreeLun(-b), 0);
  EXPECT_EQ(iFreeLun(c), 0);
  // Unit d is still open here; the full release deletes its scratch file and clears its entry.
  iFreeAllLun();
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(forced));
  EXPECT_FALSE(std::filesystem::exists(scratch));
  EXPECT_FALSE(std::filesystem::exists(all));
  EXPECT_EQ(LunFile(d), nullptr);
  // Marking a unit that is not open changes nothing and still returns the number.
  EXPECT_EQ(iScratchLun(33), 33) << "a free unit stays free";
  EXPECT_EQ(iGetLun("x"), 30);
}

TEST_F(Lun, LinesAndRecordsThroughTheUnit) {
  const std::string name = tmp.path() + "lines.txt";
  int recl = 0;
  int iU = iOpenFile(1024 + 32 + 16, name, recl);
  ASSERT_NE(iU, 0);
  EXPECT_TRUE(bWriteLine(iU, "first line"));
  EXPECT_TRUE(bWriteLine(iU, ""));
  EXPECT_TRUE(bWriteLine(iU, std::string(5000, 'z')));
  // The writer is closed before the file is read back through a new unit.
  iU = iFreeLun(iU);
  // The second argument becomes the file's contents: a CRLF break and a final line with no
  // newline.
  tmp.Touch("crlf.txt", "dos line\r\nlast without newline");

  iU = iOpenFile(693, name, recl);
  std::string line;
  ASSERT_TRUE(bReadLine(iU, line));
  EXPECT_EQ(line, "first line");
  ASSERT_TRUE(bReadLine(iU, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(bReadLine(iU, line));
  EXPECT_EQ(line, std::string(5000, 'z'));
  // Past the last line bReadLine returns false.
  EXPECT_FALSE(bReadLine(iU, line));
  iU = iFreeLun(iU);

  iU = iOpenFile(693, tmp.path() + "crlf.txt", recl);
  ASSERT_TRUE(bReadLine(iU, line));
  // The carriage return is stripped from the line.
  EXPECT_EQ(line, "dos line");
  ASSERT_TRUE(bReadLine(iU, line));
  EXPECT_EQ(line, "last without newline");
  EXPECT_FALSE(bReadLine(iU, line));
  iFreeLun(iU);

  // Fixed-length binary records: 2 words of 4 bytes, length read back.
  recl = 2;
  // recl gives the record length in 4-byte words and is left at 2 on return.
  iU = iOpenFile(1024 + 65536, tmp.path() + "records.bin", recl);
  ASSERT_NE(iU, 0);
  EXPECT_EQ(recl, 2);
  const std::byte one[8] = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                            std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
  const std::byte two[8] = {std::byte{9}};
  // Records are addressed by number, and record 2 can be written before record 1.
  EXPECT_TRUE(bWriteRecord(iU, 2, two));
  EXPECT_TRUE(bWriteRecord(iU, 1, one));
  std::byte back[8] = {};
  EXPECT_TRUE(bReadRecord(iU, 2, back));
  EXPECT_EQ(back[0], std::byte{9});
  EXPECT_TRUE(bReadRecord(iU, 1, back));
  EXPECT_EQ(back[7], std::byte{8});
  // Record 3 lies past the end of the file, so the read fails.
  EXPECT_FALSE(bReadRecord(iU, 3, back));
  iFreeLun(iU);
  // Two records of 8 bytes make 16, so records start at 1 with no header.
  EXPECT_EQ(std::filesystem::file_size(tmp.path() + "records.bin"), 16u);
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

// A message that ends the run releases every unit first, deleting scratch
// files such as decompressed copies.
TEST(LunEndOfRun, EndingMessageReleasesAllUnits) {
  // This test has no fixture, so it resets the table itself at start and end.
  test::ResetFiles();
  test::TempDir tmp;
  int recl = 0;
  const std::string scratch = tmp.Touch("copy.dat");
  const std::string kept = tmp.Touch("kept.dat");
  const int a = iScratchLun(iOpenFile(693, scratch, recl));
  const int b = iOpenFile(693, kept, recl);
  ASSERT_TRUE(a && b);
  testing::internal::CaptureStdout();
  // An "E" message with "Stop" throws RunEnd; the capture keeps its text out of the test log.
  EXPECT_THROW(Say("test", "E", "Stop", "end of run"), RunEnd);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(LunFile(a), nullptr);
  EXPECT_EQ(LunFile(b), nullptr);
  EXPECT_FALSE(std::filesystem::exists(scratch));
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(iGetLun("next"), 30);
  test::ResetFiles();
}

}  // namespace
}  // namespace scintomo
