/*
 * Checks the record operations mostly with tables of inputs and expected results, one loop per
 * table. The filter is compared with the C library's character classes over all 256 codes. The
 * font search is tested first through its score and then through the entry it picks, with and
 * without a fitting function. The conversions are checked against hand-computed numbers and by a
 * round trip between device units and thousandths of an inch.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/recordops/recordops.h"

namespace {

// The loop appends single characters, so the NUL at code 0 is part of the string and its length is
// 256.
std::string AllCodes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

// FontSpec is packed to 110 bytes without padding, so a byte comparison covers exactly its fields,
// the reserved bytes included.
bool SameBytes(const FontSpec& a, const FontSpec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// --- ApplyCharFilter -------------------------------------------------------

// Each class on its own against the C library's classification in the C
// locale, which draws the same lines (punctuation is ispunct exactly).
TEST(ApplyCharFilter, EachClassKeepsExactlyItsCharacters) {
  // The oracle is a plain function pointer, so the lambdas in the table must stay without
  // captures.
  struct Row {
    std::int32_t classBit;
    int (*oracle)(int);
  };
  const Row rows[] = {
      {CharFilter::kUpper, [](int c) { return std::isupper(c); }},
      {CharFilter::kLower, [](int c) { return std::islower(c); }},
      {CharFilter::kDigits, [](int c) { return std::isdigit(c); }},
      {CharFilter::kSpace, [](int c) { return static_cast<int>(c == ' '); }},
      {CharFilter::kPunctuation, [](int c) { return std::ispunct(c); }},
      {CharFilter::kHigh, [](int c) { return static_cast<int>(c >= 128); }},
      {CharFilter::kControl, [](int c) { return static_cast<int>(c >= 1 && c <= 31); }},
  };
  for (const Row& row : rows) {
    CharFilter filter;
    filter.classes = row.classBit;
    // The counter is an int, since an 8-bit one could never reach 256. The values 0 to 255 are
    // also the range the ctype functions accept.
    for (int c = 0; c < 256; ++c) {
      // With a single character the resulting size, 1 or 0, tells directly whether it was kept.
      std::string text(1, static_cast<char>(c));
      const bool allowed = row.oracle(c) != 0;
      const int removed = ApplyCharFilter(text, filter);
      EXPECT_EQ(text.size(), allowed ? 1u : 0u) << "class " << row.classBit << " code " << c;
      EXPECT_EQ(removed, allowed ? 0 : 1) << "class " << row.classBit << " code " << c;
    }
  }
  // Punctuation is 32 characters.
  CharFilter punct;
  punct.classes = CharFilter::kPunctuation;
  std::string all = AllCodes();
  ApplyCharFilter(all, punct);
  // The four ranges hold 15 + 7 + 6 + 4 = 32 codes.
  EXPECT_EQ(all.size(), 32u);
}

TEST(ApplyCharFilter, AllClassesKeepEverythingBut127AndNul) {
  std::string text = AllCodes();
  EXPECT_EQ(ApplyCharFilter(text, CharFilter{}), 1);
  // 256 codes less 127 and NUL, the two that no class covers.
  EXPECT_EQ(text.size(), 254u);
  EXPECT_EQ(text.find('\x7f'), std::string::npos);
  EXPECT_EQ(text.find('\0'), std::string::npos);

  std::string plain = "Ship to: 12 Main St.";
  EXPECT_EQ(ApplyCharFilter(plain, CharFilter{}), 0);
  EXPECT_EQ(plain, "Ship to: 12 Main St.");
}

TEST(ApplyCharFilter, ExtraCharacters) {
  struct Row {
    std::int32_t classes;
    const char* extras;
    std::string in, out;
    int removed;
  };
  // First row: the digits 1, 2 and 3 pass by their class and the hyphen as an extra, while A, B
  // and the space are dropped, leaving 12-3. An empty text has nothing to remove and so answers 0
  // even when no character is allowed.
  const Row rows[] = {
      {CharFilter::kDigits, "-", "12-AB 3", "12-3", 1},
      {0, "", "ABC 123", "", 1},
      {0, "", "", "", 0},
      {0, "\x7f",
       "a\x7f"
       "b\x7f",
       "\x7f\x7f", 1},  // 127 only as an extra
      {CharFilter::kAll, "\x7f", "a\x7f", "a\x7f", 0},
      {CharFilter::kUpper, "*$", "*AB$c", "*AB$", 1},
      {CharFilter::kDigits, "\xe9", "1\xe9\xe8", "1\xe9", 1},  // one high code, not the class
  };
  for (const Row& r : rows) {
    CharFilter f;
    f.classes = r.classes;
    f.SetExtraChars(r.extras);
    std::string text = r.in;
    EXPECT_EQ(ApplyCharFilter(text, f), r.removed) << r.in;
    EXPECT_EQ(text, r.out) << r.in;
  }
}

TEST(ApplyCharFilter, OnlyTwentyNineExtrasCount) {
  CharFilter f;
  f.classes = 0;
  // The field is written directly because SetExtraChars would put a NUL in the last byte.
  // ExtraChars stops after 29 characters even without one, so the b at position 29 is not seen and
  // is filtered out.
  std::memset(f.extraChars, 'a', 29);
  f.extraChars[29] = 'b';  // no NUL: the 30th byte is not an extra
  std::string text = "aab";
  EXPECT_EQ(ApplyCharFilter(text, f), 1);
  EXPECT_EQ(text, "aa");
}

// --- FindClosestFont -------------------------------------------------------

FontSpec Font(const char* face, std::int16_t index, std::int32_t height, std::int32_t width = 0, std::int16_t kind = 0,
              std::int16_t family = 0) {
  // Fields not set here keep the record's defaults. The family argument defaults to 0, not the
  // record's 2, so that a wanted font built this way adds no family penalty unless a test asks for
  // it.
  FontSpec f;
  f.SetFaceName(face);
  f.index = index;
  f.height = height;
  f.averageWidth = width;
  f.kind = kind;
  f.family = family;
  return f;
}

TEST(FindClosestFont, ScoreTerms) {
  struct Row {
    const char* what;
    FontSpec wanted, candidate;
    int score;
  };
  // The shared wanted font has width 0, kind 0 and family 0, which switches those three terms off
  // and leaves face, index and height to be tested alone.
  const FontSpec w = Font("Arial", 3, 1000);
  // Rows about a single penalty mostly use index 4, because index 3 with the same face would add
  // the -24 bonus. Size penalties truncate: a height of 900 gives 100 * 6 / 1000 = 0, 800 gives
  // 1200 / 1000 = 1 and 500 gives 3. Kind 10 is the scalable bit 8 plus the device bit 2, so its
  // height is not scored.
  const Row rows[] = {
      {"same face and index", w, Font("Arial", 3, 1000), -24},
      {"same face, other index", w, Font("Arial", 4, 1000), 0},
      {"face differs", w, Font("Helvetica", 3, 1000), 8},
      {"face differs in case only", w, Font("ARIAL", 3, 1000), 8},
      {"face begins with 0xFF", w,
       Font("\xff"
            "Arial",
            3, 1000),
       16},
      {"10% lower", w, Font("Arial", 4, 900), 0},
      {"20% lower", w, Font("Arial", 4, 800), 1},
      {"half", w, Font("Arial", 4, 500), 3},
      {"height 0", w, Font("Arial", 4, 0), 6},
      {"any higher", w, Font("Arial", 4, 1001), 6},
      {"higher but scalable", w, Font("Arial", 4, 5000, 0, 8), 0},
      {"lower but scalable", w, Font("Arial", 4, 1, 0, 10), 0},
      {"no wanted height", Font("Arial", 3, 0), Font("Arial", 4, 5000), 0},
      {"width 20% lower", Font("Arial", 3, 0, 100), Font("Arial", 4, 0, 80), 1},
      {"width higher", Font("Arial", 3, 0, 100), Font("Arial", 4, 0, 101), 6},
      {"fixed size wanted, kind 1", Font("Arial", 3, 0, 0, 1), Font("Arial", 4, 0, 0, 1), 0},
      {"fixed size wanted, kind 3", Font("Arial", 3, 0, 0, 1), Font("Arial", 4, 0, 0, 3), 5},
      {"fixed size wanted, kind 2", Font("Arial", 3, 0, 0, 1), Font("Arial", 4, 0, 0, 2), 5},
      {"family differs", Font("Arial", 3, 0, 0, 0, 2), Font("Arial", 4, 0, 0, 0, 7), 5},
      {"any family wanted", Font("Arial", 3, 0, 0, 0, 0), Font("Arial", 4, 0, 0, 0, 7), 0},
      {"everything off", Font("Arial", 3, 100, 100, 1, 2), Font("\xff", 3, 200, 200, 2, 1), 8 + 8 + 6 + 6 + 5 + 5},
  };
  for (const Row& r : rows) EXPECT_EQ(FontDistance(r.wanted, r.candidate), r.score) << r.what;
}

TEST(FindClosestFont, EmptyListGivesTheDefaultRecord) {
  // The fields are set away from their defaults, so that one left untouched by the search would
  // show in the byte comparison.
  FontSpec wanted = Font("Courier", 5, 300, 200, 2, 7);
  wanted.driverWord = 9;
  wanted.reserved[3] = 1;
  FindClosestFont(wanted, {}, {});
  EXPECT_TRUE(SameBytes(wanted, FontSpec{}));
  EXPECT_EQ(wanted.FaceName(), "Arial");
}

TEST(FindClosestFont, LowestScoreWinsAndTheEarlierEntryOnATie) {
  // The scores are 8, -24, -24 and 0, so the second and third entries tie for the lowest.
  std::vector<FontSpec> list = {Font("Times", 0, 1000), Font("Arial", 3, 1000), Font("Arial", 3, 1000),
                                Font("Arial", 1, 1000)};
  // The driver word is not part of the score; it only makes the two tied entries distinguishable.
  list[1].driverWord = 11;
  list[2].driverWord = 22;
  list[1].reserved[0] = 5;
  FontSpec wanted = Font("Arial", 3, 1000);
  FindClosestFont(wanted, {}, list);
  EXPECT_TRUE(SameBytes(wanted, list[1]));  // the whole record, reserved bytes too

  // No entry beats the starting score of 9999 only when the list is empty:
  // the worst entry still wins over the default.
  FontSpec far = Font("Arial", 3, 1000, 0, 1, 2);
  // This entry scores 8 + 8 for the face, 6 for the height, 5 for the kind and 5 for the family,
  // 32 in all. The width adds nothing because none is wanted.
  std::vector<FontSpec> one = {Font("\xff", 9, 5000, 0, 2, 4)};
  FindClosestFont(far, {}, one);
  EXPECT_TRUE(SameBytes(far, one[0]));
}

TEST(FindClosestFont, TheDriverFitsEachCandidateFirst) {
  // The driver has sizes in steps of 100; it sees the wanted size and style.
  std::vector<FontSpec> seen;
  // The candidate is recorded before it is changed, so seen shows what the search passed in. The
  // capture is by reference because std::function stores a copy of the lambda. Integer division
  // rounds the height down: 450 / 100 * 100 = 400.
  const FitFontFunction fit = [&seen](FontSpec& candidate) {
    seen.push_back(candidate);
    candidate.height = candidate.height / 100 * 100;
  };
  // The heights 50 and 9000 play no part in the result, as the search replaces them by the wanted
  // 450 before it calls the fitting function.
  std::vector<FontSpec> list = {Font("Helvetica", 0, 50), Font("Arial", 7, 9000)};
  FontSpec wanted = Font("Arial", 3, 450, 120);
  wanted.style = FontSpec::kBold;
  wanted.driverWord = 2;
  FindClosestFont(wanted, fit, list);
  ASSERT_EQ(seen.size(), 2u);
  for (const FontSpec& s : seen) {
    // The unary plus makes a temporary copy. EXPECT_EQ takes its arguments by reference, and a
    // field of a packed record may be misaligned for that.
    EXPECT_EQ(+s.height, 450);
    EXPECT_EQ(+s.averageWidth, 120);
    EXPECT_EQ(+s.style, FontSpec::kBold);
    EXPECT_EQ(+s.driverWord, 2);
  }
  // Arial fitted to 400 scores (450 - 400) * 6 / 450 = 0, Helvetica 8.
  EXPECT_EQ(wanted.FaceName(), "Arial");
  EXPECT_EQ(+wanted.index, 7);
  // The result is the fitted copy and not the list entry, hence 400 and neither the wanted 450 nor
  // the listed 9000.
  EXPECT_EQ(+wanted.height, 400);
}

// --- Windows font conversions ---------------------------------------------

TEST(MakeFont, TheLogicalFontWithTheRoundedHeight) {
  FontSpec bold = FontSpec{};
  bold.style = FontSpec::kBold | FontSpec::kItalic;
  bold.SetFaceName("Times New Roman");
  bold.height = 167;
  struct Row {
    // A reference member: the FontSpec{} temporaries in the table live as long as rows only
    // because braces initialise the aggregate directly. Copying a row into a longer-lived object
    // would leave the reference dangling.
    const FontSpec& desc;
    int rotation, dpi;
    zFontDescription expected;
  };
  // The numbers after the face are height, width and weight, the last one the escapement. At 203
  // dpi the height is (167 * 203 + 500) / 1000 = 34 and the width (100 * 203 + 500) / 1000 = 20.
  // At 0 dpi only the rounding term 500 remains, which divides to 0.
  const Row rows[] = {
      {FontSpec{}, 0, 96, {"Arial", 16, 10, 400, false, false, false, 0}},  // (167 * 96 + 500) / 1000
      {FontSpec{}, 1, 300, {"Arial", 50, 30, 400, false, false, false, 900}},
      {bold, 3, 203, {"Times New Roman", 34, 20, 700, true, false, false, 2700}},
      {FontSpec{}, 0, 0, {"Arial", 0, 0, 400, false, false, false, 0}},
  };
  for (const Row& r : rows) {
    zFont out;
    MakeFont(r.desc, r.rotation, r.dpi, out);
    EXPECT_EQ(out.Description(), r.expected) << r.dpi;
  }
}

TEST(LogFontFromFontSpec, Cases) {
  struct Row {
    const char* what;
    FontSpec desc;
    int rotation, dpi;
    LogFont expected;
  };
  FontSpec bold = FontSpec{};
  bold.style = FontSpec::kBold | FontSpec::kItalic | FontSpec::kUnderline | FontSpec::kStrikeOut;
  // 31 is the four quarter turns (15) plus the free-width bit (16), which makes the expected width
  // 0. The style assigned above lacks the variable-pitch bit, so the pitch becomes 1.
  bold.rotationCaps = 31;
  bold.SetFaceName("Courier New");
  bold.height = 1000;
  // Builds only the fields that differ between rows; the character set, the precisions and the
  // quality are the same for every row and are checked separately in the loop.
  const auto lf = [](std::int32_t h, std::int32_t w, std::int32_t esc, std::int32_t weight, std::uint8_t i,
                     std::uint8_t u, std::uint8_t s, std::uint8_t pitch) {
    LogFont l;
    l.lfHeight = h;
    l.lfWidth = w;
    l.lfEscapement = l.lfOrientation = esc;
    l.lfWeight = weight;
    l.lfItalic = i;
    l.lfUnderline = u;
    l.lfStrikeOut = s;
    l.lfPitchAndFamily = pitch;
    return l;
  };
  const Row rows[] = {
      {"default at 203 dpi", FontSpec{}, 0, 203, lf(34, 20, 0, 400, 0, 0, 0, 2)},
      {"default turned three times", FontSpec{}, 3, 203, lf(34, 20, 2700, 400, 0, 0, 0, 2)},
      {"default at 300 dpi", FontSpec{}, 1, 300, lf(50, 30, 900, 400, 0, 0, 0, 2)},
      {"styles, free width, fixed pitch", bold, 2, 300, lf(300, 0, 1800, 700, 1, 1, 1, 1)},
  };
  for (const Row& r : rows) {
    LogFont out;
    LogFontFromFontSpec(r.desc, r.rotation, r.dpi, out);
    SCOPED_TRACE(r.what);
    EXPECT_EQ(out.lfHeight, r.expected.lfHeight);
    EXPECT_EQ(out.lfWidth, r.expected.lfWidth);
    EXPECT_EQ(out.lfEscapement, r.expected.lfEscapement);
    EXPECT_EQ(out.lfOrientation, r.expected.lfOrientation);
    EXPECT_EQ(out.lfWeight, r.expected.lfWeight);
    EXPECT_EQ(out.lfItalic, r.expected.lfItalic);
    EXPECT_EQ(out.lfUnderline, r.expected.lfUnderline);
    EXPECT_EQ(out.lfStrikeOut, r.expected.lfStrikeOut);
    EXPECT_EQ(out.lfPitchAndFamily, r.expected.lfPitchAndFamily);
    EXPECT_EQ(out.lfCharSet, 1);
    // The bytes are unsigned and promoted to int before adding, so the sum is 0 only when all
    // three are.
    EXPECT_EQ(out.lfOutPrecision + out.lfClipPrecision + out.lfQuality, 0);
    EXPECT_EQ(std::string(out.lfFaceName), std::string(r.desc.FaceName()));
  }
}

TEST(FontSpecFromTextMetric, Cases) {
  struct Row {
    const char* what;
    std::uint8_t pitchAndFamily;
    std::int16_t weight;
    std::uint8_t italic, underlined, struck;
    std::uint16_t textCaps;
    std::int16_t kind, family;
    std::int32_t style, styleCaps, rotationCaps;
  };
  // In the pitch byte, 0x1C sets both the TrueType and the device bit, and TrueType decides the
  // kind. Weight 699 lies just below the bold limit of 700. Capabilities 0x1C18 combine all five
  // TC_ bits, yet the last row ignores them because its font is neither TrueType nor device. Its
  // family nibble 6 has no mapping and gives 0.
  const Row rows[] = {
      {"TrueType swiss", 0x24 | 1, 400, 0, 0, 0, 0, 8, 2, 16, 15, 31},
      {"TrueType over device", 0x1C, 700, 1, 0, 0, 0, 8, 1, 2 | 1, 15, 31},
      {"device, all caps", 0x38, 699, 0, 1, 1, 0x1C18, 2, 7, 8 | 4, 4 | 8 | 1, 15},
      {"device, turns by 90", 0x48, 400, 0, 0, 0, 0x0008, 2, 3, 0, 0, 15},
      {"device, no turns", 0x58, 400, 0, 0, 0, 0x1000, 2, 4, 0, 4, 1},
      {"other font", 0x61, 400, 0, 0, 0, 0x1C18, 0, 0, 16, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TextMetric tm;
    tm.tmHeight = 34;
    tm.tmAscent = 30;
    tm.tmExternalLeading = 2;
    tm.tmAveCharWidth = 20;
    tm.tmWeight = r.weight;
    tm.tmItalic = r.italic;
    tm.tmUnderlined = r.underlined;
    tm.tmStruckOut = r.struck;
    tm.tmPitchAndFamily = r.pitchAndFamily;
    // Prefilled with values that must either survive the conversion (driver word, reserved byte)
    // or be replaced by it (filter, face).
    FontSpec desc;
    desc.driverWord = 2;
    desc.reserved[1] = 7;
    desc.filter.classes = 4;
    desc.SetFaceName("something much longer than that");
    FontSpecFromTextMetric(tm, "Univers", r.textCaps, 203, desc);
    EXPECT_EQ(+desc.size, 110);
    EXPECT_EQ(+desc.kind, r.kind);
    EXPECT_EQ(+desc.index, 0);
    // Read from the raw field, which also checks that the shorter name is followed by a NUL and no
    // rest of the long one shows.
    EXPECT_EQ(std::string(desc.faceName), "Univers");
    EXPECT_EQ(+desc.family, r.family);
    // (v * 1000 + 101) / 203
    EXPECT_EQ(+desc.height, 167);
    EXPECT_EQ(+desc.ascent, 148);
    EXPECT_EQ(+desc.externalLeading, 10);
    EXPECT_EQ(+desc.averageWidth, 99);
    EXPECT_EQ(+desc.style, r.style);
    EXPECT_EQ(+desc.styleCaps, r.styleCaps);
    EXPECT_EQ(+desc.rotationCaps, r.rotationCaps);
    EXPECT_EQ(+desc.filter.classes, 127);
    EXPECT_EQ(desc.filter.ExtraChars(), "");
    EXPECT_EQ(+desc.driverWord, 2);  // not set
    EXPECT_EQ(desc.reserved[1], 7);
  }
}

TEST(FontSpecFromTextMetric, RoundTripsThroughTheLogicalFont) {
  // Device heights survive the trip to thousandths of an inch and back.
  for (int dpi : {96, 150, 203, 300, 600}) {
    for (std::int16_t h = 1; h < 400; ++h) {
      TextMetric tm;
      tm.tmHeight = h;
      tm.tmAveCharWidth = h;
      // A device font gets no free-width bit. With the TrueType bit set, LogFontFromFontSpec would
      // answer width 0 and the width check would fail.
      tm.tmPitchAndFamily = TextMetric::kDevice;
      FontSpec desc;
      FontSpecFromTextMetric(tm, "Device", 0, dpi, desc);
      LogFont lf;
      LogFontFromFontSpec(desc, 0, dpi, lf);
      // ASSERT ends the test at the first mismatch, where EXPECT could report up to 1995
      // combinations.
      ASSERT_EQ(lf.lfHeight, h) << dpi;
      ASSERT_EQ(lf.lfWidth, h) << dpi;
    }
  }
}

TEST(FontSpecFromTextMetric, NoResolutionMeasuresNothing) {
  TextMetric tm;
  tm.tmHeight = 34;
  FontSpec desc;
  FontSpecFromTextMetric(tm, "X", 0, 0, desc);
  // The default record has height 167 and width 100, so the zeros show that both fields were
  // written.
  EXPECT_EQ(+desc.height, 0);
  EXPECT_EQ(+desc.averageWidth, 0);
}

TEST(MulDivRound, Cases) {
  struct Row {
    std::int32_t a, b, c, result;
  };
  // The half is added before a truncating division, so positive halves go up, (3 + 1) / 2 = 2, and
  // negative ones toward zero, (-3 + 1) / 2 = -1. A divisor of 0 answers 0 before any arithmetic.
  const Row rows[] = {
      {167, 300, 1000, 50},
      {167, 203, 1000, 34},
      {-167, 300, 1000, -49},  // (-50100 + 500) / 1000, toward zero
      {167, 300, -1000, -49},  // c / 2 is -500
      {5, 7, 0, 0},
      {INT32_MAX, INT32_MAX, 0, 0},
      {0, 0, 7, 0},
      {3, 1, 2, 2},
      {-3, 1, 2, -1},
      // Beyond a 32-bit product: the wide intermediate gives the true value.
      {100000, 100000, 100000, 100000},
      {INT32_MAX, 2, 2, INT32_MAX},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MulDivRound(r.a, r.b, r.c), r.result) << r.a << " " << r.b << " " << r.c;
  }
}

}  // namespace
