// ZPL II field commands: bars, texts and stored graphics.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// Bytes that never go raw into a field: the command prefixes, and every
// byte that is no printable character.
bool NeedsEscape(std::uint8_t c) { return c < 0x20 || c >= 0x7F || c == '^' || c == '~'; }

}  // namespace

// Looks before it rewrites, so data that needs no escape stays untouched and the caller can leave
// out ^FH. With all false, "A_B" answers false and goes out as it is.
bool HexEscape(std::string& data, bool all) {
  const bool needed = std::any_of(data.begin(), data.end(), [all](char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    return NeedsEscape(c) || (all && c == '_');
  });
  if (!needed) return false;
  // '_' is escaped here whatever all says: once ^FH is sent, the printer would take a raw '_' as
  // the start of an escape.
  WriteHexEscapes(
      data, [](std::uint8_t c) { return NeedsEscape(c) || c == '_'; }, false);
  return true;
}

std::int16_t Caret2Box(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::uint16_t shade, std::uint16_t) {
  const State& s = S(block);
  const drv::DriverHooks& h = drv::HooksOf(block);
  std::int32_t X0 = h.ToDeviceX(block, x0), Y0 = h.ToDeviceY(block, y0);
  std::int32_t X1 = h.ToDeviceX(block, x1), Y1 = h.ToDeviceY(block, y1);
  // Doubled here and not in Caret2EmitBox, which takes finished device dots; its other callers
  // double their own Y.
  if (s.brady) {
    Y0 *= 2;
    Y1 *= 2;
  }
  return Caret2EmitBox(block, X0, Y0, X1, Y1, shade);
}

// Draws a filled bar between two corners, both inclusive, as a ^GB line: the longer side is its
// length, the shorter its thickness. From (203,203) to (406,212) it sends ^GB204,0,10.
std::int16_t Caret2EmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade) {
  const State& s = S(block);
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  // 64 bits, so that neither the difference nor the added 1 can overflow.
  const std::int64_t w = std::int64_t{x1} - x0, h = std::int64_t{y1} - y0;
  std::int64_t width, height, thickness;
  // The side left at 0 is raised by the printer to the line thickness, which makes the bar solid.
  // A square takes this branch.
  if (w >= h) {
    width = w + 1, height = 0, thickness = h + 1;
  } else {
    width = 0, height = h + 1, thickness = w + 1;
  }
  SendCommand(block, "^FO%s%ld,%ld^GB%ld,%ld,%ld,%c^FS\r\n", s.fieldPrefix ? s.fieldPrefix : "", static_cast<long>(x0),
              static_cast<long>(y0), static_cast<long>(width), static_cast<long>(height), static_cast<long>(thickness),
              shade < 50 ? 'W' : 'B');
  return 0;
}

namespace {

// A text field's sizes in dots: the height and width asked for, the ascent
// and descent, the font's magnifications, and the ^A cell.
struct TextSize {
  std::int32_t H = 0, W = 0, A = 0, D = 0;
  std::uint16_t nw = 0, nh = 0;
  bool scalable = false;
  std::int32_t aHeight = 0, aWidth = 0;
};

TextSize SizeText(const State& s, const drv::DriverFontEntry& e, int i, const drv::TextField& f) {
  TextSize z;
  // Field sizes are thousandths of an inch, cut to whole dots: a height of 200 at 203 dpi gives H
  // 40, A 31 and D 8.
  z.H = static_cast<std::int32_t>(std::int64_t{f.height} * s.dpiY / 1000);
  z.W = static_cast<std::int32_t>(std::int64_t{f.width} * s.dpiX / 1000);
  z.A = z.H * 11 / 14;
  z.D = z.H * 3 / 14;
  // Rounds to the nearest whole magnification: a width of 100 in a font 60 wide gives 130 / 60 =
  // 2, one of 29 gives 0. The entry's width and height must not be 0, even for a scalable font.
  z.nw = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.width + e.width / 2) / e.width);
  z.nh = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.height + e.height / 2) / e.height);
  z.scalable = drv::FontScalable(e.fontFlags);
  if (z.scalable) {
    z.aHeight = z.H * 12 / 14;
    z.aWidth = static_cast<std::int32_t>(std::int64_t{z.W} * 1000 / 759);
  } else {
    z.aHeight = s.fontDotHeight[i] * z.nh;
    z.aWidth = s.fontDotWidth[i] * z.nw;
  }
  return z;
}

