// The symbology tables, the module buffer helpers and EncodeBarcode's
// length rules and refusals per family.
#include "print/fielddata/symbology/symbology.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "print/fielddata/barcode/encoders.h"

namespace {

// The trailing blank in "Code 128 A " is part of the stored name, and EXPECT_STREQ compares it
// too, so trimming the table breaks this test.
TEST(SymbologyTable, NamesFamiliesAndVariants) {
  EXPECT_STREQ(kSymbologyNames[9], "Code 128 A ");
  EXPECT_STREQ(kSymbologyNames[21], "Zip+4 Postnet");
  EXPECT_STREQ(kSymbologyNames[22], "");
  EXPECT_STREQ(kCheckDigitModeNames[9], "Mod 11 & 10 (IBM)");
  EXPECT_STREQ(kCheckDigitModeNames[12], "");
  EXPECT_STREQ(FindSymbology(9)->name, "Code 128 A ");
  // Rows 1 and 2 exist but carry family 0, so a refused symbology is told by its family; nullptr
  // is left for indexes outside the table, such as 22 and -1.
  EXPECT_EQ(FindSymbology(1)->family, kFamilyNone);
  EXPECT_EQ(FindSymbology(2)->family, kFamilyNone);
  EXPECT_EQ(FindSymbology(22), nullptr);
  EXPECT_EQ(FindSymbology(-1), nullptr);
  EXPECT_EQ(FindSymbology(3)->upceVariant, kUpceSixSystem1);
  EXPECT_EQ(FindSymbology(4)->upceVariant, kUpceFrom11);
  EXPECT_EQ(FindSymbology(5)->upceVariant, kUpceSixSystem0);
  EXPECT_EQ(FindSymbology(11)->code128Set, kCode128C);
  EXPECT_EQ(FindSymbology(20)->family, kFamilyUcc128);
  EXPECT_EQ(FindSymbology(20)->code128Set, kCode128C);
  int ratioBased = 0;
  for (const auto& s : kSymbologies) ratioBased += s.ratioBased ? 1 : 0;
  EXPECT_EQ(ratioBased, 6);  // Codabar, I 2 of 5, 3 of 9, Extended 39, MSI, HIBC
}

// A mask holds one bit per check-digit mode: row 12 allows modes 0, 1 and 4, which is 1 + 2 + 16 =
// 19. A mask of 0, as in row 21, allows no mode.
TEST(SymbologyTable, Defaults) {
  EXPECT_EQ(SymbologyDefaults[0].allowedModes, 1u << 1);
  EXPECT_EQ(SymbologyDefaults[12].allowedModes, (1u << 0) | (1u << 1) | (1u << 4));
  EXPECT_EQ(SymbologyDefaults[18].allowedModes, (1u << 2) | (1u << 8) | (1u << 9));
  EXPECT_EQ(SymbologyDefaults[20].allowedModes, (1u << 7) | (1u << 10));
  EXPECT_EQ(SymbologyDefaults[21].allowedModes, 0u);
  EXPECT_EQ(SymbologyDefaults[8].classes, 95);
  // 93 is 95 without the bit of value 2, so symbology 9 lacks one character class that symbology 8
  // has.
  EXPECT_EQ(SymbologyDefaults[9].classes, 93);
  EXPECT_EQ(SymbologyDefaults[8].extra, std::string_view("\x80\x81\x82\x83\x84", 5));
  EXPECT_EQ(SymbologyDefaults[11].extra, "\x81");
  EXPECT_EQ(SymbologyDefaults[12].extra, "-$:/.+ABCD");
  EXPECT_EQ(SymbologyDefaults[14].classes, 13);
}

// The option depends on the pair, not on the mode alone: mode 1 gives 2 for symbology 12 but 1 for
// symbology 13, and mode 0 gives 2 for symbology 20 but 0 for 12, 14 and 18.
TEST(SymbologyTable, EncodingOptions) {
  struct Case {
    int16_t symbology, mode, option;
  };
  const Case cases[] = {
      {18, 8, 1}, {18, 9, 2},  {18, 2, 0}, {18, 0, 0}, {12, 1, 2}, {12, 4, 1},  {12, 0, 0},
      {20, 7, 1}, {20, 10, 2}, {20, 0, 2}, {14, 0, 0}, {14, 5, 1}, {16, 11, 1}, {13, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingOption(c.symbology, c.mode), c.option) << c.symbology << " mode " << c.mode;
  }
}

TEST(ModuleBuffer, AppendModulesIsMostSignificantFirstIntoLowBitsFirst) {
  ResetModules();
  AppendModules(0b101, 3);
  AppendModules(0b0110011, 7);
  // A count above 16 is dropped whole, not cut down to 16, so the row still holds 3 + 7 = 10
  // modules.
  AppendModules(0xFFFF, 17);  // too many: nothing
  const ModuleRow& row = BarcodeEncoder().ModuleBuffer;
  EXPECT_EQ(row.count, 10);
  EXPECT_EQ(row.ToString(), "1010110011");
  // Bits 0, 2, 4 and 5 are set, 1 + 4 + 16 + 32 = 0x35; modules 8 and 9 are both bars and land in
  // bits 0 and 1 of the next byte.
  EXPECT_EQ(row.bytes[0], 0x35);  // modules 0..7 are 10101100, module 0 in bit 0
  EXPECT_EQ(row.bytes[1], 0x03);
  ResetModules();
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 0);
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.bytes[0], 0);
}

