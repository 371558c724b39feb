/*
 * Turns a moment or a time of day into text under a letter pattern, estimates how wide such text
 * gets, and counts and shifts days. The formatters work out calendar values and hand FormatPattern
 * a lookup, which it calls for the value letters it has to show; the width functions read the
 * pattern's runs in the same manner but without a date. A letter's meaning depends on the length
 * of its run and on the character after it. Local times follow the TZ setting at the moment of the
 * call. Two statics are shared: the replaceable clock and the buffer names are loaded into.
 */
#include "print/fielddata/datetime/datetime.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

#include "kit/string/zstring.h"
#include "print/resources/strings/strings.h"

static_assert(sizeof(std::time_t) >= 8, "dates after 2038 need a 64-bit time_t");

namespace {

// Room of the buffer a name is loaded into.
constexpr std::size_t kNameRoom = 300;
// Days before each month of a common year, January to December.
constexpr std::array<int32_t, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Value letters of each pattern kind, and the modifiers both share.
constexpr std::string_view kDateLetters = "MDYW";
constexpr std::string_view kTimeLetters = "HMSXA";
constexpr std::string_view kModifiers = "$&!";
// A modifier acts on the run before it: '$' asks for the name, '&' for hexadecimal, '!' makes the
// preceding character literal.
constexpr char kNameModifier = '$';
constexpr char kHexModifier = '&';
constexpr char kLetterModifier = '!';
// Must agree with the 9 in FormatPatternNumber's formats, since longer runs take their digits from
// that padded text.
constexpr std::size_t kPaddedDigits = 9;

// The clock is built at the first call, so it can be set or read even while other statics are
// still being initialised.
DateTimeClock& ClockInUse() {
  static DateTimeClock clock;
  return clock;
}

// An empty clock means the system time.
std::int64_t Now() {
  const DateTimeClock& clock = ClockInUse();
  return clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
}

// Local calendar date and time of t under the TZ rules in force now.
bool LocalTime(std::int64_t t, std::tm& out) {
  tzset();  // localtime_r need not notice a changed TZ by itself
  const std::time_t tt = static_cast<std::time_t>(t);
  return localtime_r(&tt, &out) != nullptr;
}

// Touches ASCII letters only, whatever the locale; other bytes of a name pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days since 30 December 1899 (exact from 1 March 1900 on), kept to 32 bits.
int32_t DayNumberOf(std::int64_t year, int month, int day) {
  // Whole years first, then one day for each leap year already finished: 2001 gives 36865 + 25 - 1
  // + 1 + 1 = 36891, so 1 January 2001 is day 36892.
  const std::int64_t y = year - 1900;
  std::int64_t n = 365 * y + (y - 1) / 4 - (y - 1) / 100 + ((year - 1) / 400 - 4) + 1;
  n += kDaysBeforeMonth[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)];
  // This year's own leap day counts only from March on; the terms above cover earlier years.
  if (month >= 3 && IsLeapYear(year)) n += 1;
  n += day;
  return static_cast<int32_t>(n);
}

