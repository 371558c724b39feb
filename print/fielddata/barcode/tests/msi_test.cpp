// MSI against zint, element by element.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Encodes each row through EncodeBarcode and holds the result against a zint run for the same
// data. The drawn modules and check characters sit in the shared BarcodeEncoder(), so every read
// has to follow its own encode call and come before the next one. Elements are compared rather
// than modules, with the widths of our own symbol checked separately.
constexpr int kZintMsi = 47;

// zint's check versions: 1 one Mod 10, 2 two Mod 10, 4 Mod 11 (IBM) then Mod 10.
int ZintVersion(int16_t option) { return option == 1 ? 2 : option == 2 ? 4 : 1; }

struct Row {
  int no;
  std::string data;
  int16_t option;
  // A character, not a number: 0 skips the comparison, while '0' in row 5 expects a real check
  // digit of zero.
  uint8_t check;
  uint8_t secondCheck;
};

const Row kRows[] = {
    {1, "1234567", 0, '4', 0},  // option 0 still draws one Mod 10 digit
    {2, "1234567", 1, '4', '1'},
    {3, "1234567", 2, '4', '1'},
    {4, "80523", 0, '4', 0},  // 853 * 2 = 1706: 14, plus 2 + 0
    {5, "0", 1, '0', '0'},
    {6, "9999999999", 2, 0, 0},
    {7, std::string(65, '3'), 1, 0, 0},  // zint's longest
    {8, "24680", 2, 0, 0},
};

TEST(Msi, MatchesZintElementForElement) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    ASSERT_EQ(EncodeBarcode(row.data, kFamilyMsi, row.option), 0);
    if (row.check != 0) {
      EXPECT_EQ(BarcodeEncoder().CheckChar, row.check);
    }
    if (row.secondCheck != 0) {
      EXPECT_EQ(BarcodeEncoder().SecondCheckChar, row.secondCheck);
    }
    const std::string ours = TrimSpaces(BufferModules());
    EXPECT_TRUE(NarrowOneWideThree(ours));
    const ZintDump ref = RunZint(kZintMsi, row.data, {"--vers=" + std::to_string(ZintVersion(row.option))});
    ASSERT_TRUE(ref.ok) << ref.error;
    EXPECT_EQ(Elements(ours), Elements(TrimSpaces(ref.rows.front())));
  }
}

// A Mod 11 result of 10 has no single digit to draw, so option 2 returns 1. Option 1 accepts the
// same data because it uses Mod 10 only.
TEST(Msi, Mod11OfTenIsRefusedAfterDrawingStarted) {
  EXPECT_EQ(MsiMod11("6"), 10);  // 6 * 2 = 12, r = 1
  EXPECT_EQ(EncodeBarcode("6", kFamilyMsi, 2), 1);
  // start (3 + 1 modules) and the digit 6 (0110: 1+3 3+1 3+1 1+3) are drawn
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 20u);
  EXPECT_EQ(EncodeBarcode("6", kFamilyMsi, 1), 0);
}

TEST(Msi, Refusals) {
  EXPECT_EQ(EncodeBarcode("12A", kFamilyMsi, 0), 1);
  EXPECT_EQ(EncodeBarcode("-1", kFamilyMsi, 2), 1);
  EXPECT_EQ(EncodeBarcode(std::string(81, '1'), kFamilyMsi, 0), 1);
}

}  // namespace
