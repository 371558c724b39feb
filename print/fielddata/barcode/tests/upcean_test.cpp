// UPC-A, UPC-E, EAN-13, EAN-8 and add-ons, module by module against zint.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Checks the UPC/EAN encoders in two ways: whole symbols are drawn through EncodeBarcode and
// compared with zint, and the conversions between UPC-A and UPC-E are called directly with known
// answers. The encoder keeps its variant, check digit and module buffer in the shared
// BarcodeEncoder(), so a test sets the variant before it encodes UPC-E through EncodeBarcode and
// reads the results before the next call. The refusal rows also pin how much of a symbol is left
// in the buffer when encoding fails.
constexpr int kZintEan = 13;
constexpr int kZintUpcA = 34;
constexpr int kZintUpcE = 37;

struct Row {
  int no;
  int16_t family;
  // Tells how UPC-E data is to be read: as eleven UPC-A digits, or as six digits with number
  // system 0 or 1. The rows of other families carry 0.
  int16_t upceVariant;
  const char* data;  // as the bar-code record holds it
  int zintSymbology;
  // A plus sign sets off the add-on, which our data simply appends. UPC-E is given as number
  // system and six digits, so row 16 turns 01200000345 into 0123450.
  const char* zintData;  // the same symbol in zint's notation
  // UPC-A and EAN-13 take 3 + 42 + 5 + 42 + 3 = 95, EAN-8 takes 3 + 28 + 5 + 28 + 3 = 67 and UPC-E
  // takes 3 + 42 + 6 = 51. A 2-digit add-on adds 9 + 4 + 7 + 2 + 7 = 29, a 5-digit one 9 + 4 + 5 *
  // 7 + 4 * 2 = 56.
  std::size_t modules;   // module count of the whole symbol
};

// Encodable data: every UPC/EAN form, each add-on parity, every EAN-13 first
// digit and the zero-suppression rows.
const Row kRows[] = {
    {1, kFamilyUpcA, 0, "01234567890", kZintUpcA, "01234567890", 95},
    {2, kFamilyUpcA, 0, "0123456789012", kZintUpcA, "01234567890+12", 124},
    {3, kFamilyUpcA, 0, "0123456789013", kZintUpcA, "01234567890+13", 124},
    {4, kFamilyUpcA, 0, "0123456789014", kZintUpcA, "01234567890+14", 124},
    {5, kFamilyUpcA, 0, "0123456789015", kZintUpcA, "01234567890+15", 124},
    {6, kFamilyUpcA, 0, "0123456789012345", kZintUpcA, "01234567890+12345", 151},
    {7, kFamilyUpcA, 0, "7252727307052495", kZintUpcA, "72527273070+52495", 151},
    {8, kFamilyUpcA, 0, "9876543210900000", kZintUpcA, "98765432109+00000", 151},
    {9, kFamilyUpcA, 0, "3600029145298765", kZintUpcA, "36000291452+98765", 151},
    {10, kFamilyUpcA, 0, "5000000000090000", kZintUpcA, "50000000000+90000", 151},
    {11, kFamilyUpcA, 0, "5000000000011111", kZintUpcA, "50000000000+11111", 151},
    {12, kFamilyUpcA, 0, "5000000000024680", kZintUpcA, "50000000000+24680", 151},
    {13, kFamilyUpcA, 0, "5000000000013579", kZintUpcA, "50000000000+13579", 151},
    {14, kFamilyUpcA, 0, "5000000000055555", kZintUpcA, "50000000000+55555", 151},
    {15, kFamilyUpcA, 0, "5000000000077777", kZintUpcA, "50000000000+77777", 151},
    {16, kFamilyUpcE, kUpceFrom11, "01200000345", kZintUpcE, "0123450", 51},
    {17, kFamilyUpcE, kUpceFrom11, "01230000045", kZintUpcE, "0123453", 51},
    {18, kFamilyUpcE, kUpceFrom11, "01234000005", kZintUpcE, "0123454", 51},
    {19, kFamilyUpcE, kUpceFrom11, "01234500005", kZintUpcE, "0123455", 51},
    {20, kFamilyUpcE, kUpceFrom11, "01234500009", kZintUpcE, "0123459", 51},
    {21, kFamilyUpcE, kUpceFrom11, "11200000345", kZintUpcE, "1123450", 51},
    {22, kFamilyUpcE, kUpceFrom11, "04210000526", kZintUpcE, "0425261", 51},
    {23, kFamilyUpcE, kUpceFrom11, "0120000034512", kZintUpcE, "0123450+12", 80},
    {24, kFamilyUpcE, kUpceFrom11, "1123450000712345", kZintUpcE, "1123457+12345", 107},
    {25, kFamilyUpcE, kUpceSixSystem0, "123450", kZintUpcE, "0123450", 51},
    {26, kFamilyUpcE, kUpceSixSystem0, "654321", kZintUpcE, "0654321", 51},
    {27, kFamilyUpcE, kUpceSixSystem0, "999993", kZintUpcE, "0999993", 51},
    {28, kFamilyUpcE, kUpceSixSystem1, "123450", kZintUpcE, "1123450", 51},
    {29, kFamilyUpcE, kUpceSixSystem1, "654321", kZintUpcE, "1654321", 51},
    {30, kFamilyUpcE, kUpceSixSystem1, "432114", kZintUpcE, "1432114", 51},
    {31, kFamilyUpcE, kUpceSixSystem0, "12345633", kZintUpcE, "0123456+33", 80},
    {32, kFamilyUpcE, kUpceSixSystem1, "12345698765", kZintUpcE, "1123456+98765", 107},
    {33, kFamilyEan13, 0, "590123412345", kZintEan, "590123412345", 95},
    {34, kFamilyEan13, 0, "012345678901", kZintEan, "012345678901", 95},
    {35, kFamilyEan13, 0, "112345678901", kZintEan, "112345678901", 95},
    {36, kFamilyEan13, 0, "212345678901", kZintEan, "212345678901", 95},
    {37, kFamilyEan13, 0, "312345678901", kZintEan, "312345678901", 95},
    {38, kFamilyEan13, 0, "412345678901", kZintEan, "412345678901", 95},
    {39, kFamilyEan13, 0, "512345678901", kZintEan, "512345678901", 95},
    {40, kFamilyEan13, 0, "612345678901", kZintEan, "612345678901", 95},
    {41, kFamilyEan13, 0, "712345678901", kZintEan, "712345678901", 95},
    {42, kFamilyEan13, 0, "812345678901", kZintEan, "812345678901", 95},
    {43, kFamilyEan13, 0, "912345678901", kZintEan, "912345678901", 95},
    {44, kFamilyEan13, 0, "59012341234599", kZintEan, "590123412345+99", 124},
    {45, kFamilyEan13, 0, "97801234567895", kZintEan, "978012345678+95", 124},
    {46, kFamilyEan13, 0, "97801234567895200", kZintEan, "978012345678+95200", 151},
    {47, kFamilyEan8, 0, "9638507", kZintEan, "9638507", 67},
    {48, kFamilyEan8, 0, "0000000", kZintEan, "0000000", 67},
    {49, kFamilyEan8, 0, "123456702", kZintEan, "1234567+02", 96},
    {50, kFamilyEan8, 0, "123456754321", kZintEan, "1234567+54321", 123},
};

