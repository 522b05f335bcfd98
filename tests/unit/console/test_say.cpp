/*
 * Checks Say, which prints "%source-severity-identifier, text" and, for some severity and
 * identifier pairs, ends the run by throwing RunEnd with a status. Each '#' in the text starts a
 * continuation line beginning with '-', and a long message is cut into 80-character lines.
 */
#include <gtest/gtest.h>

#include "console/say.hpp"

namespace scintomo {
namespace {

struct SayCase {
  const char* source;
  const char* severity;
  const char* identifier;
  const char* text;
  const char* output;
  int status;  // -1: the run goes on
};

TEST(Say, LayoutAndStatuses) {
  const SayCase cases[] = {
      {"QUOR2020", "S", "Stop", "program successfully completed",
       "%QUOR2020-S-Stop, program successfully completed\n", 1},
      {"QUOR2020", "I", "StopPlay", "StopPlay", "%QUOR2020-I-StopPlay, StopPlay\n", 3},
      {"nrSpline", "E", "Stop", "Too small parameter NMAX", "%nrSpline-E-Stop, Too small parameter NMAX\n", 2},
      {"MkVMap", "I", "Info", "a#b", "%MkVMap-I-Info, a\n-MkVMap-I-Info, b\n", -1},
      {"x", "F", "Bad", "", "", 4},
      {"x", "x", "Info", "##a##b#", "%x-x-Info, a\n-x-x-Info, b\n", -1},
      {"", "", "", "only text", "only text\n", -1},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      Say(c.source, c.severity, c.identifier, c.text);
    } catch (const RunEnd& end) {
      status = end.status();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
}

TEST(Say, LongLineIsCutIntoRecordsOf80) {
  testing::internal::CaptureStdout();
  Say("", "", "", std::string(200, 'a'));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, std::string(80, 'a') + "\n" + std::string(80, 'a') + "\n" + std::string(40, 'a') + "\n");
}

}  // namespace
}  // namespace scintomo
