// Code 128 and UCC-128. zint may pick other code sets than ours, so every
// row is checked as the codewords our rules give, read back through a
// pattern table taken from zint's own symbols; rows where both choose the
// same sets are compared module for module as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"

namespace {

// Checks the Code 128 and UCC-128 encoders by reading their modules back as codeword values. On
// first use a table is learned from symbols that zint draws for known texts; ReadBack then cuts
// our symbol into codewords, looks each one up and recomputes the check character. The tests work
// through the program-wide encoder state: code set and NUL marker go in before EncodeBarcode, and
// the modules and check characters must be read before the next call overwrites them.
constexpr int kZintCode128 = 20;
constexpr int kZintGs1_128 = 16;

// The stop pattern has 13 modules, so it is kept apart from the 11-module codewords. A non-empty
// error means the table must not be used.
struct Patterns {
  std::map<std::string, int> value;  // 11-module pattern to codeword value
  std::string stop;
  std::string error;
};

// A remainder shorter than 11 modules is dropped. A whole symbol with its 13-module stop therefore
// yields one extra entry, the first 11 modules of the stop, which callers must ignore or cut off
// beforehand.
std::vector<std::string> Codewords(const std::string& modules) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 11 <= modules.size(); i += 11) out.push_back(modules.substr(i, 11));
  return out;
}

// The codeword patterns as zint draws them: "a" and each character from
// 0x20 to 0x7F in set B give values 0 to 95 and, through the check
// character, the rest; "\x01" gives the set A start, "12" the set C start.
Patterns LoadPatterns() {
  Patterns p;
  // emplace keeps the first value seen for a pattern, so meeting the pattern again with another
  // value is recorded as an error and does not overwrite the entry.
  auto learn = [&p](const std::string& pattern, int value) {
    const auto [it, added] = p.value.emplace(pattern, value);
    if (!added && it->second != value) p.error = "zint patterns disagree for value " + std::to_string(value);
  };
  for (int c = 0x20; c <= 0x7F; ++c) {
    const ZintDump ref = RunZint(kZintCode128, std::string("a") + static_cast<char>(c));
    if (!ref.ok) {
      p.error = ref.error;
      return p;
    }
    const auto words = Codewords(TrimSpaces(ref.rows.front()));
    learn(words[0], 104);
    learn(words[1], 'a' - 32);
    learn(words[2], c - 32);
    // The check is the start value plus each value times its position, mod 103: 104 + 1 * 65 + 2 *
    // (c - 32). Values 96 to 102 are learned only here; a space gives 169 mod 103 = 66, and '/'
    // (value 15) gives 199 mod 103 = 96.
    learn(words[3], (104 + 65 + 2 * (c - 32)) % 103);
    // Start, 'a', the second character and the check take 4 * 11 = 44 modules; what follows is the
    // stop.
    p.stop = TrimSpaces(ref.rows.front()).substr(44);
  }
  // The first data value depends on the set: in set A the control character 0x01 is 64 + 1 = 65,
  // in set C the pair "12" is simply 12.
  for (const auto& [data, start, first] : {std::tuple{"\x01", 103, 65}, std::tuple{"12", 105, 12}}) {
    const ZintDump ref = RunZint(kZintCode128, data);
    if (!ref.ok) {
      p.error = ref.error;
      return p;
    }
    const auto words = Codewords(TrimSpaces(ref.rows.front()));
    learn(words[0], start);
    learn(words[1], first);
  }
  // Values 0 to 102 and the three starts 103 to 105 make 106 patterns. An earlier error is kept,
  // as it says more than a wrong count.
  if (p.error.empty() && p.value.size() != 106) p.error = "zint gave " + std::to_string(p.value.size()) + " patterns";
  return p;
}

const Patterns& ZintPatterns() {
  // Loading runs zint 98 times, so the table is built once and shared by all tests, including any
  // error it holds.
  static const Patterns patterns = LoadPatterns();
  return patterns;
}

// Our symbol read back as codeword values, check and stop removed; the check
// must be the weighted sum of the rest.
std::vector<int> ReadBack(const std::string& modules, int& check) {
  const Patterns& p = ZintPatterns();
  std::vector<int> values;
  // The shortest symbol accepted is a start and a check, 22 modules, before the 13 of the stop. On
  // this failure and on an unknown codeword the result is empty and check keeps the caller's
  // value, which is why callers preset it to -1.
  if (modules.size() < 13 + 22 || (modules.size() - 13) % 11 != 0) {
    ADD_FAILURE() << "not a whole number of codewords: " << modules.size() << " modules";
    return values;
  }
  EXPECT_EQ(modules.substr(modules.size() - 13), p.stop);
  for (const auto& w : Codewords(modules.substr(0, modules.size() - 13))) {
    const auto it = p.value.find(w);
    if (it == p.value.end()) {
      ADD_FAILURE() << "unknown codeword " << w;
      return {};
    }
    values.push_back(it->second);
  }
  check = values.back();
  values.pop_back();
  // The start counts once and the data values by position from 1. For {105, 12} the sum is 117 and
  // the check 117 mod 103 = 14.
  int64_t sum = values.front();
  for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<int64_t>(i) * values[i];
  EXPECT_EQ(check, sum % 103) << "check character";
  return values;
}

