// Code 39, Extended Code 39, HIBC, Code 93 and Extended Code 93 against zint.
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Compares the Code 39 and Code 93 families with the symbols zint draws for the same text. Code
// 39, Extended Code 39 and HIBC are compared as wide and narrow elements, Code 93 and its extended
// form module by module. Further tests cover check characters, the NUL marker, extended pairs and
// refusals, some by encoding an equivalent text with the plain encoder. Each encoding replaces the
// program-wide buffer, so a test that compares two of our symbols copies the first before drawing
// the second.
constexpr int kZintCode39 = 8;
constexpr int kZintExtended39 = 9;
constexpr int kZintCode93 = 25;
constexpr int kZintHibc39 = 99;

// The characters from..to, without those in skip.
std::string Ascii(int from, int to, std::string_view skip = {}) {
  // Callers start at 1, because a text ends at its first NUL. With kOwnPairs as skip, 1 to 40
  // loses '$' (36) and '%' (37) and gives 38 characters.
  std::string s;
  for (int c = from; c <= to; ++c) {
    if (skip.find(static_cast<char>(c)) == std::string_view::npos) s += static_cast<char>(c);
  }
  return s;
}

// Code 93 has its own shift characters, so zint draws $ % / + as
// themselves; our mapping takes the Code 39 pairs (/)D (/)E (/)O (/)K, which
// decode to the same text. Rows against zint leave these four out.
constexpr std::string_view kOwnPairs = "$%/+";

// The option goes to our encoder and zintArgs to zint, and both must ask for the same check
// character. Code 39 needs "--vers=1" for that; HIBC and Code 93 need nothing, as zint adds their
// checks unasked. zintData differs from data where our encoder changes the text first, by folding
// lower case or, in Extended Code 39, dropping bytes above 0x7F.
struct Row {
  int no;
  int16_t family;
  std::string data;
  int16_t option;
  int zintSymbology;
  std::string zintData;
  std::vector<std::string> zintArgs;
};

// Ratio-based symbols: zint draws wide elements 2 modules wide, ours 3, so
// the element patterns are compared, and ours must be runs of 1 and 3.
const std::vector<Row> kCode39Rows = {
    {1, kFamilyCode39, "ABC", 0, kZintCode39, "ABC", {}},
    {2, kFamilyCode39, "CODE39", 1, kZintCode39, "CODE39", {"--vers=1"}},
    {3,
     kFamilyCode39,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     0,
     kZintCode39,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     {}},
    {4,
     kFamilyCode39,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     1,
     kZintCode39,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     {"--vers=1"}},
    {5, kFamilyCode39, "lower case", 1, kZintCode39, "LOWER CASE", {"--vers=1"}},
    {7, kFamilyCode39, std::string(80, '7'), 1, kZintCode39, std::string(80, '7'), {"--vers=1"}},
    {8, kFamilyExtended39, "a", 0, kZintExtended39, "a", {}},
    {9, kFamilyExtended39, "Code 39!", 1, kZintExtended39, "Code 39!", {"--vers=1"}},
    {10, kFamilyExtended39, Ascii(1, 40), 0, kZintExtended39, Ascii(1, 40), {}},
    {11, kFamilyExtended39, Ascii(41, 80), 0, kZintExtended39, Ascii(41, 80), {}},
    {12, kFamilyExtended39, Ascii(81, 127), 1, kZintExtended39, Ascii(81, 127), {"--vers=1"}},
    {13,
     kFamilyExtended39,
     "A\xC9"
     "B\x80",
     0,
     kZintExtended39,
     "AB",
     {}},
    {14, kFamilyHibc, "A123BJC5D6E71", 1, kZintHibc39, "A123BJC5D6E71", {}},
    {15, kFamilyHibc, "H123ABC01234567890", 1, kZintHibc39, "H123ABC01234567890", {}},
};

TEST(Code39, MatchesZintElementForElement) {
  for (const Row& row : kCode39Rows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    ASSERT_EQ(EncodeBarcode(row.data, row.family, row.option), 0);
    // Blank modules at the ends are cut from both symbols, so a gap left after the stop does not
    // count as an element.
    const std::string ours = TrimSpaces(BufferModules());
    // The element comparison ignores how wide a wide element is, so our 1 to 3 ratio needs this
    // check of its own.
    EXPECT_TRUE(NarrowOneWideThree(ours));
    const ZintDump ref = RunZint(row.zintSymbology, row.zintData, row.zintArgs);
    ASSERT_TRUE(ref.ok) << ref.error;
    EXPECT_EQ(Elements(ours), Elements(TrimSpaces(ref.rows.front())));
  }
}

