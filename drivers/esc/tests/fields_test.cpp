// ESCLBL's field commands through its DISPATCH: texts, boxes and lines,
// bar codes, graphics, the overlay's pass filter and field data that must
// never become printer commands. Positions are worked out by hand: on the
// 4638 Mark II a label 4 inches wide lies 90 thousandths into the head, so
// x 203 dots is 1000 thousandths and goes out as 221 dots; the print area is
// then 18..830 across and 0..609 down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/esc/tests/esc_fixture.h"

namespace {

using drivertest::BarcodeCase;
using drivertest::DriverHost;
using esctest::EscTest;
using esctest::Readable;
using namespace esctest;

// --- Text ------------------------------------------------------------------------

struct TextRow {
  const char* text;
  std::int16_t font;
  std::int32_t x, y, height, width;  // dots
  std::uint16_t rotation, shade;
  const char* bytes;
};

TEST_F(EscTest, TextByFontRotationAndMagnification) {
  InLabel("Sato 4638 Mark II");
  const TextRow rows[] = {
      // Small at 0.201 by 0.103 inch: 3 cells across, 4 down.
      {"ABC", kSmall, 203, 406, 41, 21, 0, 100, "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0221ABC"},
      {"ABC", kSmall, 203, 406, 41, 21, 1, 100, "<ESC>%1<ESC>U<ESC>L0304<ESC>V0406<ESC>H0193ABC<ESC>%0"},
      {"ABC", kSmall, 203, 406, 41, 21, 2, 100, "<ESC>%2<ESC>U<ESC>L0304<ESC>V0434<ESC>H0221ABC<ESC>%0"},
      {"ABC", kSmall, 203, 406, 41, 21, 3, 100, "<ESC>%3<ESC>U<ESC>L0304<ESC>V0406<ESC>H0249ABC<ESC>%0"},
      {"AB", kMedium, 203, 406, 183, 30, 0, 100, "<ESC>S<ESC>L0310<ESC>V0286<ESC>H0221AB"},
      {"AB", kSmoothL, 203, 406, 40, 20, 0, 100, "<ESC>WB1<ESC>L0101<ESC>V0380<ESC>H0221AB"},
      {"AB", kOcrA, 203, 406, 34, 17, 0, 100, "<ESC>OA<ESC>L0101<ESC>V0384<ESC>H0221AB"},
      // The vector example: 44 dots a character, 40 high, the top 32 above.
      {"ABC", kStandardVector, 203, 406, 41, 21, 0, 100, "<ESC>$A,44,40,0<ESC>V0374<ESC>H0221<ESC>$=ABC"},
      {"AB", kStandardVector, 203, 406, 41, 21, 1, 100, "<ESC>%1<ESC>$A,44,40,0<ESC>V0406<ESC>H0189<ESC>$=AB<ESC>%0"},
      {"AB", kItalicVector, 203, 406, 41, 21, 3, 100, "<ESC>%3<ESC>$A,44,40,8<ESC>V0406<ESC>H0253<ESC>$=AB<ESC>%0"},
  };
  for (const TextRow& r : rows) {
    EXPECT_EQ(T(r.text, r.font, r.x, r.y, r.height, r.width, r.rotation, r.shade), r.bytes)
        << r.font << " " << r.rotation;
  }
  EXPECT_EQ(T("AB", 14, 203, 406, 41, 21), "") << "not a font of the model";
  EXPECT_EQ(T("AB", -1, 203, 406, 41, 21), "");

  DriverHost rough(Driver());
  InLabel(rough, "Sato 4638 Mark II", {{"Smooth Text:", "Disabled"}});
  EXPECT_EQ(TextOn(rough, "AB", kSmoothL, 40, 20), "<ESC>WB0<ESC>L0101<ESC>V0380<ESC>H0221AB");
}

TEST_F(EscTest, WhiteTextIsReversedOnABlackBox) {
  InLabel("Sato 4638 Mark II");
  // The box from the baseline: the run's length by the height, less a pad.
  EXPECT_EQ(T("AB", kSmall, 203, 406, 41, 21, 0, 0),
            "<ESC>V0375<ESC>H0218<ESC>FW41H0041<ESC>V0375<ESC>H0218<ESC>(041,041"
            "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0221AB"
            "<ESC>V0375<ESC>H0218<ESC>(041,041");
  EXPECT_EQ(T("AB", kSmall, 203, 406, 41, 21, 1, 0),
            "<ESC>V0369<ESC>H0190<ESC>FW41H0041<ESC>V0369<ESC>H0190<ESC>(041,041"
            "<ESC>%1<ESC>U<ESC>L0304<ESC>V0406<ESC>H0193AB<ESC>%0"
            "<ESC>V0369<ESC>H0190<ESC>(041,041");
  // A proportional vector text is as long as its width table makes it.
  EXPECT_EQ(T("AB", kStandardVector, 203, 406, 41, 21, 0, 0),
            "<ESC>V0375<ESC>H0221<ESC>FW41H0048<ESC>V0375<ESC>H0221<ESC>(048,041"
            "<ESC>$A,44,40,0<ESC>V0374<ESC>H0221<ESC>$=AB"
            "<ESC>V0375<ESC>H0221<ESC>(048,041");

  // Fixed spacing: each character as wide as its ESC $ command, 44 dots.
  DriverHost fixed(Driver());
  InLabel(fixed, "Sato 4638 Mark II", {{"Vector Font Spacing:", "Fixed"}});
  EXPECT_EQ(TextOn(fixed, "AB", kStandardVector, 41, 21, 0),
            "<ESC>V0375<ESC>H0221<ESC>FW41H0089<ESC>V0375<ESC>H0221<ESC>(089,041"
            "<ESC>$B,44,40,0<ESC>V0374<ESC>H0221<ESC>$=AB"
            "<ESC>V0375<ESC>H0221<ESC>(089,041");
}

TEST_F(EscTest, TextIsClippedToThePrintArea) {
  InLabel("Sato 4638 Mark II");
  const TextRow rows[] = {
      // 40 dots left of the area, two advances: three characters go.
      {"ABCDEF", kSmall, -41, 406, 41, 21, 0, 100, "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0038DEF"},
      // Past the right edge: cut after the last character that ends inside.
      {"ABCDEF", kSmall, 700, 406, 41, 21, 0, 100, "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0718ABCDE"},
      {"ABCDEF", kSmall, 203, 20, 41, 21, 0, 100, ""},   // its top above the area
      {"ABCDEF", kSmall, 203, 650, 41, 21, 0, 100, ""},  // below it
      // A proportional vector text is never clipped; its x stops at 0.
      {"ABCDEF", kStandardVector, -41, 406, 41, 21, 0, 100, "<ESC>$A,44,40,0<ESC>V0374<ESC>H0000<ESC>$=ABCDEF"},
      // Without fitting: no advance, no clipping.
      {"AB", kSmall, -41, 406, 41, 2, 0, 100, "<ESC>U<ESC>L0004<ESC>V0378<ESC>H0000AB"},
  };
  for (const TextRow& r : rows) EXPECT_EQ(T(r.text, r.font, r.x, r.y, r.height, r.width, r.rotation, r.shade), r.bytes);
}

// --- Boxes and lines -------------------------------------------------------------

TEST_F(EscTest, BoxesAreStrokesOfAtMost99DotsAndWhiteOnesAreReversed) {
  InLabel("Sato 4638 Mark II");
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      {{203, 203, 406, 203, 0, 0, 100, kVariableImage}, "<ESC>V0203<ESC>H0221<ESC>FW01H0204"},
      // A white line is at least 8 dots, then the line itself reversed.
      {{203, 203, 406, 203, 0, 0, 0, kVariableImage},
       "<ESC>V0203<ESC>H0221<ESC>FW08H0204<ESC>V0203<ESC>H0221<ESC>(204,001"},
      {{100, 100, 699, 349, 0, 0, 100, kVariableImage},
       "<ESC>V0099<ESC>H0118<ESC>FW99H0600<ESC>V0198<ESC>H0118<ESC>FW99H0600"
       "<ESC>V0297<ESC>H0118<ESC>FW52H0600"},
      {{203, 203, 222, 502, 0, 0, 30, kVariableImage},
       "<ESC>V0203<ESC>H0221<ESC>FW20V0299<ESC>V0203<ESC>H0221<ESC>(020,299"},
      // Cut at the print area; nothing of one outside it.
      {{-100, 203, 406, 213, 0, 0, 100, kVariableImage}, "<ESC>V0203<ESC>H0018<ESC>FW10H0407"},
      {{900, 203, 950, 213, 0, 0, 100, kVariableImage}, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(B(r.shape), r.bytes) << r.shape.x0 << "," << r.shape.y0;
}

TEST_F(EscTest, LargeReverseAreasGoIn999DotTiles) {
  area = {0, 0, 20000, 20000};
  InLabel("Sato 8400S");
  const std::string out = B({0, 0, 2000, 1200, 0, 0, 0, kVariableImage});
  // 1200 dots thick: twelve strokes of 99 and one of 12, 2000 long.
  std::size_t strokes = 0;
  for (std::size_t at = 0; (at = out.find("FW99H2000", at)) != std::string::npos; ++at) ++strokes;
  EXPECT_EQ(strokes, 12u);
  const std::size_t reverse = out.find("<ESC>V0000<ESC>H0000<ESC>(");
  ASSERT_NE(reverse, std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find("<ESC>V1188"), reverse - out.find("<ESC>V1188")), "<ESC>V1188<ESC>H0000<ESC>FW12H2000");
  EXPECT_EQ(out.substr(reverse),
            "<ESC>V0000<ESC>H0000<ESC>(999,999<ESC>V0000<ESC>H0999<ESC>(999,999<ESC>V0000<ESC>H1998<ESC>(002,999"
            "<ESC>V0999<ESC>H0000<ESC>(999,201<ESC>V0999<ESC>H0999<ESC>(999,201<ESC>V0999<ESC>H1998<ESC>(002,201");
}

// --- The overlay's passes ----------------------------------------------------------

TEST_F(EscTest, EachFieldGoesIntoItsPass) {
  struct Row {
    const char* overlay;
    bool format;  // the stored-format pass, else a label
    std::uint16_t variation;
    bool text, box;  // written
  } rows[] = {
      {"Before Images", true, kConstantImage, true, true},
      {"Before Images", true, kVariableImage, false, false},
      {"Before Images", false, kConstantImage, false, false},
      {"Before Images", false, kVariableImage, true, true},
      {"After Images", false, 0x8005, true, true},
      {"No", false, kConstantImage, true, true},
      {"No", false, kVariableImage, true, true},
      {"No", true, kConstantImage, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.overlay) + (r.format ? " format " : " label ") + std::to_string(r.variation));
    DriverHost h(Driver());
    h.options = {{"Use Overlay Buffer:", r.overlay}};
    ASSERT_EQ(h.Open("Sato 4638 Mark II"), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{static_cast<std::uint16_t>(r.format ? 0 : 1), 1, 1, &geometry};
    h.Send(r.format ? DRV_FORMAT_BEGIN : DRV_LABEL_BEGIN, &l);
    h.Send(DRV_SET_PRINT_AREA, &area);
    h.TakeOutput();
    FontSpec desc;
    desc.index = kSmall;
    desc.height = 41;
    desc.averageWidth = 21;
    TextArgs text{"AB", &desc, 203, 406, 0, 0, 100, r.variation};
    h.Send(DRV_TEXT, &text);
    EXPECT_EQ(!h.TakeOutput().empty(), r.text);
    ShapeArgs bar{203, 203, 406, 213, 0, 0, 100, r.variation};
    h.Send(DRV_BAR, &bar);
    EXPECT_EQ(!h.TakeOutput().empty(), r.box);
    BarcodeSpec code;
    code.symbology = sym::kCode39;
    code.height = 100;
    code.moduleWidth = 2;
    code.options = 12;
    BarcodeArgs barcode{"A", &code, 203, 406, 0, 0, 0, r.variation};
    h.Send(DRV_BARCODE, &barcode);
    EXPECT_EQ(!h.TakeOutput().empty(), r.text) << "bar codes pass as texts do";
  }
}

// --- Bar codes -----------------------------------------------------------------

struct CodeRow {
  std::int16_t symbology;
  const char* data;
  const char* bytes;
  std::int32_t options = 12;
  std::uint16_t rotation = 0;
  std::int16_t module = 3;
  std::uint8_t check = 0;
};

BarcodeCase Case(const CodeRow& r) {
  BarcodeCase c;
  c.symbology = r.symbology;
  c.data = r.data;
  c.options = r.options;
  c.rotation = r.rotation;
  c.moduleWidth = r.module;
  c.encoderChar = r.check;
  return c;
}

// A bar code of 1 inch bars at 1 by 2 inches: its anchor moves up by the
// bar height to 221,203.
TEST_F(EscTest, BarcodeCommandsBySymbology) {
  InLabel("Sato 4638 Mark II");
  const CodeRow rows[] = {
      {sym::kUpcA, "01234567890", "<ESC>V0203<ESC>H0221<ESC>B3032030012345678905", 12, 0, 3, '5'},
      {sym::kUpcE0, "123456", "<ESC>V0203<ESC>H0221<ESC>BE03203123456"},
      {sym::kEan13, "123456789012", "<ESC>V0203<ESC>H0221<ESC>B3032031234567890128", 12, 0, 3, '8'},
      {sym::kEan8, "1234567", "<ESC>V0203<ESC>H0221<ESC>B40320312345670", 12, 0, 3, '0'},
      {sym::kCode128A, "AB", "<ESC>V0203<ESC>H0221<ESC>B9032031A02AB"},
      {sym::kCode128B, "ab>", "<ESC>V0203<ESC>H0221<ESC>B9032031B03ab>"},
      {sym::kCode128C, "1234", "<ESC>V0203<ESC>H0221<ESC>B9032031C041234"},
      {sym::kCodabar, "A1234B", "<ESC>V0203<ESC>H0221<ESC>B003203A1234B"},
      {sym::kInterleaved25, "01234567", "<ESC>V0203<ESC>H0221<ESC>B20320301234567"},
      {sym::kCode39, "ABC", "<ESC>V0203<ESC>H0221<ESC>B103203*ABC*"},
      {sym::kCode93, "AB", "<ESC>V0203<ESC>H0221<ESC>BC0320302AB"},
      {sym::kMsi, "1234", "<ESC>V0203<ESC>H0221<ESC>BA032031234"},
      // The ratio: 2:1 "D", 2.5:1 "BD" on half the module (at least 1 as "D").
      {sym::kCode39, "A", "<ESC>V0203<ESC>H0221<ESC>D103203*A*", 1 | 8},
      {sym::kCode39, "A", "<ESC>V0203<ESC>H0221<ESC>BD101203*A*", 2 | 8},
      {sym::kCode39, "A", "<ESC>V0203<ESC>H0221<ESC>D101203*A*", 2 | 8, 0, 1},
      {sym::kCode39, "A", "<ESC>V0203<ESC>H0221<ESC>BD103203*A*", 2 | 8, 0, 7},
      {sym::kMsi, "1",
       "<ESC>V0203<ESC>H0221<ESC>DA03203"
       "1",
       1 | 8},
      {sym::kCode93, "A", "<ESC>V0203<ESC>H0221<ESC>BC0320301A", 1 | 8},  // no ratio of its own
      {sym::kCode39, "A", "<ESC>V0203<ESC>H0221<ESC>B112203*A*", 12, 0, 15},
      // Turned: one dot less of bar, the anchor moved across.
      {sym::kCode39, "A", "<ESC>V0406<ESC>H0018<ESC>%1<ESC>B103202*A*<ESC>%0", 12, 1},
      {sym::kCode39, "A", "<ESC>V0609<ESC>H0221<ESC>%2<ESC>B103203*A*<ESC>%0", 12, 2},
      {sym::kCode39, "A", "<ESC>V0406<ESC>H0424<ESC>%3<ESC>B103202*A*<ESC>%0", 12, 3},
  };
  for (const CodeRow& r : rows) {
    std::int32_t answer = -1;
    EXPECT_EQ(C(Case(r), &answer), r.bytes) << sym::kNames[r.symbology] << " " << r.options;
    EXPECT_EQ(answer, 0);
  }
  for (std::int16_t other : {sym::kPostnet, sym::kCode128Auto, sym::kUpcE, sym::kExtended39}) {
    std::int32_t answer = 0;
    EXPECT_EQ(C(Case({other, "12345", ""}), &answer), "") << sym::kNames[other];
    EXPECT_EQ(answer, 1);
  }
  std::int32_t none = -1;
  EXPECT_EQ(C(Case({-1, "1", ""}), &none), "");
  EXPECT_EQ(none, 0);
}

TEST_F(EscTest, UpcAndEanAddOnsFollowAtTheEndOfTheSymbol) {
  InLabel("Sato 4638 Mark II");
  // The symbol 203 dots wide: a 2-digit add-on 21 modules, a 5-digit one 48
  // modules before its end.
  const CodeRow rows[] = {
      {sym::kUpcA, "0123456789012", "<ESC>V0203<ESC>H0221<ESC>B3032030012345678905<ESC>V0203<ESC>H0361<ESC>BF0320312",
       12, 0, 3, '5'},
      {sym::kUpcA, "0123456789012345",
       "<ESC>V0203<ESC>H0221<ESC>B3032030012345678905<ESC>V0203<ESC>H0280<ESC>BF0320312345", 12, 0, 3, '5'},
      {sym::kEan8, "123456712", "<ESC>V0203<ESC>H0221<ESC>B40320312345670<ESC>V0203<ESC>H0361<ESC>BF0320312", 12, 0, 3,
       '0'},
      {sym::kUpcE0, "12345612345", "<ESC>V0203<ESC>H0221<ESC>BE03203123456<ESC>V0203<ESC>H0280<ESC>BF0320312345"},
      {sym::kUpcA, "0123456789012",
       "<ESC>V0406<ESC>H0018<ESC>%1<ESC>B3032020012345678905"
       "<ESC>%0<ESC>V0266<ESC>H0018<ESC>%1<ESC>BF0320212<ESC>%0",
       12, 1, 3, '5'},
      // One character more than the main part takes the 5-digit width.
      {sym::kEan13, "1234567890128",
       "<ESC>V0203<ESC>H0221<ESC>B303203123456789012<ESC>V0203<ESC>H0280<ESC>BF03203"
       "8"},
  };
  for (const CodeRow& r : rows) EXPECT_EQ(C(Case(r)), r.bytes) << r.data << " " << r.rotation;
}

TEST_F(EscTest, Code128OnThe8400FamilyStartsAndEscapes) {
  InLabel("Sato 8400");
  const CodeRow rows[] = {
      {sym::kCode128A, "A\x01>", "<ESC>V0203<ESC>H0221<ESC>BG03203>GA>!>J"},
      {sym::kCode128A, "\x80\x81\x82\x83\x84", "<ESC>V0203<ESC>H0221<ESC>BG03203>G>B>F>A>@>E"},
      {sym::kCode128B, "Ab\x84", "<ESC>V0203<ESC>H0221<ESC>BG03203>HA>\">D"},
      {sym::kCode128C,
       "\x81"
       "1234",
       "<ESC>V0203<ESC>H0221<ESC>BG03203>I>F1234"},
  };
  for (const CodeRow& r : rows) EXPECT_EQ(C(Case(r)), r.bytes) << r.data;
}

// The 4760 takes a quarter inch off every y: a bar code whose bars start
// above that goes out with a negative position, as the printer is sent it.
TEST_F(EscTest, NearTheTopOfThe4760PositionsGoNegative) {
  InLabel("Sato 4760");
  BarcodeCase c;
  c.symbology = sym::kCode39;
  c.data = "A";
  c.y = 102;
  c.height = 81;
  EXPECT_EQ(C(c), "<ESC>V-029<ESC>H0203<ESC>B103080*A*");
}

// --- Field data that must never become commands ----------------------------------

TEST_F(EscTest, HostileFieldDataStaysData) {
  InLabel("Sato 4638 Mark II");
  EXPECT_EQ(T("A\x1BQ9999\x02\x03\x05\x18Z\t\xE9", kSmall, 203, 406, 41, 21),
            "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0221AQ9999Z\xE9")
      << "control characters leave a text; high codes stay";
  const CodeRow codes[] = {
      {sym::kCode39,
       "A\x1B"
       "Z\x02",
       "<ESC>V0203<ESC>H0221<ESC>B103203*AZ*"},
      // Set A on the 4638 is written raw: only the framing bytes go, and the
      // length counts what is written.
      {sym::kCode128A, "A\x1BZ\x01\x18", "<ESC>V0203<ESC>H0221<ESC>B9032031A03AZ<SOH>"},
      {sym::kCode93,
       "\x02"
       "AB\x03\x05",
       "<ESC>V0203<ESC>H0221<ESC>BC0320302AB"},
      {sym::kUpcA,
       "0123\x1B"
       "4567890",
       "<ESC>V0203<ESC>H0221<ESC>B3032030012345678905", 12, 0, 3, '5'},
      {sym::kUpcA, "01234567890", "<ESC>V0203<ESC>H0221<ESC>B303203001234567890", 12, 0, 3, 0x1B},
      {sym::kCodabar,
       "A12\x18"
       "3B",
       "<ESC>V0203<ESC>H0221<ESC>B003203A123B"},
  };
  for (const CodeRow& r : codes) EXPECT_EQ(C(Case(r)), r.bytes) << sym::kNames[r.symbology];

  DriverHost family(Driver());
  InLabel(family, "Sato 8400");
  const struct {
    std::int16_t symbology;
    const char* data;
    const char* written;
  } family_rows[] = {
      {sym::kCode128A, "\x1B\x02\x03\x05\x18", ">G>;>\">#>%>8"},  // set A's own escape wins
      {sym::kCode128B,
       "A\x1B"
       "B\x02",
       ">HAB"},
      {sym::kCode128C,
       "12\x1B"
       "34",
       ">I1234"},
  };
  for (const auto& r : family_rows) {
    EXPECT_EQ(CodeOn(family, r.symbology, r.data), std::string("<ESC>V0203<ESC>H0221<ESC>BG03203") + r.written);
  }
}

TEST_F(EscTest, LongFieldDataIsCut) {
  InLabel("Sato 4638 Mark II");
  const std::string text(300, 'A');
  EXPECT_EQ(T(text.c_str(), kItalicVector, 203, 406, 41, 21),
            "<ESC>$A,44,40,8<ESC>V0374<ESC>H0221<ESC>$=" + std::string(255, 'A'));
  const std::string code39 = C(Case({sym::kCode39, text.c_str(), ""}));
  EXPECT_EQ(code39, "<ESC>V0203<ESC>H0221<ESC>B103203*" + std::string(253, 'A') + "*");
  EXPECT_EQ(C(Case({sym::kCode93, text.c_str(), ""})), "<ESC>V0203<ESC>H0221<ESC>BC0320399" + std::string(99, 'A'));
  EXPECT_EQ(C(Case({sym::kCode128B, text.c_str(), ""})), "<ESC>V0203<ESC>H0221<ESC>B9032031B99" + std::string(99, 'A'));
  EXPECT_EQ(C(Case({sym::kMsi, text.c_str(), ""})), "<ESC>V0203<ESC>H0221<ESC>BA03203" + std::string(255, 'A'));

  DriverHost family(Driver());
  InLabel(family, "Sato 8400");
  std::string pairs = ">H";
  for (int i = 0; i < 126; ++i) pairs += ">J";
  EXPECT_EQ(CodeOn(family, sym::kCode128B, std::string(200, '>').c_str()), "<ESC>V0203<ESC>H0221<ESC>BG03203" + pairs)
      << "255 characters at most, no escape pair split";
}

// --- Graphics ------------------------------------------------------------------

// A graphic of width by height dots, rows as the print program hands them:
// (width + 15) / 16 * 2 bytes, the bits past the width clear.
std::vector<std::uint8_t> Rows(int width, int height) {
  const int stride = GraphicRequest::RowBytesFor(static_cast<std::int16_t>(width));
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x * 7 + y * 3) % 5 == 0) rows[static_cast<std::size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8);
  return rows;
}

