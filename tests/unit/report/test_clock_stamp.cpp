// The reporter's own clock stamp lays out every template as the time
// subsystem does for the same moment of the system clock.
#include <gtest/gtest.h>

#include <string>

#include "console/text.hpp"
#include "report/clock_stamp.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

TEST(ClockStamp, SameLayoutAsTheTimeSubsystem) {
  const char* templates[] = {"",           "YMD",       "YDOY",        "TARQ",      "YMD.fff",
                             "YYYY/MN/DD hh:mm:ss", "hh:mm", "DD-MON-YY DOW", "YEAR DOY", "  hh  "};
  for (const char* layout : templates) {
    // The two clocks are read one after the other: a second may turn in
    // between, so a few tries are allowed.
    std::string mine, theirs;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || mine != theirs); ++attempt) {
      mine = ClockStamp(layout);
      theirs = std::string(Trimmed(cTime2System(layout)));
    }
    EXPECT_EQ(mine, theirs) << "template \"" << layout << "\"";
  }
}

}  // namespace
}  // namespace scintomo