TEST(Code39, HibcWithoutCheckIsZintsSymbolWithoutItsCheck) {
  // zint always adds the HIBC check; without it one character (9 elements
  // and its gap) before the stop is gone.
  ASSERT_EQ(EncodeBarcode("A123BJC5D6E71", kFamilyHibc, 0), 0);
  const ZintDump ref = RunZint(kZintHibc39, "A123BJC5D6E71");
  ASSERT_TRUE(ref.ok) << ref.error;
  std::string expected = Elements(TrimSpaces(ref.rows.front()));
  // Counted from the end, the stop is 9 elements with no gap after it, and the check with its gap
  // is the 10 before that, so the cut starts 19 from the end.
  expected.erase(expected.size() - 19, 10);
  EXPECT_EQ(Elements(TrimSpaces(BufferModules())), expected);
}

TEST(Code39, CheckCharacters) {
  struct Case {
    int16_t family;
    const char* data;
    uint8_t check;
  };
  // The last two cases agree because both draw '+' and 'A': HIBC puts the '+' in front itself, and
  // Extended Code 39 turns "a" into that pair.
  const Case cases[] = {
      {kFamilyCode39, "CODE39", 'W'},  // 12+24+13+14+3+9 = 75, mod 43 = 32
      {kFamilyCode39, "code39", 'W'},
      {kFamilyHibc, "A", '8'},        // '+' 41 + 'A' 10 = 51, mod 43 = 8: covers the '+'
      {kFamilyExtended39, "a", '8'},  // +A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(EncodeBarcode(c.data, c.family, 1), 0);
    EXPECT_EQ(BarcodeEncoder().CheckChar, c.check);
  }
  ASSERT_EQ(EncodeBarcode("CODE39", kFamilyCode39, 0), 0);
  // The loop's last case left '8' in the field, so 0 shows that it is cleared when no check is
  // asked for. Code 93 differs and fills its fields either way.
  EXPECT_EQ(BarcodeEncoder().CheckChar, 0);
}

TEST(Code39, NulMarkerBecomesPercentU) {
  BarcodeEncoder().nulMarker = '~';
  ASSERT_EQ(EncodeBarcode("A~B", kFamilyExtended39, 0), 0);
  // The marker is program-wide; it is cleared so that it does not affect the second encoding or
  // later tests.
  BarcodeEncoder().nulMarker = 0;
  const std::string ours = Elements(TrimSpaces(BufferModules()));
  // Plain Code 39 draws '%' and 'U' as they are, which is the pair Extended Code 39 uses for NUL.
  ASSERT_EQ(EncodeBarcode("A%UB", kFamilyCode39, 0), 0);
  EXPECT_EQ(ours, Elements(TrimSpaces(BufferModules())));
}

// Code 93 is drawn in modules; compared exactly.
const std::vector<Row> kCode93Rows = {
    {1, kFamilyCode93, "TEST93", 1, kZintCode93, "TEST93", {}},
    {2, kFamilyCode93, "test93", 1, kZintCode93, "TEST93", {}},
    {3,
     kFamilyCode93,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     1,
     kZintCode93,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     {}},
    {4,
     kFamilyCode93,
     "\xAB"
     "A\xA4"
     "B\xA5"
     "A\xAF"
     "A",
     1,
     kZintCode93,
     "a\x02\x1B!",
     {}},
    {5, kFamilyCode93, std::string(80, 'Z'), 1, kZintCode93, std::string(80, 'Z'), {}},
    {6, kFamilyCode93, "X", 1, kZintCode93, "X", {}},
    {7, kFamilyExtended93, "a\x7F", 1, kZintCode93, "a\x7F", {}},
    {8, kFamilyExtended93, Ascii(1, 40, kOwnPairs), 1, kZintCode93, Ascii(1, 40, kOwnPairs), {}},
    {9, kFamilyExtended93, Ascii(41, 80, kOwnPairs), 1, kZintCode93, Ascii(41, 80, kOwnPairs), {}},
    {10, kFamilyExtended93, Ascii(81, 127), 1, kZintCode93, Ascii(81, 127), {}},
};

