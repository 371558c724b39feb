// PostScript rules, box outlines and text.
#include <cstdint>
#include <iterator>
#include <string>

#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {

using namespace std::string_view_literals;

namespace {

// Shades below this print white.
constexpr std::uint16_t kWhiteBelow = 50;

// The text as a string holds it, cut at kDataLimit characters with every
// escape whole: the string's own escapes, and the braces escaped as well.
std::string TextData(const char* text) {
  std::string out, unit;
  for (const char* c = text; *c; ++c) {
    unit.clear();
    if (*c == '{' || *c == '}') unit += '\\';
    AppendStringByte(unit, static_cast<unsigned char>(*c));
    if (!AppendUnit(out, unit)) break;
  }
  return out;
}

void SelectFont(RequestBlock& block, std::int16_t font, std::int32_t p) {
  State& s = S(block);
  if (font == s.curFont && p == s.curPointSize) return;
  const char* code = kFonts[font].code;
  // The resident fonts are held in sizes named by the size; a user font is
  // a name the user bound on the printer.
  if (font < s.firstUserFont) {
    drv::SendCommand(block, "/%s%ld.00pt findfont %ld scalefont", code, static_cast<long>(HeldSize(font, p)),
                     static_cast<long>(p));
  } else {
    drv::SendCommand(block, "%s findfont %ld scalefont", code, static_cast<long>(p));
  }
  s.curFont = font;
  s.curPointSize = p;
  drv::EmitBytes(block, " setfont\r\n"sv);
}

}  // namespace

std::int16_t PsBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::uint16_t shade, std::uint16_t) {
  return PsEmitRule(block, x0, y0, x1, y1, shade);
}

std::int16_t PsRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t shade, std::uint16_t colour) {
  return PsBox(block, x0, y0, x1, y1, shade, colour);
}

// A filled bar as one line through its middle, as wide as the bar's smaller
// side and a tenth; the path stays open, so that bars of one width share it.
// A white bar is a path of its own, stroked in white at once.
std::int16_t PsEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                        std::uint16_t shade) {
  const State& s = S(block);
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  // The host may hand the corners in either order.
  drv::OrderPair(1, x0, y0, x1, y1);
  const bool white = shade < kWhiteBelow;
  if (white) {
    PsStroke(block);
    drv::EmitBytes(block, "1 setgray\r\n"sv);
  }
  PsSetLineCap(block, 0);
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  const auto tenths = [&](std::int64_t d) { return PsToTenthPoints(block, static_cast<std::int32_t>(d)) + 1; };
  if (dy > dx) {
    x0 = static_cast<std::int32_t>(x0 + dx / 2);
    x1 = x0;
    PsSetLineWidth(block, tenths(dx));
  } else {
    y0 = static_cast<std::int32_t>(y0 + dy / 2);
    y1 = y0;
    PsSetLineWidth(block, tenths(dy));
  }
  PsNewPath(block);
  PsMoveTo(block, PsToDeviceX(block, x0), PsToDeviceY(block, y0));
  PsLineTo(block, PsToDeviceX(block, x1), PsToDeviceY(block, y1));
  if (white) {
    PsStroke(block);
    drv::EmitBytes(block, "0 setgray\r\n"sv);
  }
  return 0;
}

std::int16_t PsEmitBoxOutline(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              std::int32_t thickness) {
  const State& s = S(block);
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  const std::int32_t X0 = PsToDeviceX(block, x0), Y0 = PsToDeviceY(block, y0);
  const std::int32_t X1 = PsToDeviceX(block, x1), Y1 = PsToDeviceY(block, y1);
  PsSetLineCap(block, 2);
  PsSetLineWidth(block, PsToTenthPoints(block, thickness));
  PsMoveTo(block, X0, Y0);
  PsLineTo(block, X1, Y0);
  PsLineTo(block, X1, Y1);
  PsLineTo(block, X0, Y1);
  PsClosePath(block);
  return 0;
}

std::int16_t PsText(RequestBlock& block, const drv::TextField& t) {
  const State& s = S(block);
  if (!PassWrites(s, t.variation != 0)) return 0;
  if (!FontOf(s, t.font) || t.font >= static_cast<int>(std::size(kFonts))) return 0;
  PsStroke(block);
  const std::int32_t x = PsToDeviceX(block, t.x), y = PsToDeviceY(block, t.y);
  PsRotate(block, static_cast<std::int16_t>(t.rotation & 3));
  PsMoveTo(block, x, y);
  SelectFont(block, t.font, PointSize(t.height));
  std::string& line = WorkOf(block).lineText;
  line = "(" + TextData(t.text ? t.text : "") + ") show\r\n";
  drv::EmitBytes(block, line);
  return 0;
}

}  // namespace ps
