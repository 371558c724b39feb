// The Blazer field lines through DISPATCH: rectangles, texts in the
// resident and the Ultra fonts with the box over reversed text, bar codes
// with their ratio texts, add-ons and Code 128 escapes, and field data that
// holds the printer's line ends. Positions are sent in dots at 100 dpi,
// where 1.1 by 1.15 inches lie 100 dots right of and below the offsets.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "drivers/bang/tests/bang_fixture.h"

namespace {

using drivertest::BarcodeCase;
using drivertest::Readable;
using namespace bangtest;

struct TextRow {
  std::int16_t font;
  const char* text;
  std::int32_t x, y, height, width;  // dots
  std::uint16_t rotation;
  std::uint16_t shade;
  std::string expected;
  std::int16_t spacing = 2;
};

class Fields : public Bang {
 protected:
  // Each text of rows in a label of the model, with the lines it writes.
  void ExpectLines(const char* model, std::span<const TextRow> rows) {
    InLabel(model);
    for (const TextRow& r : rows) {
      const std::string out =
          Text(r.text, r.font, r.x, r.y, r.height, r.width, r.rotation, r.shade, kVariableImage, r.spacing);
      EXPECT_EQ(Readable(out), Readable(r.expected)) << r.font << " " << r.rotation;
    }
  }
};

// --- Rectangles ------------------------------------------------------------------

TEST_F(Fields, BarsBecomeFilledRectanglesCutAtTheEdge) {
  struct Row {
    ShapeArgs bar;
    std::string expected;
  } rows[] = {
      {{110, 115, 160, 116, 0, 0, 100}, "F 100 100 50 1\r\n"},
      // White: a second rectangle, one dot larger, over the first.
      {{110, 115, 160, 116, 0, 0, 0}, "F 100 100 50 1\r\nF 100 100 51 2\r\n"},
      {{110, 115, 160, 116, 0, 0, 49}, "F 100 100 50 1\r\nF 100 100 51 2\r\n"},
      {{110, 115, 160, 116, 0, 0, 50}, "F 100 100 50 1\r\n"},
      // Starting before the offsets: cut at 0, the far edge kept.
      {{5, 10, 50, 20, 0, 0, 100}, "F 0 0 40 5\r\n"},
      {{5, 10, 50, 20, 0, 0, 0}, "F 0 0 40 5\r\nF 0 0 41 6\r\n"},
      // Wholly before them: nothing.
      {{0, 0, 5, 5, 0, 0, 100}, ""},
      {{0, 0, 5, 5, 0, 0, 0}, ""},
  };
  InLabel(kBlazer2);
  for (const auto& r : rows) {
    EXPECT_EQ(Readable(Bar(r.bar)), Readable(r.expected)) << r.bar.x0 << "," << r.bar.y0 << " " << r.bar.shade;
  }
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(Bar(rows[0].bar), "") << "in a stored format";
}

// --- Texts -----------------------------------------------------------------------

TEST_F(Fields, ResidentTextSitsOnItsBaselineInWholeCells) {
  const TextRow rows[] = {
      // h = 2, v = 2: a cell 16 rows high, 2 of them below the baseline.
      {k5x7, "ABC", 110, 115, 25, 12, 0, 100, "S 7(3,3,2,2) 100 87 ABC\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 1, 100, "R270 7(3,3,2,2) 87 100 ABC\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 2, 100, "R180 7(3,3,2,2) 100 99 ABC\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 3, 100, "R90 7(3,3,2,2) 99 100 ABC\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 0, 100, "S 7(1,1,2,2) 100 87 ABC\r\n", 0},
      // Ten cells both ways are written as 0.
      {k9x12, "X", 110, 300, 500, 100, 0, 100, "S 12(3,3,0,0) 100 176 X\r\n"},
      // "18X23" widens eight cells at most.
      {k18x23, "Z", 110, 115, 23, 500, 0, 100, "S 23(3,3,8,1) 100 83 Z\r\n"},
      {k3x5, "a", 110, 115, 1, 1, 0, 100, "S 5(3,3,1,1) 100 96 a\r\n"},
      {k5x7, "A", 110, 115, 100000, 100000, 0, 100, "S 7(3,3,0,0) 100 31 A\r\n"},
      // A text before the offsets starts at 0.
      {k5x7, "ABC", 0, 0, 25, 12, 0, 100, "S 7(3,3,2,2) 0 0 ABC\r\n"},
  };
  ExpectLines(kBlazer2, rows);
}

TEST_F(Fields, UltraTextCarriesItsSizeInDots) {
  const TextRow rows[] = {
      {kUltraA, "ABC", 110, 115, 22, 10, 0, 100, "U A10X16 (3,N,0) 100 88 ABC\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 1, 100, "U A10X16 (3,N,270) 88 100 ABC\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 2, 100, "U A10X16 (3,N,180) 100 97 ABC\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 3, 100, "U A10X16 (3,N,90) 97 100 ABC\r\n"},
      {kUltraB, "ABC", 110, 115, 22, 10, 0, 100, "U B10X16 (3,N,0) 100 88 ABC\r\n"},
      {10, "ABC", 110, 115, 22, 10, 0, 100, "U B10X16 (3,1,0) 100 88 ABC\r\n"},
      {kPropUltraA, "ABC", 110, 115, 44, 20, 0, 100, "U A20X33 (1,1,0) 100 76 ABC\r\n", 0},
  };
  ExpectLines(kUpwriter, rows);
}

// The box over reversed text: the text's length plus a multiplier each
// side, its height with 15 percent above; the Ultra fonts take the
// character height of their line as the cell.
TEST_F(Fields, ReversedTextGetsABoxOverIt) {
  const TextRow rows[] = {
      {k5x7, "ABC", 110, 115, 25, 12, 0, 0, "S 7(3,3,2,2) 100 87 ABC\r\nF 98 84 41 26\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 1, 0, "R270 7(3,3,2,2) 87 100 ABC\r\nF 84 62 26 41\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 2, 0, "R180 7(3,3,2,2) 100 99 ABC\r\nF 62 93 41 26\r\n"},
      {k5x7, "ABC", 110, 115, 25, 12, 3, 0, "R90 7(3,3,2,2) 99 100 ABC\r\nF 93 98 26 41\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 0, 0, "U A10X16 (3,N,0) 100 88 ABC\r\nF 90 85 51 23\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 1, 0, "U A10X16 (3,N,270) 88 100 ABC\r\nF 85 60 23 51\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 2, 0, "U A10X16 (3,N,180) 100 97 ABC\r\nF 60 94 51 23\r\n"},
      {kUltraA, "ABC", 110, 115, 22, 10, 3, 0, "U A10X16 (3,N,90) 97 100 ABC\r\nF 94 90 23 51\r\n"},
      // A box reaching before the offsets is cut there.
      {k5x7, "ABC", 20, 30, 25, 12, 0, 0, "S 7(3,3,2,2) 10 2 ABC\r\nF 8 0 41 25\r\n"},
  };
  ExpectLines(kBlazer2, rows);
}

TEST_F(Fields, TextWritesOnlyInALabelInTheModelsFonts) {
  InLabel(kBlazer1);
  EXPECT_EQ(Text("ABC", kUltraA, 110, 115, 22, 10), "") << "the Barcode Blazer 1 has no Ultra fonts";
  EXPECT_EQ(Text("ABC", -1, 110, 115, 25, 12), "");
  EXPECT_EQ(Text("ABC", 11, 110, 115, 25, 12), "");
  EXPECT_NE(Text("ABC", k24x31, 110, 115, 25, 12), "");
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(Text("ABC", k5x7, 110, 115, 25, 12), "") << "in a stored format";
}

// --- Bar codes ---------------------------------------------------------------------

// A bar code at 1.1 by 1.15 inches, half an inch high, two-dot modules, its
// symbol 1.13 inches wide (113 dots), without readable text.
BarcodeCase Code(std::int16_t symbology, const char* data) {
  BarcodeCase c;
  c.symbology = symbology;
  c.data = data;
  c.x = 110;
  c.y = 115;
  c.height = 50;
  c.moduleWidth = 2;
  c.extent = 1130;
  c.textMode = 0;
  return c;
}

BarcodeCase With(BarcodeCase c, std::int16_t moduleWidth, std::int32_t options = 12) {
  c.moduleWidth = moduleWidth;
  c.options = options;
  return c;
}

struct CodeRow {
  BarcodeCase code;
  std::string expected;
};

BarcodeCase Turned(BarcodeCase c, std::uint16_t rotation) {
  c.rotation = rotation;
  return c;
}

BarcodeCase WithText(BarcodeCase c) {
  c.textMode = 1;
  return c;
}

BarcodeCase At(BarcodeCase c, std::int32_t x, std::int32_t y, std::int16_t extent) {
  c.x = x;
  c.y = y;
  c.extent = extent;
  return c;
}

TEST_F(Fields, BarcodeLinesCarryTypeRatioAndPosition) {
  const CodeRow rows[] = {
      {Code(sym::kUpcA, "01234567890"), "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\n"},
      {WithText(Code(sym::kUpcA, "01234567890")), "BT 16\r\nB UPCA+(2:3) 100 100 50 01234567890\r\n"},
      {Code(sym::kUpcE0, "654321"), "BT 16\r\nB UPCE(2:3)- 100 100 50 654321\r\n"},
      {Code(sym::kEan8, "1234567"), "BT 16\r\nB EAN8(2:3)- 100 100 50 1234567\r\n"},
      {Code(sym::kEan13, "501234567890"), "BT 16\r\nB EAN13(2:3)- 100 100 50 501234567890\r\n"},
      {Code(sym::kCode128A, "AB"), "BT 16\r\nB 128A(2:3)- 100 100 50 AB\r\n"},
      {Code(sym::kCode128B, "ab"), "BT 16\r\nB 128B(2:3)- 100 100 50 ab\r\n"},
      {Code(sym::kCode128C, "1234"), "BT 16\r\nB 128C(2:3)- 100 100 50 1234\r\n"},
      // The ratio codes of the symbologies of two widths.
      {With(Code(sym::kCode39, "ABC"), 3, 2), "BT 23\r\nB CODE39(3:7)- 100 100 50 ABC\r\n"},
      {With(Code(sym::kCode39, "ABC"), 2, 1), "BT 16\r\nB CODE39(2:4)- 100 100 50 ABC\r\n"},
      {With(Code(sym::kCode39, "ABC"), 2, 4), "BT 16\r\nB CODE39(2:6)- 100 100 50 ABC\r\n"},
      {With(Code(sym::kInterleaved25, "0123"), 1, 4), "BT 7\r\nB I2OF5(1:3)- 100 100 50 0123\r\n"},
      {With(Code(sym::kMsi, "1234"), 1, 2), "BT 7\r\nB PLESSEY(1:2)- 100 100 50 1234\r\n"},
      {With(Code(sym::kCodabar, "A123B"), 1, 4), "BT 7\r\nB CODABAR(1:3)- 100 100 50 A123B\r\n"},
      // Module widths beyond 3 keep their width with the widest font line.
      {With(Code(sym::kUpcA, "01234567890"), 4), "BT 23\r\nB UPCA(4:5)- 100 100 50 01234567890\r\n"},
      {With(Code(sym::kUpcA, "01234567890"), 0), "BT 7\r\nB UPCA(0:1)- 100 100 50 01234567890\r\n"},
      {Turned(Code(sym::kCode128B, "ab"), 3), "BT 16\r\nBR 128B(2:3)- 100 100 50 ab\r\n"},
      // Before the offsets: at 0.
      {At(Code(sym::kEan8, "1234567"), 0, 0, 1130), "BT 16\r\nB EAN8(2:3)- 0 0 50 1234567\r\n"},
  };
  InLabel(kBlazer2);
  for (const CodeRow& r : rows) {
    EXPECT_EQ(Readable(Barcode(r.code)), Readable(r.expected)) << r.code.data;
  }
}

// The add-on follows the main symbol: two or five surplus digits only, the
// line moved by the symbol's width less the add-on's gap.
TEST_F(Fields, AddOnsFollowTheMainSymbol) {
  const CodeRow rows[] = {
      {Code(sym::kUpcA, "0123456789012"),
       "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nB ADD2(2:3)- 173 100 50 12\r\n"},
      {Code(sym::kUpcA, "0123456789012345"),
       "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nB ADD5(2:3)- 119 100 50 12345\r\n"},
      {Code(sym::kUpcE0, "65432112"),
       "BT 16\r\nB UPCE(2:3)- 100 100 50 654321\r\nBT 16\r\nB ADD2(2:3)- 173 100 50 12\r\n"},
      {Code(sym::kEan13, "50123456789012"),
       "BT 16\r\nB EAN13(2:3)- 100 100 50 501234567890\r\nBT 16\r\nB ADD2(2:3)- 173 100 50 12\r\n"},
      {Code(sym::kEan8, "123456712345"),
       "BT 16\r\nB EAN8(2:3)- 100 100 50 1234567\r\nBT 16\r\nB ADD5(2:3)- 119 100 50 12345\r\n"},
      // Other surpluses (a check digit, three digits) go whole in one line.
      {Code(sym::kUpcA, "012345678905"), "BT 16\r\nB UPCA(2:3)- 100 100 50 012345678905\r\n"},
      {Code(sym::kUpcA, "01234567890123"), "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890123\r\n"},
      {Code(sym::kEan13, "5012345678900"), "BT 16\r\nB EAN13(2:3)- 100 100 50 5012345678900\r\n"},
      {Code(sym::kUpcA, "0123"), "BT 16\r\nB UPCA(2:3)- 100 100 50 0123\r\n"},
      // Turned, the add-on moves along the bars' run.
      {Turned(Code(sym::kUpcA, "0123456789012"), 3),
       "BT 16\r\nBR UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nBR ADD2(2:3)- 100 173 50 12\r\n"},
      {Turned(Code(sym::kUpcA, "0123456789012"), 1),
       "BT 16\r\nBR UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nBR ADD2(2:3)- 100 27 50 12\r\n"},
      {Turned(At(Code(sym::kUpcA, "0123456789012"), 110, 115, 2000), 2),
       "BT 16\r\nBR UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nBR ADD2(2:3)- 0 100 50 12\r\n"},
      // A symbol width of 0 moves it back by the gap, signed.
      {At(Code(sym::kUpcA, "0123456789012"), 110, 115, 0),
       "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\nBT 16\r\nB ADD2(2:3)- 60 100 50 12\r\n"},
      {WithText(Code(sym::kUpcA, "0123456789012")),
       "BT 16\r\nB UPCA+(2:3) 100 100 50 01234567890\r\nBT 16\r\nB ADD2(2:3) 173 100 50 12\r\n"},
  };
  InLabel(kBlazer2);
  for (const CodeRow& r : rows) {
    EXPECT_EQ(Readable(Barcode(r.code)), Readable(r.expected)) << r.code.data;
  }
}

TEST_F(Fields, Code128EscapesItsCaretAndControlBytes) {
  struct Row {
    std::int16_t symbology;
    const char* type;
    std::string data;
    std::string written;
  } rows[] = {
      {sym::kCode128B, "128B", "A^B", "A^^B"},
      {sym::kCode128B, "128B", "\x84", "^36"},
      {sym::kCode128A, "128A", "\x84", "^37"},
      {sym::kCode128C, "128C", "\x84", "^36"},
      {sym::kCode128B, "128B", "\x80\x81\x82\x83", "^34^38^33^32"},
      {sym::kCode128A, "128A", "\x01\x1F", "^01^31"},
      {sym::kCode128B, "128B", "\x7F\xC8 ", "\x7F\xC8 "},
      // The escapes are whole within the 199 characters.
      {sym::kCode128B, "128B", std::string(150, '^'), std::string(198, '^')},
      {sym::kCode128B, "128B", std::string(198, 'a') + "^", std::string(198, 'a')},
      {sym::kCode128B, "128B", std::string(300, 'a'), std::string(199, 'a')},
  };
  InLabel(kBlazer1);
  for (const Row& r : rows) {
    BarcodeCase c = Code(r.symbology, r.data.c_str());
    c.moduleWidth = 1;
    EXPECT_EQ(Readable(Barcode(c)), Readable("B " + std::string(r.type) + "(1:2)- 100 100 50 " + r.written + "\r\n"))
        << r.data;
  }
}

// What the printer's line ends become in field data: escapes in Code 128,
// left out elsewhere, so no data ends a line or starts one.
TEST_F(Fields, LineEndsInFieldDataNeverEndALine) {
  struct Row {
    std::int16_t font;       // a text in this font, or -1
    std::int16_t symbology;  // else a bar code
    const char* data;
    std::string expected;
  } rows[] = {
      {k5x7, 0, "A\rB\nC", "S 7(3,3,2,2) 100 87 ABC\r\n"},
      {k5x7, 0, "END\r\n! 0 100 85 1\r\n", "S 7(3,3,2,2) 100 87 END! 0 100 85 1\r\n"},
      {k5x7, 0, "\r\nF 0 0 9 9\r\n", "S 7(3,3,2,2) 100 87 F 0 0 9 9\r\n"},
      {k5x7, 0, "\x01\x1B\x7F", "S 7(3,3,2,2) 100 87 \x01\x1B\x7F\r\n"},
      {-1, sym::kCode39, "AB\r\nEND\r\nC", "B CODE39(1:3)- 100 100 50 ABENDC\r\n"},
      {-1, sym::kUpcA, "0123\r\n4567890", "B UPCA(1:2)- 100 100 50 01234567890\r\n"},
      {-1, sym::kUpcA, "0123456789\r\n012", "B UPCA(1:2)- 100 100 50 01234567890\r\nB ADD2(1:2)- 193 100 50 12\r\n"},
      {-1, sym::kCode128B, "A\r\nEND\r\n", "B 128B(1:2)- 100 100 50 A^13^10END^13^10\r\n"},
      {-1, sym::kCode128C, "\n", "B 128C(1:2)- 100 100 50 ^10\r\n"},
  };
  InLabel(kBlazer1);
  for (const auto& r : rows) {
    std::string out;
    if (r.font >= 0) {
      out = Text(r.data, r.font, 110, 115, 25, 12);
    } else {
      BarcodeCase c = Code(r.symbology, r.data);
      c.moduleWidth = 1;
      out = Barcode(c);
    }
    EXPECT_EQ(Readable(out), Readable(r.expected)) << Readable(r.data);
  }
  // Long data is cut at 199 characters, after the line ends are left out.
  const std::string longText = "\r\n" + std::string(300, 'x');
  EXPECT_EQ(Text(longText.c_str(), k5x7, 110, 115, 25, 12), "S 7(3,3,2,2) 100 87 " + std::string(199, 'x') + "\r\n");
}

TEST_F(Fields, BarcodesThePrinterHasNoNameForAreLeftToTheProgram) {
  InLabel(kBlazer2);
  struct Row {
    std::int16_t symbology;
    int answer;
  } rows[] = {{sym::kPostnet, 1}, {sym::kCode93, 1}, {sym::kUcc128, 1}, {sym::kCount, 1}, {-1, 0}};
  for (const auto& r : rows) {
    std::int32_t answer = 99;
    EXPECT_EQ(Barcode(r.symbology, "12345", 0, 12, 0, &answer), "") << r.symbology;
    EXPECT_EQ(answer, r.answer) << r.symbology;
  }
  Format(DRV_FORMAT_BEGIN);
  std::int32_t answer = 99;
  EXPECT_EQ(Barcode(sym::kUpcA, "01234567890", 0, 12, 0, &answer), "") << "in a stored format";
  EXPECT_EQ(answer, 0);
}

}  // namespace
