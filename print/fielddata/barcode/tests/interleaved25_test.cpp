// Interleaved 2 of 5 against zint, element by element.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Checks Interleaved 2 of 5 against zint by wide and narrow elements, then the element count of
// one symbol and the refusals. Digits are drawn in pairs, one in the bars and one in the spaces,
// so most cases turn on whether the count with the check digit is even.
constexpr int kZintItf = 3;

struct Row {
  int no;
  std::string data;
  int16_t option;
  uint8_t check;
};

// A check of 0 means the character is not compared. Row 3 gets 8 from 3 * (4 + 2) + 3 + 1 = 22.
// Row 7 is the longest: 80 digits, a check digit and a leading zero make 82.
const Row kRows[] = {
    {1, "12", 0, 0},
    {2, "123", 0, 0},     // odd: a '0' in front
    {3, "1234", 1, '8'},  // 01234 and 8: three pairs
    {4, "0123456789", 0, 0},
    {5, "0123456789", 1, '5'},
    {6, "9876543210123", 1, 0},
    {7, std::string(80, '9'), 1, 0},
    {8, std::string(79, '5'), 0, 0},
};

TEST(Interleaved25, MatchesZintElementForElement) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    ASSERT_EQ(EncodeBarcode(row.data, kFamilyInterleaved25, row.option), 0);
    if (row.check != 0) {
      EXPECT_EQ(BarcodeEncoder().CheckChar, row.check);
    }
    const std::string ours = TrimSpaces(BufferModules());
    EXPECT_TRUE(NarrowOneWideThree(ours));
    // zint adds its own check digit only with this argument, so it has to follow our option.
    const ZintDump ref = RunZint(kZintItf, row.data,
                                 row.option != 0 ? std::vector<std::string>{"--vers=1"} : std::vector<std::string>{});
    ASSERT_TRUE(ref.ok) << ref.error;
    EXPECT_EQ(Elements(ours), Elements(TrimSpaces(ref.rows.front())));
  }
}

TEST(Interleaved25, ThreePairsForPartExample) {
  ASSERT_EQ(EncodeBarcode("1234", kFamilyInterleaved25, 1), 0);
  // start 4, three pairs of 10, stop 3 elements
  EXPECT_EQ(Elements(BufferModules()).size(), 4u + 30 + 3);
}

TEST(Interleaved25, Refusals) {
  EXPECT_EQ(EncodeBarcode("12A4", kFamilyInterleaved25, 0), 1);
  EXPECT_EQ(EncodeBarcode("12 4", kFamilyInterleaved25, 1), 1);
  // One digit more than the 80 accepted in row 7.
  EXPECT_EQ(EncodeBarcode(std::string(81, '1'), kFamilyInterleaved25, 0), 1);
}

}  // namespace
