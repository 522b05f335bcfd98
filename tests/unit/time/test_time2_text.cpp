// Time2Template, Time2Str and Time2Split: template words, every token, and
// parsing back what was formatted.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "report/say.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

// Units per day after Time2ResetOrigin, i.e. milliseconds.
constexpr std::int32_t kMs = 86400000;

class Time2TextTest : public testing::Test {
 protected:
  // Some tests switch to other units. Resetting them at both ends keeps each test on the default
  // millisecond day.
  void SetUp() override { Time2ResetOrigin(); }
  void TearDown() override { Time2ResetOrigin(); }

  // Builds a time from a year, a day of year and a clock reading, in the current units.
  static Time2T At(int year, int doy, int hour, int minute, int second, int rest) {
    Time2T T, DOY{doy, 0};
    Time2YDoy(1, T, year, DOY);
    Time2Hms hms{hour, minute, second, rest};
    Time2T clock;
    Time2HMS(1, clock, hms);
    Time2Add(T, clock, T);
    return T;
  }
  // Wraps Time2Str so that each case can compare a returned string.
  static std::string Str(std::string_view fmt, const Time2T& T) {
    std::string out;
    Time2Str(fmt, T, out);
    return out;
  }
};

TEST_F(Time2TextTest, TemplateWords) {
  struct Case {
    const char* fmt;
    const char* tmpl;
  };
  // An empty or blank format means the YMD layout. The words YMD, YDOY and TARQ expand, and text
  // that follows them (".fff", " UT", ".dat") is kept. Anything else passes through unchanged.
  const Case cases[] = {
      {"", "YYYY/MN/DD hh:mm:ss"},        {"   ", "YYYY/MN/DD hh:mm:ss"},
      {"YMD", "YYYY/MN/DD hh:mm:ss"},     {"YMD.fff", "YYYY/MN/DD hh:mm:ss.fff"},
      {"YDOY", "YYYY/DOY hh:mm:ss"},      {"YDOY.ff UT", "YYYY/DOY hh:mm:ss.ff UT"},
      {"TARQ", "YYYY_DOY_hhmmss"},        {"TARQ.dat", "YYYY_DOY_hhmmss.dat"},
      {"hh:mm", "hh:mm"},
  };
  for (const auto& c : cases) {
    std::string t;
    Time2Template(c.fmt, t);
    EXPECT_EQ(t, c.tmpl) << c.fmt;
  }
}

TEST_F(Time2TextTest, FormatsEveryToken) {
  // 2003 May 3 (day 123, a Saturday) 10:15:07.250; JD 2452762.927167.
  const Time2T t = At(2003, 123, 10, 15, 7, 250);
  struct Case {
    const char* fmt;
    const char* out;
  };
  const Case cases[] = {
      {"", "2003/05/03 10:15:07"},
      {"TARQ", "2003_123_101507"},
      {"YDOY", "2003/123 10:15:07"},
      {"YYYY:DOY:hh:mm:ss.fff", "2003:123:10:15:07.250"},
      {"YMD.f", "2003/05/03 10:15:07.3"},
      {"DD-MON-YY DOW", "03-MAY-03 SAT"},
      {"YEAR/YY", "2003/03"},
      {"IJD|", "2452762|"},
      {"RJD|", "2452762.9272|"},
      {"JEPOCH|", "2003.3345|"},
      {"no tokens", "no tokens"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(c.fmt, t), c.out) << c.fmt;
  // YY prints only the last two digits of the year.
  EXPECT_EQ(Str("YY", At(1999, 1, 0, 0, 0, 0)), "99");
  // Day 278 of 1582 is October 15, the first Gregorian date.
  EXPECT_EQ(Str("MN/DD", At(1582, 278, 0, 0, 0, 0)), "10/15");
  // The time is standardized before printing, so {-1, kMs - 1} is the last millisecond of 1999.
  EXPECT_EQ(Str("", {-1, kMs - 1}), "1999/12/31 23:59:59");
}

TEST_F(Time2TextTest, FractionsOfTheSecond) {
  const Time2T t = At(2020, 1, 0, 0, 59, 996);
  EXPECT_EQ(Str("ss.fff", t), "59.996");
  EXPECT_EQ(Str("ss.ffffff", t), "59.996000");
  EXPECT_EQ(Str("ss.ff", t), "59.99");  // never wraps to .00 of the same second
  // One decimal of 1.449 s prints as .4.
  EXPECT_EQ(Str("ss.f", At(2020, 1, 0, 0, 1, 449)), "01.4");
  Time2SetOrigin2000(86400);  // second units: no decimals to show
  // In second units, 61 is 1 s into the next minute, and the missing decimals print as zeros.
  EXPECT_EQ(Str("ss.fff", {0, 61}), "01.000");
}

TEST_F(Time2TextTest, SplitReadsWhatStrWrote) {
  Time2T t;
  Time2Split("TARQ", "2003_123_101500", t);
  EXPECT_EQ(t, At(2003, 123, 10, 15, 0, 0));

  const Time2T original = At(2026, 346, 11, 24, 37, 125);
  for (const char* fmt : {"", "YMD.fff", "YDOY.fff", "TARQ.fff", "YYYY:DOY:hh:mm:ss.fff", "DD MON YEAR hh mm ss fff",
                          "YY/MN/DD hh:mm:ss.fff"}) {
    Time2T back{};
    const std::string text = Str(fmt, original);
    Time2Split(fmt, text, back);
    Time2T expected = original;
    // A format without a fraction field drops the 125 ms from the text, so the parsed time lacks
    // them too.
    if (std::string(fmt).find('f') == std::string::npos) expected[1] -= 125;
    EXPECT_EQ(back, expected) << fmt << " " << text;
  }
}

TEST_F(Time2TextTest, SplitFieldRules) {
  Time2T t;
  Time2Split("YY/MN/DD", "51/02/03", t);  // above 50: the 1900s
  EXPECT_EQ(t, At(1951, 34, 0, 0, 0, 0));
  Time2Split("YY/MN/DD", "50/02/03", t);
  EXPECT_EQ(t, At(2050, 34, 0, 0, 0, 0));
  Time2Split("YYYY DD", "2010 07", t);  // no month: January
  EXPECT_EQ(t, At(2010, 7, 0, 0, 0, 0));
  Time2Split("hh:mm:ss.ff", "01:02:03.45", t);  // no date: a duration
  // 1 h 2 min 3.45 s is 3723450 ms.
  EXPECT_EQ(t, (Time2T{0, 3723450}));
  Time2Split("YYYY/DOY hh:mm", "2010/ 32  5: 7", t);  // blanks in fields are ignored
  EXPECT_EQ(t, At(2010, 32, 5, 7, 0, 0));
  Time2Split("YYYY/DOY hh:mm:ss", "2010/032", t);  // a short text: missing fields are 0
  EXPECT_EQ(t, At(2010, 32, 0, 0, 0, 0));
  Time2SetOrigin2000(86400 * 100);  // centisecond units, three decimals read
  Time2Split("ss.fff", "00.125", t);
  // 0.125 s is 12.5 centiseconds, which is read as 13.
  EXPECT_EQ(t, (Time2T{0, 13}));
}

TEST_F(Time2TextTest, UnreadableFieldIsFatal) {
  // Each text has a non-digit inside a numeric field: 'x', "-+" and '.'.
  for (const char* text : {"2003_12x_101500", "2003_123_1015-+", "20.3_123_101500"}) {
    Time2T t;
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      Time2Split("TARQ", text, t);
    } catch (const RunEnd& end) {
      status = end.status();
    }
    std::string out = testing::internal::GetCapturedStdout();
    std::erase(out, '\n');  // rejoin the 80-character records
    // An unreadable field ends the run with status 4, and the message quotes the whole text.
    EXPECT_EQ(status, 4) << text;
    EXPECT_NE(out.find("%Time2Split-F-"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("\"") + text + "\""), std::string::npos) << out;
  }
}