TEST(ModuleBuffer, AppendWideNarrowAlternatesFromABar) {
  ResetModules();
  AppendWideNarrow(0b10010, 5);  // wide bar, narrow space, narrow bar, wide space, narrow bar
  // The elements take 3 + 1 + 1 + 3 + 1 = 9 modules.
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.ToString(), "111010001");
  ResetModules();
  // Sixteen wide elements of 3 modules are more than one AppendModules call accepts; they form
  // eight bar and space pairs, hence eight times 111000.
  AppendWideNarrow(0xFFFF, 16);  // 48 modules, flushed in pieces
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.ToString(), [] {
    std::string s;
    for (int i = 0; i < 8; ++i) s += "111000";
    return s;
  }());
}

TEST(ModuleBuffer, NothingIsWrittenPastTheBuffer) {
  ResetModules();
  // 160 appends of 16 modules are 2560, exactly kMaxModules, so the single module that follows is
  // the first that cannot fit.
  for (int i = 0; i < 160; ++i) AppendModules(0xFFFF, 16);
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, kMaxModules);
  AppendModules(1, 1);
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, kMaxModules);
  EXPECT_TRUE(BarcodeEncoder().overflow);
}

// Weights run 3, 1, 3 from the rightmost digit, which is why a leading zero changes nothing. For
// "1234" the sum is 4*3 + 3 + 2*3 + 1 = 22, and 8 brings it to 30. An empty string sums to 0 and
// answers 0, not 10.
TEST(ModuleBuffer, Mod10Weight3) {
  EXPECT_EQ(Mod10Weight3("01234567890"), 5);
  EXPECT_EQ(Mod10Weight3("590123412345"), 7);
  EXPECT_EQ(Mod10Weight3("0590123412345"), 7);  // a leading zero counts nothing
  EXPECT_EQ(Mod10Weight3("1234"), 8);
  EXPECT_EQ(Mod10Weight3(""), 0);
  EXPECT_EQ(Mod10Weight3("9638507"), 4);
}

// One length tried against one family: result 0 means accepted and 1 refused, as EncodeBarcode
// returns them. The number no only names the row in a failure trace.
struct LengthRule {
  int no;
  int16_t family;
  int16_t upceVariant;
  std::size_t length;
  int16_t result;
};

// Repeats the base as needed and cuts it to n digits. The first eleven, 0 12000 00345, can be
// zero-suppressed to UPC-E; other digits there could make the UPC-E rows fail for their content
// instead of their length.
std::string Digits(std::size_t n) {
  // Digits that every family takes, UPC-E suppression and Postnet included.
  const std::string base = "0120000034512345678901234567890";
  std::string s;
  while (s.size() < n) s += base;
  return s.substr(0, n);
}