std::string Hex(const std::vector<std::uint8_t>& rows, int width, int height) {
  const int stride = GraphicRequest::RowBytesFor(static_cast<std::int16_t>(width));
  std::string out;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < (width + 7) / 8; ++i)
      out += drv::Format("%02X", rows[static_cast<std::size_t>(y) * stride + i]);
  return out;
}

GraphicRequest Graphic(int width, int height) {
  GraphicRequest g;
  g.x0 = 203;
  g.y0 = 406;
  g.width = static_cast<std::int16_t>(width);
  g.height = static_cast<std::int16_t>(height);
  g.rowBytes = GraphicRequest::RowBytesFor(g.width);
  g.name = "1f";
  return g;
}

TEST_F(EscTest, GraphicsAreHexRowsPaddedToWholeBlocks) {
  InLabel("Sato 4638 Mark II", {{"Use Overlay Buffer:", "No"}});
  // 100 dots wide and 30 high: 13 bytes by 4 blocks, two blank rows at the end.
  const std::vector<std::uint8_t> rows = Rows(100, 30);
  GraphicRequest g = Graphic(100, 30);
  const std::string out = StoreGraphic(g, rows, g.rowBytes);
  EXPECT_EQ(Readable(out), "<ESC>V0406<ESC>H0221<ESC>GH013004" + Hex(rows, 100, 30) + std::string(2 * 26, '0'));
  GraphicRequest exact = Graphic(8, 16);
  const std::vector<std::uint8_t> two = Rows(8, 16);
  EXPECT_EQ(Readable(StoreGraphic(exact, two, exact.rowBytes)), "<ESC>V0406<ESC>H0221<ESC>GH001002" + Hex(two, 8, 16));
  host.TakeOutput();
  host.Send(DRV_GRAPHIC_DELETE, &g);
  EXPECT_EQ(host.TakeOutput(), "") << "nothing is deleted";
}