// A scalable font's cache grows to what the text's cell needs.
void GrowFontCache(RequestBlock& block, State& s, const TextSize& z) {
  if (!z.scalable) return;
  // Counts the 8-dot blocks of one character. A cell of 400 by 400 dots has 51 * 51 = 2601, so c
  // is 21, doubled to 42, and ^COY,42 is sent.
  const auto cells = static_cast<std::uint16_t>(static_cast<std::uint32_t>(z.aWidth / 8 + 1) *
                                                static_cast<std::uint32_t>(z.aHeight / 8 + 1));
  auto c = static_cast<std::uint16_t>(cells / 128 + 1);
  if (c <= 64) c = static_cast<std::uint16_t>(c * 2);
  if (c > 300) c = 300;
  // The size never shrinks within a job: fontCacheSize holds the largest sent since Caret2JobStart
  // set it to 0.
  if (c > s.fontCacheSize && c > 22) {
    s.fontCacheSize = static_cast<std::int16_t>(c);
    SendCommand(block, "^COY,%d\r\n", static_cast<int>(c));
  }
}

// The white text's black box, drawn first.
void EmitReverseBox(RequestBlock& block, const State& s, const TextSize& z, std::uint16_t r, std::int32_t X,
                    std::int32_t Y, std::int32_t L, std::int32_t m) {
  const std::int32_t A = z.A, D = z.D, nw = z.nw;
  std::int32_t bx0, by0, bx1, by1;
  // The box reaches A above the base line and D below, from nw before the text to m after it. Text
  // runs right, up, left and down for rotations 0 to 3, and the four edges turn with it.
  switch (r) {
    case 0: bx0 = X - nw, by0 = Y - A, bx1 = X + L + m, by1 = Y + D; break;
    case 1: bx0 = X - A, by0 = Y - m - L, bx1 = X + D, by1 = Y + nw; break;
    case 2: bx0 = X - L - m, by0 = Y - D, bx1 = X + nw, by1 = Y + A; break;
    default: bx0 = X - D, by0 = Y - nw, bx1 = X + A, by1 = Y + L + m; break;
  }
  // Caret2Text has not yet doubled its Y when it calls this.
  if (s.brady) {
    by0 *= 2;
    by1 *= 2;
  }
  Caret2EmitBox(block, bx0, by0, bx1, by1, 100);
}

// From the base line to the field origin ^FO takes (not on a Stripe).
void MoveToCellOrigin(const State& s, const drv::DriverFontEntry& e, int i, const TextSize& z, std::uint16_t r,
                      std::int32_t L, std::int32_t& X, std::int32_t& Y) {
  // A Stripe's ^FT already takes the base line.
  if (s.stripe) return;
  std::int32_t A2, D2;
  // 9/14 above and 3/14 below the base line add up to the 12/14 that SizeText gives a scalable
  // cell.
  if (z.scalable) {
    A2 = z.H * 9 / 14;
    D2 = z.D;
  } else {
    A2 = e.cellHeightDots * z.nh;
    D2 = (s.fontDotHeight[i] - e.cellHeightDots) * z.nh;
  }
  // ^FO wants the upper left corner of the turned cell, so each rotation subtracts whatever lies
  // left of and above the start of the base line.
  switch (r) {
    case 0: Y -= A2; break;
    case 1: X -= A2, Y -= L; break;
    case 2: X -= L, Y -= D2; break;
    default: X -= D2; break;
  }
}

}  // namespace