// The accepted lengths of each family, one row per length either side.
const LengthRule kLengthRules[] = {
    {1, kFamilyUpcA, 0, 10, 1},
    {2, kFamilyUpcA, 0, 11, 0},
    {3, kFamilyUpcA, 0, 12, 1},
    {4, kFamilyUpcA, 0, 13, 0},
    {5, kFamilyUpcA, 0, 14, 1},
    {6, kFamilyUpcA, 0, 16, 0},
    {7, kFamilyUpcA, 0, 17, 1},
    {8, kFamilyUpcE, kUpceFrom11, 6, 1},
    {9, kFamilyUpcE, kUpceFrom11, 11, 0},
    {10, kFamilyUpcE, kUpceFrom11, 12, 1},
    {11, kFamilyUpcE, kUpceFrom11, 13, 0},
    {12, kFamilyUpcE, kUpceFrom11, 16, 0},
    {13, kFamilyUpcE, kUpceSixSystem0, 5, 1},
    {14, kFamilyUpcE, kUpceSixSystem0, 6, 0},
    {15, kFamilyUpcE, kUpceSixSystem0, 7, 1},
    {16, kFamilyUpcE, kUpceSixSystem0, 8, 0},
    {17, kFamilyUpcE, kUpceSixSystem1, 11, 0},
    {18, kFamilyUpcE, kUpceSixSystem1, 13, 1},
    {19, kFamilyEan13, 0, 11, 1},
    {20, kFamilyEan13, 0, 12, 0},
    {21, kFamilyEan13, 0, 13, 1},
    {22, kFamilyEan13, 0, 14, 0},
    {23, kFamilyEan13, 0, 17, 0},
    {24, kFamilyEan13, 0, 18, 1},
    {25, kFamilyEan8, 0, 7, 0},
    {26, kFamilyEan8, 0, 8, 1},
    {27, kFamilyEan8, 0, 9, 0},
    {28, kFamilyEan8, 0, 12, 0},
    {29, kFamilyEan8, 0, 13, 1},
    {30, kFamilyPostnet, 0, 4, 1},
    {31, kFamilyPostnet, 0, 5, 0},
    {32, kFamilyPostnet, 0, 9, 0},
    {33, kFamilyPostnet, 0, 10, 1},
    {34, kFamilyPostnet, 0, 11, 0},
    {35, kFamilyPostnet, 0, 12, 1},
};

// Accepted UPC and EAN lengths leave out the check digit and may add a supplement of 2 or 5
// digits: UPC-A takes 11, 13 or 16, EAN-8 takes 7, 9 or 12. Postnet takes 5, 9 or 11.
TEST(EncodeBarcode, LengthRules) {
  for (const LengthRule& r : kLengthRules) {
    SCOPED_TRACE("rule " + std::to_string(r.no));
    // EncodeBarcode reads the variant from the shared state, not from an argument, so it has to be
    // set before each call.
    BarcodeEncoder().upceVariant = r.upceVariant;
    EXPECT_EQ(EncodeBarcode(Digits(r.length), r.family, 0), r.result);
  }
  // The state outlives the test, so the default is put back for whatever encodes next.
  BarcodeEncoder().upceVariant = kUpceFrom11;
}

TEST(EncodeBarcode, EightyCharactersAtMostForTheOtherFamilies) {
  BarcodeEncoder().code128Set = kCode128Auto;
  for (int16_t family : {kFamilyCode39, kFamilyExtended39, kFamilyInterleaved25, kFamilyCode128, kFamilyMsi,
                         kFamilyCode93, kFamilyExtended93, kFamilyUcc128, kFamilyHibc}) {
    SCOPED_TRACE("family " + std::to_string(family));
    // UCC-128 with its Mod 10 digit needs an odd count to pair up.
    const int16_t option = family == kFamilyUcc128 ? 2 : 0;
    // For UCC-128 the 79 digits and the check digit make 80, which is 40 pairs.
    EXPECT_EQ(EncodeBarcode(std::string(79, '1'), family, option), 0);
    EXPECT_EQ(EncodeBarcode(std::string(81, '1'), family, option), 1);
  }
  EXPECT_EQ(EncodeBarcode(std::string(78, '1'), kFamilyCodabar, 0), 0);  // 80 with A and A
  // The limit counts the start and stop characters: 79 digits with an added A at each end are 81.
  EXPECT_EQ(EncodeBarcode(std::string(79, '1'), kFamilyCodabar, 0), 1);
  // Start and stop given in the data count the same way: 1 + 78 + 1 = 80 passes, and one more
  // digit does not.
  EXPECT_EQ(EncodeBarcode("A" + std::string(78, '1') + "B", kFamilyCodabar, 0), 0);
  EXPECT_EQ(EncodeBarcode("A" + std::string(79, '1') + "B", kFamilyCodabar, 0), 1);
}

