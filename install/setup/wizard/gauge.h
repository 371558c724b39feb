// The installing step's progress gauges: a bordered child window that
// fills from the left with the vertical bars of bitmap 101 (stretched to
// its width once, when it is made) as its value nears its maximum.
#pragma once

#include <cstdint>

#include "kit/app/window.h"
#include "platform/bitmap/bitmap.h"

// Bitmap 101: 191 x 1 pixels of black and white bars (a set bit is white).
win::Bitmap GaugeBars();

// How many of width columns a gauge fills at value of maximum: 64-bit
// arithmetic, so that totals over 2 GB fill right; a maximum of 0 or less
// fills nothing, and the fill stays within 0 and width.
int GaugeFill(std::int64_t value, std::int64_t maximum, int width);

class ProgressGauge : public zWindow {
 public:
  // Over rect of owner's drawing area.
  ProgressGauge(zWindow& owner, const zRect& rect, std::int64_t maximum);

  // Both are shown at the next paint.
  void Set(std::int64_t maximum, std::int64_t value);
  std::int64_t Maximum() const { return maximum_; }
  std::int64_t Value() const { return value_; }
  // The strip the bars are copied from: as wide as the gauge, one row.
  const win::Bitmap& Strip() const { return strip_; }

  void Paint(zPaintContext& pc) override;

 private:
  win::Bitmap strip_;
  std::int64_t maximum_;
  std::int64_t value_ = 0;
};
