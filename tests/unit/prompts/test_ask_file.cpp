// A data file whose name the user is asked for.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "../files/files_test_util.hpp"
#include "files/lun.hpp"
#include "prompts/ask_file.hpp"
#include "report/run_end.hpp"

namespace scintomo {
namespace {

// The file units are reset before and after each test so that a unit opened in one test does not
// carry over into the next; tmp holds the file to be opened.
class AskOpenFile : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }
  test::TempDir tmp;
};

TEST_F(AskOpenFile, MissingNameIsAskedFor) {
  const std::string file = tmp.Touch("asked.dat", "asked\n");
  std::istringstream answers("\n" + file + "\n0\n");
  std::streambuf* old = std::cin.rdbuf(answers.rdbuf());
  std::string name;
  int iU = 0, recl = 0;
  testing::internal::CaptureStdout();
  // The empty first answer draws the "no default" note and the question again. The second answer
  // names the file, which is opened on unit iU and freed before the next call.
  const bool opened = bAskOpenFile(693 - 1 + 131072, iU, name, recl);
  std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(opened);
  EXPECT_EQ(name, file);
  EXPECT_NE(shown.find("OLD data file (0=STOP)"), std::string::npos);
  EXPECT_NE(shown.find("no default"), std::string::npos);
  iFreeLun(iU);
  int status = -1;
  testing::internal::CaptureStdout();
  try {
    // This call reads the remaining answer "0", which stops the run with status 2.
    bAskOpenFile(692, iU, name, recl);  // answered "0"
  } catch (const RunEnd& end) {
    status = end.status();
  }
  shown = testing::internal::GetCapturedStdout();
  std::cin.rdbuf(old);
  EXPECT_EQ(status, 2);
  EXPECT_NE(shown.find("%bOpenFile-E-StopPlay, Exit"), std::string::npos);
}

}  // namespace
}  // namespace scintomo
