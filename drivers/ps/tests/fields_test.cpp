// PSLBL's bar codes, graphics, hostile field data, copies and client runs,
// through its DISPATCH. Bar codes stand at 1 by 2 inches (72.0, 144.0) with
// 2-dot modules (the narrow bar 0.709 points) and bars 203 dots (72 points)
// high; the start point moves back 6.4 points for the printer's quiet zone
// and, with the text below, down 10 points (4 for UPC and EAN-13).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "drivers/ps/tests/ps_fixture.h"

namespace {

using drivertest::BarcodeCase;
using namespace pstest;

// The start point less the quiet zone is 72.0 - 6.4 = 65.6, and less the room for the text 144.0 -
// 4 = 140.0. kAtBelow takes off 10 instead and gives 134.0; kAt, for codes with their text off or
// above, keeps 144.0.
const std::string kAtUpc = "  65.6 140.0 moveto\r\n";
const std::string kAtBelow = "  65.6 134.0 moveto\r\n";
const std::string kAt = "  65.6 144.0 moveto\r\n";
// A module of 2 dots is 2 x 72 / 203 = 0.709 points. C() fixes the bar height and the module
// width, so the rows can share this text and add their own keys after it.
const std::string kSize = "/H 72.0 /NW 0.709 ";

struct CodeRow {
  std::int16_t symbology;
  const char* data;
  // In these rows 0 writes /HR false, 1 writes no key but lowers the start point, and 2 writes
  // /HRA true and leaves the start point at its full height.
  std::int16_t textMode;
  // Bits. For Interleaved 2 of 5 and Code 39 the bits 1, 2 and 4 choose the ratios 2.0, 2.5 and
  // 3.0; for UPC-A and EAN-13 the bits 16 and 32 add /AO2 and /AO5. A bit the symbology has no use
  // for leaves no trace, as 32 does with Code 128B.
  std::int32_t options;
  // The check digit the encoder worked out, or 0 for none. EAN-13 and EAN-8 append it to the data;
  // UPC-A writes a 1 whatever it is, and UPC-E0 leaves it out.
  char encoderChar;
  std::string bytes;
  const char* why;
};

// The expected bytes are compared whole, so the order of the dictionary keys counts as much as
// their values. In the data a hexadecimal escape takes in any hexadecimal digits after it, which
// is why "\x81" is a literal apart from "123456".
TEST_F(PsTest, EachSymbologyRewritesItsDataAndOptions) {
  const CodeRow rows[] = {
      {sym::kUpcA, "01234567890", 1, 12, '5', kAtUpc + " (012345678901) << " + kSize + "/CD true >> /UPCA _barcode\r\n",
       "UPC-A: a 1 in place of the check digit"},
      {sym::kUpcA, "01234567890", 1, 12 | 16, 0,
       kAtUpc + " (012345678901) << " + kSize + "/CD true /AO2 true >> /UPCA _barcode\r\n", "a two-digit add-on"},
      {sym::kEan13, "501234567890", 1, 12 | 32, '0',
       kAtUpc + " (5012345678900) << " + kSize + "/CD true /AO5 true >> /EAN13 _barcode\r\n", "the encoder's digit"},
      {sym::kEan8, "1234567", 1, 12, '0', kAtBelow + " (12345670) << " + kSize + "/CD true >> /EAN8 _barcode\r\n",
       "EAN-8's text moves the start as the others' does"},
      {sym::kUpcE, "01234500000", 1, 12, '5', kAtUpc + " (012345000005) << " + kSize + "/CD true >> /UPCE _barcode\r\n",
       ""},
      {sym::kUpcE0, "123456", 0, 12, '5',
       kAt + " (123456) << " + kSize + "/CD true /HR false /E6 true >> /UPCE _barcode\r\n", "six digits, no text"},
      {sym::kCode128A, "AB\x01\x1A", 1, 12, 0, kAtBelow + " (~aABaz) << " + kSize + ">> /Code128 _barcode\r\n",
       "set A: control codes as letters"},
      {sym::kCode128B, "a~b\x80\x84", 1, 12 | 32, 0,
       kAtBelow + " (~ba~~b~S~4) << " + kSize + ">> /Code128 _barcode\r\n",
       "the tilde doubled, the function characters as pairs, no add-on"},
      {sym::kCode128C,
       "\x81"
       "123456",
       1, 12, 0, kAtBelow + " (~c~1123456) << " + kSize + ">> /Code128 _barcode\r\n", "UCC-128 as the host sends it"},
      {sym::kCodabar, "A123B", 1, 12, 0, kAtBelow + " (A123B) << " + kSize + ">> /Codabar _barcode\r\n", ""},
      {sym::kInterleaved25, "0123", 1, 12, 0, kAtBelow + " (0123) << " + kSize + "/WR 3.0 >> /I2of5 _barcode\r\n",
       "3:1"},
      {sym::kInterleaved25, "0123", 1, 1 | 8, 0, kAtBelow + " (0123) << " + kSize + "/WR 2.0 >> /I2of5 _barcode\r\n",
       "2:1"},
      {sym::kCode39, "AB-1", 2, 2 | 8, 0,
       kAt + " (AB-1) << " + kSize + "/WR 2.5 /HRA true /SS false >> /Code39 _barcode\r\n",
       "2.5:1 with the text above"},
      {sym::kCode39, "A~B", 0, 12, 0, kAt + " (A~~B) << " + kSize + "/WR 3.0 /HR false >> /Code39 _barcode\r\n", ""},
      {sym::kCode39, "AB", 1, 12, 0, kAtBelow + " (AB) << " + kSize + "/WR 3.0 /SS false >> /Code39 _barcode\r\n", ""},
      {sym::kCode93, "AB~C", 1, 12, 0, kAtBelow + " (AB~C) << " + kSize + ">> /Code93 _barcode\r\n", "as it is"},
      {sym::kPostnet, "12345", 1, 12, 0, kAtBelow + " (12345) << " + kSize + ">> / _barcode\r\n", "no type name"},
  };
  // One label serves the whole table: each code is unturned and writes its start point and sizes
  // in full, so no row depends on the one before it.
  InLabel();
  for (const CodeRow& r : rows) {
    SCOPED_TRACE(r.why);
    std::int32_t answer = 0;
    EXPECT_EQ(C(r.symbology, r.data, r.textMode, r.options, static_cast<std::uint8_t>(r.encoderChar), &answer),
              r.bytes);
    // The driver answers -1 for a bar code it wrote and 0 for one it left out; the next test
    // checks the 0.
    EXPECT_EQ(answer, -1);
  }
}

// A field is written in one pass only: constant fields in the stored format, variable ones in the
// labels. Both wrong pairings must give no bytes and the answer 0, and a right pairing at the end
// shows that the silence came from the pass and not from the bar code itself.
TEST_F(PsTest, BarCodesOfTheOtherPassOrNoListedSymbologyWriteNothing) {
  InLabel();
  // Neither outcome is 7, so a 0 below must have come from the call.
  std::int32_t answer = 7;
  BarcodeCase c;
  c.symbology = sym::kCode128B;
  c.data = "A";
  c.variation = kConstantImage;
  EXPECT_EQ(Barcode(c, &answer), "");
  EXPECT_EQ(answer, 0) << "a constant bar code is the stored format's";
  // Variable from here on, so that the empty output in the loop is due to the symbology and not to
  // the pass.
  c.variation = kVariableImage;
  // The three named symbologies are not among the 13 the driver lists, and -1 and 40 are not among
  // them either.
  for (std::int16_t s : std::vector<std::int16_t>{sym::kCode128Auto, sym::kMsi, sym::kExtended39, -1, 40}) {
    c.symbology = s;
    EXPECT_EQ(Barcode(c, &answer), "") << s;
    EXPECT_EQ(answer, 0) << s;
  }
  LabelEnd();
  Format(DRV_FORMAT_BEGIN);
  // Drops the bytes of the label's end and the format's beginning, which would otherwise be
  // counted as the bar code's.
  Taken();
  c.symbology = sym::kCode128B;
  EXPECT_EQ(Barcode(c, &answer), "") << "a variable bar code is the labels'";
  c.variation = kConstantImage;
  EXPECT_NE(Barcode(c, &answer), "");
  EXPECT_EQ(answer, -1);
}

// The point is turned first and the offsets are taken off along the turned axes. For a quarter
// turn (72.0, 144.0) becomes (144.0, -72.0), then 144.0 - 6.4 = 137.6 and -72.0 - 10 = -82.0. For
// three quarters it is (-144.0, 72.0), giving -150.4 and 62.0.
TEST_F(PsTest, BarCodesTurnWithTheirStartPoint) {
  struct Row {
    std::uint16_t rotation;
    std::string bytes;
  } rows[] = {
      {1, "  90 rotate\r\n  137.6 -82.0 moveto\r\n"},
      {2, "  180 rotate\r\n  -78.4 -154.0 moveto\r\n"},
      {3, "  270 rotate\r\n  -150.4 62.0 moveto\r\n"},
  };
  InJob();
  for (const Row& r : rows) {
    // A new label counts as unturned, so each row shows its full angle and not the difference from
    // the row before.
    Label(1);
    Taken();
    BarcodeCase c;
    c.symbology = sym::kCode128B;
    c.data = "A";
    c.moduleWidth = 2;
    c.rotation = r.rotation;
    EXPECT_EQ(Barcode(c), r.bytes + " (~bA) << " + kSize + ">> /Code128 _barcode\r\n") << r.rotation;
    LabelEnd();
  }
  Label(1);
  // The text leaves the page turned by 270 degrees. The unturned bar code after it must first turn
  // back by -270, since rotate adds to the turn already in force.
  T("x", kSans, 203, 406, 34, 3);
  EXPECT_EQ(C(sym::kCode128B, "A"), "  -270 rotate\r\n" + kAtBelow + " (~bA) << " + kSize + ">> /Code128 _barcode\r\n");
}

// --- Field data never becomes PostScript --------------------------------------

struct HostileRow {
  std::int16_t symbology;
  const char* data;
  char encoderChar;
  std::string written;  // between the parentheses
};

// A parenthesis or backslash gets its escape after the symbology's own rewriting. In Code 93 the
// byte 0xA9 becomes a tilde and 0xA9 - 0x80 = 0x29, a closing parenthesis, which must then be
// escaped too. The encoder's character is outside data as well, so two rows pass a parenthesis and
// a backslash there.
TEST_F(PsTest, HostileDataStaysInsideItsString) {
  const HostileRow rows[] = {
      {sym::kCode128B, "A)B\\C(", 0, "~bA\\)B\\\\C\\("},
      {sym::kCode128B, "\x04", 0, "~bd"},
      {sym::kCode128A, "\x1B)", 0, "~a\\033\\)"},
      {sym::kCode39, "A)", 0, "A\\)"},
      {sym::kCode39, "A\x04", 0, "A\\004"},
      {sym::kCode93,
       "A\xA9"
       "B\xDC",
       0, "A~\\)B~\\\\"},
      {sym::kCode93, "\x84\x80(", 0, "~\\004\x80\\("},
      {sym::kCode93, "(x)\\", 0, "\\(x\\)\\\\"},
      {sym::kCodabar, "A(1)B", 0, "A\\(1\\)B"},
      {sym::kInterleaved25, "1)2\\", 0, "1\\)2\\\\"},
      {sym::kUpcA, "1)", 0, "1\\)1"},
      {sym::kEan13, "12345", ')', "12345\\)"},
      {sym::kEan8, "123", '\\', "123\\\\"},
      {sym::kUpcE0, "(", 0, "\\("},
      {sym::kPostnet, "1\\", 0, "1\\\\"},
  };
  InLabel();
  for (const HostileRow& r : rows) {
    const std::string out = C(r.symbology, r.data, 1, 12, static_cast<std::uint8_t>(r.encoderChar));
    // The search takes in the opening parenthesis and the "<<" after the closing one, so a string
    // that ended early or ran on would not match.
    EXPECT_NE(out.find(" (" + r.written + ") <<"), std::string::npos) << r.symbology << ": " << out;
  }
  EXPECT_EQ(T("a)b\\c(", kSans, 203, 406, 34),
            "  72.0 144.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n"
            "(a\\)b\\\\c\\() show\r\n");
  // The font is still selected from the text before, so no findfont line comes. Line ends inside
  // the text go out in octal and leave no raw line break in the string.
  EXPECT_EQ(T("\x03\x04\x14\r\n", kSans, 203, 406, 34), "  72.0 144.0 moveto\r\n(\\003\\004\\024\\015\\012) show\r\n");
}

// The limit counts characters after rewriting and escaping, and a group that does not fit whole is
// left out. The set prefix "~b" takes 2 of the 300, which leaves room for 298 / 2 = 149 doubled
// tildes out of the 200 sent.
TEST_F(PsTest, BarCodeDataIsCutAtThreeHundredCharactersAsWritten) {
  InLabel();
  std::string pairs;
  for (int i = 0; i < 149; ++i) pairs += "~~";
  EXPECT_EQ(C(sym::kCode128B, std::string(200, '~').c_str()),
            kAtBelow + " (~b" + pairs + ") << " + kSize + ">> /Code128 _barcode\r\n");
  std::string triples;
  // Each 0xA9 is written as three characters, so 100 of the 150 fill the limit exactly.
  for (int i = 0; i < 100; ++i) triples += "~\\)";
  EXPECT_EQ(C(sym::kCode93, std::string(150, '\xA9').c_str()),
            kAtBelow + " (" + triples + ") << " + kSize + ">> /Code93 _barcode\r\n");
  // The data alone fills the limit, so the encoder's 7 finds no room and is dropped.
  EXPECT_EQ(C(sym::kEan13, std::string(300, '1').c_str(), 1, 12, '7'),
            kAtUpc + " (" + std::string(300, '1') + ") << " + kSize + "/CD true >> /EAN13 _barcode\r\n");
}

// --- Graphics ------------------------------------------------------------------

struct Graphic {
  // Keeps the name as a pointer, so the string given to MakeGraphic must outlive the Graphic; the
  // tests pass literals.
  GraphicRequest request;
  std::vector<std::uint8_t> rows;
  int rowBytes;
};

// Builds a request and a bitmap that agree with each other. The far corner is x + width by y +
// height in 16 bits, so callers must keep both sums within 32767. A test that wants its own
// pattern replaces the rows afterwards, keeping height x rowBytes bytes.
Graphic MakeGraphic(const char* name, std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    std::uint8_t fill = 0xAA) {
  Graphic g;
  g.rowBytes = GraphicRequest::RowBytesFor(width);
  g.request.x0 = g.request.rowX = x;
  g.request.y0 = g.request.rowY = y;
  g.request.x1 = static_cast<std::int16_t>(x + width);
  g.request.y1 = static_cast<std::int16_t>(y + height);
  g.request.width = width;
  g.request.height = height;
  g.request.rowBytes = static_cast<std::int16_t>(g.rowBytes);
  g.request.name = name;
  // A height below zero would turn into a huge size in the cast, so it counts as no rows.
  g.rows.assign(static_cast<std::size_t>(g.rowBytes) * static_cast<std::size_t>(height > 0 ? height : 0), fill);
  return g;
}

// The procedure sets its row counter to 0 each time it runs, so one download can be recalled many
// times. The inner procedure hands imagemask one string of the data array per call and adds 1 to
// the counter. The matrix [16 0 0 -2 0 2] fits the 16 by 2 dots into the unit square with the
// first row at the top.
const char* const kProcedure1 =
    "/VX_1 { /VX_1_n 0 def  16 2 true [16 0 0 -2 0 2] { VX_1_d VX_1_n get /VX_1_n VX_1_n 1 add def } imagemask\r\n"
    "} bind def\r\n";

TEST_F(PsTest, ADownloadDefinesTheGraphicsProcedure) {
  InJob();
  Graphic g = MakeGraphic("1", 0, 0, 16, 2);
  g.rows = {0xFF, 0x00, 0x0F, 0xF0};
  EXPECT_EQ(StoreGraphic(g.request, g.rows, g.rowBytes),
            std::string("/VX_1_d [ <\r\nff00\r\n0ff0\r\n> ] def\r\n") + kProcedure1);
  // The same through the inline requests, whose mode is the recall mode too.
  host.Send(DRV_GRAPHIC_BEGIN, &g.request);
  // Each row request carries one row, so bits must move on by the 2 bytes of a row before each
  // send.
  for (int r = 0; r < 2; ++r) {
    g.request.bits = g.rows.data() + r * 2;
    host.Send(DRV_GRAPHIC_ROW, &g.request);
  }
  host.Send(DRV_GRAPHIC_END, &g.request);
  EXPECT_EQ(Taken(), std::string("/VX_1_d [ <\r\nff00\r\n0ff0\r\n> ] def\r\n") + kProcedure1);
  // A row a byte longer than a multiple of 8 dots: 100 dots are 13 bytes.
  Graphic wide = MakeGraphic("a", 0, 0, 100, 1, 0xC3);
  const std::string out = StoreGraphic(wide.request, wide.rows, wide.rowBytes);
  EXPECT_NE(out.find("<\r\n" + std::string("c3c3c3c3c3c3c3c3c3c3c3c3c3") + "\r\n>"), std::string::npos) << out;
  // The procedure counts the padded row, 13 x 8 = 104 dots, and the recall scales by the same 104,
  // so the graphic keeps its proportions.
  EXPECT_NE(out.find(" 104 1 true [104 0 0 -1 0 1] "), std::string::npos) << out;
  // Rows the download still owed are blank: the procedure always finds its
  // whole bitmap.
  Graphic owed = MakeGraphic("b", 0, 0, 8, 3, 0xFF);
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &owed.request);
  owed.request.bits = owed.rows.data();
  host.Send(DRV_GRAPHIC_STORE_ROW, &owed.request);
  host.Send(DRV_GRAPHIC_STORE_END, &owed.request);
  EXPECT_EQ(Taken().substr(0, 32), "/VX_b_d [ <\r\nff\r\n00\r\n00\r\n> ] def");
}

