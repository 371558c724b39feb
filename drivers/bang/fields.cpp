// Blazer field commands: filled rectangles and texts in the resident and the
// Ultra fonts, with the box laid over reversed text.
#include <algorithm>
#include <cstdint>

#include "drivers/bang/bang.h"
#include "drivers/bang/tables.h"

namespace bang {

using drv::SendCommand;

// The limit counts the characters kept, so dropped CR and LF bytes use none of it. What remains is
// a single line, which matters because CR LF ends each field command.
std::string PlainData(std::string_view data) {
  std::string out;
  for (const char c : data) {
    if (out.size() == kDataLimit) break;
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

namespace {

// One "F" line from a corner and a far corner in dots. A rectangle that
// starts before the label's edge is cut there, its far edge kept; one that
// lies wholly before it writes nothing.
void WriteRectangle(RequestBlock& block, std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1,
                    std::int64_t extra) {
  // Only the near corner is clamped, and the extents are taken afterwards: X0 = -10 and X1 = 30
  // are sent as start 0 and width 30, plus extra.
  X0 = std::max<std::int64_t>(X0, 0);
  Y0 = std::max<std::int64_t>(Y0, 0);
  // Corners in reverse order are dropped here too, while equal ones pass and give an extent of
  // just extra.
  if (X1 < X0 || Y1 < Y0) return;
  SendCommand(block, "F %ld %ld %ld %ld\r\n", static_cast<long>(X0), static_cast<long>(Y0),
              static_cast<long>(X1 - X0 + extra), static_cast<long>(Y1 - Y0 + extra));
}

}  // namespace

// Boxes and rules share one path, and the colour is ignored.
std::int16_t BangBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade, std::uint16_t) {
  return BangEmitRule(block, x0, y0, x1, y1, shade);
}

// Takes unconverted coordinates and turns them into dots once. A shade below 50 sends a second
// rectangle from the same corner, one dot larger in both directions.
std::int16_t BangEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          std::uint16_t shade) {
  if (S(block).mode != drv::kModeLabel) return 0;
  const std::int32_t X0 = BangToDeviceX(block, x0), Y0 = BangToDeviceY(block, y0);
  const std::int32_t X1 = BangToDeviceX(block, x1), Y1 = BangToDeviceY(block, y1);
  WriteRectangle(block, X0, Y0, X1, Y1, 0);
  if (shade < 50) BangEmitRuleOutline(block, X0, Y0, X1, Y1);
  return 0;
}

// The corners are already in dots, so they must not be converted again. The extra dot counts both
// end dots: 10 to 30 gives an extent of 21.
std::int16_t BangEmitRuleOutline(RequestBlock& block, std::int32_t X0, std::int32_t Y0, std::int32_t X1,
                                 std::int32_t Y1) {
  WriteRectangle(block, X0, Y0, X1, Y1, 1);
  return 0;
}

namespace {

// What a text line leaves for the box over reversed text: where the line
// went, the cell height and the multiplier the box starts from.
struct TextPlace {
  std::int32_t X, Y;
  std::int32_t cellHeight;
  // Horizontal multiplier for a resident font, character width in dots for an Ultra font.
  std::int32_t margin;
};

// A multiplier of 10 is written as 0.
int Multiplier(std::int32_t m) { return m == 10 ? 0 : static_cast<int>(m); }

// Divides by the font's cell width, so BangText must turn away a zero width first.
TextPlace ResidentLine(RequestBlock& block, const drv::TextField& f, const std::string& data) {
  const State& s = S(block);
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const std::int32_t cw = e.cellWidthDots, ch = e.cellHeightDots, b = kBaselines[f.font];
  const std::int64_t H = std::int64_t{f.height} * s.dpiY / 1000;
  const std::int64_t W = std::int64_t{f.width} * s.dpiX / 1000;
  // Rounds to the nearest whole multiple of the cell: W = 20 with cw = 8 gives (4 + 20) / 8 = 3.
  const auto h = static_cast<std::int32_t>(std::clamp<std::int64_t>((cw / 2 + W) / cw, 1, f.font <= 4 ? 10 : 8));
  // Only 9/14 of the field height counts towards the cell: H = 56 is 36 dots, and with ch = 12
  // that gives (36 + 6) / 12 = 3.
  const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>((H * 9 / 14 + ch / 2) / ch, 1, 10));
  const std::int32_t Hc = ch * v, D = Hc - b * v;
  std::int32_t X = BangToDeviceX(block, f.x), Y = BangToDeviceY(block, f.y);
  static constexpr const char* kPrefixes[] = {"S", "R270", "R180", "R90"};
  const unsigned q = f.rotation & 3;
  // Hc - 1 - D equals b * v - 1, so with b = 9 and v = 3 the line moves back 26 dots. The two
  // other rotations move back by D - 1, and quarter turns shift X instead of Y.
  switch (q) {
    case 0: Y -= Hc - 1 - D; break;
    case 1: X -= Hc - 1 - D; break;
    case 2: Y += 1 - D; break;
    default: X += 1 - D; break;
  }
  // The clamped position is both sent and returned, so the box over reversed text starts where the
  // line really went.
  const TextPlace place{static_cast<std::int32_t>(Position(X)), static_cast<std::int32_t>(Position(Y)), Hc, h};
  const int spacing = static_cast<std::int16_t>(f.driverWord + 1);
  SendCommand(block, "%s %s(%d,%d,%d,%d) %ld %ld %s\r\n", kPrefixes[q], e.fontCode, spacing, spacing, Multiplier(h),
              Multiplier(v), static_cast<long>(place.X), static_cast<long>(place.Y), data.c_str());
  return place;
}

TextPlace UltraLine(RequestBlock& block, const drv::TextField& f, const std::string& data) {
  const State& s = S(block);
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const auto Hd = static_cast<std::int16_t>(std::int64_t{f.height} * s.dpiY / 1000);
  const auto Wd = static_cast<std::int16_t>(std::int64_t{f.width} * s.dpiX / 1000);
  std::int32_t X = BangToDeviceX(block, f.x), Y = BangToDeviceY(block, f.y);
  static constexpr const char* kAngles[] = {"0", "270", "180", "90"};
  const unsigned q = f.rotation & 3;
  // A height of 110 dots gives lead 60, tail 19 and a cell of 82.
  const auto lead = static_cast<std::int16_t>(Hd * 6 / 11);
  const auto tail = static_cast<std::int16_t>(Hd * 2 / 11 - 1);
  switch (q) {
    case 0: Y -= lead; break;
    case 1: X -= lead; break;
    case 2: Y -= tail; break;
    default: X -= tail; break;
  }
  // The character height the line gives the printer stands for the cell.
  const auto cell = static_cast<std::int16_t>(Hd * 3 / 4);
  const TextPlace place{static_cast<std::int32_t>(Position(X)), static_cast<std::int32_t>(Position(Y)), cell, Wd};
  const char kind = Proportional(e) ? '1' : 'N';
  SendCommand(block, "U %c%dX%d (%d,%c,%s) %ld %ld %s\r\n", e.fontCode[0], static_cast<int>(Wd), static_cast<int>(cell),
              static_cast<int>(static_cast<std::int16_t>(f.driverWord + 1)), kind, kAngles[q],
              static_cast<long>(place.X), static_cast<long>(place.Y), data.c_str());
  return place;
}

// The box over reversed text, from the text line's position.
void ReverseBox(RequestBlock& block, const drv::TextField& f, std::size_t n, const TextPlace& t) {
  const State& s = S(block);
  const std::int64_t M = t.margin;
  // Uses the nominal width even for proportional fonts: 10 characters of width 100 at 100 dpi with
  // M = 10 give 100 + 20 = 120 dots.
  const std::int64_t Tw = static_cast<std::int64_t>(n) * f.width * s.dpiX / 1000 + 2 * M;
  const std::int64_t Th = std::int64_t{f.height} * s.dpiX / 1000;
  const std::int64_t P = Th * 15 / 100;
  std::int64_t X = t.X, Y = t.Y;
  // The place is the cell's corner with the smaller coordinates. Rotations 0 and 3 run forward
  // from it along the text, 1 and 2 run backward. Rotations 2 and 3 first add the cell height to
  // reach the far edge, then measure the box back from there.
  switch (f.rotation & 3) {
    case 0:
      X -= M, Y -= P;
      WriteRectangle(block, X, Y, X + Tw, Y + Th, 1);
      break;
    case 1:
      X -= P, Y += M;
      WriteRectangle(block, X, Y - Tw, X + Th, Y, 1);
      break;
    case 2:
      X += M, Y += t.cellHeight + P;
      WriteRectangle(block, X - Tw, Y - Th, X, Y, 1);
      break;
    default:
      X += t.cellHeight + P, Y -= M;
      WriteRectangle(block, X - Th, Y, X, Y + Tw, 1);
      break;
  }
}

}  // namespace

std::int16_t BangText(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  if (s.mode != drv::kModeLabel) return 0;
  // Must come before the font table is indexed.
  if (f.font < 0 || f.font >= s.fontCount) return 0;  // not a font of this model
  if (f.font < s.residentFontCount && s.fonts[f.font].cellWidthDots == 0) return 0;
  std::string& data = WorkOf(block).dataText;
  data = PlainData(f.text ? f.text : "");
  const TextPlace place = f.font < s.residentFontCount ? ResidentLine(block, f, data) : UltraLine(block, f, data);
  // The size is taken after PlainData, so the box covers just the characters sent. Empty text
  // still gets a box, 2 * M wide.
  if (f.shade < 50) ReverseBox(block, f, data.size(), place);
  return 0;
}

}  // namespace bang
