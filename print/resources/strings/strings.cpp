/*
 * Looks up program texts by number in a table compiled into the program. A compile-time check
 * keeps the table in id order, which the binary search in LoadString relies on; the text found is
 * then cut to the caller's buffer size and returned as a string of its own.
 */
#include "print/resources/strings/strings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The view points at a string literal, so an entry owns nothing and stays valid for the whole run.
struct StringEntry {
  int id;
  std::string_view text;
};

// The string table, in id order.
constexpr StringEntry kStrings[] = {
    {300, "Veltrascribe Print"},
    {301, "Print To File"},
    {302, "Print File"},
    {304, "already exists.  Do you wish to replace the existing file?"},
    {305, "Print Job Cancelled"},
    {306, "Would you like to print the current partial page?"},
    {20000, "Unsupported barcode type"},
    {20001, "Unvalid Rotation"},
    {20002, "Invalid Barcode options"},
    {20003, "&Next Page"},
    {20004, "&First Page"},
    {20005, "&Prev Page"},
    {20006, "&Last Page"},
    {28003, "ASCII"},
    {28004, "dBase III"},
    {28005, "DIF"},
    {28006, "Spreadsheet"},
    // Month names from 28381; 28393 is empty and ends the list.
    {28381, "January"},
    {28382, "February"},
    {28383, "March"},
    {28384, "April"},
    {28385, "May"},
    {28386, "June"},
    {28387, "July"},
    {28388, "August"},
    {28389, "September"},
    {28390, "October"},
    {28391, "November"},
    {28392, "December"},
    // Weekday names from 28394 (Sunday); 28401 is empty and ends the list.
    {28394, "Sunday"},
    {28395, "Monday"},
    {28396, "Tuesday"},
    {28397, "Wednesday"},
    {28398, "Thursday"},
    {28399, "Friday"},
    {28400, "Saturday"},
    // Check-digit mode names, padded with blanks to 17 characters.
    {28432, "None             "},
    {28433, "Mod 10           "},
    {28434, "Mod 10 (IBM)     "},
    {28435, "Mod 11           "},
    {28436, "Mod 16           "},
    {28437, "Mod 43           "},
    {28438, "Mod 47           "},
    {28439, "Mod 103          "},
    {28440, "2 Mod 10 (IBM)   "},
    {28441, "Mod 11 & 10 (IBM)"},
    {28442, "Mod 10 & 103     "},
    {28443, "2 Mod 47         "},
    {28799, " Do you want to save the current counter values? "},
    // Date patterns of new elements: 29324 + "Date Format".
    {29324, "MM/DD/YY"},
    {29325, "DD/MM/YY"},
};

// An entry inserted out of order stops the build here. Equal ids would pass, since the comparison
// is a strict less-than, and the search would then find the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

}  // namespace

zString LoadString(int id, std::size_t bufferSize) {
  // Finds the first entry whose id is not below the wanted one. For a gap such as 303 that is
  // entry 304, hence the equality test that follows.
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](const StringEntry& e, int wanted) { return e.id < wanted; });
  // The end test must come first, because the end iterator can't be read. Size 0 is turned away
  // here so that bufferSize - 1 can't wrap to a huge unsigned number.
  if (it == std::end(kStrings) || it->id != id || bufferSize == 0) return {};
  return zString(it->text.substr(0, std::min(it->text.size(), bufferSize - 1)));
}
