// The driver's jobs rendered by Ghostscript: every symbology the printer
// draws read back by zbarimg, hostile field data that comes out of the
// interpreter as itself, a graphic larger than one string holds, white bars
// and turned fields where the label puts them. Positions go in as dots up
// from the label's bottom left corner; page rows count down from the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drivers/ps/tests/ps_fixture.h"
#include "drivers/ps/tests/render.h"

namespace {

using drivertest::BarcodeCase;
using namespace pstest;

class Rendering : public PsTest {
 protected:
  void SetUp() override {
    PsTest::SetUp();
    RequireCheckers();
  }
  // A job of one label page per call of page, 4 by 2 inches (406 rows).
  void StartJob() {
    Open("Codewriter 5106");
    PageSize(4000, 2000);
    JobStart();
    Format(DRV_FORMAT_BEGIN);
    Format(DRV_FORMAT_END);
    job = Taken();
  }
  void Page(const std::function<void()>& fields) {
    Label(1);
    job += Taken();
    fields();
    LabelEnd();
    job += Taken();
  }
  Rendered Finish(const std::vector<fs::path>& before = {kBarcodeEncoders, Prologue()}) {
    JobEnd();
    job += Taken();
    Rendered r = Render(job, folder.path(), before);
    EXPECT_EQ(r.status, 0) << r.messages;
    return r;
  }
  std::string job;
  TempFolder folder;
};

struct ReadRow {
  std::int16_t symbology;
  const char* data;
  char encoderChar;
  const char* read;  // as zbarimg reports it
};

TEST_F(Rendering, EveryPrinterSymbologyReadsBackAsItsData) {
  const ReadRow rows[] = {
      {sym::kUpcA, "01234567890", 0, "UPC-A:012345678905"},
      {sym::kEan13, "501234567890", '0', "EAN-13:5012345678900"},
      {sym::kEan8, "1234567", '0', "EAN-8:12345670"},
      {sym::kUpcE0, "123456", 0, "UPC-E:01234565"},
      {sym::kCode128A, "ABC-123", 0, "CODE-128:ABC-123"},
      {sym::kCode128B, "Abc(1)\\~", 0, "CODE-128:Abc(1)\\~"},
      {sym::kCode128C,
       "\x81"
       "0123456789",
       0, "CODE-128:0123456789"},
      {sym::kCodabar, "A123456B", 0, "Codabar:A123456B"},
      {sym::kInterleaved25, "0123456789", 0, "I2/5:0123456789"},
      {sym::kCode39, "CODE-39", 0, "CODE-39:CODE-39"},
      {sym::kCode93, "CODE93", 0, "CODE-93:CODE93"},
  };
  StartJob();
  for (const ReadRow& r : rows) {
    Page([&] {
      BarcodeCase c;
      c.symbology = r.symbology;
      c.data = r.data;
      c.encoderChar = static_cast<std::uint8_t>(r.encoderChar);
      c.x = 100;
      c.y = 150;
      c.height = 150;
      c.moduleWidth = 3;
      c.textMode = 0;
      job += Barcode(c);
    });
  }
  const Rendered out = Finish();
  ASSERT_EQ(out.pages.size(), std::size(rows));
  for (std::size_t i = 0; i < out.pages.size(); ++i) {
    EXPECT_EQ(Decoded(out.files[i], "-Supca.enable -Supce.enable"), std::vector<std::string>{rows[i].read})
        << rows[i].symbology;
    // The bars start at 100 dots across and end 150 dots up, 150 high.
    const Box bars = DarkBox(out.pages[i], 0, 0, 1015, 406);
    EXPECT_NEAR(bars.left, 100, 3) << rows[i].symbology;
    EXPECT_NEAR(bars.top, 406 - 150 - 150, 2) << rows[i].symbology;
  }
}

TEST_F(Rendering, TurnedBarCodesAndTextStandWhereTheyAreTurned) {
  StartJob();
  // A Code 128 turned a quarter (its bars run up from x 900), and a text
  // turned a half (written leftwards from x 500 on the line 300 up).
  Page([&] {
    BarcodeCase c;
    c.symbology = sym::kCode128B;
    c.data = "TURN";
    c.x = 900;
    c.y = 50;
    c.height = 120;
    c.moduleWidth = 3;
    c.rotation = 1;
    c.textMode = 0;
    job += Barcode(c);
    job += T("HALF", kSans, 500, 300, 40, 2);
  });
  const Rendered out = Finish();
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(Decoded(out.files[0]), std::vector<std::string>{"CODE-128:TURN"});
  const Box bars = DarkBox(out.pages[0], 700, 0, 1015, 406);
  EXPECT_NEAR(bars.right, 900, 3) << "a quarter turn puts the bars left of the anchor";
  EXPECT_NEAR(bars.left, 900 - 120, 3);
  EXPECT_NEAR(bars.bottom, 406 - 50, 3) << "and up from it";
  const Box text = DarkBox(out.pages[0], 0, 0, 700, 406);
  EXPECT_LE(text.right, 502);
  EXPECT_GT(text.top, 406 - 300 - 2) << "upside down, below its line";
}

TEST_F(Rendering, WhiteBarsCutIntoBlackOnesAndBlackFollows) {
  StartJob();
  Page([&] {
    job += B(100, 100, 500, 300);
    job += B(200, 150, 400, 250, 10);
    job += B(600, 100, 700, 300);
  });
  const Rendered out = Finish();
  ASSERT_EQ(out.pages.size(), 1u);
  const testing_support::Picture& p = out.pages[0];
  EXPECT_TRUE(p.Dark(150, 406 - 200)) << "the black bar";
  EXPECT_FALSE(p.Dark(300, 406 - 200)) << "the white one within it";
  EXPECT_TRUE(p.Dark(650, 406 - 200)) << "a bar after the white one is black";
  const Box first = DarkBox(p, 0, 0, 550, 406);
  EXPECT_NEAR(first.left, 100, 2);
  EXPECT_NEAR(first.right, 500, 2);
  EXPECT_NEAR(first.top, 406 - 300, 2);
  EXPECT_NEAR(first.bottom, 406 - 100, 2);
}

// A graphic of 800 by 700 dots (70,000 bytes, in two strings) downloaded and
// placed: a Code 128 of zint's that reads back from the page.
TEST_F(Rendering, AGraphicLargerThanOneStringRenders) {
  const fs::path png = folder.path() / "big.png", pbm = folder.path() / "big.pbm";
  ASSERT_EQ(testing_support::RunCommand("zint -b 20 --notext --scale=4 --height=80 -d BIG --filetype=png -o '" +
                                        png.string() + "' >/dev/null && pngtopnm '" + png.string() +
                                        "' | ppmtopgm | pgmtopbm -threshold > '" + pbm.string() + "'")
                .status,
            0);
  const testing_support::Picture code = testing_support::ReadNetpbm(testing_support::ReadFileText(pbm));
  ASSERT_FALSE(code.empty());
  ASSERT_LE(code.width, 800);
  ASSERT_LE(code.height, 700);
  // The bar code at the graphic's top left, the rest blank.
  constexpr int kWidth = 800, kHeight = 700, kRowBytes = 100;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kRowBytes) * kHeight, 0);
  for (int y = 0; y < code.height; ++y) {
    for (int x = 0; x < code.width; ++x) {
      if (code.Dark(x, y)) rows[static_cast<std::size_t>(y) * kRowBytes + x / 8] |= 0x80 >> (x % 8);
    }
  }
  Open("Codewriter 5106");
  PageSize(5000, 4000);
  JobStart();
  job = Taken();
  // As the print program places a graphic on a printer whose y runs up:
  // y + height is its lower edge, 50 dots up.
  GraphicRequest g;
  g.x0 = g.rowX = 100;
  g.y0 = g.rowY = 50 - kHeight;
  g.x1 = 100 + kWidth;
  g.y1 = 50;
  g.width = kWidth;
  g.height = kHeight;
  g.rowBytes = kRowBytes;
  g.name = "2a";
  job += StoreGraphic(g, rows, kRowBytes);
  Format(DRV_FORMAT_BEGIN);
  Format(DRV_FORMAT_END);
  Label(1);
  host.Send(DRV_GRAPHIC_RECALL, &g);
  LabelEnd();
  job += Taken();
  const Rendered out = Finish();
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(Decoded(out.files[0]), std::vector<std::string>{"CODE-128:BIG"});
  // Its lower left corner 100 across and 50 up; the bar code in its top
  // left part.
  const testing_support::Picture& p = out.pages[0];
  ASSERT_EQ(p.height, 812);
  const Box bars = DarkBox(p, 0, 0, p.width, p.height);
  EXPECT_NEAR(bars.left, 100, 2);
  EXPECT_NEAR(bars.top, 812 - 50 - kHeight, 2);
  EXPECT_NEAR(bars.right - bars.left + 1, code.width, 2);
  EXPECT_NEAR(bars.bottom - bars.top + 1, code.height, 2);
}

