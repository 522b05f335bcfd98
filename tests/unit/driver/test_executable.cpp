// Runs the real program on answer files and checks its questions, defaults,
// lines and exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scintomo {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string output;
};

// A fresh working directory with an empty data tree ($DAT) that holds the
// yearly IPS directories the default file templates point to.
class Executable : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("scintomo_exe_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    for (const char* sub : {"dat/nagoya/daily", "dat/ooty/daily", "work"}) fs::create_directories(dir_ / sub);
    // Yearly IPS files (of other years than the examples' rotations), so that
    // the reading phase finds each site's data and reads nothing from it.
    const fs::path ips = fs::path(SCINTOMO_TEST_DATA) / "input" / "ipsfixtures";
    for (const char* site : {"nagoya", "ooty"})
      for (const auto& file : fs::directory_iterator(ips / site))
        fs::copy_file(file.path(), dir_ / "dat" / site / "daily" / file.path().filename());
    // One edited Cambridge map of 1991, as in an archive of one kind of maps,
    // so that the kind is not asked.
    fs::create_directories(dir_ / "dat" / "cambridge");
    fs::copy_file(fs::path(SCINTOMO_TEST_DATA) / "input" / "cambridge" / "edited" / "e48400.dat",
                  dir_ / "dat" / "cambridge" / "e48400.dat");
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult Run(const fs::path& answers, const std::string& words = "") {
    const fs::path out = dir_ / "output.txt";
    const std::string command = "cd '" + (dir_ / "work").string() + "' && DAT='" + (dir_ / "dat").string() + "' '" +
                                SCINTOMO_EXE + "' " + words + " < '" + answers.string() + "' > '" + out.string() +
                                "' 2>&1";
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
  }
  static fs::path Data(const char* name) { return fs::path(SCINTOMO_TEST_DATA) / "driver" / name; }
  static fs::path Example(const char* name) { return fs::path(SCINTOMO_SOURCE_DIR) / "examples" / name; }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }

  fs::path dir_;
};

TEST_F(Executable, EveryExampleRunsToAPlainStop) {
  for (const char* name : {"nagoya_velocity_gLevel.txt", "nagoya_velocity_ooty_gLevel_ace.txt", "velocity_only.txt",
                           "cambridge_gLevel.txt", "forecast.txt"}) {
    const RunResult r = Run(Example(name));
    EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
    // The data tree holds no observation of the examples' rotations: the
    // screening finds nothing to reconstruct and stops.
    EXPECT_TRUE(Has(r.output, "NLG, NLV, N_ING, N_INV")) << name;
    EXPECT_TRUE(Has(r.output, " STOP!!!!!!!\n There are no sources for either a velocity\n")) << name;
    EXPECT_FALSE(Has(r.output, "-E-")) << name << "\n" << r.output;
  }
}

TEST_F(Executable, RotationZeroIsStopPlayBeforeAnyFileIsRead) {
  const RunResult r = Run(Data("rotation_zero.txt"));
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Has(r.output, "%QUOR2020-I-StopPlay, StopPlay"));
  EXPECT_FALSE(Has(r.output, "Phase"));
  EXPECT_TRUE(fs::is_empty(dir_ / "work"));
  // The rotation question shows its bounds: the rotation of MJD 46100 (1758)
  // to the one before the present.
  EXPECT_TRUE(Has(r.output, "Please, select from range [1757.")) << r.output;
}

