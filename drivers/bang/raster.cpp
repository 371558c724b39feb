// The Blazer raster graphic: one block of raw rows a label, from the top
// offset down to the graphic's last row, each row as wide as the head.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "drivers/bang/bang.h"

namespace bang {
namespace {

// The raster hooks write while the print program downloads (the framework
// sets the recall mode, 0) on a printer that takes graphics.
bool RasterWrites(const State& s) { return s.mode == drv::kModeStoredFormat && s.useGraphics != 0; }

// Bytes of a full head-width row.
std::int32_t HeadRowBytes(const State& s) { return s.headDots * s.imageDpiX / 100 / 8; }

void EmitZeros(RequestBlock& block, std::int64_t count) {
  static constexpr std::array<char, 256> kZeros{};
  while (count > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, kZeros.size()));
    drv::EmitBytes(block, std::string_view(kZeros.data(), n));
    count -= static_cast<std::int64_t>(n);
  }
}

std::uint8_t ReverseBits(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int j = 0; j < 8; ++j) r = static_cast<std::uint8_t>(r | (((b >> j) & 1) << (7 - j)));
  return r;
}

// Where the image's bytes go in each row: the image lies its x offset from
// the row's far end; what would lie beyond the head's width is cut.
void PlaceRows(RequestBlock& block, const drv::GraphicField& g, std::int32_t rowBytes) {
  State& s = S(block);
  const std::int32_t x = std::max(BangToDeviceX(block, g.x0), 0);
  const std::int32_t rightPad = std::min(x / 8, rowBytes);
  const std::int32_t imageBytes = (std::max<std::int32_t>(g.widthDots, 0) + 7) / 8;
  const std::int32_t kept = std::min(imageBytes, rowBytes - rightPad);
  s.rasterWidthDots = std::max<std::int16_t>(g.widthDots, 0);
  s.rasterRightPad = static_cast<std::int16_t>(rightPad);
  s.rasterImageBytes = static_cast<std::int16_t>(imageBytes);
  s.rasterCutBytes = static_cast<std::int16_t>(imageBytes - kept);
  s.rasterLeftPad = static_cast<std::int16_t>(rowBytes - kept - rightPad);
}

}  // namespace

void ResetRaster(State& s) {
  s.rasterOpen = 0;
  s.graphicPlaced = 0;
}

// The header counts the blank rows from the top offset down to the graphic
// and the graphic's rows on the label: rows above the top offset and below
// the label's end are dropped. A label takes one raster block; a further
// graphic is refused.
std::int16_t BangGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  if (!RasterWrites(s)) return 0;
  if (s.graphicPlaced) return -1;
  s.rasterRows = static_cast<std::int16_t>(BangToDeviceY(block, s.labelLength));
  std::int32_t top = static_cast<std::int16_t>(BangToDeviceY(block, g.y0));
  std::int32_t rows = std::max<std::int16_t>(g.heightDots, 0);
  std::int32_t skip = 0;
  if (top < 0) {
    skip = -top;
    rows -= skip;
    top = 0;
  }
  rows = std::min(rows, s.rasterRows - top);
  if (rows <= 0) return 0;  // nothing of it lies on the label
  const std::int32_t total = top + rows;
  const std::int32_t rowBytes = HeadRowBytes(s);
  const char header[6] = {0x23,
                          static_cast<char>(s.dotTime & 0xFF),
                          static_cast<char>((total >> 8) & 0xFF),
                          static_cast<char>(total & 0xFF),
                          0x00,
                          0x01};
  drv::EmitBytes(block, std::string_view(header, sizeof header));
  EmitZeros(block, std::int64_t{top} * rowBytes);
  s.rasterRowsSent = static_cast<std::int16_t>(top);
  s.rasterRowsDue = static_cast<std::int16_t>(total);
  s.rasterSkipRows = static_cast<std::int16_t>(skip);
  PlaceRows(block, g, rowBytes);
  s.rasterOpen = 1;
  s.graphicPlaced = 1;
  return 0;
}

std::int16_t BangGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  State& s = S(block);
  if (!RasterWrites(s) || !s.rasterOpen) return 0;
  if (s.rasterSkipRows > 0) {
    --s.rasterSkipRows;
    return 0;
  }
  if (s.rasterRowsSent >= s.rasterRowsDue) return 0;
  ++s.rasterRowsSent;
  std::vector<std::uint8_t>& bytes = WorkOf(block).rasterRow;
  bytes.assign(static_cast<std::size_t>(s.rasterImageBytes), 0);
  if (row.bits) std::copy_n(row.bits, bytes.size(), bytes.begin());
  for (std::uint8_t& b : bytes) b = ReverseBits(b);
  if (s.reverseImages == 0) BangMirrorRow(bytes, s.rasterWidthDots);
  EmitZeros(block, s.rasterLeftPad);
  const auto* kept = reinterpret_cast<const char*>(bytes.data()) + s.rasterCutBytes;
  drv::EmitBytes(block, std::string_view(kept, bytes.size() - static_cast<std::size_t>(s.rasterCutBytes)));
  EmitZeros(block, s.rasterRightPad);
  return 0;
}

// Rows the print program did not send go out blank, so the block holds the
// rows its header counts.
std::int16_t BangGraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  State& s = S(block);
  if (!s.rasterOpen) return 0;
  EmitZeros(block, std::int64_t{s.rasterRowsDue - s.rasterRowsSent} * HeadRowBytes(s));
  s.rasterRowsSent = s.rasterRowsDue;
  s.rasterOpen = 0;
  return 0;
}

void BangMirrorRow(std::span<std::uint8_t> row, std::int16_t widthDots) {
  if (row.empty() || widthDots <= 0) return;
  const int k = (widthDots - 1) % 8 + 1;
  std::reverse(row.begin(), row.end());
  std::uint16_t carry = 0;
  for (std::size_t j = row.size(); j-- > 0;) {
    const auto t = static_cast<std::uint16_t>((ReverseBits(row[j]) << k) + carry);
    row[j] = static_cast<std::uint8_t>(t >> 8);
    carry = static_cast<std::uint16_t>(t << 8);
  }
}

}  // namespace bang
