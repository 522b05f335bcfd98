/*
 * Tests opening files by unit: missing files and directories, the create, append, exclusive and
 * rewrite statuses, and nameless scratch files under $TEMP. It also covers wildcard names replaced
 * by their first match, a blank input name that ends the run, and gzip input read from an unnamed
 * copy. Each OS wrapper routine is checked directly as well. tmp holds the test's files, and temp
 * is set as $TEMP or TMPDIR through EnvGuard wherever a copy or scratch file must land. The file
 * tables are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "report/run_end.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files/os.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::EnvGuard;
using test::TempDir;
namespace fs = std::filesystem;

class OpenFile : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }

  static std::string ReadAll(int iU) {
    std::string text, line;
    while (bReadLine(iU, line)) text += line + "\n";
    return text;
  }
  static std::string Fixture(const char* name) { return std::string(SCINTOMO_TEST_DATA) + "/files/" + name; }
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    // directory_iterator order is unspecified, so callers compare only one-entry lists or sizes.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  TempDir tmp;
  TempDir temp;  // $TEMP
};

TEST_F(OpenFile, MissingFileWarnsWithErrorStatus) {
  int recl = 7;
  testing::internal::CaptureStdout();
  // A failed open returns unit 0, resets recl from 7 to 0 and gives the unit back.
  EXPECT_EQ(iOpenFile(693, tmp.path() + "missing.dat", recl), 0);
  // Joined removes the breaks Say puts at 80 columns, so the whole message can be compared.
  EXPECT_EQ(test::Joined(testing::internal::GetCapturedStdout()),
            "%iOpenFile-W-" + tmp.path() + "missing.dat, error status 2 (No such file or directory)");
  EXPECT_EQ(recl, 0);
  EXPECT_EQ(iGetLun("x"), 30) << "the unit was given back";
}

TEST_F(OpenFile, StatusesAndAppending) {
  const std::string name = tmp.path() + "out.txt";
  int recl = 0;
  int iU = iOpenFile(8192 + 32 + 16, name, recl);  // unknown: created
  bWriteLine(iU, "one");
  iU = iFreeLun(iU);
  iU = iOpenFile(4096 + 32, name, recl);  // old, appended to
  bWriteLine(iU, "two");
  iU = iFreeLun(iU);
  testing::internal::CaptureStdout();
  // The status in the warning is the system error number, as the 2 and its text in the
  // missing-file test show.
  EXPECT_EQ(iOpenFile(1024 + 32, name, recl), 0) << "a new file must not exist";
  EXPECT_NE(testing::internal::GetCapturedStdout().find("error status 17"), std::string::npos);
  iU = iOpenFile(693, name, recl);
  // Both lines are present, so the append status kept what the first open wrote.
  EXPECT_EQ(ReadAll(iU), "one\ntwo\n");
  iU = iFreeLun(iU);
  iU = iOpenFile(8192 + 32, name, recl);  // unknown without append: rewritten
  bWriteLine(iU, "three");
  iU = iFreeLun(iU);
  iU = iOpenFile(693, name, recl);
  // Without the append part, the existing file is truncated before writing.
  EXPECT_EQ(ReadAll(iU), "three\n");
  iFreeLun(iU);

  testing::internal::CaptureStdout();
  EXPECT_EQ(iOpenFile(693, tmp.path(), recl), 0) << "a directory is not a file";
  testing::internal::GetCapturedStdout();

  EnvGuard env("TEMP", temp.path());
  // An empty name with a scratch status makes a file whose path starts with $TEMP; freeing the
  // unit deletes it.
  iU = iOpenFile(2048 + 32, "", recl);  // scratch without a name
  ASSERT_NE(iU, 0);
  const std::string scratch = LunName(iU);
  // rfind(prefix, 0) == 0 is a prefix test.
  EXPECT_EQ(scratch.rfind(temp.path(), 0), 0u);
  EXPECT_TRUE(fs::exists(scratch));
  iFreeLun(iU);
  EXPECT_FALSE(fs::exists(scratch));
}

TEST_F(OpenFile, WildcardOpensFirstMatchInListingOrder) {
  // The later-named file is written first, so the match is chosen by name order, not creation
  // order.
  tmp.Touch("obs.2004", "second\n");
  tmp.Touch("obs.2003", "first\n");
  std::string name = tmp.path() + "obs.????";
  int iU = 0, recl = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(bOpenFile(693, iU, name, recl));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%bOpenFile-I-OLD, opened " + tmp.path() + "obs.2003\n");
  // bOpenFile replaces the wildcard spec with the file it opened.
  EXPECT_EQ(name, tmp.path() + "obs.2003");
  EXPECT_EQ(ReadAll(iU), "first\n");
  iFreeLun(iU);

  name = tmp.path() + "none.????";
  testing::internal::CaptureStdout();
  // When nothing matches, bOpenFile returns false, sets iU to 0 and reports the search.
  EXPECT_FALSE(bOpenFile(131765, iU, name, recl));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("searching for"), std::string::npos);
  EXPECT_EQ(iU, 0);
}

TEST_F(OpenFile, BlankInputNameEndsTheRun) {
  std::string name = "  ";
  int iU = 5, recl = 0;
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    // A blank name throws RunEnd with status 2 instead of returning.
    bOpenFile(693, iU, name, recl);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%bOpenFile-E-Try, input requested, but no file specified\n");
  EXPECT_EQ(status, 2);
}

TEST_F(OpenFile, CompressedInputIsReadFromAScratchCopy) {
  EnvGuard env("TEMP", temp.path());
  fs::copy_file(Fixture("sample.dat.gz"), tmp.path() + "a.dat.gz");
  // A file or link already holding the copy's name is never reused.
  std::ofstream(tmp.path() + "victim") << "keep me\n";
  // A symlink is planted at the path the copy would take, to show the open does not write through
  // it.
  fs::create_symlink(tmp.path() + "victim", temp.path() + "_tmp_a.dat");

  std::string name = tmp.path() + "a.dat.g?";
  int iU = 0, recl = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(bOpenFile(693, iU, name, recl));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(name, tmp.path() + "a.dat.gz");
  EXPECT_EQ(ReadAll(iU), "first line of the sample\nsecond line\n");
  // The copy has no name in $TEMP (nothing to leave behind however the run
  // ends); the unit's name opens it while the unit is open.
  EXPECT_EQ(Entries(temp.path()), std::vector<std::string>{"_tmp_a.dat"}) << "only the planted link";
  // LunFileName keeps the user's file; LunName gives a /proc/self/fd path to the unnamed copy.
  EXPECT_EQ(LunFileName(iU), tmp.path() + "a.dat.gz");
  const std::string copy = LunName(iU);
  EXPECT_EQ(copy.rfind("/proc/self/fd/", 0), 0u) << copy;
  // Reading through that path works only while the unit holds the copy open.
  std::ifstream again(copy);
  std::string first;
  std::getline(again, first);
  EXPECT_EQ(first, "first line of the sample");
  iFreeLun(iU);
  EXPECT_TRUE(fs::exists(tmp.path() + "a.dat.gz")) << "the compressed file is the user's";
  EXPECT_EQ(Entries(temp.path()).size(), 1u);
  // The file behind the planted link is unchanged.
  std::ifstream victim(tmp.path() + "victim");
  std::string kept;
  std::getline(victim, kept);
  EXPECT_EQ(kept, "keep me");

  // Without anything in the way the copy is $TEMP/_tmp_a.dat.
  fs::remove(temp.path() + "_tmp_a.dat");
  std::string out;
  // Called directly, iOSgunzip drops ".gz", prefixes "_tmp_" in $TEMP, returns 1 and leaves
  // deleting the copy to the caller.
  ASSERT_EQ(iOSgunzip(tmp.path() + "a.dat.gz", out), 1);
  EXPECT_EQ(out, temp.path() + "_tmp_a.dat");
  EXPECT_EQ(iOSDeleteFile(out), 1);
  // An uncompressed file gives 0 and an empty output name.
  EXPECT_EQ(iOSgunzip(tmp.Touch("plain.dat"), out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(OpenFile, BrokenCompressedInputOpensNothing) {
  EnvGuard env("TEMP", temp.path());
  for (const char* broken : {"truncated.dat.gz", "corrupt.dat.gz"}) {
    std::string name = Fixture(broken);
    // iU starts at 9 to show that a failed open sets it to 0.
    int iU = 9, recl = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bOpenFile(693, iU, name, recl)) << broken;
    const std::string said = test::Joined(testing::internal::GetCapturedStdout());
    EXPECT_NE(said.find("corrupt or truncated"), std::string::npos) << said;
    EXPECT_EQ(iU, 0);
    // A copy that fails part way is removed, and its unit is freed so the next unit is 30.
    EXPECT_TRUE(Entries(temp.path()).empty()) << "no half copy is left behind";
    EXPECT_EQ(iGetLun("x"), 30);
    // The release keeps each loop pass independent of the one before.
    iFreeAllLun();
  }
}

TEST_F(OpenFile, CopyGoesToSystemTempWithoutTEMP) {
  EnvGuard env("TEMP", std::nullopt);
  // With TEMP unset, the copy goes to the system temporary directory, which TMPDIR sets here.
  EnvGuard tmpdir("TMPDIR", temp.path());
  std::string out;
  ASSERT_EQ(iOSgunzip(Fixture("sample.dat.gz"), out), 1);
  EXPECT_EQ(out.rfind(temp.path(), 0), 0u) << out;
  iOSDeleteFile(out);
}

TEST(OsWrappers, SmallRoutines) {
  TempDir tmp;
  std::string out;
  // The length 9 keeps the embedded NUL; spaces, tabs and NUL are removed, and the new length 4 is
  // returned.
  EXPECT_EQ(iCompress(std::string(" a b\tc\0d ", 9), out), 4);
  EXPECT_EQ(out, "abcd");

  std::string dir = tmp.path().substr(0, tmp.path().size() - 1);
  // A directory check on a name without a trailing slash returns 1 and appends the slash in place.
  EXPECT_EQ(iOSCheckDirectory(dir), 1);
  EXPECT_EQ(dir, tmp.path());
  std::string file = tmp.Touch("f");
  EXPECT_EQ(iOSCheckDirectory(file), 0);
  EXPECT_EQ(iOSDeleteFile(tmp.path() + "f"), 1);
  // A second delete of the same file, and a delete of a directory, both return 0.
  EXPECT_EQ(iOSDeleteFile(tmp.path() + "f"), 0);
  EXPECT_EQ(iOSDeleteFile(tmp.path()), 0);

  OSSetForeign({"a", "b=c"});
  int n = 0;
  std::string line;
  EXPECT_EQ(iOSGetForeign(n, line), 1);
  // The stored arguments are joined with single spaces, and n is the joined length, 5.
  EXPECT_EQ(line, "a b=c");
  EXPECT_EQ(n, 5);
  OSSetForeign(std::vector<std::string>{});
  // With no arguments the call returns 0 and sets n to 0.
  EXPECT_EQ(iOSGetForeign(n, line), 0);
  EXPECT_EQ(n, 0);

  EnvGuard env("TEMP", tmp.path());
  int status = -1;
  try {
    // OSExitCmd writes the command to $TEMP/OSExitCmd.tmp, then throws RunEnd with the given
    // status.
    OSExitCmd("idl -e plot_run", 3);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(status, 3);
  std::ifstream cmd(tmp.path() + "OSExitCmd.tmp");
  std::getline(cmd, line);
  EXPECT_EQ(line, "idl -e plot_run");
}

}  // namespace
}  // namespace scintomo
