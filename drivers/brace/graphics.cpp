// TEC graphics: a downloaded bitmap written as "SG" commands, a row each,
// the two halves of every byte as the characters "0"-"?".
#include <algorithm>

#include "drivers/brace/brace.h"

namespace brace {
namespace {

// The header counts rows in eights with two digits: a taller graphic goes in
// parts of at most this many rows, each placed by its first row.
constexpr int kPartRows = 99 * 8;

// Opens the frame of a part: "SG0;" with its place and size, the first row
// follows.
void PartHeader(RequestBlock& block, int firstRow) {
  State& s = S(block);
  const int rows = std::clamp(s.graphicHeight - firstRow, 1, kPartRows);
  // The part's first row in thousandths below the graphic's top.
  const std::int64_t below = s.dpiY ? std::int64_t{firstRow} * 1000 / s.dpiY : 0;
  const std::int32_t y = BraceToDeviceY(block, static_cast<std::int32_t>(s.graphicY + below));
  const std::string header = drv::Format("%cSG0;%04ld,%04ld,%02d,%03d,", s.leadIn, static_cast<long>(s.graphicX),
                                         static_cast<long>(y), (rows + 7) / 8, (s.graphicWidth + 7) / 8);
  drv::EmitBytes(block, std::string_view(header));
}

}  // namespace

std::int16_t BraceGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  s.graphicOpen = 0;
  if (s.mode != drv::kModeStoredFormat) return 0;
  if (s.subType == 0) {
    BraceSendCommand(block, drv::Format("XJ;2,FORMATTING GRAPHIC %d", static_cast<int>(s.graphicCount)));
  }
  ++s.graphicCount;
  s.graphicRowCount = 0;
  s.graphicX = BraceToDeviceX(block, g.x0);
  s.graphicY = g.y0;
  s.graphicWidth = std::max<std::int16_t>(g.widthDots, 0);
  s.graphicHeight = std::max<std::int16_t>(g.heightDots, 0);
  s.graphicOpen = 1;
  PartHeader(block, 0);
  return 0;
}

std::int16_t BraceGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  State& s = S(block);
  if (!s.graphicOpen) return 0;  // no header was written for these rows
  const int done = s.graphicRowCount;
  if (done != 0 && done % kPartRows == 0) {
    PartHeader(block, done);
  } else if (done != 0) {
    drv::EmitBytes(block, std::string_view(drv::Format("%cSG1;", s.leadIn)));
  }
  ++s.graphicRowCount;
  std::string bytes;
  const int width = std::max<std::int16_t>(row.widthDots, 0);
  for (int i = 0; i < (width + 7) / 8; ++i) {
    const std::uint8_t b = row.bits ? row.bits[i] : 0;
    bytes += static_cast<char>(0x30 | (b >> 4));
    bytes += static_cast<char>(0x30 | (b & 0x0F));
  }
  bytes += s.separator;
  bytes += s.trailer;
  drv::EmitBytes(block, std::string_view(bytes));
  LineBreak(block);
  return 0;
}

std::int16_t BraceGraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  State& s = S(block);
  if (!s.graphicOpen) return 0;
  s.graphicOpen = 0;
  if (s.subType == 0) BraceSendCommand(block, "XJ;2,FORMATTING LABEL");
  return 0;
}

}  // namespace brace
