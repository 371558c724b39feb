// SATO field commands: boxes and lines as strokes, reverse areas, texts.
#include <algorithm>
#include <climits>

#include "drivers/esc/esc.h"

namespace esc {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// Boxes come in through FillBox, which checks the pass and converts the corners to dots. EscLine
// clips the rectangle to the print area and has it drawn as parallel strokes along its longer
// side; a white one is then reversed by EscReverseArea. Both split what exceeds the digits of
// their command. The helpers at the end move an anchor and filter field data.
constexpr std::int32_t kLongestStroke = 99;    // "FW%02d"
constexpr std::int32_t kLargestReverse = 999;  // "(%03d,%03d"
constexpr std::int32_t kWhiteStroke = 8;       // the thinnest white shape

struct Rect {
  std::int32_t x0, y0, x1, y1;
};

// The rectangle within the print area; false when nothing of it is left.
bool ClampToArea(const State& s, Rect& r) {
  // Corners are inclusive and are not swapped: x1 left of x0 counts as empty, while equal corners
  // leave one dot.
  r.x0 = std::max(r.x0, s.printArea.left);
  r.y0 = std::max(r.y0, s.printArea.top);
  r.x1 = std::min(r.x1, s.printArea.right);
  r.y1 = std::min(r.y1, s.printArea.bottom);
  return r.x1 >= r.x0 && r.y1 >= r.y0;
}

// Strokes of at most 99 dots across the rectangle's thickness, each as long
// as the rectangle.
void SendStrokes(RequestBlock& block, Rect r, std::int32_t thickness, bool vertical) {
  const std::int64_t length = vertical ? std::int64_t{r.y1} - r.y0 + 1 : std::int64_t{r.x1} - r.x0 + 1;
  for (std::int32_t t = thickness; t > 0;) {
    // A thickness of 250 goes out as strokes of 99, 99 and 52 dots, starting 0, 99 and 198 dots
    // in.
    const std::int32_t g = std::min(t, kLongestStroke);
    SendPosition(block, r.y0, r.x0);
    SendCommand(block,
                "\x1B"
                "FW%02d%c%04ld",
                static_cast<int>(g), vertical ? 'V' : 'H', static_cast<long>(length));
    t -= g;
    if (vertical) {
      r.x0 += g;
      r.x1 += g;
    } else {
      r.y0 += g;
      r.y1 += g;
    }
  }
}

// A box's pass, then its corners in dots.
std::int16_t FillBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade) {
  const State& s = S(block);
  // The false lets boxes go into the stored format too, not only into labels.
  if (!PassWrites(s, s.dataFlag != 0, false)) return 0;
  EscLine(block, EscToDeviceX(block, x0), EscToDeviceY(block, y0), EscToDeviceX(block, x1), EscToDeviceY(block, y1),
          shade);
  return 0;
}

}  // namespace

void EscLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
             std::uint16_t shade) {
  Rect r{x0, y0, x1, y1};
  if (!ClampToArea(S(block), r)) return;
  // A square counts as horizontal. The differences are taken in 64 bits because corners far apart
  // would overflow 32.
  const bool vertical = std::int64_t{r.y1} - r.y0 > std::int64_t{r.x1} - r.x0;
  const std::int64_t across = vertical ? std::int64_t{r.x1} - r.x0 + 1 : std::int64_t{r.y1} - r.y0 + 1;
  auto thickness = static_cast<std::int32_t>(std::min<std::int64_t>(across, INT32_MAX));
  const bool white = shade < 50;
  if (white && thickness < kWhiteStroke) thickness = kWhiteStroke;
  SendStrokes(block, r, thickness, vertical);
  // White is drawn as strokes first and then reversed. SendStrokes moved only its own copy of r,
  // so these are still the clipped corners.
  if (white) EscReverseArea(block, r.x0, r.y0, r.x1, r.y1);
}

void EscReverseArea(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  Rect r{x0, y0, x1, y1};
  if (!ClampToArea(S(block), r)) return;
  // An area 1500 dots wide and 600 high becomes two commands, 999 and 501 wide. The 64-bit
  // counters cannot wrap when an edge lies near the 32-bit limit.
  for (std::int64_t top = r.y0; top <= r.y1; top += kLargestReverse) {
    const std::int64_t u = std::min<std::int64_t>(r.y1 - top + 1, kLargestReverse);
    for (std::int64_t left = r.x0; left <= r.x1; left += kLargestReverse) {
      const std::int64_t w = std::min<std::int64_t>(r.x1 - left + 1, kLargestReverse);
      SendPosition(block, static_cast<std::int32_t>(top), static_cast<std::int32_t>(left));
      SendCommand(block, "\x1B(%03d,%03d", static_cast<int>(w), static_cast<int>(u));
    }
  }
}

std::int16_t EscBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t shade, std::uint16_t) {
  return FillBox(block, x0, y0, x1, y1, shade);
}

std::int16_t EscShapeBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint16_t, std::uint16_t, std::uint16_t shade) {
  return FillBox(block, x0, y0, x1, y1, shade);
}

void TowardTop(std::uint16_t r, std::int32_t d, std::int32_t& x, std::int32_t& y) {
  switch (r) {
    case 0: y -= d; break;
    case 1: x -= d; break;
    case 2: y += d; break;
    case 3: x += d; break;
    // Any other rotation leaves the point where it is.
    default: break;
  }
}

// Framing bytes are dropped, not replaced, so the result can be shorter than the data; a length
// limit or count belongs after this call, as in EscBarcode.
std::string WithoutFraming(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char ch : data) {
    if (!IsFraming(static_cast<unsigned char>(ch))) out += ch;
  }
  return out;
}

}  // namespace esc
