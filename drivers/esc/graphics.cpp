// SATO bitmap graphics: ESC GH with the rows as hexadecimal pairs, padded to
// whole blocks of 8 rows.
#include "drivers/esc/esc.h"

namespace esc {

namespace {

std::size_t RowBytes(std::int32_t widthDots) { return widthDots > 0 ? static_cast<std::size_t>(widthDots + 7) / 8 : 0; }

// Appends each byte as two upper-case hexadecimal digits.
void AppendHex(std::string& text, const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = bytes ? bytes[i] : 0;
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
}

}  // namespace

// A graphic is written only in the pass its recall mode names: with the
// overlay in the stored-format pass, without it in each label.
std::int16_t EscGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  if (s.mode != s.recallMode) return 0;
  const std::int32_t height = g.heightDots > 0 ? g.heightDots : 0;
  s.graphicRowsLeft = static_cast<std::int16_t>((height + 7) / 8 * 8);
  SendPosition(block, EscToDeviceY(block, g.y0), EscToDeviceX(block, g.x0));
  drv::SendCommand(block, "\x1BGH%03d%03d", static_cast<int>(static_cast<std::int16_t>(RowBytes(g.widthDots))),
                   static_cast<int>(s.graphicRowsLeft / 8));
  return 0;
}

std::int16_t EscGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  State& s = S(block);
  std::string& text = WorkOf(block).commandText;
  text.clear();
  AppendHex(text, row.bits, RowBytes(row.widthDots));
  drv::EmitBytes(block, text);
  --s.graphicRowsLeft;
  return 0;
}

// The rows the header announced and the graphic did not fill, blank.
std::int16_t EscGraphicEnd(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  if (s.mode != s.recallMode) return 0;
  const std::string blank(RowBytes(g.widthDots) * 2, '0');
  for (; s.graphicRowsLeft > 0; --s.graphicRowsLeft) drv::EmitBytes(block, blank);
  return 0;
}

}  // namespace esc
