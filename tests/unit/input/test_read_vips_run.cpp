// A run of the real program reads the Nagoya velocity files named on the
// command line for the rotation chosen in the dialog and reports the count.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scintomo {
namespace {

namespace fs = std::filesystem;

TEST(ReadVipsRun, NagoyaTemplateFromTheCommandLineIsReadForTheChosenRotation) {
  const fs::path work = fs::temp_directory_path() / ("scintomo_ips_run_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path fixtures = fs::path(SCINTOMO_TEST_DATA) / "input" / "ipsfixtures";
  const fs::path out = work / "output.txt";
  const std::string command = "cd '" + work.string() + "' && '" + SCINTOMO_EXE + "' nagoya=" +
                              (fixtures / "nagoya").string() + "/nagoya.???? < '" +
                              (fixtures / "nagoya_velocity_2003.txt").string() + "' > '" + out.string() +
                              "' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::string output = text.str();
  fs::remove_all(work);

  ASSERT_TRUE(WIFEXITED(raw)) << output;
  EXPECT_NE(WEXITSTATUS(raw), 2) << output;  // no error message ended the run
  std::erase(output, '\n');                  // messages are cut into records of 80 columns
  // Rotation 2003 (window 2002.5 to 2004.5) holds the two May records of the
  // 2003 file, at source-surface rotations 2002.94 and 2003.94.
  EXPECT_NE(output.find("%ReadVIPSn-I- obs, 2 sources in 2002.50 - 2004.50"), std::string::npos) << output;
  EXPECT_NE(output.find("nagoya.2003, record 3:"), std::string::npos) << output;
}

}  // namespace
}  // namespace scintomo
