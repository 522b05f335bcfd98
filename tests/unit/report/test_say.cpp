/*
 * Tests Say by running each call with standard output captured and turning a thrown RunEnd into
 * the status the run would end with, so both the printed lines and whether and how the run stops
 * can be checked. The environment switches LIB__SIGNAL_QUIET, LIB__SIGNAL_STOP and
 * LIB__SIGNAL_FILE change which lines appear, which severities end the run and whether lines go to
 * say.txt in TEMP. The fixture clears these switches before and after every test and calls
 * SayReset afterwards, so no test sees another's settings. The last test checks that Say_fts
 * prints and empties the FITS library's error stack.
 */
#include <gtest/gtest.h>

#include <fitsio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "report/say.hpp"

namespace scintomo {
namespace {

// Runs one Say call with standard output captured; status -1: the run goes on.
struct Said {
  std::string output;
  int status = -1;
};

// Output is collected after the catch, so lines printed before a RunEnd is thrown are kept; status
// stays -1 when the call returns normally.
template <class Call>
Said Capture(Call call) {
  Said said;
  testing::internal::CaptureStdout();
  try {
    call();
  } catch (const RunEnd& end) {
    said.status = end.status();
  }
  said.output = testing::internal::GetCapturedStdout();
  return said;
}

Said SayCaptured(std::string_view source, std::string_view severity, std::string_view identifier,
                 std::string_view text) {
  return Capture([&] { Say(source, severity, identifier, text); });
}

// True when text matches pattern, in which every '9' stands for any digit.
bool Like(std::string_view text, std::string_view pattern) {
  // Sizes must match first, so the comparison is column by column: "12:05" is like "99:99", but
  // "1:05" is not.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

class SayTest : public testing::Test {
 protected:
  void SetUp() override { ClearSwitches(); }
  void TearDown() override {
    ClearSwitches();
    SayReset();
  }
  static void ClearSwitches() {
    unsetenv("LIB__SIGNAL_FILE");
    unsetenv("LIB__SIGNAL_QUIET");
    unsetenv("LIB__SIGNAL_STOP");
  }
};

TEST_F(SayTest, LayoutAndStatuses) {
  struct Case {
    const char* source;
    const char* severity;
    const char* identifier;
    const char* text;
    const char* output;
    int status;  // -1: the run goes on
  };
  const Case cases[] = {
      {"QUOR2020", "S", "Stop", "program successfully completed",
       "%QUOR2020-S-Stop, program successfully completed\n", 1},
      {"QUOR2020", "I", "StopPlay", "StopPlay", "%QUOR2020-I-StopPlay, StopPlay\n", 3},
      {"nrSpline", "E", "Stop", "Too small parameter NMAX", "%nrSpline-E-Stop, Too small parameter NMAX\n", 2},
      {"MkVMap", "I", "Info", "a#b", "%MkVMap-I-Info, a\n-MkVMap-I-Info, b\n", -1},
      {"x", "F", "Bad", "", "", 4},          // no line, but the run still ends
      {"x", "W", "stop", "", "", 0},         // any case of "Stop"; status from the severity
      {"x", "e", "Illegal", "t", "%x-e-Illegal, t\n", 2},
      {"x", "x", "Info", "##a##b#", "%x-x-Info, a\n-x-x-Info, b\n", -1},
      {"x", "", "Info", "t", "%x-Info, t\n", -1},  // blank severity counts as S
      {"", "", "", "only text", "only text\n", -1},
      {"", "", "", "   ", "", -1},
      {"src  ", "I\t", "Info\0", "  lead kept  ", "%src-I-Info,   lead kept\n", -1},
      {"s", "I", "Info", "a#   #b", "%s-I-Info, a\n-s-I-Info, b\n", -1},  // a blank piece gives no line
  };
  for (const auto& c : cases) {
    const Said said = SayCaptured(c.source, c.severity, c.identifier, c.text);
    EXPECT_EQ(said.output, c.output) << c.text;
    EXPECT_EQ(said.status, c.status) << c.text;
  }
}

TEST_F(SayTest, LongLinesAreRecordsOf80AndCutAt256) {
  const std::string a200(200, 'a');
  // 200 characters give records of 80, 80 and 40.
  EXPECT_EQ(SayCaptured("", "", "", a200).output,
            std::string(80, 'a') + "\n" + std::string(80, 'a') + "\n" + std::string(40, 'a') + "\n");
  EXPECT_EQ(SayCaptured("", "", "", std::string(80, 'b')).output, std::string(80, 'b') + "\n");
  // "%s-I-Id, " is 9 columns: 247 of the 300 characters fit in a line.
  const std::string out = SayCaptured("s", "I", "Id", std::string(300, 'c')).output;
  // 9 + 71 fills the first record of 80, then 80, 80 and 16 follow: 71+80+80+16 = 247 characters,
  // so 53 of the 300 are cut at 256 columns.
  EXPECT_EQ(out, "%s-I-Id, " + std::string(71, 'c') + "\n" + std::string(80, 'c') + "\n" +
                     std::string(80, 'c') + "\n" + std::string(16, 'c') + "\n");
}

TEST_F(SayTest, SpecialIdentifiers) {
  // A leading '#' makes the identifier print as the rest of the string; "<time>" and "<hh:mm>" are
  // replaced by the clock in that layout.
  EXPECT_EQ(SayCaptured("MapReadTimes", "I", "#/data/wso/map.dat", "@1885.0500").output,
            "%MapReadTimes-I-/data/wso/map.dat, @1885.0500\n");
  const std::string stamp = SayCaptured("s", "I", "<time>", "t").output;
  EXPECT_TRUE(Like(stamp, "%s-I-9999/99/99 99:99:99, t\n")) << stamp;
  const std::string custom = SayCaptured("s", "I", "<hh:mm>", "t").output;
  EXPECT_TRUE(Like(custom, "%s-I-99:99, t\n")) << custom;
}

TEST_F(SayTest, QuietAndStopSwitches) {
  setenv("LIB__SIGNAL_QUIET", "wi", 1);
  EXPECT_EQ(SayCaptured("s", "I", "Info", "hidden").output, "");
  EXPECT_EQ(SayCaptured("s", "S", "Info", "shown").output, "%s-S-Info, shown\n");
  EXPECT_EQ(SayCaptured("s", "I", "Stop", "hidden").status, 3);  // quiet still ends the run
  unsetenv("LIB__SIGNAL_QUIET");

  // "w" makes a warning end the run with W's status 0, without changing E or I.
  setenv("LIB__SIGNAL_STOP", "w", 1);
  const Said warned = SayCaptured("s", "W", "Odd", "now fatal");
  EXPECT_EQ(warned.output, "%s-W-Odd, now fatal\n");
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(SayCaptured("s", "E", "Bad", "still ends").status, 2);
  EXPECT_EQ(SayCaptured("s", "I", "Info", "goes on").status, -1);
}

TEST_F(SayTest, LogFileSwitchAppendsToSayTxtInTemp) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "scintomo_say_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const char* old_temp = getenv("TEMP");
  const std::string saved = old_temp ? old_temp : "";
  setenv("TEMP", dir.c_str(), 1);
  {
    // The existing line must survive, which shows the log is appended to, not overwritten.
    std::ofstream earlier(dir / "say.txt");
    earlier << "earlier line\n";
  }
  setenv("LIB__SIGNAL_FILE", "1", 1);
  EXPECT_EQ(SayCaptured("s", "I", "Info", "one#two").output, "");
  EXPECT_EQ(SayCaptured("s", "E", "Stop", "three").status, 2);  // closes the log
  // The log is reopened after the Stop closed it, so "four" is appended as well.
  EXPECT_EQ(SayCaptured("s", "I", "Info", "four").output, "");
  unsetenv("LIB__SIGNAL_FILE");
  EXPECT_EQ(SayCaptured("s", "I", "Info", "five").output, "%s-I-Info, five\n");

  std::ifstream in(dir / "say.txt");
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(),
            "earlier line\n%s-I-Info, one\n-s-I-Info, two\n%s-E-Stop, three\n%s-I-Info, four\n");