// The corner is the start point plus the height: 144.0 + 17.7 = 161.7. The sizes are cut to tenths
// and not rounded, as 104 x 72 / 203 = 36.88 is written 36.8. The closing initmatrix undoes the
// translate and the scale for whatever follows.
TEST_F(PsTest, ARecallPlacesTheProcedureAtItsLowerLeftCorner) {
  InLabel();
  std::int32_t answer = 0;
  Graphic g = MakeGraphic("1f", 203, 406, 100, 50);
  answer = host.Send(DRV_GRAPHIC_RECALL, &g.request);
  EXPECT_EQ(Taken(), " 72.0 161.7 translate  36.8 17.7 scale  VX_1f initmatrix\r\n")
      << "at 203 dpi 104 by 50 dots are 36.8 by 17.7 points";
  EXPECT_EQ(answer, -1);
  // Too small to scale: only the rotation reset and the pending stroke.
  T("x", kSans, 203, 406, 34, 1);
  // The bar leaves its path open and the text's quarter turn is still in force, so the recall
  // below finds both to undo.
  B(203, 406, 406, 408);
  Taken();
  Graphic none = MakeGraphic("2", 203, 406, 0, 50);
  answer = host.Send(DRV_GRAPHIC_RECALL, &none.request);
  EXPECT_EQ(Taken(), "  -90 rotate\r\n  stroke\r\n");
  EXPECT_EQ(answer, 0);
  // One dot of width is padded to 8, or 2.8 points, while the height stays at one dot, 0.3.
  Graphic dot = MakeGraphic("3", 203, 406, 1, 1);
  host.Send(DRV_GRAPHIC_RECALL, &dot.request);
  EXPECT_EQ(Taken(), " 72.0 144.3 translate  2.8 0.3 scale  VX_3 initmatrix\r\n") << "a single dot still prints";
}

