// Human-readable text: the UPC/EAN layouts with add-ons as tables of lines
// (text, x, width) and heights, without a driver (one dot per thousandth,
// widths by character count); the one-line symbologies and their check
// characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/fielddata/render/render.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

struct Line {
  std::string text;
  int16_t x;
  int16_t width;
};

struct LayoutRow {
  int no;
  int16_t symbology;
  std::string data;
  int16_t charWidth, textHeight, widthDots;
  std::vector<Line> lines;  // the add-on's last
};

// Module width 2, text below the bars, bar height 60.
const LayoutRow kLayoutRows[] = {
    // UPC-A: guard 20 dots, groups 70, centre 10, symbol 190; characters 12.
    {1, 0, "01234567890", 12, 18, 190, {{"0", -15, 12}, {"12345", 25, 60}, {"67890", 105, 60}, {"5", 190, 12}}},
    {2,
     0,
     "0123456789012345",
     12,
     18,
     302,
     {{"0", -15, 12}, {"12345", 25, 60}, {"67890", 105, 60}, {"5", 190, 12}, {"12345", 225, 60}}},
    {3,
     0,
     "0123456789012",
     12,
     18,
     248,
     {{"0", -15, 12}, {"12345", 25, 60}, {"67890", 105, 60}, {"5", 190, 12}, {"12", 216, 24}}},
    // EAN-13: guard 6, groups 84, centre 10; characters 11.
    {4, 6, "590123412345", 11, 16, 190, {{"5", -13, 11}, {"901234", 15, 66}, {"123457", 109, 66}}},
    {5, 6, "59012341234512", 11, 16, 248, {{"5", -13, 11}, {"901234", 15, 66}, {"123457", 109, 66}, {"12", 217, 22}}},
    // EAN-8: guard 6, groups 56, centre 10; characters 11.
    {6, 7, "9638507", 11, 16, 134, {{"9638", 12, 44}, {"5074", 78, 44}}},
    {7, 7, "963850712345", 11, 16, 246, {{"9638", 12, 44}, {"5074", 78, 44}, {"12345", 171, 55}}},
    // UPC-E: guard 6, group 84, end guard 12, symbol 102; characters 12.
    {8, 5, "123450", 12, 18, 102, {{"0", -15, 12}, {"123450", 12, 72}, {"5", 102, 12}}},
    {9, 3, "123456", 12, 18, 102, {{"1", -15, 12}, {"123456", 12, 72}, {"2", 102, 12}}},
    {10, 4, "01200000345", 12, 18, 102, {{"0", -15, 12}, {"123450", 12, 72}, {"5", 102, 12}}},
    {11, 4, "0120000034512", 12, 18, 160, {{"0", -15, 12}, {"123450", 12, 72}, {"5", 102, 12}, {"12", 128, 24}}},
    {12, 5, "12345012345", 12, 18, 214, {{"0", -15, 12}, {"123450", 12, 72}, {"5", 102, 12}, {"12345", 137, 60}}},
};

BarcodeSpec Spec(int16_t symbology, int16_t textMode, int32_t rotationCaps, int16_t moduleWidth = 2) {
  BarcodeSpec desc;
  desc.symbology = symbology;
  desc.moduleWidth = moduleWidth;
  desc.height = 60;
  desc.checkDigitMode = 1;
  desc.textMode = textMode;
  desc.rotationCaps = rotationCaps;
  desc.options = BarcodeSpec::kRatio25;
  return desc;
}

TEST(BarcodeText, UpcEanLayouts) {
  for (const LayoutRow& row : kLayoutRows) {
    SCOPED_TRACE("row " + std::to_string(row.no));
    BarcodeSpec desc = Spec(row.symbology, 1, 1);
    zString text(row.data);
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, nullptr, "", text, c), 0);
    EXPECT_EQ(c.charWidth, row.charWidth);
    EXPECT_EQ(c.textHeight, row.textHeight);
    EXPECT_EQ(c.widthDots, row.widthDots);
    ASSERT_EQ(c.lineCount, static_cast<int16_t>(row.lines.size()));
    for (std::size_t n = 0; n < row.lines.size(); ++n) {
      SCOPED_TRACE("line " + std::to_string(n));
      EXPECT_EQ(c.lineText[n], row.lines[n].text);
      EXPECT_EQ(c.lineX[n], row.lines[n].x);
      EXPECT_EQ(c.lineWidth[n], row.lines[n].width);
    }
    EXPECT_EQ(c.data, row.data);
    EXPECT_EQ(text, row.data);
  }
}

