// Postnet against zint: one module per bar, 1 tall.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Compares the encoder's bars with zint's after reducing zint's two-row picture to one character
// per bar. The encode call fills the shared BarcodeEncoder(), from which the check digit and the
// modules are then read.
constexpr int kZintPostnet = 40;

// zint draws two rows, bars on even columns; a bar is tall when it reaches
// the top row.
std::string ZintBars(const ZintDump& ref) {
  // Gives '1' for a tall bar and '0' for a short one, the form BufferModules has here. Bottom
  // 10101 under top 10001 gives 101.
  std::string bars;
  const std::string& top = ref.rows.front();
  const std::string& bottom = ref.rows.back();
  for (std::size_t x = 0; x < bottom.size(); x += 2) {
    if (bottom[x] == '1') bars += top[x];
  }
  return bars;
}

TEST(Postnet, MatchesZintBarForBar) {
  struct Row {
    int no;
    const char* data;
    // Brings the digit sum to a multiple of ten: 12345 sums to 15, so 5; a sum of 0 gives 0, not
    // 10.
    uint8_t check;
  };
  const Row rows[] = {
      {1, "12345", '5'}, {2, "123456789", '5'}, {3, "12345678901", '4'}, {4, "00000", '0'}, {5, "99999", '5'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(row.no));
    ASSERT_EQ(EncodeBarcode(row.data, kFamilyPostnet, 0), 0);
    EXPECT_EQ(BarcodeEncoder().CheckChar, row.check);
    const ZintDump ref = RunZint(kZintPostnet, row.data);
    ASSERT_TRUE(ref.ok) << ref.error;
    ASSERT_EQ(ref.rows.size(), 2u);
    EXPECT_EQ(BufferModules(), ZintBars(ref));
  }
  ASSERT_EQ(EncodeBarcode("12345", kFamilyPostnet, 0), 0);
  // Two frame bars and five bars for each of the six digits, check digit included: 2 + 6 * 5 = 32.
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 32u);
}

// The hyphen of a written ZIP+4 is refused too, so callers must pass bare digits.
TEST(Postnet, AcceptsFiveNineOrElevenDigitsOnly) {
  for (const char* data : {"", "1234", "123456", "12345678", "1234567890", "123456789012", "12345-6789", "1234A"}) {
    SCOPED_TRACE(data);
    EXPECT_EQ(EncodeBarcode(data, kFamilyPostnet, 0), 1);
  }
}

}  // namespace