// The variable flag is 1 in a label and 0 in the stored format, and later fields are let through
// by it. A recall that changed it would make the variable fields after it vanish, so a bar code
// and a bar are sent to prove they still come.
TEST_F(PsTest, ARecallLeavesTheModeAndTheVariableFlagAsItFoundThem) {
  InLabel();
  Graphic g = MakeGraphic("1", 203, 406, 100, 50);
  EXPECT_EQ(St().dataFlag, 1);
  host.Send(DRV_GRAPHIC_RECALL, &g.request);
  EXPECT_EQ(St().mode, drv::kModeLabel);
  EXPECT_EQ(St().dataFlag, 1);
  EXPECT_NE(C(sym::kCode39, "AB"), "") << "a variable bar code after the recall";
  EXPECT_NE(B(203, 406, 406, 408), "") << "a variable bar after the recall";
  LabelEnd();
  Format(DRV_FORMAT_BEGIN);
  Taken();
  host.Send(DRV_GRAPHIC_RECALL, &g.request);
  EXPECT_EQ(Taken(), " 72.0 161.7 translate  36.8 17.7 scale  VX_1 initmatrix\r\n") << "in the stored format too";
  EXPECT_EQ(St().mode, drv::kModeStoredFormat);
  EXPECT_EQ(St().dataFlag, 0);
}

