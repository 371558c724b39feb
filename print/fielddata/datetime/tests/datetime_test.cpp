// Date and time text: the pattern rules on a fixed clock, names, the 40
// character bound, day offsets across clock changes and dates after 2038,
// with calendar facts checked against GNU date.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/command/command.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "print/fielddata/datetime/datetime.h"
#include "print/resources/strings/strings.h"

namespace {

// Central European rules; daylight saving from the last Sunday of March
// 02:00 to the last Sunday of October 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// US Eastern rules since 2007.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Old Brazilian rules: clocks go from 00:00 to 01:00, so a date loses its
// first hour.
constexpr const char* kSaoPaulo = "BRT3BRST,M10.3.0/0,M2.3.0/0";

// Friday 6 March 1998 14:05:09 UTC.
constexpr std::int64_t kFriday = 889193109;

// Sets TZ and the clock for one test and puts both back afterwards.
class ClockAndZone {
 public:
  ClockAndZone(const char* zone, std::int64_t now) {
    if (const char* old = std::getenv("TZ")) oldZone_ = old;
    SetZone(zone);
    oldClock_ = SetDateTimeClock([this] { return now_; });
    now_ = now;
  }
  ~ClockAndZone() {
    SetDateTimeClock(oldClock_);
    if (oldZone_) {
      setenv("TZ", oldZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ClockAndZone(const ClockAndZone&) = delete;
  ClockAndZone& operator=(const ClockAndZone&) = delete;

  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void SetNow(std::int64_t now) { now_ = now; }

 private:
  std::optional<std::string> oldZone_;
  DateTimeClock oldClock_;
  std::int64_t now_ = 0;
};

// Middle dots in expected texts stand for blanks.
std::string Blanks(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xB7") == 0) {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string DateNow(std::string_view pattern, int16_t offset = 0) {
  std::array<char, 80> buffer{};
  const int16_t length = FormatDateNow(buffer, offset, pattern);
  EXPECT_EQ(static_cast<std::size_t>(length), std::string(buffer.data()).size());
  return buffer.data();
}

std::string TimeNow(std::string_view pattern) {
  std::array<char, 80> buffer{};
  const int16_t length = FormatTimeNow(buffer, 0, pattern);
  EXPECT_EQ(static_cast<std::size_t>(length), std::string(buffer.data()).size());
  return buffer.data();
}

std::string TimeText(int16_t hour, int16_t minute, int16_t second, std::string_view pattern) {
  std::array<char, 80> buffer{};
  FormatTime(buffer, hour, minute, second, pattern);
  return buffer.data();
}

// Runs GNU date on each input line (its -f option) and returns one output
// line per input.
std::vector<std::string> RunDate(const std::string& zone, const std::string& format,
                                 const std::vector<std::string>& inputs, bool utc = false) {
  // A file of its own: tests of this program run in parallel.
  std::string path = testing::TempDir() + "datetime_test_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    ADD_FAILURE() << "cannot create " << path;
    return {};
  }
  close(fd);
  {
    std::ofstream file(path);
    for (const std::string& line : inputs) file << line << '\n';
  }
  const std::string command = "TZ='" + zone + "' date " + (utc ? "-u " : "") + "-f '" + path + "' '+" + format + "'";
  std::vector<std::string> lines;
  const testing_support::CommandResult r = testing_support::RunCommand(command);
  EXPECT_EQ(r.status, 0) << command;
  std::istringstream out(r.output);
  for (std::string text; std::getline(out, text);) lines.push_back(text);
  std::remove(path.c_str());
  EXPECT_EQ(lines.size(), inputs.size()) << command;
  return lines;
}

// Seconds since 1970 of a local time "YYYY-MM-DD HH:MM" in zone, by GNU date.
std::int64_t LocalSeconds(const std::string& zone, const std::string& local) {
  const std::vector<std::string> out = RunDate(zone, "%s", {local});
  return out.empty() ? 0 : std::stoll(out[0]);
}

struct PatternRow {
  int no;
  const char* pattern;
  const char* text;
};

// Friday 6 March 1998: the dates of the module's own examples, then names,
// hexadecimal and the modifiers.
const PatternRow kDateRows[] = {
    {1, "MM/DD/YY", "03/06/98"},
    {2, "m/d/yyyy", "3/6/1998"},
    {3, "mm/dd/yy", "·3/·6/98"},
    {4, "MMM$ D, YYYY", "MAR 6, 1998"},
    {5, "mmm$ d, yyyy", "Mar 6, 1998"},
    {6, "M$", "MARCH"},
    {7, "d$", "Friday"},
    {8, "mmmmmmmmmmmm$", "March·······"},
    {9, "DDD", "065"},
    {10, "DDDDD", "35860"},
    {11, "DDDDDDD", "0035860"},
    {12, "ddddddd", "··35860"},
    {13, "Y, YYY, YYYYY, yyyyy", "8, 998, 01998, ·1998"},
    {14, "W, WW, WWW", "6, 09, 123"},
    {15, "MM&", "03"},
    {16, "dd&", "·6"},
    {17, "MMMM", "1178"},
    {18, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "000001178"},
    {19, "D!D", "D6"},
    {20, "DD!", "D"},
    {21, "!!", "!"},
    {22, "!!!", "!!"},
    {23, "$$!", "$$"},
    {24, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxx"},
    {25, "", ""},
    // Names: case, run length, weekday through D and W, cut and filled.
    {26, "ddd$ DDD$ w$ WW$", "Fri FRI Friday FR"},
    {27, "mmmmmmm$|", "March··|"},
    {28, "M$!", "MARCH$"},
    {29, "D$&!", "FRIDAY&"},
    // Hexadecimal: day of the year 65 = 41, day number 35860 = 8C14.
    {30, "DDD& ddd& DDDDD& d&", "041 ·41 08C14 6"},
    {31, "mmmm&", "·49A"},
    // Letters of the time pattern, other characters and bytes above 127
    // stand as written.
    {32, "HH:SS A-X \xE9MM",
     "HH:SS A-X \xE9"
     "03"},
    // A letter before '!' shows once whatever its run; modifiers print only
    // before '!'.
    {33, "YYYY!$&", "Y"},
    {34, "&&!$", "&&"},
    {35, "mM", "33"},
    // Y has no name: a '$' after it gives the number.
    {36, "YY$ yyyy$", "98 1998"},
};

TEST(DateText, PatternsOfAFixedDay) {
  ClockAndZone clock("UTC0", kFriday);
  for (const PatternRow& row : kDateRows) {
    EXPECT_EQ(DateNow(row.pattern), Blanks(row.text)) << "row " << row.no;
  }
}

TEST(DateText, LocalDateOfTheZone) {
  // 23:30 UTC on Friday is already Saturday in Berlin and still Friday in
  // New York.
  ClockAndZone clock(kBerlin, kFriday + 9 * 3600 + 25 * 60);
  EXPECT_EQ(DateNow("d$ DD DDD W"), "Saturday 07 066 7");
  clock.SetZone(kNewYork);
  EXPECT_EQ(DateNow("d$ DD DDD W"), "Friday 06 065 6");
}

const PatternRow kTimeRows[] = {
    {1, "XX:MM:SS", "14:05:09"},
    {2, "HH:MM", "02:05"},
    {3, "h:mm", "2:·5"},
    {4, "A", "1"},
    {5, "XX!", "X"},
    {6, "H:MM A$", "2:05··"},
    {7, "aaaa$|", "····|"},
    {8, "MMMM SSSS& s&", "0005 0009 9"},
    {9, "S$ X$ H$", "9 14 2"},
    {10, "DD/YY W", "DD/YY W"},
    {11, "xxx!x", "x14"},  // lower case x is the 24-hour letter
};

TEST(TimeText, PatternsOfAFixedTime) {
  for (const PatternRow& row : kTimeRows) {
    EXPECT_EQ(TimeText(14, 5, 9, row.pattern), Blanks(row.text)) << "row " << row.no;
  }
}

TEST(TimeText, HoursAroundMidnightAndNoon) {
  struct Row {
    int16_t hour;
    const char* text;
  };
  const Row rows[] = {{0, "12 00 0"}, {11, "11 11 0"}, {12, "12 12 1"}, {23, "11 23 1"}};
  for (const Row& row : rows) EXPECT_EQ(TimeText(row.hour, 0, 0, "HH XX A"), row.text) << row.hour;
  EXPECT_EQ(TimeText(11, 0, 0, "hh&"), " B");
}

TEST(TimeText, NowIsTheLocalTimeOfDay) {
  ClockAndZone clock(kNewYork, kFriday);  // 14:05:09 UTC is 09:05:09 EST
  EXPECT_EQ(TimeNow("XX:MM:SS A"), "09:05:09 0");
  clock.SetZone("UTC0");
  EXPECT_EQ(TimeNow("XX:MM:SS A"), "14:05:09 1");
}

// Patterns whose runs ask for more than 40 characters: the text stops at
// 40, the NUL stands at index 40, nothing of the caller's buffer past it is
// touched.
TEST(DateText, NeverExceedsFortyCharacters) {
  ClockAndZone clock("UTC0", kFriday);
  const std::string fiftyD(50, 'd');
  const std::string longName = std::string(60, 'm') + "$";
  const std::string manyRuns = "YYYY-MM-DD YYYY-MM-DD YYYY-MM-DD YYYY-MM-DD YYYY";
  const std::string fiftyA = std::string(50, 'a') + "$";
  struct Row {
    std::string pattern;
    bool time;
    std::string text;
  };
  const Row rows[] = {
      {fiftyD, false, std::string(40, ' ')},  // 45 blanks asked before the digits
      {"D" + fiftyD, false, "6" + std::string(39, ' ')},
      {longName, false, "March" + std::string(35, ' ')},
      {manyRuns, false, "1998-03-06 1998-03-06 1998-03-06 1998-03"},
      {fiftyA, true, std::string(40, ' ')},
      {"XX" + std::string(50, 'm'), true, "14" + std::string(38, ' ')},
  };
  for (const Row& row : rows) {
    std::array<char, 80> buffer{};
    buffer.fill('#');
    const int16_t length = row.time ? FormatTime(buffer, 14, 5, 9, row.pattern) : FormatDateNow(buffer, 0, row.pattern);
    EXPECT_EQ(length, 40) << row.pattern;
    EXPECT_EQ(std::string(buffer.data(), 40), row.text) << row.pattern;
    EXPECT_EQ(buffer[40], '\0') << row.pattern;
    EXPECT_EQ(std::string(buffer.data() + 41, 39), std::string(39, '#')) << row.pattern;
  }
  // A smaller buffer holds what fits and its NUL; an empty one gets nothing.
  std::array<char, 6> small{};
  EXPECT_EQ(FormatDateNow(small, 0, "MM/DD/YY"), 5);
  EXPECT_STREQ(small.data(), "03/06");
  EXPECT_EQ(FormatTime(std::span<char>(), 1, 2, 3, "XX"), 0);
}

TEST(DateText, DayNumbersAndWeekCounts) {
  ClockAndZone clock("UTC0", 0);
  struct Row {
    const char* date;
    int32_t dayNumber;
    const char* weekCount;
  };
  // 31 December 1972 is a Sunday: the week count goes up on it, not on the
  // Monday after it.
  const Row rows[] = {
      {"1970-01-01 12:00", 25569, "3653"}, {"1972-12-30 12:00", 26663, "3809"}, {"1972-12-31 12:00", 26664, "3810"},
      {"1973-01-01 12:00", 26665, "3810"}, {"2000-01-01 12:00", 36526, "5218"},
  };
  for (const Row& row : rows) {
    const std::int64_t t = LocalSeconds("UTC0", row.date);
    EXPECT_EQ(DayNumber(t), row.dayNumber) << row.date;
    clock.SetNow(t);
    EXPECT_EQ(DateNow("WWWW"), row.weekCount) << row.date;
    EXPECT_EQ(DayNumber(0), row.dayNumber) << row.date;
  }
}

// Day offsets add local calendar days: on the day the clocks go back (25
// hours) and the day they go forward (23 hours), and where a date loses its
// first hour, one day on is always the next date.
TEST(DateText, DayOffsetsAcrossClockChanges) {
  struct Row {
    int no;
    const char* zone;
    const char* local;
    int16_t offset;
    const char* date;
  };
  const Row rows[] = {
      {1, kBerlin, "2026-10-25 00:30", 1, "2026-10-26"},  // first hour of the 25-hour day
      {2, kBerlin, "2026-10-25 00:30", -1, "2026-10-24"},
      {3, kBerlin, "2026-10-25 23:30", -1, "2026-10-24"},  // last hour of it
      {4, kBerlin, "2026-10-24 23:30", 1, "2026-10-25"},
      {5, kBerlin, "2026-03-29 23:30", 1, "2026-03-30"},  // last hour of the 23-hour day
      {6, kBerlin, "2026-03-28 23:30", 1, "2026-03-29"},
      {7, kBerlin, "2026-03-30 00:30", -1, "2026-03-29"},
      {8, kBerlin, "2026-03-28 02:30", 1, "2026-03-29"},  // 02:30 does not exist that day
      {9, kNewYork, "2026-11-01 00:30", 1, "2026-11-02"},
      {10, kNewYork, "2026-03-08 23:30", 1, "2026-03-09"},
      {11, kNewYork, "2026-03-09 00:30", -1, "2026-03-08"},
      {12, kNewYork, "2026-03-01 23:30", 14, "2026-03-15"},
      {13, kSaoPaulo, "2026-10-17 00:30", 1, "2026-10-18"},  // 00:30 does not exist on the 18th
      {14, kSaoPaulo, "2026-10-19 00:30", -1, "2026-10-18"},
      {15, kSaoPaulo, "2026-10-18 01:30", 0, "2026-10-18"},
      {16, "UTC0", "1998-12-31 23:59", 1, "1999-01-01"},
      {17, "UTC0", "1999-01-01 00:00", -1, "1998-12-31"},
      {18, "UTC0", "2000-02-28 12:00", 1, "2000-02-29"},
      {19, "UTC0", "2100-02-28 12:00", 1, "2100-03-01"},
  };
  for (const Row& row : rows) {
    ClockAndZone clock(row.zone, LocalSeconds(row.zone, row.local));
    EXPECT_EQ(DateNow("YYYY-MM-DD", row.offset), row.date) << "row " << row.no;
  }
}

TEST(DateText, AddDaysKeepsTheTimeOfDay) {
  ClockAndZone clock(kBerlin, 0);
  std::int64_t t = LocalSeconds(kBerlin, "2026-10-24 09:15");
  AddDays(t, 1);
  EXPECT_EQ(t, LocalSeconds(kBerlin, "2026-10-25 09:15"));  // 25 hours later
  AddDays(t, -212);
  EXPECT_EQ(t, LocalSeconds(kBerlin, "2026-03-27 09:15"));
  AddDays(t, 3);
  EXPECT_EQ(t, LocalSeconds(kBerlin, "2026-03-30 09:15"));  // 71 hours later
}

// 64-bit time: no wrap on 19 January 2038, and day offsets that reach past it.
TEST(DateText, DatesAfter2038) {
  ClockAndZone clock("UTC0", 2147483647);
  EXPECT_EQ(DateNow("YYYY-MM-DD DDDDD"), "2038-01-19 50424");
  EXPECT_EQ(DateNow("YYYY-MM-DD DDDDD", 1), "2038-01-20 50425");
  clock.SetNow(2147483648);
  EXPECT_EQ(DateNow("YYYY-MM-DD d$"), "2038-01-19 Tuesday");
  EXPECT_EQ(TimeNow("XX:MM:SS"), "03:14:08");
  clock.SetZone(kBerlin);
  clock.SetNow(LocalSeconds(kBerlin, "2026-10-25 00:30"));
  EXPECT_EQ(DateNow("YYYY-MM-DD", 32767), "2116-07-12");
  EXPECT_EQ(DateNow("YYYY-MM-DD", -32768), "1937-02-06");
  clock.SetNow(LocalSeconds(kBerlin, "2100-03-28 00:30"));
  EXPECT_EQ(DateNow("YYYY-MM-DD DDD W", 1), "2100-03-29 088 2");
}

// Every value of the date pattern and the time of day against GNU date, for
// a spread of moments from 1971 to 2200 in a zone with daylight saving.
TEST(DateText, AgreesWithGnuDate) {
  const std::string zone = kBerlin;
  std::vector<std::int64_t> moments;
  std::uint64_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    moments.push_back(31536000 + static_cast<std::int64_t>((seed >> 16) % 7226582400ULL));
  }
  std::vector<std::string> inputs;
  inputs.reserve(moments.size());
  for (std::int64_t t : moments) inputs.push_back("@" + std::to_string(t));
  const std::vector<std::string> expected = RunDate(zone, "%Y-%m-%d %j %U %w %H:%M:%S %I %y", inputs);
  // Day numbers from the dates alone: UTC midnight seconds / 86400 + 25569.
  std::vector<std::string> dates;
  dates.reserve(expected.size());
  for (const std::string& line : expected) dates.push_back(line.substr(0, 10));
  const std::vector<std::string> midnights = RunDate("UTC0", "%s", dates, true);
  ASSERT_EQ(expected.size(), moments.size());
  ASSERT_EQ(midnights.size(), moments.size());

  ClockAndZone clock(kBerlin, 0);
  for (std::size_t i = 0; i < moments.size(); ++i) {
    clock.SetNow(moments[i]);
    std::istringstream in(expected[i]);
    std::string date, dayOfYear, week, weekday, time, hour12, year2;
    in >> date >> dayOfYear >> week >> weekday >> time >> hour12 >> year2;
    std::string want = date;
    want.append(" ").append(dayOfYear).append(" ").append(week).append(" ");
    want.append(std::to_string(std::stoi(weekday) + 1)).append(" ").append(year2);
    EXPECT_EQ(DateNow("YYYY-MM-DD DDD WW W YY"), want) << expected[i];
    EXPECT_EQ(TimeNow("XX:MM:SS HH"), time.append(" ").append(hour12)) << expected[i];
    EXPECT_EQ(DayNumber(moments[i]), std::stoll(midnights[i]) / 86400 + 25569) << expected[i];
  }
}

TEST(PatternWidth, Estimates) {
  struct Row {
    const char* pattern;
    bool time;
    int16_t width;
  };
  const Row rows[] = {
      {"MM/DD/YY", false, 8},
      {"M$", false, 9},  // September
      {"d$", false, 9},  // Wednesday
      {"W$ W", false, 11},
      {"MMM$ D, YYYY", false, 12},
      {"D DDD Y M W", false, 2 + 1 + 3 + 1 + 4 + 1 + 2 + 1 + 1},
      {"DDDDDDDDDDDD", false, 9},
      {"D!!", false, 1},  // '!' runs are plain runs here
      {"$!&", false, 1},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false, 40},
      {"", false, 0},
      {"HH:MM:SS", true, 8},
      {"H:M A", true, 2 + 1 + 2 + 1 + 1},
      {"H:MM A$", true, 6},  // the noon texts are empty
      {"W", true, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.time ? TimeTextWidth(row.pattern) : DateTextWidth(row.pattern), row.width) << row.pattern;
  }
}

TEST(NameText, LoadsAndMeasuresNames) {
  EXPECT_EQ(LoadNameText(kFirstMonthNameString + 5), "June");
  EXPECT_EQ(LoadNameText(kFirstWeekdayNameString + 6), "Saturday");
  EXPECT_EQ(LoadNameText(kFirstMonthNameString + 12), "");
  EXPECT_EQ(LoadNameText(kFirstNoonNameString + 1), "");
  EXPECT_EQ(LongestNameText(kFirstMonthNameString), 9);       // September
  EXPECT_EQ(LongestNameText(kFirstWeekdayNameString), 9);     // Wednesday
  EXPECT_EQ(LongestNameText(kFirstMonthNameString + 11), 8);  // December alone
  EXPECT_EQ(LongestNameText(kFirstNoonNameString), 0);
}

TEST(PatternNumber, PaddedDigitsAndNaturalLength) {
  struct Row {
    int32_t value;
    char follower;
    const char* padded;
    int16_t natural;
  };
  const Row rows[] = {
      {1178, ' ', "000001178", 4},         {255, '&', "0000000FF", 2}, {255, '$', "000000255", 3},
      {0, '\0', "000000000", 1},           {-1, '&', "0FFFFFFFF", 8},  {-5, '!', "-00000005", 2},
      {1234567890, 'x', "1234567890", 10},
  };
  for (const Row& row : rows) {
    std::array<char, 41> work{};
    EXPECT_EQ(FormatPatternNumber(work, row.value, row.follower, '&'), row.natural) << row.value;
    EXPECT_STREQ(work.data(), row.padded) << row.value;
  }
}

}  // namespace