TEST_F(EscTest, WithTheOverlayGraphicsGoIntoTheStoredFormatPass) {
  Open("Sato 4638 Mark II");
  PageSize(4000, 3000);
  JobStart();
  host.Send(DRV_SET_PRINT_AREA, &area);
  const std::vector<std::uint8_t> rows = Rows(16, 8);
  GraphicRequest g = Graphic(16, 8);
  // Downloaded before the format begins: inside the group the job left open.
  const std::string constant = Readable(StoreGraphic(g, rows, g.rowBytes));
  EXPECT_EQ(constant, "<ESC>V0406<ESC>H0221<ESC>GH002001" + Hex(rows, 16, 8));
  Format(DRV_FORMAT_BEGIN);
  Format(DRV_FORMAT_END);
  host.TakeOutput();
  // A page's own graphic is downloaded before its label begins, so it lies
  // between two groups.
  std::string page = Readable(StoreGraphic(g, rows, g.rowBytes));
  page += Page();
  EXPECT_EQ(page, "<ESC>V0406<ESC>H0221<ESC>GH002001" + Hex(rows, 16, 8) + "<STX><ESC>A<ESC>AR<ESC>/");
  host.Send(DRV_GRAPHIC_RECALL, &g);
  EXPECT_EQ(host.TakeOutput(), "") << "inside a label a recall is not the overlay's pass";
}

}  // namespace