// A download after a label whose last field was variable still closes its
// strings and its procedure.
TEST_F(PsTest, ADownloadAfterALabelIsWhole) {
  InLabel();
  T("v", kSans, 203, 406, 34);
  LabelEnd();
  Taken();
  Graphic g = MakeGraphic("1", 0, 0, 16, 2);
  g.rows = {0xFF, 0x00, 0x0F, 0xF0};
  EXPECT_EQ(StoreGraphic(g.request, g.rows, g.rowBytes),
            std::string("/VX_1_d [ <\r\nff00\r\n0ff0\r\n> ] def\r\n") + kProcedure1);
}

// A PostScript string holds at most 65,535 bytes, and a row is not split between two strings:
// 65535 / 100 leaves 655 whole rows in the first.
TEST_F(PsTest, ALargeGraphicsRowsGoInStringsOfAtMost65535Bytes) {
  InJob();
  Graphic g = MakeGraphic("2a", 0, 0, 800, 700, 0x5A);
  const std::string out = StoreGraphic(g.request, g.rows, g.rowBytes);
  // The bytes of each hexadecimal string.
  std::vector<std::size_t> strings;
  std::size_t total = 0;
  for (std::size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at)) {
    const std::size_t end = out.find('>', at);
    // Without this stop a missing ">" would send the loop below past the end of the output.
    ASSERT_NE(end, std::string::npos);
    std::size_t digits = 0;
    for (std::size_t i = at + 1; i < end; ++i) {
      // Line breaks stand between the rows, so hexadecimal digits alone are counted, two to a
      // byte. The cast is needed because isxdigit does not accept a negative char.
      if (std::isxdigit(static_cast<unsigned char>(out[i]))) ++digits;
    }
    strings.push_back(digits / 2);
    total += digits / 2;
    at = end;
  }
  EXPECT_EQ(strings, (std::vector<std::size_t>{65500, 4500})) << "655 rows of 100 bytes, then the other 45";
  EXPECT_EQ(total, 70000u);
  EXPECT_NE(out.find(" 800 700 true [800 0 0 -700 0 700] "), std::string::npos);
}