int32_t DayNumberOf(const std::tm& tm) {
  return DayNumberOf(static_cast<std::int64_t>(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// The text being built: never more than 40 characters, nor more than the
// caller's buffer holds with its NUL.
class CappedText {
 public:
  explicit CappedText(std::span<char> out)
      : out_(out), cap_(out.empty() ? 0 : std::min(kDateTextLimit, out.size() - 1)) {}

  void Put(char c, std::size_t count = 1) {
    for (; count > 0 && length_ < cap_; --count) out_[length_++] = c;
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  // The cap leaves one place free, so the NUL fits even when the text was cut; an empty buffer is
  // not written at all.
  int16_t Finish() {
    if (!out_.empty()) out_[length_] = '\0';
    return static_cast<int16_t>(length_);
  }

 private:
  std::span<char> out_;
  std::size_t cap_;
  std::size_t length_ = 0;
};

// Calls f(character, length, follower) for every run of the pattern, which
// ends at its first NUL. With bangSplits a '!' after a run of one '!' starts
// a run of its own, as the formatters read patterns.
template <typename F>
void ForEachRun(std::string_view pattern, bool bangSplits, F&& f) {
  pattern = pattern.substr(0, pattern.find('\0'));
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c && !(bangSplits && c == kLetterModifier && n == 1)) ++n;
    // At the end of the pattern the follower is NUL, which matches no modifier.
    const char follower = i + n < pattern.size() ? pattern[i + n] : '\0';
    f(c, n, follower);
    i += n;
  }
}

// What a value letter stands for in a run of length n.
struct LetterValue {
  int32_t number = 0;
  int nameId = 0;                // 0: the letter has no name
  bool wholeNameForOne = false;  // a run of one shows the whole name
};

// Builds the text run by run. For 5 March, "MM" gives "03", "mm" gives " 3", "M" gives "3" and
// "M!" gives the letter M itself.
template <typename Lookup>
int16_t FormatPattern(std::span<char> out, std::string_view pattern, std::string_view letters, Lookup&& lookup) {
  CappedText text(out);
  std::array<char, kDateTextLimit + 1> work{};
  ForEachRun(pattern, true, [&](char c, std::size_t n, char follower) {
    const char letter = Upper(c);
    if (kModifiers.find(c) != std::string_view::npos) {
      // Modifiers are silent unless a '!' follows: "$!" prints "$" and "!!" prints one "!".
      if (follower == kLetterModifier) text.Put(c, n);
      return;
    }
    if (letters.find(letter) == std::string_view::npos) {
      text.Put(c, n);
      return;
    }
    if (follower == kLetterModifier) {
      // The letter is put once, however long its run.
      text.Put(c);
      return;
    }
    const LetterValue value = lookup(letter, n);
    if (follower == kNameModifier && value.nameId != 0) {
      // Copied because the view points into the buffer shared by all name loads, and because the
      // case may change below.
      std::string name(LoadNameText(value.nameId).substr(0, kDateTextLimit));
      if (!IsLower(c)) std::transform(name.begin(), name.end(), name.begin(), Upper);
      // The run length is the name's width: three letters cut it to three characters, and a longer
      // run than the name is filled with blanks. A run of one shows the whole name for dates, but
      // one character for times.
      const std::size_t width = (value.wholeNameForOne && n == 1) ? name.size() : n;
      text.Put(std::string_view(name).substr(0, width));
      if (width > name.size()) text.Put(' ', width - name.size());
      return;
    }
    // A letter without a name gets here even when '$' follows, and is shown in decimal.
    const auto natural = static_cast<std::size_t>(FormatPatternNumber(work, value.number, follower, kHexModifier));
    const std::string_view padded(work.data());
    auto lastOf = [&](std::size_t count) { return padded.substr(padded.size() - std::min(count, padded.size())); };
    if (n == 1) {
      text.Put(lastOf(natural));
    } else if (IsLower(c) && n > natural) {
      text.Put(' ', n - natural);
      text.Put(lastOf(natural));
    } else {
      // Keeps the low digits, so a value wider than its run loses its front: 6481 in a run of
      // three shows "481".
      text.Put(lastOf(std::min(n, kPaddedDigits)));
    }
  });
  return text.Finish();
}

template <typename BaseWidth>
int16_t PatternWidth(std::string_view pattern, std::string_view letters, BaseWidth&& baseWidth) {
  std::size_t total = 0;
  ForEachRun(pattern, false, [&](char c, std::size_t n, char follower) {
    const char letter = Upper(c);
    if (kModifiers.find(c) != std::string_view::npos) {
      total += follower == kLetterModifier ? 1 : 0;
    } else if (letters.find(letter) == std::string_view::npos) {
      total += n;
    } else if (follower == kLetterModifier) {
      total += 1;
    } else {
      // A single letter has no fixed width, so the caller supplies it; in longer runs the length
      // itself sets the width.
      total += n == 1 ? static_cast<std::size_t>(baseWidth(letter, n, follower)) : std::min(n, kPaddedDigits);
    }
  });
  return static_cast<int16_t>(std::min(total, kDateTextLimit));
}

}  // namespace

// Hands back the clock that was in use, so that a caller can put it back later.
DateTimeClock SetDateTimeClock(DateTimeClock clock) {
  DateTimeClock previous = std::move(ClockInUse());
  ClockInUse() = std::move(clock);
  return previous;
}

int16_t FormatDateNow(std::span<char> out, int16_t dayOffset, std::string_view pattern) {
  std::int64_t now = Now();
  if (dayOffset != 0) AddDays(now, dayOffset);
  return FormatDate(out, now, pattern);
}

int16_t FormatTimeNow(std::span<char> out, int16_t /*unused*/, std::string_view pattern) {
  std::tm tm{};
  if (!LocalTime(Now(), tm)) return CappedText(out).Finish();
  return FormatTime(out, static_cast<int16_t>(tm.tm_hour), static_cast<int16_t>(tm.tm_min),
                    static_cast<int16_t>(tm.tm_sec), pattern);
}

int16_t FormatDate(std::span<char> out, std::int64_t time, std::string_view pattern) {
  std::tm tm{};
  if (!LocalTime(time, tm)) return CappedText(out).Finish();
  const std::int64_t year = static_cast<std::int64_t>(tm.tm_year) + 1900;
  const int month = tm.tm_mon + 1;
  const int32_t dayOfYear = tm.tm_yday + 1;
  const int32_t weekday = tm.tm_wday;
  const int32_t dayNumber = DayNumberOf(tm);
  // Months since January 1900, which is 0; March 2024 is 124 * 12 + 2 = 1490.
  const auto monthCount = static_cast<int32_t>((year - 1900) * 12 + month - 1);
  // In 32 bits like the day number it is made of (no overflow near INT32_MAX).
  const auto weekCount = static_cast<int32_t>((static_cast<std::int64_t>(dayNumber) + 6 - weekday) / 7);
  return FormatPattern(out, pattern, kDateLetters, [&](char letter, std::size_t n) {
    LetterValue v;
    switch (letter) {
      case 'M':
        v.number = n <= 3 ? month : monthCount;
        v.nameId = kFirstMonthNameString - 1 + month;
        break;
      case 'D':
        // For 15 March 2024 the run length chooses between 15, day of the year 75 and day number
        // 45366.
        v.number = n <= 2 ? tm.tm_mday : n <= 4 ? dayOfYear : dayNumber;
        v.nameId = kFirstWeekdayNameString + weekday;
        break;
      case 'Y':
        v.number = static_cast<int32_t>(n == 1 ? year % 10 : n == 2 ? year % 100 : n == 3 ? year % 1000 : year);
        break;
      case 'W':
        // Weeks begin on Sunday, and days before the year's first Sunday are week 0. Friday 15
        // March 2024 gives weekday 6, week (75 + 6 - 5) / 7 = 10 and week count 6481.
        v.number = n == 1 ? weekday + 1 : n == 2 ? (dayOfYear + 6 - weekday) / 7 : weekCount;
        v.nameId = kFirstWeekdayNameString + weekday;
        break;
      default: break;
    }
    v.wholeNameForOne = true;
    return v;
  });
}

int16_t FormatTime(std::span<char> out, int16_t hour, int16_t minute, int16_t second, std::string_view pattern) {
  const int32_t afterNoon = hour >= 12 ? 1 : 0;
  return FormatPattern(out, pattern, kTimeLetters, [&](char letter, std::size_t /*n*/) {
    LetterValue v;
    switch (letter) {
      // Twelve-hour clock: 0 and 12 both show 12, and 13 shows 1.
      case 'H': v.number = hour % 12 == 0 ? 12 : hour % 12; break;
      case 'M': v.number = minute; break;
      case 'S': v.number = second; break;
      case 'X': v.number = hour; break;
      case 'A':
        v.number = afterNoon;
        v.nameId = kFirstNoonNameString + afterNoon;
        break;
      default: break;
    }
    return v;
  });
}

int16_t DateTextWidth(std::string_view pattern) {
  return PatternWidth(pattern, kDateLetters, [](char letter, std::size_t n, char follower) -> int {
    const bool named = follower == kNameModifier;
    switch (letter) {
      case 'M': return named ? LongestNameText(kFirstMonthNameString) : 2;
      case 'D': return named ? LongestNameText(kFirstWeekdayNameString) : n == 3 ? 3 : n > 3 ? 5 : 2;
      case 'Y': return 4;
      default:  // W
        return named ? LongestNameText(kFirstWeekdayNameString) : 1;
    }
  });
}

int16_t TimeTextWidth(std::string_view pattern) {
  return PatternWidth(pattern, kTimeLetters, [](char letter, std::size_t /*n*/, char follower) -> int {
    if (letter == 'A') return follower == kNameModifier ? LongestNameText(kFirstNoonNameString) : 1;
    return 2;
  });
}

// A time of 0 stands for now; a time that cannot be converted answers 0.
int32_t DayNumber(std::int64_t time) {
  std::tm tm{};
  if (!LocalTime(time == 0 ? Now() : time, tm)) return 0;
  return DayNumberOf(tm);
}

// Moves by calendar days and keeps the local time of day, which adding multiples of 86400 seconds
// would shift by an hour across a clock change.
void AddDays(std::int64_t& time, int16_t days) {
  std::tm local{};
  if (!LocalTime(time, local)) {
    time += static_cast<std::int64_t>(days) * 86400;
    return;
  }
  // The date wanted, normalised without regard to daylight saving.
  std::tm want = local;
  want.tm_mday += days;
  want.tm_isdst = 0;
  // Called only to normalise the fields: 30 January plus 3 days is 33 January and becomes 2
  // February.
  timegm(&want);
  const auto wantDate = std::make_tuple(want.tm_year, want.tm_mon, want.tm_mday);

  std::tm moved = local;
  moved.tm_mday += days;
  // Lets mktime decide whether daylight saving holds on the new date, instead of carrying over the
  // old date's setting.
  moved.tm_isdst = -1;
  // A result of -1 is also the valid second before the epoch; only errno tells it from a failure.
  errno = 0;
  std::int64_t result = mktime(&moved);
  std::tm check{};
  if ((result == -1 && errno != 0) || !LocalTime(result, check)) {
    time += static_cast<std::int64_t>(days) * 86400;
    return;
  }
  // A time of day that the wanted date skips (a change of clocks at
  // midnight) may land on a neighbouring date: step back onto it.
  for (int step = 0; step < 4; ++step) {
    const auto date = std::make_tuple(check.tm_year, check.tm_mon, check.tm_mday);
    if (date == wantDate) break;
    // If midnight to one o'clock is skipped and 00:30 came back as 23:30 the day before, one hour
    // forward gives 01:30 on the wanted date.
    result += date < wantDate ? 3600 : -3600;
    if (!LocalTime(result, check)) break;
  }
  time = result;
}

// The view holds only until the next load, which refills the same buffer; copy the text to keep it
// longer.
std::string_view LoadNameText(int id) {
  // Created at the first load, destroyed at program exit.
  static zString nameBuffer;
  nameBuffer = LoadString(id, kNameRoom);
  return nameBuffer.view();
}

// Walks consecutive ids up to the first empty text, so a list of names must be followed by an id
// that loads as empty.
int16_t LongestNameText(int firstId) {
  std::size_t longest = 0;
  for (int id = firstId;; ++id) {
    const std::size_t length = LoadNameText(id).size();
    if (length == 0) break;
    longest = std::max(longest, length);
  }
  return static_cast<int16_t>(longest);
}

// Leaves the zero-padded text in work and returns the unpadded length: 7 gives "000000007" and 1,
// while 31 in hexadecimal gives "00000001F" and 2. Callers take the digits they need from the end.
int16_t FormatPatternNumber(PatternWorkBuffer work, int32_t value, char follower, char hexModifier) {
  int natural = 0;
  if (follower == hexModifier) {
    // Hexadecimal of the 32-bit value, as a 32-bit long printed it.
    const auto bits = static_cast<unsigned long>(static_cast<uint32_t>(value));
    // With no buffer, snprintf only measures.
    natural = std::snprintf(nullptr, 0, "%lX", bits);
    std::snprintf(work.data(), work.size(), "%09lX", bits);
  } else {
    const auto number = static_cast<long>(value);
    natural = std::snprintf(nullptr, 0, "%ld", number);
    std::snprintf(work.data(), work.size(), "%09ld", number);
  }
  return static_cast<int16_t>(natural);
}