// The strings of hostile field data as the interpreter reads them: every
// text and bar code string is printed instead of drawn.
TEST_F(Rendering, HostileDataComesOutOfTheInterpreterAsItself) {
  const fs::path capture = folder.path() / "capture.ps";
  std::ofstream(capture)
      << "/show { (<S>) print print (</S>\\n) print } def\n"
         "/_barcode { pop dup type /dicttype eq { pop } if (<B>) print print (</B>\\n) print } def\n";
  struct Row {
    std::int16_t symbology;  // -1 a text
    std::string data;
    std::string read;
  } rows[] = {
      {-1, "a)b\\c(d", "a)b\\c(d"},
      {-1, ") show (x", ") show (x"},
      {-1, "\\) stop (", "\\) stop ("},
      {-1, "{x} \x03\x04\x14\r\n", "{x} \x03\x04\x14\r\n"},
      {sym::kCode128B, ") exitserver (", "~b) exitserver ("},
      {sym::kCode128B, "\\\\)", "~b\\\\)"},
      {sym::kCode39, "A)B\\", "A)B\\"},
      {sym::kCode93,
       "A\xA9"
       "B\xDC"
       "C\x84",
       "A~)B~\\C~\x04"},
      {sym::kCode93, ") quit (", ") quit ("},
      {sym::kCodabar, "A)1(B", "A)1(B"},
      {sym::kInterleaved25, "1)2", "1)2"},
      {sym::kUpcA, "1)", "1)1"},
      {sym::kPostnet, "1\\", "1\\"},
  };
  StartJob();
  Page([&] {
    for (const Row& r : rows) {
      if (r.symbology < 0) {
        job += T(r.data.c_str(), kSans, 100, 100, 34);
      } else {
        job += C(r.symbology, r.data.c_str());
      }
    }
  });
  const Rendered out = Finish({Prologue(), capture});
  std::string expected;
  for (const Row& r : rows) expected += (r.symbology < 0 ? "<S>" + r.read + "</S>\n" : "<B>" + r.read + "</B>\n");
  EXPECT_EQ(out.messages, expected);
  EXPECT_EQ(out.pages.size(), 1u) << "the job ran to its end";
}

}  // namespace
