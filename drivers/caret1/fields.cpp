// Older ZPL field commands: bars, texts and stored graphics, and the field
// data as it goes into them.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "drivers/caret1/caret1.h"

namespace caret1 {

using drv::SendCommand;

namespace {

bool EscapeAll(std::uint8_t c) { return NeedsEscape(c) || c == '_'; }

std::int16_t Caret1EmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade);

// Z-130 and Z-130RS national sets: the first twelve of the ZPL II table.
constexpr int kNationalSetCount = 12;

// The black area behind a white text of w dots, by rotation; m is the
// width multiple, a and d the ascent and descent in dots.
void BlackArea(RequestBlock& block, std::int32_t X, std::int32_t Y, std::int32_t w, std::int32_t m, std::int32_t a,
               std::int32_t d, std::uint16_t r) {
  switch (r) {
    case 0: Caret1EmitBox(block, X - m, Y - a, X + w, Y + d, 100); break;
    case 1: Caret1EmitBox(block, X - a, Y - w, X + d, Y + m, 100); break;
    case 2: Caret1EmitBox(block, X - w, Y - d, X + m, Y + a, 100); break;
    default: Caret1EmitBox(block, X - d, Y - m, X + a, Y + w, 100); break;
  }
}

struct Rewritten {
  int set = 0;
  bool marked = false;  // sent with "^FH"
};

// Rewrites a text into the national set that holds most of it; codes of
// 128 and above left after that are a blank in every font. The text is
// marked when a character was found in a set or when it holds a byte that
// must be escaped.
Rewritten RewriteText(std::string& data) {
  const caret2::NationalChoice choice = caret2::ChooseNationalSet(data, kNationalSetCount);
  Rewritten out{choice.set, choice.matched};
  for (char& ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c >= 128) {
      ch = ' ';
    } else if (EscapeAll(c)) {
      out.marked = true;
    }
  }
  return out;
}

}  // namespace

bool NeedsEscape(std::uint8_t c) { return c == '^' || c == '~' || c < 0x20 || c >= 0x7F; }

caret2::EscapeTest EscapesOf(const State& s) { return s.modelNumber == kZ220 ? NeedsEscape : EscapeAll; }

bool FieldUnits::NeedsEscapes() const {
  return std::any_of(text_.begin(), text_.end(), [](char c) { return NeedsEscape(static_cast<std::uint8_t>(c)); });
}

std::string FieldUnits::Written(caret2::EscapeTest escape) const {
  std::string out, unit;
  std::size_t begin = 0;
  for (std::size_t end : ends_) {
    unit.clear();
    for (std::size_t i = begin; i < end; ++i) {
      if (escape) {
        caret2::AppendEscaped(unit, static_cast<std::uint8_t>(text_[i]), escape, true);
      } else {
        unit += text_[i];
      }
    }
    if (out.size() + unit.size() > kDataLimit) break;
    out += unit;
    begin = end;
  }
  return out;
}

namespace {

std::int16_t Caret1Box(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::uint16_t shade, std::uint16_t) {
  const drv::DriverHooks& h = drv::HooksOf(block);
  return Caret1EmitBox(block, h.ToDeviceX(block, x0), h.ToDeviceY(block, y0), h.ToDeviceX(block, x1),
                       h.ToDeviceY(block, y1), shade);
}

std::int16_t Caret1EmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade) {
  const State& s = S(block);
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  // The thickness is taken before the bar is cut to the print area.
  const bool vertical = std::int64_t{y1} - y0 > std::int64_t{x1} - x0;
  const std::int64_t thickness = vertical ? std::int64_t{x1} - x0 + 1 : std::int64_t{y1} - y0 + 1;
  const drv::PrintArea& area = s.printArea;
  x0 = std::max(x0, area.left);
  y0 = std::max(y0, area.top);
  x1 = std::min(x1, area.right);
  y1 = std::min(y1, area.bottom);
  // Nothing is left of a bar outside the area.
  if (x1 < x0 || y1 < y0) return 0;
  const std::int64_t width = vertical ? 0 : std::int64_t{x1} - x0 + 1;
  const std::int64_t height = vertical ? std::int64_t{y1} - y0 + 1 : 0;
  SendCommand(block, "^FO%ld,%ld^GB%ld,%ld,%ld,%c^FS\r\n", static_cast<long>(x0), static_cast<long>(y0),
              static_cast<long>(width), static_cast<long>(height), static_cast<long>(thickness),
              shade < 50 ? 'W' : 'B');
  return 0;
}

