// RJS graphics: bitmap rows as "LOGO" blocks of decimal bytes, each block
// within one format segment.
#include <algorithm>

#include "drivers/semi/semi.h"

namespace semi {

using namespace std::string_view_literals;
using drv::SendCommand;

namespace {

// Rows of the current graphic that fit the rest of the segment, in tens,
// never more than are still to come.
std::int16_t RowsInBlock(const State& s) {
  if (s.graphicRowBytes == 0) return 0;
  const int q = (kSegmentBytes - s.segmentBytes) / static_cast<int>(s.graphicRowBytes);
  return static_cast<std::int16_t>(std::min<int>(q - q % 10, s.graphicRowsLeft));
}

void LogoHeader(RequestBlock& block) {
  const State& s = S(block);
  SendCommand(block, "LOGO;%d;%d;\r\n", D16(s.graphicRowBytes), D16(s.graphicRowsInBlock));
}

// The next block in a new segment, placed where the row lies as the first
// block was placed.
void OpenBlock(RequestBlock& block, const drv::GraphicRowField& row) {
  State& s = S(block);
  SemiFieldMode(block, -1);
  // A row longer than a whole segment still goes, one row a block.
  s.graphicRowsInBlock = std::max<std::int16_t>(RowsInBlock(s), 1);
  SemiMoveTo(block, SemiToDeviceX(block, drv::ToThousandths(row.x, s.dpiX)),
             SemiToDeviceY(block, drv::ToThousandths(row.y, s.dpiY)));
  LogoHeader(block);
  s.segmentBytes = static_cast<std::int16_t>(s.segmentBytes + 12);
}

}  // namespace

std::int16_t SemiGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  if (s.mode != drv::kModeStoredFormat) return 0;
  s.labelHasGraphics = 1;
  s.graphicRowsLeft = g.heightDots;
  s.graphicRowBytes = static_cast<std::uint16_t>(g.widthDots > 0 ? (g.widthDots + 7) / 8 : 0);
  if (s.graphicRowBytes == 0) s.graphicRowsLeft = 0;
  s.graphicRowsInBlock = RowsInBlock(s);
  if (s.graphicRowsInBlock <= 0) {
    s.graphicRowsInBlock = 0;
    return 0;
  }
  SemiFieldMode(block, 12);
  SemiMoveTo(block, SemiToDeviceX(block, g.x0), SemiToDeviceY(block, g.y0));
  LogoHeader(block);
  return 0;
}

std::int16_t SemiGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  State& s = S(block);
  if (s.graphicRowsLeft <= 0) return 0;
  if (s.graphicRowsInBlock <= 0) OpenBlock(block, row);
  int n = std::min<int>(row.widthDots, s.graphicRowBytes * 8);
  std::string& text = WorkOf(block).commandText;
  text.clear();
  for (std::size_t i = 0; n > 0; ++i, n -= 8) {
    text += std::to_string(row.bits ? row.bits[i] : 0);
    text += ';';
  }
  text += "\r\n";
  drv::EmitBytes(block, text);
  --s.graphicRowsInBlock;
  --s.graphicRowsLeft;
  s.segmentBytes = static_cast<std::int16_t>(s.segmentBytes + s.graphicRowBytes);
  return 0;
}

}  // namespace semi