TEST_F(PsTest, DeletingAGraphicWritesNothing) {
  InJob();
  Graphic g = MakeGraphic("1", 0, 0, 16, 2);
  EXPECT_EQ(host.Send(DRV_GRAPHIC_DELETE, &g.request), 0);
  EXPECT_EQ(Taken(), "");
}

// The name becomes part of PostScript names, which a space, brace, parenthesis or slash would end.
// Here "1 } (x) /y" shrinks to "1xy".
TEST_F(PsTest, AGraphicsNameIsOnlyItsLettersAndDigits) {
  InJob();
  Graphic g = MakeGraphic("1 } (x) /y", 0, 0, 8, 1, 0);
  const std::string out = StoreGraphic(g.request, g.rows, g.rowBytes);
  EXPECT_EQ(out.substr(0, 14), "/VX_1xy_d [ <\r");
}

// --- Copies and the client runs -------------------------------------------------

TEST_F(PsTest, DrivenCopiesRunInBatchesOfTheLargestCount) {
  InJob();
  host.withClient = true;
  ClientRunArgs args;
  args.page = 1;
  args.copies = 20000;
  args.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &args), 1);
  EXPECT_EQ(Taken(),
            "QF_Constant\r\n9999 _showpages\r\nQF_Constant\r\n9999 _showpages\r\nQF_Constant\r\n2 _showpages\r\n");
  std::vector<std::uint16_t> batch;
  for (int i = 0; i < 2; ++i) {
    batch.insert(batch.end(), {CLIENT_SELECT_LABEL, CLIENT_PREPARE_LABEL, CLIENT_LABEL_STEP_A, CLIENT_RENDER_LABEL});
  }
  std::vector<std::uint16_t> all;
  for (int i = 0; i < 3; ++i) all.insert(all.end(), batch.begin(), batch.end());
  EXPECT_EQ(host.ClientNumbers(), all);
  // Stops the test here if the log is short, since the lines below index it.
  ASSERT_EQ(host.clientLog.size(), 24u);
  // Entry 4 selects the second label and entry 7 renders it. A label run asks for the first mask
  // and leaves the second at 0; the stored format below does the reverse.
  EXPECT_EQ(host.clientLog[4].arg, 2);
  ASSERT_TRUE(host.clientLog[7].render);
  EXPECT_EQ(host.clientLog[7].render->firstMask, 31);
  EXPECT_EQ(host.clientLog[7].render->secondMask, 0);
  EXPECT_EQ(host.clientLog[7].render->labelIndex, 2);
  EXPECT_EQ(St().copyCount, 1);
}