std::int16_t Caret1Text(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  if (!PassWrites(s, f.variation != 0)) return 0;
  const drv::DriverFontEntry* font = caret2::TextFont(s, f.font);
  if (!font) return 0;  // not a font of this model
  const drv::DriverFontEntry& e = *font;
  const int i = f.font;
  const std::uint16_t r = f.rotation & 3;

  // Whole multiples of the cell, from the low 16 bits of each sum.
  const auto mx = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.width + e.width / 2) / e.width);
  const auto my = static_cast<std::uint16_t>(static_cast<std::uint16_t>(f.height + e.height / 2) / e.height);
  const std::uint32_t hz = std::uint32_t{s.fontDotHeight[i]} * my, wz = std::uint32_t{s.fontDotWidth[i]} * mx;
  const auto hDots = static_cast<std::int32_t>(std::int64_t{f.height} * s.dpiY / 1000);
  const std::int32_t ascent = hDots * 11 / 14, descent = hDots * 3 / 14;

  const drv::DriverHooks& hooks = drv::HooksOf(block);
  std::int32_t X = hooks.ToDeviceX(block, f.x), Y = hooks.ToDeviceY(block, f.y);
  std::string data = f.text ? f.text : "";
  const std::int32_t advance = e.cellWidthDots * mx;
  if (drv::ClipTextRun(s, X, Y, advance, r, data) == 1) return 0;
  // An empty text sends nothing at all, not even a white text's black area.
  if (data.empty()) return 0;
  const auto w = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{advance} * data.size(), INT32_MAX));
  if (f.shade < 50) BlackArea(block, X, Y, w, mx, ascent, descent, r);

  const std::int32_t above = e.cellHeightDots * my, below = (s.fontDotHeight[i] - e.cellHeightDots) * my;
  switch (r) {
    case 0: Y -= above; break;
    case 1: X -= above, Y -= w; break;
    case 2: X -= w, Y -= below; break;
    default: X -= below; break;
  }

  const Rewritten text = RewriteText(data);
  caret2::SelectCharSet(block, s.currentCharSet, text.set);
  SendCommand(block, "^FO%ld,%ld^A%s%c,%u,%u%s%s", static_cast<long>(X), static_cast<long>(Y),
              e.fontCode ? e.fontCode : "", caret2::kOrientation[r], static_cast<unsigned>(hz & 0xFFFF),
              static_cast<unsigned>(wz & 0xFFFF), f.shade < 50 ? "^FR" : "", text.marked ? "^FH" : "");

  FieldUnits units;
  for (char c : data) units.Add(c);
  caret2::SendTextData(block, f.variation, units.Written(text.marked ? EscapesOf(s) : nullptr));
  return 0;
}

std::int16_t Caret1GraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  const State& s = S(block);
  const std::string name = caret2::PrinterGraphicName(g.name);
  if (s.mode == drv::kModeJob) {
    const long rowBytes = g.widthDots > 0 ? (g.widthDots + 7) / 8 : 0;
    const long rows = g.heightDots > 0 ? g.heightDots : 0;
    SendCommand(block, "~DG%s,%05ld,%03u,  \r\n", name.c_str(), rows * rowBytes,
                static_cast<unsigned>(static_cast<std::uint16_t>(rowBytes)));
    return 0;
  }
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  const std::int32_t X = hooks.ToDeviceX(block, g.x0), Y = hooks.ToDeviceY(block, g.y0);
  // A white area under the graphic.
  Caret1EmitBox(block, X, Y, X + g.widthDots - 1, Y + g.heightDots - 1, 0);
  SendCommand(block, "^FO%ld,%ld^XG%s,1,1^FS\r\n", static_cast<long>(X), static_cast<long>(Y), name.c_str());
  return 0;
}

std::int16_t Caret1GraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  caret2::SendGraphicRow(block, row, 1);
  return 0;
}

}  // namespace

void SetFieldHooks(drv::DriverHooks& h) {
  h.Box = Caret1Box;
  h.Text = Caret1Text;
  h.GraphicBegin = Caret1GraphicBegin;
  h.GraphicRow = Caret1GraphicRow;
  // The graphic end and delete are the ZPL II driver's own.
  h.GraphicEnd = caret2::Caret2GraphicEnd;
  h.GraphicDelete = caret2::Caret2GraphicDelete;
}

}  // namespace caret1