TEST(EncodeBarcode, UnknownFamiliesAreRefused) {
  // 0 is kFamilyNone and 16 is one past the last family.
  for (int16_t family : {-1, 0, 16, 100}) EXPECT_EQ(EncodeBarcode("12345", family, 0), 1) << family;
}

// Each end is looked at separately, and an A is added only where a start or stop letter from A to
// D is missing. A lower-case b does not count as one, so "b123" gets an A at both ends.
TEST(EncodeBarcode, CodabarStartAndStop) {
  struct Case {
    const char* data;
    const char* copy;
  };
  for (const Case& c :
       {Case{"123", "A123A"}, Case{"B123C", "B123C"}, Case{"b123", "Ab123A"}, Case{"D1", "D1A"}, Case{"1C", "A1C"}}) {
    SCOPED_TRACE(c.data);
    // The result is ignored here because "b123" is refused; its completed copy can still be read
    // afterwards.
    EncodeBarcode(c.data, kFamilyCodabar, 0);
    EXPECT_EQ(BarcodeEncoder().workingCopy, c.copy);
  }
  // The b, now inside the symbol, is not a Codabar data character.
  EXPECT_EQ(EncodeBarcode("b123", kFamilyCodabar, 0), 1);
}

TEST(EncodeBarcode, LongDataStaysInsideTheWorkingCopy) {
  // 347 characters fit with the terminator; Codabar's start and stop would
  // not, so they are left out and the 80-character rule refuses it.
  for (std::size_t n : {345u, 346u, 347u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(EncodeBarcode(std::string(n, '1'), kFamilyCodabar, 0), 1);
    // At 345 the added A at each end gives 347 characters, and the terminator fills the copy's 348
    // exactly; 346 is the first length where the two letters have no room.
    EXPECT_LE(BarcodeEncoder().workingCopy.size() + 1, kWorkingCopySize);
  }
  // From 348 characters on, the data alone leaves no room for the terminator.
  EXPECT_EQ(EncodeBarcode(std::string(348, '1'), kFamilyCode39, 0), 1);
  EXPECT_EQ(EncodeBarcode(std::string(400, '1'), kFamilyCode39, 0), 1);
}

TEST(EncodeBarcode, SymbolLongerThanTheBufferIsRefused) {
  // 80 control characters become 160 Code 39 characters: 163 with start,
  // stop and check need 2608 modules.
  EXPECT_EQ(EncodeBarcode(std::string(80, '\x01'), kFamilyExtended39, 1), 1);
  EXPECT_LE(BarcodeEncoder().ModuleBuffer.count, kMaxModules);
  // This call bypasses EncodeBarcode, so the encoder itself has to report the overflow.
  EXPECT_EQ(EncodeExtended39(std::string(80, '\x01'), 1), 1);  // called directly too
  // 78 of them fit: 159 characters of 16 modules, the last gap trailing.
  EXPECT_EQ(EncodeBarcode(std::string(78, '\x01'), kFamilyExtended39, 0), 0);
  // 78 pairs with start and stop are 156 + 2 = 158 characters, 2528 of the 2560 modules.
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 158u * 16);
  // The next encoding starts afresh.
  EXPECT_EQ(EncodeBarcode("ABC", kFamilyCode39, 0), 0);
}

TEST(EncodeBarcode, DataEndsAtItsTerminatorAndCheckCharsAreCleared) {
  // The view is 14 long, a length UPC-A refuses, but it ends at the NUL after 11 digits, which
  // UPC-A accepts.
  EXPECT_EQ(EncodeBarcode(std::string_view("01234567890\0"
                                           "99",
                                           14),
                          kFamilyUpcA, 0),
            0);
  // A UPC-A symbol is 3 + 42 + 5 + 42 + 3 = 95 modules.
  EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 95);
  // The check digit is kept as a character, '5', not as the number 5.
  EXPECT_EQ(BarcodeEncoder().CheckChar, '5');
  EXPECT_EQ(EncodeBarcode("123", kFamilyCode39, 0), 0);
  // Code 39 with option 0 draws no check character, so the '5' of the previous symbol would still
  // be here if it were not cleared.
  EXPECT_EQ(BarcodeEncoder().CheckChar, 0);
  EXPECT_EQ(BarcodeEncoder().SecondCheckChar, 0);
}

}  // namespace
