#include "install/setup/wizard/gauge.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/app/pump.h"
#include "kit/backend/headless.h"

namespace {

// The runs of a row: lengths from the left.
std::vector<int> Runs(const win::Bitmap& b, int width) {
  std::vector<int> runs;
  for (int x = 0; x < width; ++x) {
    if (x == 0 || b.Pixel(x, 0) != b.Pixel(x - 1, 0)) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

TEST(GaugeTest, BitmapOneHundredOneIsOneHundredNineteenBarsAndGaps) {
  const win::Bitmap bars = GaugeBars();
  ASSERT_EQ(bars.Width(), 191);
  ASSERT_EQ(bars.Height(), 1);
  const std::vector<int> runs = Runs(bars, 191);
  EXPECT_EQ(runs.size(), 119u);
  EXPECT_FALSE(bars.Pixel(0, 0));    // black first
  EXPECT_FALSE(bars.Pixel(190, 0));  // and last
  EXPECT_EQ((std::vector<int>(runs.begin(), runs.begin() + 6)), (std::vector<int>{1, 3, 1, 1, 3, 1}));
  EXPECT_EQ((std::vector<int>(runs.end() - 2, runs.end())), (std::vector<int>{1, 1}));
}

struct FillCase {
  std::int64_t value, maximum;
  int width;
  int filled;
};

const FillCase kFills[] = {
    {0, 100, 268, 0},
    {50, 100, 268, 134},
    {100, 100, 268, 268},
    {150, 100, 268, 268},  // never past full
    {-3, 100, 268, 0},
    {0, 0, 268, 0},  // a maximum of 0 or less is an empty gauge
    {5, 0, 268, 0},
    {5, -1, 268, 0},
    {50000000, 100000000, 270, 135},         // past 32 bits in the product
    {2147483649LL, 4294967298LL, 268, 134},  // totals over 2 GB
    {3000000000LL, 4000000000LL, 268, 201},
    {1LL << 60, 1LL << 61, 268, 134},  // even past 64 bits in the product
    {1, 3, 0, 0},
};

TEST(GaugeTest, FillIsValueTimesWidthOverMaximum) {
  for (const FillCase& c : kFills)
    EXPECT_EQ(GaugeFill(c.value, c.maximum, c.width), c.filled) << c.value << " of " << c.maximum;
}

struct GaugeFixture : ::testing::Test {
  std::istringstream in;
  std::ostringstream err;
  kit::HeadlessBackend backend{in, err};
  kit::ScopedBackend use{backend};
  zApp app{"", win::SW_SHOWNORMAL};
  zWindow owner{nullptr};
  GaugeFixture() { owner.Show(); }
};

using ProgressGaugeTest = GaugeFixture;

// A gauge of 270 x 22: inside its border 268 x 20, the bars of the strip's
// first columns stretched down, white after them.
TEST_F(ProgressGaugeTest, PaintsTheDonePartInBarsAndTheRestWhite) {
  ProgressGauge gauge(owner, {10, 40, 270, 22}, 100);
  EXPECT_EQ(gauge.WindowRect(), (zRect{10, 40, 270, 22}));
  EXPECT_FALSE(gauge.IsEnabled());  // no input, no focus
  const FillCase cases[] = {
      {0, 100, 268, 0},
      {50, 100, 268, 134},
      {100, 100, 268, 268},
      {0, 0, 268, 0},
      {2147483649LL, 4294967298LL, 268, 134},
  };
  for (const FillCase& c : cases) {
    gauge.Set(c.maximum, c.value);
    PumpMessages(nullptr);
    const std::vector<kit::PaintOp>& ops = backend.LastPaint(gauge);
    std::vector<kit::PaintOp> bars, white;
    int border = 0;
    for (const kit::PaintOp& op : ops) {
      if (op.kind == kit::PaintOp::Kind::MonoBitmap) bars.push_back(op);
      if (op.kind == kit::PaintOp::Kind::Fill && op.colour == kWhite) white.push_back(op);
      if (op.kind == kit::PaintOp::Kind::Fill && op.colour == kBlack) ++border;
    }
    EXPECT_EQ(border, 4);
    ASSERT_EQ(bars.size(), c.filled > 0 ? 1u : 0u) << c.value;
    if (c.filled > 0) {
      EXPECT_EQ(bars[0].rect, (zRect{1, 1, c.filled, 20}));
      EXPECT_EQ(bars[0].from, (zRect{0, 0, c.filled, 1}));
      EXPECT_EQ(bars[0].source, &gauge.Strip());
      EXPECT_EQ(bars[0].back, kLightGrey);  // the bars' gaps
      EXPECT_EQ(bars[0].colour, kBlack);
    }
    ASSERT_EQ(white.size(), 1u);
    EXPECT_EQ(white[0].rect, (zRect{1 + c.filled, 1, 268 - c.filled, 20})) << c.value;
  }
  // The strip holds all 119 runs of the bars over the inside's width.
  EXPECT_EQ(gauge.Strip().Width(), 270);
  EXPECT_EQ(Runs(gauge.Strip(), 268).size(), 119u);
  EXPECT_FALSE(gauge.Strip().Pixel(0, 0));
}

}  // namespace
