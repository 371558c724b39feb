// DPL graphics: the download with its mirrored hex rows, the image record
// that recalls it inside a label, and the delete.
#include <algorithm>
#include <cstdint>
#include <string>

#include "drivers/stx/stx.h"

namespace stx {
namespace {

using namespace std::string_view_literals;

// The printer's name of a graphic: the request's name without its dots, at
// most eight characters.
std::string GraphicName(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p && out.size() < 8; ++p) {
    if (*p != '.') out += *p;
  }
  return out;
}

bool Downloading(const State& s) { return s.mode == drv::kModeJob || s.mode == 2; }

// A row's byte counter is 8 bits wide.
constexpr std::size_t kMostRowBytes = 255;

std::uint8_t Reversed(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

}  // namespace

// A download is not a record of the label: only the recall inside a label
// counts toward the record limit.
std::int16_t StxGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  State& s = S(block);
  s.graphicRefused = 0;
  const std::string name = GraphicName(g.name);
  if (s.mode == drv::kModeLabel) {
    if (StxCountImage(block)) {
      s.graphicRefused = 1;
      return -1;
    }
    const drv::DriverHooks& h = drv::HooksOf(block);
    const std::int32_t column = std::min(h.ToDeviceX(block, g.x1), s.printArea.right);
    const std::int32_t row = std::max(h.ToDeviceY(block, g.y0), s.printArea.top);
    drv::SendCommand(block, "1Y11000%04ld%04ld%s\r\n", Position(row), Position(column), name.c_str());
  } else if (Downloading(s)) {
    drv::SendCommand(block,
                     "\x02"
                     "XCG\r\n\x02"
                     "ICF%s\r\n",
                     name.c_str());
  }
  return 0;
}

// Each row from its last byte to its first, every byte's bits reversed: the
// printer lays the row out from the other side.
std::int16_t StxGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  if (S(block).graphicRefused) return 0;
  const std::size_t bytes =
      std::min<std::size_t>(row.widthDots > 0 ? static_cast<std::size_t>(row.widthDots + 7) / 8 : 0, kMostRowBytes);
  std::string& text = WorkOf(block).commandText;
  text = drv::Format("\r\n80%02X", static_cast<unsigned>(bytes));
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = bytes; i-- > 0;) {
    const std::uint8_t b = row.bits ? Reversed(row.bits[i]) : 0;
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  drv::EmitBytes(block, text);
  return 0;
}

std::int16_t StxGraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  const State& s = S(block);
  if (!s.graphicRefused && Downloading(s)) drv::EmitBytes(block, "\r\nFFFF\r\n"sv);
  return 0;
}

std::int16_t StxGraphicDelete(RequestBlock& block, const drv::GraphicField& g) {
  drv::SendCommand(block,
                   "\r\n\x02"
                   "R%s\r\n",
                   GraphicName(g.name).c_str());
  return 0;
}

}  // namespace stx
