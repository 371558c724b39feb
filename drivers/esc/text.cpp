// SATO text fields: bitmap fonts magnified by whole cells, vector fonts
// sized in dots, turned by quarter turns, white text on a reversed box.
#include <algorithm>
#include <climits>

#include "drivers/esc/esc.h"

namespace esc {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// The sizes of one text field in dots.
struct Run {
  bool vector = false;
  std::uint16_t mh = 0, mv = 0;  // bitmap magnification across and down
  std::int32_t advance = 0;      // one character
  std::int32_t ascent = 0;       // above the baseline
  std::int32_t height = 0;       // the field's height
};

std::int32_t ToDots(std::int32_t thousandths, std::uint16_t dpi) {
  return static_cast<std::int32_t>(std::int64_t{thousandths} * dpi / 1000);
}

Run Measure(const State& s, const drv::DriverFontEntry& e, const drv::TextField& f) {
  Run run;
  run.vector = drv::FontScalable(e.fontFlags);
  run.height = ToDots(f.height, s.dpiY);
  std::int32_t advance = f.width;
  if (run.vector) {
    run.ascent = run.height * 82 / 100;
  } else {
    // Whole cells, in unsigned 16-bit steps.
    run.mh = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.width + e.width / 2) / e.width);
    run.mv = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.height + e.height / 2) / e.height);
    advance = run.mh * e.width;
    run.ascent = e.cellHeightDots * run.mv;
  }
  run.advance = ToDots(advance, s.dpiX);
  return run;
}

struct Box {
  std::int32_t left, top, right, bottom;
};

// The box a white text is reversed in, from the baseline anchor: the run's
// length along the rotation, its height across.
Box WhiteBox(RequestBlock& block, const drv::DriverFontEntry& e, const drv::TextField& f, const Run& run,
             std::string_view data, std::int32_t x0, std::int32_t y0) {
  const State& s = S(block);
  const auto n = static_cast<std::int64_t>(data.size());
  std::int64_t length;
  if (!run.vector) {
    length = n * run.advance;
  } else if (e.fontFlags & drv::kFontOwnWidths) {
    length = std::int64_t{EscTextWidth(block, f.font, f.width, data)} * s.dpiX / 1000;
  } else {
    length = n * (std::int64_t{run.advance} * 220 / 100);  // each character as its ESC $ command sizes it
  }
  const auto L = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, INT32_MIN / 2, INT32_MAX / 2));
  const std::int32_t pad = run.vector ? run.advance / 25 : run.mh;
  const std::int32_t hd = run.height, a2 = run.height * 11 / 14;
  Box b{};
  switch (f.rotation) {
    case 0: b.left = x0 - pad, b.top = y0 - a2, b.right = b.left + L, b.bottom = b.top + hd; break;
    case 1: b.left = x0 - a2, b.bottom = y0 + pad, b.top = b.bottom - L, b.right = b.left + hd; break;
    case 2: b.right = x0 + pad, b.bottom = y0 + a2, b.left = b.right - L, b.top = b.bottom - hd; break;
    default: b.right = x0 + a2, b.left = b.right - hd, b.top = y0 - pad, b.bottom = b.top + L; break;
  }
  return b;
}

// ESC and the font's code, then its size: whole cells for a bitmap font, the
// character width and height in dots for a vector font.
void SelectFont(RequestBlock& block, const drv::DriverFontEntry& e, const Run& run) {
  const State& s = S(block);
  const std::string_view code = e.fontCode ? e.fontCode : "";
  std::string& cmd = WorkOf(block).commandText;
  if (!run.vector) {
    cmd = "\x1B";
    cmd += code;
    if (!code.empty() && code[0] == 'W') cmd += static_cast<char>('0' + s.smoothText);
    EmitBytes(block, cmd);
    SendCommand(block, "\x1BL%02d%02d", static_cast<int>(static_cast<std::int16_t>(run.mh)),
                static_cast<int>(static_cast<std::int16_t>(run.mv)));
    return;
  }
  cmd = "\x1B$";
  cmd += code.substr(0, 1);
  cmd +=
      drv::Format(",%ld,%ld,", static_cast<long>(std::int64_t{run.advance} * 220 / 100), static_cast<long>(run.height));
  cmd += code.substr(code.empty() ? 0 : 1);
  EmitBytes(block, cmd);
}

// The text as the printer takes it: no control characters, at most 255.
std::string& FieldData(RequestBlock& block, const char* text) {
  std::string& data = WorkOf(block).dataText;
  data.clear();
  for (const char* p = text ? text : ""; *p && data.size() < kDataLimit; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x20) data += *p;
  }
  return data;
}

}  // namespace

std::int16_t EscText(RequestBlock& block, const drv::TextField& f) {
  const State& s = S(block);
  if (!PassWrites(s, f.variation != 0, true)) return 0;
  const drv::DriverFontEntry* font = FontOf(s, f.font);
  if (!font || (!drv::FontScalable(font->fontFlags) && (font->width == 0 || font->height == 0))) return 0;
  const drv::DriverFontEntry& e = *font;
  const Run run = Measure(s, e, f);
  const std::uint16_t r = f.rotation;
  const std::int32_t x0 = EscToDeviceX(block, f.x), y0 = EscToDeviceY(block, f.y);
  std::int32_t x = x0, y = y0;
  TowardTop(r, run.ascent, x, y);  // from the baseline to the characters' top
  std::string& data = FieldData(block, f.text);
  const bool proportional = (e.fontFlags & drv::kFontOwnWidths) != 0;
  if (drv::ClipTextRun(s, x, y, run.advance, r, data, proportional) == 1) return 0;
  x = std::max(x, 0);
  y = std::max(y, 0);
  const bool white = f.shade < 50;
  const Box box = white ? WhiteBox(block, e, f, run, data, x0, y0) : Box{};
  if (white) EscLine(block, box.left, box.top, box.right, box.bottom, 0);
  if (r != 0) SendCommand(block, "\x1B%%%d", static_cast<int>(static_cast<std::int16_t>(r)));
  SelectFont(block, e, run);
  SendPosition(block, y, x);
  if (run.vector) EmitBytes(block, "\x1B$="sv);
  EmitBytes(block, data);
  if (r != 0) EmitBytes(block, "\x1B%0"sv);
  if (white) EscReverseArea(block, box.left, box.top, box.right, box.bottom);
  return 0;
}

}  // namespace esc
