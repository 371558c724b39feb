// Codabar against zint, element by element.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

constexpr int kZintCodabar = 18;

struct Row {
  int no;
  const char* data;
  int16_t option;
  uint8_t check;         // expected CheckChar, 0 for none
  const char* zintData;  // with zint's notation of the same symbol
  bool zintCheck;        // zint adds its Mod 16 character itself
};

// zint knows Mod 16 only; for the Mod 10 rows the expected character,
// worked out by hand from the weighting rule, is put into zint's data.
const Row kRows[] = {
    {1, "A1234B", 0, 0, "A1234B", false},
    {2, "A1234B", 1, '5', "A1234B", true},  // 16+1+2+3+4+17 = 43, (16 - 43 mod 16) = 5
    {3, "123", 0, 0, "A123A", false},       // start and stop added
    {4, "B123C", 0, 0, "B123C", false},
    {5, "C0123456789-$:/.+D", 0, 0, "C0123456789-$:/.+D", false},
    {6, "D0123456789-$:/.+A", 1, 0, "D0123456789-$:/.+A", true},
    {7, "A1234B", 2, '4', "A12344B", false},  // 8 + 3 + 4 + 1 = 16
    {8, "A987B", 2, '8', "A9878B", false},    // 7*2-9 + 8 + 9*2-9 = 22
    {9, "A-$:/.+B", 2, '0', "A-$:/.+0B", false},
    {10, "40156", 1, 0, "A40156A", true},
    {11, "31117013206375", 0, 0, "A31117013206375A", false},
};

TEST(Codabar, MatchesZintElementForElement) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    ASSERT_EQ(EncodeBarcode(row.data, kFamilyCodabar, row.option), 0);
    if (row.check != 0) {
      EXPECT_EQ(BarcodeEncoder().CheckChar, row.check);
    }
    const std::string ours = TrimSpaces(BufferModules());
    EXPECT_TRUE(NarrowOneWideThree(ours));
    const ZintDump ref = RunZint(kZintCodabar, row.zintData,
                                 row.zintCheck ? std::vector<std::string>{"--vers=1"} : std::vector<std::string>{});
    ASSERT_TRUE(ref.ok) << ref.error;
    EXPECT_EQ(Elements(ours), Elements(TrimSpaces(ref.rows.front())));
  }
}

TEST(Codabar, Refusals) {
  struct Refusal {
    int no;
    std::string data;
    int16_t option;
  };
  const Refusal refusals[] = {
      {1, "b123", 0},  // becomes Ab123A: a start letter inside
      {2, "A12C3B", 0},
      {3, "A12!B", 0},
      {4, "A12 B", 1},
      {5, std::string(79, '1'), 0},  // 81 with start and stop
      {6, std::string(80, '1'), 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE("refusal " + std::to_string(r.no));
    EXPECT_EQ(EncodeBarcode(r.data, kFamilyCodabar, r.option), 1);
  }
  EXPECT_EQ(EncodeBarcode(std::string(78, '1'), kFamilyCodabar, 0), 0);
  EXPECT_EQ(BarcodeEncoder().workingCopy, "A" + std::string(78, '1') + "A");
}

TEST(Codabar, ChecksumHelpers) {
  EXPECT_EQ(CodabarMod16("A1234B"), 5);
  EXPECT_EQ(CodabarMod16("A0B"), 15);  // 16 + 17 = 33
  EXPECT_EQ(CodabarMod10("A1234B"), 4);
  EXPECT_EQ(CodabarMod10("AB"), 0);
}

}  // namespace
