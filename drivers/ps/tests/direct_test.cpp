// The driver's operations that no request reaches, or not with the values
// the worked cases need, called directly on a state block the driver's own
// DISPATCH opened (the driver is built into this test): the number format,
// the turned points, the box outline and the second rule entry, the notes,
// and bar codes at positions in thousandths that dots cannot give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "drivers/ps/ps.h"
#include "testing/driverhost/driver_host.h"

namespace {

using drivertest::DriverHost;

// The printer bytes of the direct calls.
std::string written;

// Fixture that lets a test call driver functions directly on the state block a real job start and
// label begin have prepared. Requests sent through `host` and direct calls through `block` share
// that one state, graphics cache included, but their bytes go to different places: the host's
// output and the string `written`.
class Direct : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Open("Codewriter 5106"), 1);
    host.Send(DRV_JOB_START);
    geometry.requestedWidth = 4000;
    geometry.requestedLength = 3000;
    label = LabelArgs{1, 1, 1, &geometry};
    host.Send(DRV_LABEL_BEGIN, &label);
    // Drops the job header and label opening, so that a test compares only the bytes of its own
    // calls.
    host.TakeOutput();
    block.state = host.state();
    block.head = DISPATCH;
    // A lambda without captures cannot reach the fixture, hence the file-level string, which has
    // to be emptied for each test.
    block.next = [](RequestBlock* b) -> std::int32_t {
      const auto* w = static_cast<const WriteArgs*>(b->args);
      if (b->number == HOST_WRITE && w) written += std::string_view(w->bytes, static_cast<std::size_t>(w->length));
      return 1;
    };
    written.clear();
  }
  ps::State& St() { return *static_cast<ps::State*>(host.state()); }
  // Taking also empties the string, so successive checks in one test don't add up.
  static std::string Take() { return std::exchange(written, std::string()); }
  DriverHost host{DISPATCH};
  PageGeometry geometry;
  LabelArgs label;
  RequestBlock block;
};

TEST_F(Direct, NumbersInTenthsOfAPoint) {
  // -5 checks that the sign survives a whole part of zero; the last row has no positive
  // counterpart in 32 bits.
  const std::pair<std::int64_t, const char*> rows[] = {{1234, "123.4"}, {-15, "-1.5"}, {-5, "-0.5"},
                                                       {0, "0.0"},      {7, "0.7"},    {-2147483648LL, "-214748364.8"}};
  for (auto [v, text] : rows) EXPECT_EQ(ps::Tenths(v), text) << v;
  // The expected values fit adding half and then cutting toward zero: 501 gives 360.72 and so 361,
  // while -700 gives -504 + 0.5, cut to -503. The last row is beyond 16 bits.
  const std::pair<std::int32_t, std::int32_t> tenths[] = {{1000, 720}, {500, 360}, {501, 361},   {9, 6},
                                                          {-1, 0},     {-2, -0},   {-700, -503}, {99000, 71280}};
  for (auto [v, t] : tenths) EXPECT_EQ(ps::PsToTenthPoints(block, v), t) << v;
}

TEST_F(Direct, PointsTurnWithTheUserSpace) {
  const char* rows[] = {"  0.5 1.0 moveto\r\n", "  1.0 -0.5 moveto\r\n", "  -0.5 -1.0 moveto\r\n",
                        "  -1.0 0.5 moveto\r\n"};
  for (std::int16_t r = 0; r < 4; ++r) {
    // Setting the cached rotation alone turns the coordinates without a rotate command in the
    // output. For (x, y) the four turns expect (x, y), (y, -x), (-x, -y) and (-y, x).
    St().curRotation = r;
    ps::PsMoveTo(block, 5, 10);
    EXPECT_EQ(Take(), rows[r]) << r;
  }
}

