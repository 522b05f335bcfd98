// A run on an answer file with an ACE template on the command line reads the
// fixture files and reports its in-situ counts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

namespace scintomo {
namespace {

namespace fs = std::filesystem;

TEST(InsituRun, AceTemplateFromTheCommandLine) {
  const fs::path dir = fs::temp_directory_path() / ("scintomo_insitu_run_" + std::to_string(getpid()));
  fs::remove_all(dir);
  for (const char* sub : {"dat/nagoya/daily", "dat/ooty/daily", "work"})
    fs::create_directories(dir / sub);
  const fs::path data = fs::path(SCINTOMO_TEST_DATA) / "input";
  // Yearly IPS files for the IPS reads that come before the in-situ ones.
  for (const char* site : {"nagoya", "ooty"})
    for (const auto& file : fs::directory_iterator(data / "ipsfixtures" / site))
      fs::copy_file(file.path(), dir / "dat" / site / "daily" / file.path().filename());
  const fs::path answers = data / "insitu_run" / "ace_2003.txt";
  const fs::path out = dir / "output.txt";
  const std::string command = "cd '" + (dir / "work").string() + "' && DAT='" +
                              (dir / "dat").string() + "' '" + SCINTOMO_EXE + "' 'ace=" +
                              (data / "insitu").string() + "/acesw_????.hravg' < '" +
                              answers.string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  const std::string output = text.str();
  fs::remove_all(dir);

  EXPECT_TRUE(WIFEXITED(raw)) << output;
  EXPECT_NE(output.find(" Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS T F F F\n"
                        " Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS T F F F\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("/acesw_2003.hravg\n"), std::string::npos) << output;
  // Rotation 2002 holds the two May samples with speeds in 100-1500 km/s;
  // of the densities, only those with a traceable speed count.
  EXPECT_NE(output.find(" Number of ACE L0 in-situ velocity sources =           2"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(" Number of ACE L0 in-situ density sources =           2"),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace scintomo