TEST(BarcodeText, HeightsByPlacement) {
  // UPC-A with a 5-digit add-on: text height 18, bars 60.
  struct Case {
    int16_t textMode;
    int32_t rotationCaps;
    int16_t contextMode, lineY, addOnLineY;
  };
  const Case cases[] = {
      {1, 1, 2, -3, 81},
      {1, 1 | BarcodeSpec::kTextBelowInBars, 3, 9, 63},
      {2, 1, 4, 81, -3},
      {2, 1 | BarcodeSpec::kTextAboveInBars, 5, 69, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.contextMode);
    BarcodeSpec desc = Spec(0, k.textMode, k.rotationCaps);
    zString text("0123456789012345");
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, nullptr, "", text, c), 0);
    EXPECT_EQ(c.textMode, k.contextMode);
    EXPECT_EQ(c.lineY, k.lineY);
    EXPECT_EQ(c.addOnLineY, k.addOnLineY);
    // Band 3 + 9 = 12 dots; set into the bars it is 1 row of 5 (60 / 12).
    EXPECT_EQ(c.lowHeight, 12);
    const bool embedded = k.contextMode % 2 == 1;
    EXPECT_EQ(c.bitmapRows, embedded ? 5 : 1);
    EXPECT_EQ(c.textRows, embedded ? 1 : 0);
  }
}

TEST(BarcodeText, NoTextNoLines) {
  BarcodeSpec desc = Spec(0, 0, 1);
  zString text("01234567890");
  BarcodeRenderContext c;
  ASSERT_EQ(PrepareBarcode(desc, nullptr, "", text, c), 0);
  EXPECT_EQ(c.lineCount, 0);
  EXPECT_EQ(c.bitmapRows, 1);
  EXPECT_EQ(c.charWidth, 0);
}

TEST(BarcodeText, OneLineSymbologies) {
  struct Case {
    int16_t symbology, mode;
    std::string data, tmpl, shown;  // '#' stands for the check character
  };
  const Case cases[] = {
      {14, 5, "CODE39", "", "CODE39W"},  // Mod 43 asked for: shown
      {14, 0, "CODE39", "", "CODE39"},
      {16, 11, "TEST93", "", "TEST93"},   // Code 93's checks never shown
      {18, 2, "1234567", "", "1234567"},  // MSI shows its data only
      {12, 4, "B123C", "", "B123#C"},     // Codabar: before the stop
      {12, 4, "123", "", "123#"},
      {13, 1, "1234567890", "", "12345678905"},
      {20, 10, "12345678901234567", "", "123456789012345675"},
      {20, 10, "0012345678901234567", "", "0012345678901234567#"},
      {20, 10, "12345678901234567", "(00) 99999 999999999999 9_", "(00) 12345 678901234567 5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    BarcodeSpec desc = Spec(k.symbology, 1, 1);
    desc.checkDigitMode = k.mode;
    zString text(k.data);
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, nullptr, k.tmpl, text, c), 0);
    ASSERT_EQ(c.lineCount, 1);
    std::string shown = k.shown;
    if (auto at = shown.find('#'); at != std::string::npos) shown[at] = static_cast<char>(c.checkChar);
    EXPECT_EQ(c.lineText[0], shown);
    // 0.08 inch characters, the line centred on the symbol.
    EXPECT_EQ(c.charWidth, 80);
    EXPECT_EQ(c.lineWidth[0], 80 * static_cast<int16_t>(shown.size()));
    EXPECT_EQ(c.lineX[0], c.widthDots / 2 - c.lineWidth[0] / 2);
  }
}

class FontSearchTest : public HostTest {};

TEST_F(FontSearchTest, NothingFitsGivesBackTheWholeRememberedFont) {
  // A 1000 dpi printer whose one font is always 40 wide, with an ascent of
  // 4/5 of the height it is fitted to.
  for (uint16_t cap : {CAP_SCALE_X, CAP_SCALE_Y, CAP_DPI_X, CAP_DPI_Y}) fake().answers[cap] = 1000;
  FontSpec wide;
  wide.SetFaceName("Wide");
  wide.index = 0;
  wide.kind = FontSpec::kDevice;
  fake().fonts = {wide};
  int fits = 0;
  fake().hook = [&fits](RequestBlock& block, int32_t& answer) {
    if (block.number != DRV_FIT_FONT || !block.args) return false;
    FontSpec& f = *static_cast<SpecArgs*>(block.args)->Font();
    f.averageWidth = 40;
    f.ascent = f.height * 4 / 5;
    ++fits;
    answer = 1;
    return true;
  };
  sPrinterDriver* driver = Load();
  ASSERT_TRUE(sPrinterDriver::IsValid(driver));

  // UPC-A with 2-dot modules asks for 12 x 18; text below, in the bars, set
  // by the host: the printer-font search steps the size down to nothing.
  BarcodeSpec desc = Spec(0, 1, 1 | BarcodeSpec::kTextBelowMarked | BarcodeSpec::kTextBelowInBars);
  zString text("01234567890");
  BarcodeRenderContext c;
  ASSERT_EQ(PrepareBarcode(desc, driver, "", text, c), 0);
  EXPECT_GT(fits, 100);
  // What comes back is the font as it was found at the full height, its
  // ascent included, not the last small candidate's with those sizes.
  EXPECT_EQ(desc.textFont.FaceName(), "Wide");
  EXPECT_EQ(desc.textFont.height, 18);
  EXPECT_EQ(desc.textFont.averageWidth, 40);
  EXPECT_EQ(desc.textFont.ascent, 14);
  EXPECT_EQ(c.textHeight, 18);
  EXPECT_EQ(c.charWidth, 40);
  sPrinterDriver::Release(driver);
}

}  // namespace