  // A log file that cannot be opened: the lines stay on the terminal, after
  // one line that says so.
  setenv("TEMP", (dir / "missing" / "deeper").c_str(), 1);
  setenv("LIB__SIGNAL_FILE", "1", 1);
  const std::string log = (dir / "missing" / "deeper" / "say.txt").string();
  EXPECT_EQ(SayCaptured("s", "I", "Info", "kept").output,
            "%Say-W-" + log + ", not opened (a link, or not writable): messages stay on the terminal\n"
            "%s-I-Info, kept\n");
  // The warning is given only once; later calls print straight to the terminal.
  EXPECT_EQ(SayCaptured("s", "I", "Info", "again").output, "%s-I-Info, again\n");
  const Said fatal = SayCaptured("s", "F", "Info", "kept");
  EXPECT_EQ(fatal.status, 4);
  EXPECT_NE(fatal.output.find("%s-F-Info, kept"), std::string::npos);

  // A link planted at say.txt is never followed: the file it points to is
  // left as it was and the messages stay on the terminal.
  SayReset();
  std::filesystem::create_directories(dir / "planted");
  {
    std::ofstream victim(dir / "victim.txt");
    victim << "victim\n";
  }
  std::filesystem::create_symlink(dir / "victim.txt", dir / "planted" / "say.txt");
  setenv("TEMP", (dir / "planted").c_str(), 1);
  const Said linked = SayCaptured("s", "I", "Info", "not appended");
  EXPECT_NE(linked.output.find("not opened (a link"), std::string::npos) << linked.output;
  EXPECT_NE(linked.output.find("%s-I-Info, not appended"), std::string::npos);
  std::ifstream victim(dir / "victim.txt");
  std::stringstream kept;
  kept << victim.rdbuf();
  EXPECT_EQ(kept.str(), "victim\n");
  unsetenv("LIB__SIGNAL_FILE");
  if (old_temp) {
    setenv("TEMP", saved.c_str(), 1);
  } else {
    unsetenv("TEMP");
  }
  std::filesystem::remove_all(dir);
}

TEST_F(SayTest, FitsErrorStack) {
  fitsfile* fits = nullptr;
  int status = 0;
  // Opening a missing file fails and leaves messages on the library's error stack.
  fits_open_file(&fits, "/nonexistent/scintomo/map.fts", READONLY, &status);
  ASSERT_NE(status, 0);
  const Said said = Capture([&] { Say_fts("BRead_WSO", "E", status); });
  EXPECT_EQ(said.status, 2);
  std::istringstream lines(said.output);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  // At least three time-stamped header lines, one stack line and the closing line.
  ASSERT_GE(all.size(), 5u);
  EXPECT_TRUE(Like(all[0], "%say_fts-I-9999/99/99 99:99:99, .")) << all[0];
  EXPECT_TRUE(Like(all[1], "-say_fts-I-9999/99/99 99:99:99, .")) << all[1];
  const std::string code = ", error code " + std::to_string(status);
  ASSERT_GT(all[2].size(), code.size());
  // The error code is cut off first so that the rest can be matched against the time pattern.
  EXPECT_TRUE(Like(all[2].substr(0, all[2].size() - code.size()), "-say_fts-I-9999/99/99 99:99:99")) << all[2];
  EXPECT_EQ(all[2].substr(all[2].size() - code.size()), code);
  // Every line between the headers and the last one is a stack message.
  for (std::size_t i = 3; i + 1 < all.size(); ++i) EXPECT_EQ(all[i].rfind("%... fts, ", 0), 0u) << all[i];
  // The closing line carries the caller's source and severity.
  EXPECT_EQ(all.back(), "%BRead_WSO-E-fts, end of error stack");
  // The stack is empty afterwards.
  EXPECT_EQ(Capture([] { Say_fts("x", "W", 0); }).output.find("... fts"), std::string::npos);
}

}  // namespace
}  // namespace scintomo
