#include "install/setup/wizard/background.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/app/pump.h"
#include "kit/backend/headless.h"

namespace {

struct ScaleCase {
  int screenHeight;
  int heights[5];
};

// Fonts 1 to 4 follow the screen's height (as given at 600 pixels), font 5
// keeps its own.
const ScaleCase kScales[] = {
    {600, {50, 50, 20, 150, 30}},
    {480, {40, 40, 16, 120, 30}},
    {768, {64, 64, 25, 192, 30}},
    {1024, {85, 85, 34, 256, 30}},
};

TEST(BackgroundTest, LogoFontsScaleWithTheScreenHeight) {
  for (const ScaleCase& c : kScales) {
    SetupGlobals g;
    g.ScaleFonts(c.screenHeight);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.fonts[i].height, c.heights[i]) << c.screenHeight << " font " << i + 1;
  }
  const SetupGlobals g;
  EXPECT_EQ(g.fonts[0].face, "Arial");
  EXPECT_EQ(g.fonts[0].weight, 900);
  EXPECT_TRUE(g.fonts[2].italic);
  EXPECT_EQ(g.fonts[3].face, "Times New Roman");
}

TEST(BackgroundTest, SixtyFourBandsFromCyanThroughTealToDarkBlue) {
  EXPECT_EQ(BackgroundPane::BandColour(0), (zColour{0, 255, 255}));
  EXPECT_EQ(BackgroundPane::BandColour(1), (zColour{0, 252, 252}));
  EXPECT_EQ(BackgroundPane::BandColour(31), (zColour{0, 132, 132}));
  EXPECT_EQ(BackgroundPane::BandColour(32), (zColour{0, 128, 128}));
  EXPECT_EQ(BackgroundPane::BandColour(63), (zColour{0, 4, 128}));
  // The bands cover the pane without gap or overlap, whatever its height.
  for (const int h : {480, 767, 30}) {
    int next = 0;
    for (int i = 0; i < 64; ++i) {
      const zRect band = BackgroundPane::Band(i, 640, h);
      EXPECT_EQ(band.y, next) << h << " band " << i;
      EXPECT_EQ(band.width, 640);
      next = band.y + band.height;
    }
    EXPECT_EQ(next, h);
  }
}

class Frame : public zFrame {
 public:
  Frame() : zFrame("Veltrascribe Install", 0) { Move({0, 0, 640, 480}); }
};

// The background on the 640 x 480 headless screen, whose text measures a
// character h * 6 / 13 wide (h the font's height).
TEST(BackgroundTest, TheLogoTextsStandWhereTheirExtentsPutThem) {
  std::istringstream in;
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  zApp app("", win::SW_SHOWNORMAL);
  SetupGlobals g;
  g.screenWidth = 640;
  g.screenHeight = 480;
  g.ScaleFonts(480);
  Frame frame;
  BackgroundPane pane(frame, g);
  pane.Show();
  frame.Show();
  PumpMessages(nullptr);

  const std::vector<kit::PaintOp>& ops = backend.LastPaint(pane);
  ASSERT_EQ(ops.size(), 64u + 5u);
  EXPECT_EQ(ops[0].rect, (zRect{0, 0, 640, 7}));
  EXPECT_EQ(ops[0].colour, (zColour{0, 255, 255}));
  EXPECT_EQ(ops[63].rect, (zRect{0, 472, 640, 8}));
  struct Text {
    const char* text;
    zRect at;
    int font;
    zColour colour;
  };
  const zColour grey{192, 192, 192};
  const Text texts[] = {
      // 30 characters of 7 pixels, centred; 1.2 of its height above the foot.
      {"For Everyone Who Labels Things", {215, 460, 210, 16}, 3, grey},
      // On top of it, from the same left edge; "forge" straight after.
      {"Quill", {215, 420, 90, 40}, 1, grey},
      {"forge", {305, 420, 90, 40}, 2, grey},
      // 12 characters of 55 pixels, wider than half the screen: it starts
      // left of it; a sixtieth of the screen from the top.
      {"Veltrascribe", {-10, 8, 660, 120}, 4, kBlack},
      // A quarter of the name's height lower, at its right end.
      {"\xAE", {650, 38, 13, 30}, 5, kBlack},
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const kit::PaintOp& op = ops[64 + i];
    const Text& t = texts[i];
    EXPECT_EQ(op.kind, kit::PaintOp::Kind::Text) << t.text;
    EXPECT_EQ(op.text, t.text);
    EXPECT_EQ(op.rect, t.at) << t.text;
    EXPECT_EQ(op.font.Description(), g.fonts[static_cast<std::size_t>(t.font - 1)]) << t.text;
    EXPECT_EQ(op.colour, t.colour) << t.text;
    EXPECT_TRUE(op.transparent) << t.text;
  }
}

}  // namespace