// Sizes the text, finds its length, draws the box of a white text, then moves to the cell origin
// and sends the field. X and Y mean the base line up to MoveToCellOrigin and the cell's corner
// after it, so the box must come before the move.
std::int16_t Caret2Text(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  if (!PassWrites(s, f.variation != 0)) return 0;
  const int i = f.font;
  const drv::DriverFontEntry* font = TextFont(s, i);
  if (!font) return 0;  // not a font of this model
  const drv::DriverFontEntry& e = *font;
  const std::uint16_t r = f.rotation & 3;
  TextSize z = SizeText(s, e, i, f);
  GrowFontCache(block, s, z);

  std::int32_t X = hooks.ToDeviceX(block, f.x), Y = hooks.ToDeviceY(block, f.y);
  std::string& data = WorkOf(block).dataText;
  data = f.text ? f.text : "";

  // Text length in dots.
  std::int32_t L, m;
  // Fonts with their own widths are measured character by character; the others advance by one
  // fixed cell, so their length is the cell times the character count.
  if (e.fontFlags & drv::kFontOwnWidths) {
    L = static_cast<std::int32_t>(std::int64_t{Caret2CharWidths(block, f.width, data)} * s.dpiX / 1000);
    m = z.nw;
  } else {
    const std::int32_t a = z.scalable ? z.aWidth : e.cellWidthDots * z.nw;
    if (!z.scalable && drv::ClipTextRun(s, X, Y, a, r, data) == 1) return 0;
    // Multiplied in 64 bits and capped, so a very long text cannot wrap to a negative length.
    L = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{a} * data.size(), INT32_MAX));
    m = 0;
  }

  // An empty text sends nothing at all, not even a white text's box.
  if (data.empty()) return 0;
  if (f.shade < 50) EmitReverseBox(block, s, z, r, X, Y, L, m);
  MoveToCellOrigin(s, e, i, z, r, L, X, Y);

  // The set is chosen from the raw text, so this must precede HexEscape, which rewrites the bytes.
  SelectCharSet(block, s.currentCharSet, ChooseNationalSet(data, 14).set);
  const bool escaped = HexEscape(data, true);

  // For these quarter turns the magnifications change places: dots 5 wide and 9 high with nw 2 and
  // nh 3 give a cell 15 wide and 18 high instead of 10 by 27.
  if (!z.scalable && s.smallFontSet && (r == 1 || r == 3)) {
    z.aWidth = s.fontDotWidth[i] * z.nh;
    z.aHeight = s.fontDotHeight[i] * z.nw;
  }
  // Comes last, after the swap above: the side doubled is the one lying along the feed, which is
  // the width in a quarter turn.
  if (s.brady) {
    Y *= 2;
    if (r == 1 || r == 3)
      z.aWidth *= 2;
    else
      z.aHeight *= 2;
  }

  // ^A takes the height before the width. ^FR reverses the text out of the black box drawn
  // earlier.
  SendCommand(block, "^F%c%s%ld,%ld^A%s%c,%u,%u%s%s", OriginLetter(s), s.fieldPrefix ? s.fieldPrefix : "",
              static_cast<long>(X), static_cast<long>(Y), e.fontCode ? e.fontCode : "", kOrientation[r],
              static_cast<unsigned>(static_cast<std::uint16_t>(z.aHeight)),
              static_cast<unsigned>(static_cast<std::uint16_t>(z.aWidth)), f.shade < 50 ? "^FR" : "",
              escaped ? "^FH" : "");

  SendTextData(block, f.variation, data);
  return 0;
}

std::int16_t Caret2GraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  const State& s = S(block);
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  const std::string name = PrinterGraphicName(g.name);
  // In job mode the graphic is downloaded, otherwise it is recalled by the same name. The header
  // announces the total bytes and the bytes per row: 100 dots by 50 rows is 13 * 50, sent as
  // 00650,013.
  if (s.mode == drv::kModeJob) {
    const long rowBytes = g.widthDots > 0 ? (g.widthDots + 7) / 8 : 0;
    long rows = g.heightDots > 0 ? g.heightDots : 0;
    // Must agree with the 2 that Caret2GraphicRow passes for a Brady, or the byte total would not
    // match the rows.
    if (s.brady) rows *= 2;
    SendCommand(block, "~DG%s,%05ld,%03u,\r\n", name.c_str(), rows * rowBytes,
                static_cast<unsigned>(static_cast<std::uint16_t>(rowBytes)));
    return 0;
  }
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  const std::int32_t X = hooks.ToDeviceX(block, g.x0);
  std::int32_t Y = hooks.ToDeviceY(block, g.y0);
  if (s.brady) Y *= 2;
  // Clears the area in white before the recall; the corners are inclusive, hence the - 1.
  Caret2EmitBox(block, X, Y, X + g.widthDots - 1, Y + g.heightDots - 1, 0);
  SendCommand(block, "^FO%s%ld,%ld^XG%s,1,1^FS\r\n", s.fieldPrefix ? s.fieldPrefix : "", static_cast<long>(X),
              static_cast<long>(Y), name.c_str());
  return 0;
}

std::int16_t Caret2GraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  SendGraphicRow(block, row, S(block).brady ? 2 : 1);
  return 0;
}

}  // namespace caret2