TEST_F(PsTest, TheDrivenStoredFormatHoldsEveryLabelsConstantFields) {
  // No job is started first: the request writes the job header itself, so the header belongs to
  // the expected bytes.
  Open("Codewriter 5106");
  PageSize(4000, 2000);
  host.withClient = true;
  ClientRunArgs args;
  args.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &args), 0);
  EXPECT_EQ(Taken(), Header(144) + "/QF_Constant {\r\ninitmatrix\r\n\r\n} bind def\r\n");
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_FORMAT_READY, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                        CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL}));
  ASSERT_TRUE(host.clientLog[4].render);
  EXPECT_EQ(host.clientLog[4].render->firstMask, 0);
  EXPECT_EQ(host.clientLog[4].render->secondMask, 31);
  EXPECT_EQ(host.clientLog[4].render->labelIndex, 2);
  // The mode stays at the stored format until the run is finished by a request of its own.
  EXPECT_EQ(St().mode, drv::kModeStoredFormat);
  host.clientLog.clear();
  EXPECT_EQ(host.Send(DRV_FINISH_RUN, &args), 0);
  EXPECT_EQ(host.ClientNumbers(), std::vector<std::uint16_t>{CLIENT_RUN_END});
  EXPECT_EQ(Taken(), "end\r\n");
}

}  // namespace
