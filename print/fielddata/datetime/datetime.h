// Date and time text: the current local date or time spelled out by a short
// pattern of letter runs ("MM/DD/YY", "mmm$ d, yyyy", "H:MM A$").
//
// A run is a group of equal characters; the character after it (its
// follower) picks the spelling: '$' a name, '&' hexadecimal, '!' the letter
// itself, anything else a decimal number. Date letters are M D Y W, time
// letters H M S X A; upper case pads numbers with zeros and writes names in
// capitals, lower case pads with blanks. Every other character is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// A date or time text holds at most this many characters; the caller's
// buffer needs one more for the terminating NUL.
constexpr std::size_t kDateTextLimit = 40;

// The clock the "now" entries read, in seconds since 1970-01-01 00:00 UTC.
using DateTimeClock = std::function<std::int64_t()>;
// Replaces that clock (tests fix the time with it); an empty function
// restores the system clock. Returns the clock that was in use.
DateTimeClock SetDateTimeClock(DateTimeClock clock);

// The date of now plus dayOffset local calendar days, spelled by pattern
// into out (at most min(40, out.size() - 1) characters and a NUL). Returns
// the length written.
int16_t FormatDateNow(std::span<char> out, int16_t dayOffset, std::string_view pattern);
// The local time of day of now, spelled by pattern; the middle argument is
// accepted and ignored.
int16_t FormatTimeNow(std::span<char> out, int16_t unused, std::string_view pattern);

// The local calendar date of time (seconds since 1970), spelled by pattern.
int16_t FormatDate(std::span<char> out, std::int64_t time, std::string_view pattern);
// The time of day given, spelled by pattern.
int16_t FormatTime(std::span<char> out, int16_t hour, int16_t minute, int16_t second, std::string_view pattern);

// Estimates of the width of the text a pattern produces, at most 40.
int16_t DateTextWidth(std::string_view pattern);
int16_t TimeTextWidth(std::string_view pattern);

// Days since 30 December 1899 of the local date of time (0: now); 1 January
// 1970 is 25569.
int32_t DayNumber(std::int64_t time);
// Moves time by days local calendar days, keeping the time of day, so a day
// of 23 or 25 hours neither repeats nor skips a date.
void AddDays(std::int64_t& time, int16_t days);

// Loads string id into the module's one name buffer and returns its text,
// valid until the next load; empty when the string table has none.
std::string_view LoadNameText(int id);
// The length of the longest text from firstId on, up to the first id whose
// text is empty.
int16_t LongestNameText(int firstId);

// Work buffer of one run's digits or name: 40 characters and a NUL.
using PatternWorkBuffer = std::span<char, kDateTextLimit + 1>;
// Prints value into work zero-padded to nine digits ("%09ld", or "%09lX"
// when follower is hexModifier) and returns the length of its unpadded text.
int16_t FormatPatternNumber(PatternWorkBuffer work, int32_t value, char follower, char hexModifier);
