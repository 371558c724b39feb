// RJS boxes (black, white and clear) and lines.
#include <algorithm>

#include "drivers/semi/semi.h"

namespace semi {

using drv::SendCommand;

namespace {

// Whether this page still needs the label's constant images: a re-used page
// holds them already.
bool PageTakesConstants(const State& s) {
  return s.mode == drv::kModeLabel && !(s.pageNumber > 1 && s.labelHasGraphics);
}

// "D%cBX": a box of the letter's colour (B black, W white, C clear) from
// (x1, y1) to (x2, y2) in device units, both corners inside.
void BoxCommand(RequestBlock& block, char letter, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  SemiFieldMode(block, 17);
  SemiMoveTo(block, x1, y1);
  SendCommand(block, "D%cBX;0;0;%ld;%ld;\r\n", letter, static_cast<long>(std::int64_t{x2} - x1 + 1),
              static_cast<long>(std::int64_t{y2} - y1 + 1));
}

// A white or clear box over a rectangle in device units, kept on the label.
void OverlayBox(RequestBlock& block, char letter, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const State& s = S(block);
  drv::OrderPair(1, x1, y1, x2, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, SemiToDeviceX(block, s.labelWidth));
  y2 = std::min(y2, SemiToDeviceY(block, s.labelLength));
  if (x1 >= x2) x2 = x1 + 1;
  if (y1 >= y2) y2 = y1 + 1;
  BoxCommand(block, letter, x1, y1, x2, y2);
}

}  // namespace

std::int16_t SemiBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade, std::uint16_t) {
  if (PageTakesConstants(S(block))) SemiEmitBox(block, x0, y0, x1, y1, shade);
  return 0;
}

void SemiEmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::uint16_t shade) {
  const std::int32_t X0 = SemiToDeviceX(block, x0), Y0 = SemiToDeviceY(block, y0);
  std::int32_t X1 = SemiToDeviceX(block, x1), Y1 = SemiToDeviceY(block, y1);
  if (X0 == X1) X1 += 1;
  if (Y0 == Y1) Y1 += 1;
  BoxCommand(block, shade < 50 ? 'W' : 'B', X0, Y0, X1, Y1);
}

void SemiWhiteBox(RequestBlock& block, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  OverlayBox(block, 'W', x1, y1, x2, y2);
}

void SemiClearBox(RequestBlock& block, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  OverlayBox(block, 'C', x1, y1, x2, y2);
}

// A line of the given thickness, drawn on even dots across.
std::int16_t SemiLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::int32_t thickness) {
  const State& s = S(block);
  if (!PageTakesConstants(s)) return 0;
  std::int32_t X0 = SemiToDeviceX(block, x0) / 2, Y0 = SemiToDeviceY(block, y0);
  std::int32_t X1 = SemiToDeviceX(block, x1) / 2, Y1 = SemiToDeviceY(block, y1);
  const std::int32_t h = (s.yUnitDivisor ? thickness / s.yUnitDivisor : thickness) / 2;
  const std::int32_t dy = X1 > X0 ? h : -h;
  Y0 += dy;
  Y1 += dy;
  X0 -= h;
  X1 -= h;
  SemiFieldMode(block, 6);
  SemiMoveTo(block, X0 * 2, Y0);
  SemiFieldMode(block, 14);
  SendCommand(block, "DDL;%d;%d;%ld;%ld;\r\n", 0, 0, static_cast<long>((std::int64_t{X1} - X0) * 2),
              static_cast<long>(std::int64_t{Y1} - Y0));
  return 0;
}

}  // namespace semi