// An empty zintData means that zint would choose other code sets, so only the codewords are
// compared.
struct Row {
  int no;
  int16_t family;
  int16_t set;
  int16_t option;
  std::string data;
  std::vector<int> codewords;  // start and data codewords, by our rules
  std::string zintData;        // when zint draws the very same symbol
  int zintSymbology = kZintCode128;
};

// A function rather than a literal inside the data: a hex escape takes in every hex digit after
// it, so "\x81" directly followed by "0123" would be read as one escape.
std::string Fnc1() { return "\x81"; }

// Values 99, 100 and 101 switch to set C, B and A. Row 11 draws "12345" as 12 and 34 in set C,
// then 100 and '5' as 53 - 32 = 21; three digits alone stay in set B. In set C an odd run gets a
// zero in front, so row 19 starts with 01 23 45. Bytes 0x80 to 0x83 give 98, 102, 97 and 96 in
// sets A and B; 0x84 gives 100 in set B but 101 in set A.
const std::vector<Row> kRows = {
    {1, kFamilyCode128, kCode128Auto, 1, "12", {105, 12}, "12"},
    {2, kFamilyCode128, kCode128Auto, 1, "123", {104, 17, 18, 19}, ""},
    {3, kFamilyCode128, kCode128Auto, 1, "1234", {105, 12, 34}, "1234"},
    {4, kFamilyCode128, kCode128Auto, 1, "ab1234cd", {104, 65, 66, 99, 12, 34, 100, 67, 68}, ""},
    {5, kFamilyCode128, kCode128Auto, 1, "AB\x01", {103, 33, 34, 65}, "AB\x01"},
    {6,
     kFamilyCode128,
     kCode128Auto,
     1,
     "AB\x01"
     "c",
     {103, 33, 34, 65, 100, 67},
     ""},
    {7, kFamilyCode128, kCode128Auto, 1, "Ab\x01", {104, 33, 66, 101, 65}, ""},
    {8, kFamilyCode128, kCode128Auto, 1, "HELLO", {104, 40, 37, 44, 44, 47}, "HELLO"},
    {9, kFamilyCode128, kCode128Auto, 1, Fnc1() + "0123456789", {104, 102, 99, 1, 23, 45, 67, 89}, ""},
    {10, kFamilyCode128, kCode128Auto, 1, "123456", {105, 12, 34, 56}, "123456"},
    {11, kFamilyCode128, kCode128Auto, 1, "12345", {105, 12, 34, 100, 21}, ""},
    {12,
     kFamilyCode128,
     kCode128Auto,
     1,
     "A\x80"
     "B\x82\x83\x84",
     {104, 33, 98, 34, 97, 96, 100},
     ""},
    {13, kFamilyCode128, kCode128Auto, 1, std::string(80, '\x7F'), std::vector<int>(1, 104), ""},
    // zint draws at most 60 characters
    {25, kFamilyCode128, kCode128Auto, 1, std::string(50, '\x7F'), std::vector<int>(1, 104), std::string(50, '\x7F')},
    {14, kFamilyCode128, kCode128A, 1, "AB\x01", {103, 33, 34, 65}, "AB\x01"},
    {15,
     kFamilyCode128,
     kCode128A,
     1,
     "A\x84"
     "\x80\x81\x82\x83",
     {103, 33, 101, 98, 102, 97, 96},
     ""},
    {16, kFamilyCode128, kCode128A, 1, "1234", {103, 17, 18, 19, 20}, ""},
    {17, kFamilyCode128, kCode128B, 1, "Hello", {104, 40, 69, 76, 76, 79}, "Hello"},
    {18, kFamilyCode128, kCode128B, 1, "1234", {104, 17, 18, 19, 20}, ""},
    {19, kFamilyCode128, kCode128C, 1, "12345" + Fnc1() + "12", {105, 1, 23, 45, 102, 12}, ""},
    {20, kFamilyCode128, kCode128C, 1, "1234", {105, 12, 34}, "1234"},
    {21, kFamilyCode128, kCode128C, 1, "1", {105, 1}, ""},
    {22, kFamilyUcc128, kCode128C, 2, "12345678901234567", {105, 102, 12, 34, 56, 78, 90, 12, 34, 56, 75}, ""},
    {23, kFamilyUcc128, kCode128C, 1, "123456789012345675", {105, 102, 12, 34, 56, 78, 90, 12, 34, 56, 75}, ""},
    {24,
     kFamilyUcc128,
     kCode128C,
     2,
     "0012345678901234567",
     {105, 102, 0, 12, 34, 56, 78, 90, 12, 34, 56, 75},
     "[00]123456789012345675",
     kZintGs1_128},
};

