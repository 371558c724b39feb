// TEC field commands: boxes, lines and texts, each a field definition in
// the stored format ("PC", "PV") and its data in every label ("rC", "rV").
#include <algorithm>

#include "drivers/brace/brace.h"
#include "drivers/brace/tables.h"

namespace brace {
namespace {

// The sizes of a text in the printer's units: height, ascent and character
// width in tenths of a millimetre (the width scaled by 256, as the printer
// counts it), the magnifications of a dot font's cell.
struct TextSize {
  std::int32_t height, ascent, charWidth;
  std::int32_t across, down;  // magnifications, not yet clamped
};

TextSize SizeOf(const drv::DriverFontEntry& e, const drv::TextField& f) {
  TextSize t{};
  const auto h = static_cast<std::uint16_t>(f.height), w = static_cast<std::uint16_t>(f.width);
  t.across = e.width ? static_cast<std::uint16_t>(w + e.width / 2) / e.width : 1;
  t.down = e.height ? static_cast<std::uint16_t>(h + e.height / 2) / e.height : 1;
  t.height = TenthsOfMm(f.height);
  t.ascent = TenthsOfMm(static_cast<std::int32_t>(std::int64_t{f.height} * AscentRatio(e) / 140));
  t.charWidth = static_cast<std::int32_t>(std::int64_t{f.width} * 256 / 1000);
  return t;
}

// A magnification 1-16 as the printer writes it: a digit, then "A"-"G".
char Magnification(std::int32_t factor) {
  const std::int32_t m = std::clamp<std::int32_t>(factor, 1, 16);
  return static_cast<char>(m <= 9 ? '0' + m : 'A' + (m - 10));
}

// ",I00003" or ",D00005" for a text the printer counts, else empty.
std::string IncrementText(RequestBlock& block, std::uint16_t variation) {
  if (variation == 0 || variation == kVariableImage) return {};
  S(block).incrementUsed = 1;
  return drv::Format(",%c%05d", (variation & 0x8000) ? 'D' : 'I', static_cast<int>(variation & 0xFFF));
}

// Moves the anchor from the base line to the top of the characters, as the
// rotation runs.
void PlaceText(const State& s, int font, std::uint16_t r, const TextSize& t, std::int32_t advance, std::int32_t& x,
               std::int32_t& y) {
  const std::int32_t descent = t.height - t.ascent;
  const bool readable = font == s.readableFontIndex;
  switch (r) {
    case 0:
      y -= t.ascent;
      if (readable) y += t.ascent / 4;
      break;
    case 1:
      x -= t.ascent;
      y -= advance;
      if (readable) x += t.ascent / 4;
      break;
    case 2:
      x -= advance;
      y -= descent;
      break;
    default: x -= descent; break;
  }
}

// The field of a bitmap font: its definition or its data.
void DotFontField(RequestBlock& block, const drv::TextField& f, const drv::DriverFontEntry& e, const TextSize& t,
                  std::int32_t x, std::int32_t y, const std::string& increment) {
  State& s = S(block);
  std::string& data = WorkOf(block).dataText;
  const int field = s.textFieldCount++;
  if (data.empty()) data = " ";  // the printer takes no empty text
  if (s.mode == drv::kModeStoredFormat) {
    BraceSendCommand(
        block, drv::Format("PC%02d;%04ld,%04ld,%c,%c,%s,%02d,%s%s", field, static_cast<long>(x), static_cast<long>(y),
                           Magnification(t.across), Magnification(t.down), e.fontCode,
                           kTextRotationCodes[f.rotation & 3], f.shade < 50 ? "W" : "B", increment.c_str()));
  } else {
    BraceSendCommand(block, drv::Format("rC%02d;%s", field, data.c_str()));
  }
}

// The field of an outline font.
void OutlineField(RequestBlock& block, const drv::TextField& f, const drv::DriverFontEntry& e, const TextSize& t,
                  std::int32_t x, std::int32_t y, const std::string& increment) {
  State& s = S(block);
  const int field = s.outlineFieldCount++;
  if (s.mode != drv::kModeStoredFormat) {
    BraceSendCommand(block, drv::Format("rV%02d;%s", field, WorkOf(block).dataText.c_str()));
    return;
  }
  std::int32_t width = t.charWidth;
  std::string style = (s.subType == 3 || s.subType == 5) && f.shade < 50 ? "W" : "B";
  if (f.font >= kFirstHighlightFont) {
    // The highlight fonts: the spacing widens the outline.
    width -= f.driverWord <= 2 ? f.driverWord : f.driverWord + 1;
    style = drv::Format("H%02d", static_cast<int>(static_cast<std::int16_t>(f.driverWord + 1)));
  }
  BraceSendCommand(block,
                   drv::Format("PV%02d;%04ld,%04ld,%04ld,%04ld,%s,%02d,%s%s", field, static_cast<long>(x),
                               static_cast<long>(y), static_cast<long>(width), static_cast<long>(t.ascent), e.fontCode,
                               kTextRotationCodes[f.rotation & 3], style.c_str(), increment.c_str()));
}

}  // namespace

std::int16_t BraceBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint16_t shade, std::uint16_t) {
  const State& s = S(block);
  // After the first page a constant box is already in the printer's image.
  if (s.pageNumber > 1 && s.dataFlag == 0 && s.mode == drv::kModeLabel) return 0;
  return BraceEmitArea(block, x0, y0, x1, y1, shade);
}