TEST_F(Time2TextTest, WallClock) {
  Time2T now;
  Time2System(now);
  // Time2System reads whole seconds, so in millisecond units the within-day part is a multiple of
  // 1000.
  EXPECT_EQ(now[1] % 1000, 0);  // whole seconds
  int year = 0;
  Time2T DOY;
  Time2YDoy(0, now, year, DOY);
  EXPECT_GE(year, 2024);

  const std::string stamp = cTime2System("");
  // cTime2System pads its stamp to 80 characters.
  EXPECT_EQ(stamp.size(), 80u);
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d +)"))) << stamp;

  std::string text;
  OSGetDateAndTime(text);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d-[A-Z]{3}-\d{4} \d\d:\d\d:\d\d\.\d\d)"))) << text;

  Time2T ut, local, shift;
  Time2System(local);
  Time2Local2UT(-5, ut);
  // Time2Delta gives local minus UT, which is expected to be 5 hours for the -5 shift.
  Time2Delta(local, ut, shift);
  std::int64_t seconds = 0;
  Time2SetOrigin2000(86400);
  // In second units the millisecond difference becomes whole seconds, which Time2To1 then counts.
  // The 2 s tolerance covers the clock advancing between the two reads.
  Time2ConvertUnits(kMs, 86400, shift, shift);
  Time2To1(shift, seconds);
  EXPECT_NEAR(static_cast<double>(seconds), 5 * 3600.0, 2.0);

  Time2ResetOrigin();
  int iYr = 0;
  float doy = 0;
  Local2UT(0, iYr, doy);
  Time2System(local);
  Time2YDoy(0, local, year, DOY);
  EXPECT_EQ(iYr, year);
  // 3e-5 day is about 2.6 s, allowing for the separate clock reads.
  EXPECT_NEAR(doy, DOY[0] + DOY[1] / double(kMs), 3e-5);
}

TEST_F(Time2TextTest, SayStampsLaidOutByTemplates) {
  // Say lays out the time stamp by the template named inside the angle brackets.
  auto said = [](const char* identifier) {
    testing::internal::CaptureStdout();
    Say("s", "I", identifier, "t");
    return testing::internal::GetCapturedStdout();
  };
  const std::string before = cTime2System("");
  const std::string stamp = said("<time>");
  const std::string after = cTime2System("");
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(%s-I-\d{4}/\d\d/\d\d \d\d:\d\d:\d\d, t\n)"))) << stamp;
  // The stamp is taken between two clock reads. It must match one of them, which allows for a
  // second boundary passing in between.
  EXPECT_TRUE(stamp.substr(5, 19) == before.substr(0, 19) || stamp.substr(5, 19) == after.substr(0, 19)) << stamp;
  EXPECT_TRUE(std::regex_match(said("<YDOY>"), std::regex(R"(%s-I-\d{4}/\d{3} \d\d:\d\d:\d\d, t\n)")));
  EXPECT_TRUE(std::regex_match(said("<DOW DD-MON-YYYY>"), std::regex(R"(%s-I-[A-Z]{3} \d\d-[A-Z]{3}-\d{4}, t\n)")));
}

}  // namespace
}  // namespace scintomo
