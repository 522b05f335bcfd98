// Every answer file in examples/, run by the real program on the bundled data
// tree (examples/data as $DAT), ends as examples/README.md says: its exit
// status and its last line. The table below is the one place to change when
// the end of a run changes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace scintomo {
namespace {

namespace fs = std::filesystem;

struct ExampleEnd {
  const char* answers;    // file in examples/
  const char* words;      // command-line words, "@" standing for examples/
  int status;             // exit status of the run
  const char* last_line;  // last line the run writes
  // The observations the reconstruction uses, each kind in use counted after
  // the screening: "V" IPS velocities, "G" IPS g-levels, "v" in-situ
  // velocities, "d" in-situ densities.
  const char* kinds;
};

constexpr const char* kDone = "%QUOR2020-S-Stop, program successfully completed";

const ExampleEnd kExampleEnds[] = {
    {"nagoya_velocity_gLevel.txt", "", 1, kDone, "VG"},
    {"nagoya_velocity_ooty_gLevel_ace.txt", "'ace=@data/insitu/acesw_????.hravg'", 1, kDone, "VGvd"},
    {"velocity_only.txt", "", 1, kDone, "V"},
    {"cambridge_gLevel.txt", "", 1, kDone, "G"},
    {"forecast.txt", "'celias=@data/insitu/realcelias/celias_realtime.hravg*'", 1, kDone, "VGvd"},
    {"magnetic_wso.txt", "'wso=@data/wso/wso*.dat'", 1, kDone, "VG"},
};

// The count reported after the screening for one kind of observations.
int CountInUse(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + label.size());
}

fs::path Examples() { return fs::path(SCINTOMO_SOURCE_DIR) / "examples"; }

std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class ExampleRun : public testing::TestWithParam<ExampleEnd> {};

TEST_P(ExampleRun, EndsAsDocumented) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "whole runs of the program are left to the plain build";
#endif
  const ExampleEnd& e = GetParam();
  const fs::path work =
      fs::temp_directory_path() / ("scintomo_example_" + std::to_string(::getpid()) + "_" +
                                   fs::path(e.answers).stem().string());
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path out = work / "output.txt";
  std::string words = e.words;
  for (std::size_t at; (at = words.find('@')) != std::string::npos;)
    words.replace(at, 1, Examples().string() + "/");
  const std::string command = "cd '" + work.string() + "' && DAT='" + (Examples() / "data").string() +
                              "' '" + SCINTOMO_EXE + "' " + words + " < '" +
                              (Examples() / e.answers).string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(work);
  ASSERT_TRUE(WIFEXITED(raw)) << text.str();
  EXPECT_EQ(WEXITSTATUS(raw), e.status) << text.str();
  EXPECT_EQ(LastLine(text.str()), e.last_line) << text.str();
  // The run reconstructs from the bundled observations of every kind its
  // answers name, and the passes fit them.
  const struct {
    char kind;
    const char* label;
    const char* ratio;
  } kinds[] = {{'V', "good V observations", "Summed model to observed velocity ratio"},
               {'G', "good g-level observations", "Summed model to observed density ratio"},
               {'v', "good in-situ V observations", nullptr},
               {'d', "good in-situ D observations", nullptr}};
  for (const auto& k : kinds) {
    const bool used = std::string(e.kinds).find(k.kind) != std::string::npos;
    const int n = CountInUse(text.str(), k.label);
    if (used) {
      EXPECT_GT(n, 0) << k.label;
    } else {
      EXPECT_LE(n, 0) << k.label;
    }
    if (used && k.ratio) {
      EXPECT_NE(text.str().find(k.ratio), std::string::npos) << k.ratio;
    }
  }
}

// Test names from the answer files: "nagoya_velocity_gLevel" and so on.
std::string ExampleName(const testing::TestParamInfo<ExampleEnd>& run) {
  std::string name = fs::path(run.param.answers).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRun, testing::ValuesIn(kExampleEnds), ExampleName);

// Every answer file in examples/ has its line in the table.
TEST(ExampleTable, CoversEveryAnswerFile) {
  std::set<std::string> listed;
  for (const ExampleEnd& e : kExampleEnds) listed.insert(e.answers);
  for (const auto& entry : fs::directory_iterator(Examples())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".txt" || name.find(".questions.") != std::string::npos) continue;
    EXPECT_TRUE(listed.count(name)) << name << " has no expected end";
  }
}

}  // namespace
}  // namespace scintomo
