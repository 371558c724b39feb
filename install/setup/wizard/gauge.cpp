#include "install/setup/wizard/gauge.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Bitmap 101 as run lengths from the left, alternating black and white
// and starting with black; each digit is one run's length in pixels.
constexpr std::string_view kBarRuns =
    "131 131 311 111 311 133 111 111 313 311 311 111 331 131 111 311 311 111 311 331 "
    "111 133 113 133 311 111 113 111 131 131 311 111 331 131 113 311 111 311 313 11";
constexpr int kBarsWidth = 191;

}  // namespace

win::Bitmap GaugeBars() {
  win::Bitmap bars = *win::Bitmap::Create(kBarsWidth, 1);
  int x = 0;
  bool white = false;
  for (const char run : kBarRuns) {
    if (run == ' ') continue;
    for (int i = 0; i < run - '0' && x < kBarsWidth; ++i) bars.SetPixel(x++, 0, white);
    white = !white;
  }
  return bars;
}

int GaugeFill(std::int64_t value, std::int64_t maximum, int width) {
  if (maximum <= 0 || value <= 0 || width <= 0) return 0;
  if (value >= maximum) return width;
  // Both halved alike until the product fits: exact for every size a list
  // can give.
  while (maximum > std::numeric_limits<std::int64_t>::max() / width) {
    maximum >>= 1;
    value >>= 1;
  }
  return static_cast<int>(value * width / maximum);
}

ProgressGauge::ProgressGauge(zWindow& owner, const zRect& rect, std::int64_t maximum)
    : zWindow(&owner), strip_(*win::Bitmap::Create(std::max(1, rect.width), 1)), maximum_(maximum) {
  // The bars stretched into the strip's first (width - 2) pixels, the part
  // inside the border.
  const win::Bitmap bars = GaugeBars();
  win::StretchBlt(strip_, 0, 0, rect.width - 2, 1, bars, 0, 0, bars.Width(), 1, win::SRCCOPY);
  Move(rect);
  // It shows progress and takes no input (nor the focus).
  Enable(false);
  Show();
}

void ProgressGauge::Set(std::int64_t maximum, std::int64_t value) {
  maximum_ = maximum;
  value_ = value;
  Invalidate();
}

void ProgressGauge::Paint(zPaintContext& pc) {
  const zRect r = ClientRect();
  const int w = std::max(0, r.width - 2);
  const int h = std::max(0, r.height - 2);
  // The thin border; inside it the done part in bars, the rest white.
  pc.FillRect({0, 0, r.width, 1}, kBlack);
  pc.FillRect({0, r.height - 1, r.width, 1}, kBlack);
  pc.FillRect({0, 1, 1, h}, kBlack);
  pc.FillRect({r.width - 1, 1, 1, h}, kBlack);
  // The strip's 1 bits take the background colour, its 0 bits the text colour.
  pc.SetBackColour(kLightGrey);
  pc.SetTextColour(kBlack);
  const int filled = GaugeFill(value_, maximum_, w);
  if (filled > 0) pc.DrawMonoBitmap(strip_, {0, 0, filled, 1}, {1, 1, filled, h});
  pc.FillRect({1 + filled, 1, w - filled, h}, kWhite);
}