TEST_F(Executable, VekoEndsWithItsLine) {
  const RunResult r = Run(Data("veko.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.output, "Sorry: The VEKO Velocity reconstructions are not yet supported. Try another.\n"));
  EXPECT_FALSE(Has(r.output, "Use in-situ velocity"));
}

TEST_F(Executable, MainExampleQuestionsDefaultsAndRotationStart) {
  const RunResult r = Run(Example("nagoya_velocity_gLevel.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // -15 solar radii: 0.06978609 AU, the default of the map reference distances.
  EXPECT_TRUE(Has(r.output, "V-map reference distance in AU (0=solar surface)?     < 0.0697861 >"));
  EXPECT_TRUE(Has(r.output, "Carrington rotation 2070 starts on date 13-MAY-2008 ( Doy 134 )"));
  // 2008: Ulysses, STEREO and MESSENGER are asked.
  EXPECT_EQ(Count(r.output, "Ulysses parameter"), 2);
  EXPECT_EQ(Count(r.output, "STEREO A parameter"), 2);
  EXPECT_EQ(Count(r.output, "STEREO B parameter"), 2);
  EXPECT_EQ(Count(r.output, "MESSENGER parameter"), 2);
}

TEST_F(Executable, SixtyTimeValuesLimitDefaultsAnd2010Bodies) {
  const RunResult r = Run(Data("defaults_2010.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.output, "Number of velocity time values?"), 2);
  EXPECT_TRUE(Has(r.output, "Number of velocity time values?              < 53.0 >"));
  // NITERT 18: the pass at which deviations are limited defaults to 9.
  EXPECT_TRUE(Has(r.output, "Iteration at which to limit V-source deviations, -1=none < 9.0 >"));
  EXPECT_TRUE(Has(r.output, "Iteration at which to limit G-source deviations, -1=none < 9.0 >"));
  EXPECT_EQ(Count(r.output, "Ulysses"), 0);
  EXPECT_EQ(Count(r.output, "MESSENGER parameter"), 2);
}

TEST_F(Executable, CambridgeDefaults) {
  const RunResult r = Run(Data("cambridge_defaults.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "Minimum elongation for G-data               < 30.0 >"));
  EXPECT_TRUE(Has(r.output, "Maximum elongation for G-data               < 80.0 >"));
  EXPECT_TRUE(Has(r.output, "G-level power to fit density?              < 0.15 >"));
  EXPECT_TRUE(Has(r.output, "Carrington rotation (0 = STOP)              < 1884.0 >"));
  EXPECT_TRUE(Has(r.output, "Carrington rotation 1884 starts on date"));
  EXPECT_EQ(Count(r.output, "STEREO"), 0);
}

TEST_F(Executable, ForecastUsesTheRealTimeCeliasTemplate) {
  const RunResult r = Run(Example("forecast.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "Offset between local computer time and UT (hours)?"));
  EXPECT_TRUE(Has(r.output, "\n/zshare/dat/insitu/realcelias/celias_realtime.hravg*\n")) << r.output;
  EXPECT_TRUE(Has(r.output, "First MJD =46100   Last MJD =60000   Current MJD ="));
  EXPECT_TRUE(Has(r.output, "      (This MJD is 00:00 UT 14 MAY 2008 -- DOY 135)")) << r.output;
  EXPECT_FALSE(Has(r.output, "# Rotations averaged"));
}

TEST_F(Executable, InsituChoicesAreShownBeforeTheReads) {
  const RunResult r = Run(Example("nagoya_velocity_ooty_gLevel_ace.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, " Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS T F F F\n"));
  EXPECT_TRUE(Has(r.output, " Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS T F F F\n"));
  // The IPS velocity (Nagoya) and g-level (Ooty) reads come first, each with
  // its count (no data of 2008 in the test's yearly files).
  EXPECT_EQ(Count(r.output, "%ReadVIPSn-I- obs, 0 sources in "), 2) << r.output;
}

TEST_F(Executable, CommandLineTemplateReplacesTheInsituDefault) {
  const RunResult r = Run(Example("nagoya_velocity_ooty_gLevel_ace.txt"), "ace=/data/ace/ace_????.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.output, "\n/data/ace/ace_????.txt\n"), 1) << r.output;  // velocity and density share it
  EXPECT_FALSE(Has(r.output, "acesw_"));
}

TEST_F(Executable, EveryCommandLineWordIsKeptWhole) {
  // A fourth word is read like the first, and a long path with "--" in it
  // is neither cut nor changed.
  const std::string path = "/data/" + std::string(120, 'a') + "/x--y/ace_????.txt";
  const RunResult r =
      Run(Example("nagoya_velocity_ooty_gLevel_ace.txt"), "x=1 y=2 z=3 'ace=" + path + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.output, "\n" + path + "\n"), 1) << r.output;
  EXPECT_TRUE(Has(r.output, "%ForeignArg-I-Arg 4,"));
}

TEST_F(Executable, MagneticMapWithoutSourceEndsWithItsLine) {
  const RunResult r = Run(Data("magnetic_without_source.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.output, "You asked for magnetic maps but you did not specify the correct path to find them.\n"));
  EXPECT_FALSE(Has(r.output, "Phase"));
}

TEST_F(Executable, MagneticExampleTakesItsMapsFromTheCommandLine) {
  const fs::path maps = fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "data" / "wso" / "wso*.dat";
  const RunResult r = Run(Example("magnetic_wso.txt"), "'wso=" + maps.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "%BField_Choose-I-wso, maps in")) << r.output;
  EXPECT_FALSE(Has(r.output, "wso_noaa")) << r.output;
  EXPECT_TRUE(Has(r.output, " STOP!!!!!!!\n There are no sources for either a velocity\n")) << r.output;
  EXPECT_FALSE(Has(r.output, "-E-")) << r.output;
}

TEST_F(Executable, EndOfInputNamesTheQuestionAndEndsWithStatus2) {
  const fs::path answers = dir_ / "short.txt";
  std::ofstream(answers) << "no\n18\n";
  const RunResult r = Run(answers);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.output, "-E-")) << r.output;
  EXPECT_TRUE(Has(r.output, "%AskR4-E-EndOfInput, input ended before an answer to \"Deconvolution distance (AU"))
      << r.output;
}

}  // namespace
}  // namespace scintomo