TEST(UpcEan, MatchesZintModuleForModule) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    // The variant stays in the encoder between calls, so it is set for every row; otherwise a
    // UPC-E row would be read in the way of the row before it.
    BarcodeEncoder().upceVariant = row.upceVariant;
    ASSERT_EQ(EncodeBarcode(row.data, row.family, 0), 0);
    // Not trimmed, unlike zint's row below: our buffer must begin and end with a bar, without any
    // quiet zone.
    const std::string ours = BufferModules();
    EXPECT_EQ(ours.size(), row.modules);
    // The gap option makes zint leave the same 9 modules before an add-on as kAddOnGap does; with
    // another gap the add-on rows would not line up.
    const ZintDump ref = RunZint(row.zintSymbology, row.zintData, {"--addongap=9"});
    ASSERT_TRUE(ref.ok) << ref.error;
    EXPECT_EQ(ours, TrimSpaces(ref.rows.front()));
  }
}

TEST(UpcEan, CheckDigitAndAddOnLayout) {
  // The check digit of 01234567890 is 5; an add-on starts with 9 spaces.
  ASSERT_EQ(EncodeBarcode("0123456789012", kFamilyUpcA, 0), 0);
  // 3 * (0 + 2 + 4 + 6 + 8 + 0) + (1 + 3 + 5 + 7 + 9) = 85, and 5 more reach 90.
  EXPECT_EQ(BarcodeEncoder().CheckChar, '5');
  // The main symbol fills modules 0 to 94, so the add-on begins at 95: the gap, then its start
  // pattern 1011.
  EXPECT_EQ(BufferModules().substr(95, 13), "0000000001011");
}

struct Refusal {
  int no;
  int16_t family;
  int16_t upceVariant;
  const char* data;
  // Tells the stage of the refusal: 7 means nothing was drawn, while 95, 67 or 51 is a finished
  // main symbol whose add-on was turned down.
  std::size_t modulesLeft;  // what the buffer holds after the refusal
};

