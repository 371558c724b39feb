/*
 * Checks LoadString against a table of ids and buffer sizes, covering full texts, ids without a
 * text and cut results.
 */
#include "print/resources/strings/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, TextsByIdCutToTheBuffer) {
  const struct {
    int id;
    std::size_t size;
    const char* text;
  } cases[] = {
      {300, 300, "Veltrascribe Print"},
      {304, 300, "already exists.  Do you wish to replace the existing file?"},
      {28799, 300, " Do you want to save the current counter values? "},
      {28441, 300, "Mod 11 & 10 (IBM)"},
      {28432, 300, "None             "},
      {28381, 300, "January"},
      {28400, 300, "Saturday"},
      {28393, 300, ""},  // ends the month list
      {28401, 300, ""},  // ends the weekday list
      {29464, 300, ""},  // morning and afternoon texts are empty
      {29465, 300, ""},
      {300, 5, "Velt"},
      {300, 0, ""},
      {-1, 300, ""},
  };
  // Size 5 leaves four characters and the place of a terminator, so "Veltrascribe Print" becomes
  // "Velt". The id is printed on failure to identify the row.
  for (const auto& c : cases) EXPECT_EQ(LoadString(c.id, c.size), c.text) << c.id;
}

}  // namespace