std::int16_t BraceShapeBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade) {
  const State& s = S(block);
  const bool format = s.mode == drv::kModeStoredFormat;
  if (format != (s.dataFlag == 0)) return 0;
  return BraceEmitArea(block, x0, y0, x1, y1, shade);
}

std::int16_t BraceEmitArea(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade) {
  const drv::DriverHooks& h = drv::HooksOf(block);
  const auto X0 = static_cast<long>(h.ToDeviceX(block, x0)), Y0 = static_cast<long>(h.ToDeviceY(block, y0));
  const auto X1 = static_cast<long>(h.ToDeviceX(block, x1)), Y1 = static_cast<long>(h.ToDeviceY(block, y1));
  // Cleared, then drawn again when black.
  BraceSendCommand(block, drv::Format("XR;%04ld,%04ld,%04ld,%04ld,A", X0, Y0, X1, Y1));
  LineBreak(block);
  if (shade >= 50) {
    BraceSendCommand(block, drv::Format("XR;%04ld,%04ld,%04ld,%04ld,C", X0, Y0, X1, Y1));
    LineBreak(block);
  }
  return 0;
}

std::int16_t BraceLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::int32_t thickness) {
  const State& s = S(block);
  if (s.mode != drv::kModeStoredFormat) return 0;
  const drv::DriverHooks& h = drv::HooksOf(block);
  std::int64_t X0 = h.ToDeviceX(block, x0), Y0 = h.ToDeviceY(block, y0);
  std::int64_t X1 = h.ToDeviceX(block, x1), Y1 = h.ToDeviceY(block, y1);
  const std::int64_t half = std::int64_t{thickness} * 254 / 2000;
  X0 -= half;
  X1 -= half;
  const std::int64_t dy = X1 > X0 ? half : -half;
  Y0 += dy;
  Y1 += dy;
  const auto floor0 = [](std::int64_t v) { return static_cast<long>(std::max<std::int64_t>(v, 0)); };
  std::int64_t dots = std::int64_t{thickness} * s.dpiX / 1000;
  if (dots == 0) dots = 1;
  BraceSendCommand(block, drv::Format("LC00;%04ld,%04ld,%04ld,%04ld,2,%01ld", floor0(X0), floor0(Y0), floor0(X1),
                                      floor0(Y1), static_cast<long>(dots)));
  LineBreak(block);
  return 0;
}

std::int16_t BraceText(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  if (!ValidFont(s, f.font)) return 0;  // not a font of this model
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const std::string increment = IncrementText(block, f.variation);
  const bool proportional = Proportional(e);
  std::string& data = WorkOf(block).dataText;
  data = f.text ? f.text : "";
  StripFraming(data);
  const auto first = static_cast<std::uint8_t>(data.empty() ? '\0' : data[0]);
  const auto cw = static_cast<std::uint16_t>(BraceCharWidth(s, f.font, f.width, f.driverWord, first) * 256 / 1000);
  const TextSize t = SizeOf(e, f);
  const drv::DriverHooks& h = drv::HooksOf(block);
  std::int32_t x = h.ToDeviceX(block, f.x), y = h.ToDeviceY(block, f.y);
  const bool dot = DotFont(s, f.font);
  // A run outside the print area across its direction is left out; its
  // field number goes all the same, so every label keeps the format's.
  if (!proportional && drv::ClipTextRun(s, x, y, t.charWidth, f.rotation & 3, data) == 1) {
    ++(dot ? s.textFieldCount : s.outlineFieldCount);
    return 0;
  }
  CutData(data, false);
  if (s.mode != drv::kModeStoredFormat && s.mode != drv::kModeLabel) return 0;
  PlaceText(s, f.font, f.rotation & 3, t, proportional ? cw : t.charWidth, x, y);
  if (dot) {
    DotFontField(block, f, e, t, x, y, increment);
  } else {
    OutlineField(block, f, e, t, x, y, increment);
  }
  LineBreak(block);
  return 0;
}

}  // namespace brace
