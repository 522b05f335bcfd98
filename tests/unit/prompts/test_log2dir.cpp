// The directory of a data set: the logical name, the current directory or
// the directory the user types.
#include <gtest/gtest.h>

#include <sstream>

#include "../files/files_test_util.hpp"
#include "prompts/ask.hpp"
#include "prompts/log2dir.hpp"
#include "report/run_end.hpp"

namespace scintomo {
namespace {

using test::CwdGuard;
using test::EnvGuard;
using test::TempDir;

// data holds the matching files, and here, used as the current directory, holds none. TearDown
// puts the prompt streams back.
class Log2Dir : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override {
    AskResetStreams();
    test::ResetFiles();
  }
  TempDir data;
  TempDir here;
};

TEST_F(Log2Dir, LogicalDefaultOrAskedDirectory) {
  data.Touch("g2003.dat");
  data.Touch("g2004.dat");
  CwdGuard cwd(here.path());
  std::string found = "old";
  {
    EnvGuard cam("SCINTOMO_CAM", data.path());
    testing::internal::CaptureStdout();
    // With the logical name pointing at data, the routine reports the directory and returns
    // g2003.dat, the first of the two matches.
    SetLog2Dir(1, "SCINTOMO_CAM", "g*.dat", found);
    EXPECT_EQ(test::Joined(testing::internal::GetCapturedStdout()),
              "%SetLog2Dir-I-SCINTOMO_CAM, " + data.path() + " contains files matching g*.dat");
    EXPECT_EQ(found, data.path() + "g2003.dat");
  }
  // With the name unset, mode 2 warns and returns an empty string without asking.
  EnvGuard none("SCINTOMO_CAM", std::nullopt);
  testing::internal::CaptureStdout();
  SetLog2Dir(2, "SCINTOMO_CAM", "g*.dat", found);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("-W-NoTrans, no translation for logical name SCINTOMO_CAM"),
            std::string::npos);
  EXPECT_EQ(found, "");

  // Asked: a directory without matches is asked again, then one with them.
  std::istringstream in(here.path() + "\n" + data.path() + "\n");
  std::ostringstream out;
  AskSetStreams(in, out);
  testing::internal::CaptureStdout();
  // With no translation, mode 1 asks. here has no matching file, so the question repeats until the
  // data directory is typed.
  SetLog2Dir(1, "SCINTOMO_CAM", "g*.dat", found);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(found, data.path() + "g2003.dat");
  EXPECT_NE(out.str().find("SCINTOMO_CAM directory (0=Exit)"), std::string::npos) << out.str();

  std::istringstream stop("0\n");
  AskSetStreams(stop, out);
  int status = -1;
  testing::internal::CaptureStdout();
  try {
    // Answering "0" ends the run with status 3, where the other prompts in these tests stop with
    // 2.
    SetLog2Dir(1, "SCINTOMO_CAM", "g*.dat", found);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_NE(testing::internal::GetCapturedStdout().find("%SetLog2Dir-I-StopPlay, Exit"), std::string::npos);
  EXPECT_EQ(status, 3);
}

}  // namespace
}  // namespace scintomo