TEST_F(Direct, ABoxOutlineIsAClosedPathWithSquareEnds) {
  // Thickness 20 is 14.4 tenths of a point, written as 1.4; the 1000 corner is 72.0 points.
  ps::PsEmitBoxOutline(block, 1000, 1000, 2000, 1500, 20);
  EXPECT_EQ(Take(),
            "newpath\r\n2 setlinecap    1.4 setlinewidth  72.0 72.0 moveto\r\n  144.0 72.0 lineto\r\n"
            "  144.0 108.0 lineto\r\n  72.0 108.0 lineto\r\n  closepath  stroke\r\n");
  St().dataFlag = 0;
  ps::PsEmitBoxOutline(block, 1000, 1000, 2000, 1500, 20);
  EXPECT_EQ(Take(), "") << "a constant outline is the stored format's";
}

TEST_F(Direct, TheSecondRuleEntryDrawsAsTheFirst) {
  ShapeArgs bar{203, 406, 406, 408, 0, 0, 100, kVariableImage};
  host.Send(DRV_BAR, &bar);
  const std::string viaRequest = host.TakeOutput();
  ASSERT_FALSE(viaRequest.empty());
  // A fresh label resets the cache; otherwise the direct call could leave out settings the request
  // had already written, and the outputs would differ.
  host.Send(DRV_LABEL_END, &label);
  host.Send(DRV_LABEL_BEGIN, &label);
  host.TakeOutput();
  // The same bar in thousandths: at 203 dots per inch, 406 dots are 2000 and 408 are 2009.85, cut
  // to 2009.
  ps::PsRule(block, 1000, 2000, 2000, 2009, 100, 0);
  EXPECT_EQ(Take(), viaRequest);
}

TEST_F(Direct, TheNotesOfTheOptions) {
  std::string text;
  const std::pair<int, const char*> rows[] = {
      {0, "When using slower printing speeds, be sure to reduce"},
      {4, "         /User_Font_1 {/Times-Roman} def"},
      {7, "In the printer's menu, set Serial Handshaking to Hardware."},
      {8, ""},
      {-1, ""},
  };
  for (auto [line, expected] : rows) {
    // Lines outside the list still return 0 and must overwrite the text left by the previous row.
    EXPECT_EQ(ps::PsNotesText(block, static_cast<std::int16_t>(line), text), 0);
    EXPECT_EQ(text, expected) << line;
  }
}

// The worked cases of the bar-code operator: Code 128 B "ABC", 2-dot
// modules, at 1 inch across and half an inch up.
struct CodeRow {
  std::int32_t barHeight;
  std::uint16_t textPlacement;
  std::string bytes;
  const char* why;
};

TEST_F(Direct, TheBarCodeOperatorsWorkedCases) {
  // A height of 500 is 36.0 points and writes no /H; 501 is 360.72 tenths, hence /H 36.1. Text
  // below moves the start down 10 points. Two dots at 203 per inch give the 0.709 of /NW.
  const CodeRow rows[] = {
      {500, 1, "  65.6 26.0 moveto\r\n (~bABC) << /NW 0.709 >> /Code128 _barcode\r\n", "text below"},
      {500, 0, "  65.6 36.0 moveto\r\n (~bABC) << /NW 0.709 /HR false >> /Code128 _barcode\r\n", "no text"},
      {500, 2, "  65.6 36.0 moveto\r\n (~bABC) << /NW 0.709 /HRA true >> /Code128 _barcode\r\n", "text above"},
      {501, 0, "  65.6 36.0 moveto\r\n (~bABC) << /H 36.1 /NW 0.709 /HR false >> /Code128 _barcode\r\n",
       "another height"},
  };
  for (const CodeRow& r : rows) {
    SCOPED_TRACE(r.why);
    drv::BarcodeFieldRecord record{};
    record.symbology = sym::kCode128B;
    record.x = 1000;
    record.y = 500;
    record.barHeight = r.barHeight;
    record.data = "ABC";
    record.textPlacement = r.textPlacement;
    record.moduleWidth = 2;
    record.minusDataFlag = kVariableImage;
    record.dataFlag = 1;
    // The record lives for one pass of the loop, so the pointer is set anew for each row.
    block.args = &record;
    EXPECT_EQ(ps::PsBarcode(block), -1);
    EXPECT_EQ(Take(), r.bytes);
  }
}

}  // namespace