TEST(Code128, CodewordsFollowOurSetRulesAndZintWhereItAgrees) {
  ASSERT_TRUE(ZintPatterns().error.empty()) << ZintPatterns().error;
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(row.no));
    BarcodeEncoder().code128Set = row.set;
    ASSERT_EQ(EncodeBarcode(row.data, row.family, row.option), 0);
    const std::string ours = BufferModules();
    // Rows 13 and 25 list only the start, and their repeated value 95 (0x7F - 32) is filled in
    // here. With 80 of them the weighted sum is 104 + 95 * 3240 = 307904.
    std::vector<int> expected = row.codewords;
    if (row.no == 13) expected.insert(expected.end(), 80, 95);  // weighted sum above 16 bits
    if (row.no == 25) expected.insert(expected.end(), 50, 95);
    int check = -1;
    EXPECT_EQ(ReadBack(ours, check), expected);
    // The extra codeword is the check and 13 is the stop: row 1 has 11 * 3 + 13 = 46 modules. Our
    // modules are not trimmed, so a blank at either end would fail as well.
    EXPECT_EQ(ours.size(), 11 * (expected.size() + 1) + 13);
    // UCC-128 keeps CheckChar for its Mod 10 digit, so the symbol's own check goes to the second
    // field. What is stored is the codeword value, not a character.
    const uint8_t stored = row.family == kFamilyUcc128 ? BarcodeEncoder().SecondCheckChar : BarcodeEncoder().CheckChar;
    EXPECT_EQ(stored, check);
    if (!row.zintData.empty()) {
      std::vector<std::string> args;
      // In this mode the brackets mark the application identifier in zint's input and are not
      // drawn themselves.
      if (row.zintSymbology == kZintGs1_128) args.push_back("--gs1");
      const ZintDump ref = RunZint(row.zintSymbology, row.zintData, args);
      ASSERT_TRUE(ref.ok) << ref.error;
      EXPECT_EQ(ours, TrimSpaces(ref.rows.front()));
    }
  }
  BarcodeEncoder().code128Set = kCode128Auto;
}

TEST(Code128, UccMod10DigitGoesToCheckChar) {
  ASSERT_EQ(EncodeBarcode("12345678901234567", kFamilyUcc128, 2), 0);
  // From the right the weights are 3 and 1: 3 * 41 + 32 = 155, and 5 completes the next ten.
  EXPECT_EQ(BarcodeEncoder().CheckChar, '5');
  ASSERT_EQ(EncodeBarcode("123456789012345675", kFamilyUcc128, 1), 0);
  // The call before left '5' here, so 0 also shows that the encoder clears the field when it adds
  // no digit.
  EXPECT_EQ(BarcodeEncoder().CheckChar, 0);
}

TEST(Code128, NulMarkerSelectsSetAAndIsValue64) {
  BarcodeEncoder().nulMarker = '~';
  BarcodeEncoder().code128Set = kCode128Auto;
  ASSERT_EQ(EncodeBarcode("A~B", kFamilyCode128, 1), 0);
  // Cleared before the second encoding, which needs '~' as plain data with the value 126 - 32 =
  // 94, and so that later tests do not inherit the marker.
  BarcodeEncoder().nulMarker = 0;
  int check = -1;
  // B has nothing ahead that decides, so set B follows.
  EXPECT_EQ(ReadBack(BufferModules(), check), (std::vector<int>{103, 33, 64, 100, 34}));
  // Without the marker '~' is an ordinary set B character.
  ASSERT_EQ(EncodeBarcode("A~B", kFamilyCode128, 1), 0);
  EXPECT_EQ(ReadBack(BufferModules(), check), (std::vector<int>{104, 33, 94, 34}));
}

TEST(Code128, Refusals) {
  struct Refusal {
    int no;
    int16_t family;
    int16_t set;
    int16_t option;
    std::string data;
  };
  // Several of these are accepted under other settings: the 17 digits of row 5 pass with option 2,
  // which adds an eighteenth, and FNC1 passes in plain Code 128 but not under the Mod 10 digit.
  // Row 8 is one character beyond the 80 that the encoding test draws.
  const Refusal refusals[] = {
      {1, kFamilyCode128, kCode128A, 1, "Ab"},
      {2, kFamilyCode128, kCode128B, 1, "A\x01"},
      {3, kFamilyCode128, kCode128C, 1, "12A4"},
      {4, kFamilyCode128, kCode128Auto, 1, "A\xC9"},
      {5, kFamilyUcc128, kCode128C, 1, "12345678901234567"},  // odd in set C
      {6, kFamilyUcc128, kCode128C, 2, "1234A"},
      {7, kFamilyUcc128, kCode128C, 2, "12" + Fnc1() + "34"},
      {8, kFamilyCode128, kCode128Auto, 1, std::string(81, 'A')},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE("refusal " + std::to_string(r.no));
    BarcodeEncoder().code128Set = r.set;
    EXPECT_EQ(EncodeBarcode(r.data, r.family, r.option), 1);
  }
  BarcodeEncoder().code128Set = kCode128Auto;
}

}  // namespace