// Refusals of the digit checks (before the buffer is reset, so the 7 modules
// of a marker symbol stay) and of add-ons (after the main symbol).
const Refusal kRefusals[] = {
    {1, kFamilyUpcA, 0, "0123456789A", 7},
    {2, kFamilyUpcA, 0, "A1234567890", 7},
    {3, kFamilyUpcE, kUpceFrom11, "21200000345", 7},  // number system 2
    {4, kFamilyUpcE, kUpceFrom11, "01234500004", 7},  // item 00004 cannot be suppressed
    {5, kFamilyUpcE, kUpceFrom11, "01200010345", 7},  // I2 not zero
    {6, kFamilyUpcE, kUpceFrom11, "01230000145", 7},  // I3 not zero
    {7, kFamilyUpcE, kUpceFrom11, "01234000105", 7},  // I4 not zero
    {8, kFamilyUpcE, kUpceSixSystem0, "12345X", 7},
    {9, kFamilyEan13, 0, "59012341234X", 7},
    {10, kFamilyEan8, 0, "96385A7", 7},  // a letter among the last three
    {11, kFamilyEan8, 0, "963850A", 7},
    {12, kFamilyUpcA, 0, "012345678901X", 95},  // add-on refused after drawing
    {13, kFamilyUpcA, 0, "01234567890123X5", 95},
    {14, kFamilyEan13, 0, "5901234123451X", 95},
    {15, kFamilyEan8, 0, "1234567X2", 67},
    {16, kFamilyUpcE, kUpceSixSystem1, "123450X2", 51},
};

TEST(UpcEan, Refusals) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE("refusal " + std::to_string(r.no) + " data " + r.data);
    ResetModules();
    // The marker's length differs from that of every main symbol, so a count of 7 shows that the
    // refusing call left the buffer alone.
    AppendModules(0b1010101, 7);
    BarcodeEncoder().upceVariant = r.upceVariant;
    EXPECT_EQ(EncodeBarcode(r.data, r.family, 0), 1);
    EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, r.modulesLeft);
  }
}

// Calls the encoders directly, so neither the variant nor the splitting of the data plays a part.
// UPC-E has parity patterns for number systems 0 and 1 only; UPC-A draws the number system as an
// ordinary left-half digit, here 7.
TEST(UpcEan, UpceEncodersRefuseNumberSystemTwoUpcAAcceptsIt) {
  EXPECT_EQ(EncodeUpcE6('2', "123450"), 1);
  EXPECT_EQ(EncodeUpcE11('2', "12000", "00345"), 1);
  ASSERT_EQ(EncodeUpcA('7', "12345", "67890"), 0);
  const ZintDump ref = RunZint(kZintUpcA, "71234567890");
  ASSERT_TRUE(ref.ok) << ref.error;
  EXPECT_EQ(BufferModules(), TrimSpaces(ref.rows.front()));
}

TEST(UpcEan, UpcaToUpceWorksOnACopy) {
  struct Case {
    const char* upca;
    // Number system, six digits and the add-on unchanged, with no check digit: 1123450000712345
    // becomes 1, 123457 and 12345.
    const char* upce;  // nullptr: cannot be zero-suppressed
  };
  const Case cases[] = {
      {"01200000345", "0123450"}, {"01230000045", "0123453"},     {"01234000005", "0123454"},
      {"01234500005", "0123455"}, {"0120000034512", "012345012"}, {"1123450000712345", "112345712345"},
      {"01234500004", nullptr},   {"0123456789", nullptr},        {"0120000034A", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upca);
    const std::string data = c.upca;
    const auto upce = UpcaToUpce(data);
    EXPECT_EQ(data, c.upca);
    if (c.upce == nullptr) {
      EXPECT_FALSE(upce.has_value());
    } else {
      ASSERT_TRUE(upce.has_value());
      EXPECT_EQ(*upce, c.upce);
    }
  }
}

TEST(UpcEan, UpceToUpcaExpandsBySixthDigit) {
  EXPECT_EQ(UpceToUpca("123450"), "01200000345");
  EXPECT_EQ(UpceToUpca("123453"), "01230000045");
  EXPECT_EQ(UpceToUpca("123454"), "01234000005");
  // The sixth digit 6 becomes the last item digit, and the add-on 12 follows the eleven digits.
  EXPECT_EQ(UpceToUpca("12345612"), "0123450000612");
  // Fewer than six digits give an empty string, not a partial expansion.
  EXPECT_EQ(UpceToUpca("12345"), "");
  // Expansion and suppression are inverse for every sixth digit.
  for (char d6 = '0'; d6 <= '9'; ++d6) {
    // The round trip depends on these leading digits. 120453 expands to 12000 00045, which the
    // earlier rule for a third digit of 0 to 2 shortens to 120450 instead.
    const std::string six = std::string("12345") + d6;
    const auto back = UpcaToUpce(UpceToUpca(six));
    ASSERT_TRUE(back.has_value()) << six;
    EXPECT_EQ(*back, "0" + six);
  }
}

}  // namespace