TEST(Code93, MatchesZintModuleForModule) {
  for (const Row& row : kCode93Rows) {
    SCOPED_TRACE("row " + std::to_string(row.no) + " data " + row.data);
    ASSERT_EQ(EncodeBarcode(row.data, row.family, row.option), 0);
    const ZintDump ref = RunZint(row.zintSymbology, row.zintData, row.zintArgs);
    ASSERT_TRUE(ref.ok) << ref.error;
    // Our side is not trimmed, so the symbol must begin and end with a bar, and every width must
    // agree.
    EXPECT_EQ(BufferModules(), TrimSpaces(ref.rows.front()));
  }
}

// The bytes 0xA4, 0xA5, 0xAB and 0xAF, which are $ % + / with the high bit set, select Code 93's
// shift characters. The plain encoder can thus draw the expected pairs directly. The literal is
// cut after each escape because D and E are hex digits and would otherwise become part of it.
TEST(Code93, ExtendedDrawsDollarPercentSlashPlusAsSlashPairs) {
  ASSERT_EQ(EncodeBarcode("A$%/+", kFamilyExtended93, 1), 0);
  const std::string ours = BufferModules();
  // Row 4 above checks the shift characters themselves against zint.
  ASSERT_EQ(EncodeBarcode("A\xAF"
                          "D\xAF"
                          "E\xAF"
                          "O\xAF"
                          "K",
                          kFamilyCode93, 1),
            0);
  EXPECT_EQ(ours, BufferModules());
}

TEST(Code93, WithoutCheckCharactersDrawsStartDataAndStop) {
  // zint always draws C and K: ours lacks exactly their 18 modules.
  ASSERT_EQ(EncodeBarcode("TEST93", kFamilyCode93, 0), 0);
  const std::string ours = BufferModules();
  // Start 9, six characters of 9 and stop 10 make 73 modules; the stop is one longer for its
  // closing bar.
  EXPECT_EQ(ours.size(), 9u + 6 * 9 + 10);
  EXPECT_EQ(ours.substr(ours.size() - 10), "1010111101");
  const ZintDump ref = RunZint(kZintCode93, "TEST93");
  ASSERT_TRUE(ref.ok) << ref.error;
  std::string expected = TrimSpaces(ref.rows.front());
  // The 10 modules of the stop and the 18 of the two check characters put the cut 28 from the end.
  expected.erase(expected.size() - 28, 18);
  EXPECT_EQ(ours, expected);
  // Computed all the same: TEST93 has the check characters + and 6.
  EXPECT_EQ(BarcodeEncoder().CheckChar, '+');
  // Weights rise from the right, starting at 1. For the first, 3 + 18 + 87 + 112 + 70 + 174 = 464,
  // mod 47 = 41, which is '+'. The second includes it: 41 + 6 + 27 + 116 + 140 + 84 + 203 = 617,
  // mod 47 = 6.
  EXPECT_EQ(BarcodeEncoder().SecondCheckChar, '6');
}

TEST(Code39Family, Refusals) {
  struct Refusal {
    int no;
    int16_t family;
    const char* data;
  };
  // The same byte can be valid elsewhere: 0xA4 is a shift character in Code 93 but refused in Code
  // 39, and Extended Code 39 drops 0xC9 where Extended Code 93 refuses it. '*' is refused as data
  // because it is the start and stop character.
  const Refusal refusals[] = {
      {1, kFamilyCode39, "AB*C"},      {2, kFamilyCode39, "A!"},       {3, kFamilyCode39, "\xA4"},
      {4, kFamilyHibc, "A*"},          {5, kFamilyCode93, "A!"},       {6, kFamilyCode93, "*"},
      {7, kFamilyExtended93, "A\xC9"}, {8, kFamilyExtended93, "\x80"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE("refusal " + std::to_string(r.no));
    // Three known modules are planted so that a refusal can be seen to leave the buffer alone. An
    // encoder that reset it before looking at the data would change the count.
    ResetModules();
    AppendModules(0b101, 3);
    EXPECT_EQ(EncodeBarcode(r.data, r.family, 1), 1);
    EXPECT_EQ(BarcodeEncoder().ModuleBuffer.count, 3u);  // refused before the reset
  }
}

}  // namespace
