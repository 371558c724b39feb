// Symbols where our rules choose differently from zint (Code 128 set
// choice, Code 93 pairs for $ % / +, Codabar's Mod 10, padding digits), read
// back as text by zbarimg from our own modules.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Encodes each row, has zbarimg decode the modules and compares the text it reads with the one
// expected. This covers symbols that cannot be compared with zint because both are valid but drawn
// differently. The expected text is what the bars carry, so it can be longer than the data. The
// code set is program-wide and is set before each encoding.
struct Row {
  int no;
  int16_t family;
  int16_t set;
  int16_t option;
  std::string data;
  std::string text;  // what a scanner reads
};

// Check digits of UCC-128, Interleaved 2 of 5, Code 39 and Codabar are read as text, as are
// padding zeros and Codabar's start and stop letters; the check characters of Code 128 and Code 93
// are not. Row 15 gets 7 from 3 * (5 + 3 + 1) + 4 + 2 = 33; the six digits then need no zero,
// while row 16 has five and gets one.
const Row kRows[] = {
    {1, kFamilyCode128, kCode128Auto, 1, "123", "123"},
    {2, kFamilyCode128, kCode128Auto, 1, "ab1234cd", "ab1234cd"},
    {3, kFamilyCode128, kCode128Auto, 1,
     "AB\x01"
     "c",
     "AB\x01"
     "c"},
    {4, kFamilyCode128, kCode128Auto, 1, "Ab\x01", "Ab\x01"},
    {5, kFamilyCode128, kCode128Auto, 1, "12345", "12345"},
    {6, kFamilyCode128, kCode128Auto, 1, "Item 12345678 ok", "Item 12345678 ok"},
    {7, kFamilyCode128, kCode128A, 1, "1234", "1234"},
    {8, kFamilyCode128, kCode128B, 1, "1234", "1234"},
    {9, kFamilyCode128, kCode128C, 1, "12345", "012345"},
    {10, kFamilyUcc128, kCode128C, 2, "12345678901234567", "123456789012345675"},
    {11, kFamilyExtended93, 0, 1, "A$%/+", "A$%/+"},
    {12, kFamilyExtended93, 0, 1, "Mixed Case 93", "Mixed Case 93"},
    {13, kFamilyCodabar, 0, 2, "A1234B", "A12344B"},
    {14, kFamilyCodabar, 0, 2, "40156", "A401562A"},  // 6*2-9 + 5 + 1*2 + 0 + 4*2 = 18
    {15, kFamilyInterleaved25, 0, 1, "12345", "123457"},
    {16, kFamilyInterleaved25, 0, 0, "12345", "012345"},
    {17, kFamilyCode39, 0, 1, "code39", "CODE39W"},
};

TEST(Decode, ZbarReadsWhatWeDraw) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no));
    BarcodeEncoder().code128Set = row.set;
    ASSERT_EQ(EncodeBarcode(row.data, row.family, row.option), 0);
    const Decoded decoded = DecodeWithZbar(BufferModules());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.text, row.text);
  }
  BarcodeEncoder().code128Set = kCode128Auto;
}

}  // namespace
