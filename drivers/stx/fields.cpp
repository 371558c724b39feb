// DPL field records: lines and boxes, texts with their increment line.
#include <algorithm>
#include <cstdint>

#include "drivers/stx/stx.h"

namespace stx {
namespace {

// The widest and highest rule one line record holds, hundredths.
constexpr std::int64_t kRuleMost = 999;

bool InLabel(const State& s) { return s.mode == drv::kModeLabel; }

struct Corners {
  std::int32_t x0, y0, x1, y1;
};

// Corners in hundredths, ordered, and never above or left of the label.
Corners DeviceCorners(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const drv::DriverHooks& h = drv::HooksOf(block);
  Corners c{h.ToDeviceX(block, x0), h.ToDeviceY(block, y0), h.ToDeviceX(block, x1), h.ToDeviceY(block, y1)};
  drv::OrderPair(1, c.x0, c.y0, c.x1, c.y1);
  return c;
}

// The text record's size field and the shift of its reference point.
struct TextPlacement {
  Multipliers m{};
  // Stays 0 for bitmap fonts, whose size goes out through the multipliers alone, so their record
  // carries 000 here.
  int sizeField = 0;
  std::int32_t shift = 0;
};

// The shift is 2.3 percent of the field height, so a height of 1000 gives 23; the 64-bit product
// keeps a large height from overflowing. Height and width are copied because the field is const
// and StxTextLayout takes them alongside the multipliers it fills.
TextPlacement PlaceScalable(RequestBlock& block, const drv::TextField& f, const drv::DriverFontEntry& e) {
  TextPlacement p;
  p.shift = static_cast<std::int32_t>(std::int64_t{f.height} * 23 / 1000);
  std::int32_t height = f.height, width = f.width;
  const int index = StxTextLayout(block, f.rotation & 3, height, width, p.m);
  p.sizeField = index + e.height;
  if ((f.rotation & 1) && e.height > 1) p.sizeField += 10;
  return p;
}

// The baseline shift, as the printer's table gives it (in twentieths of a
// dot per baseline dot).
TextPlacement PlaceBitmap(RequestBlock& block, const drv::TextField& f, const drv::DriverFontEntry& e) {
  TextPlacement p;
  StxFitMultiplier(block, f.height, f.width, f.rotation & 3, f.font, p.m);
  // The first division rounds to a tenth, the second drops the rest. A product of 19 gives 100 /
  // 10 = 10 tenths and a shift of 1; a product of 18 gives 95 / 10 = 9 tenths and a shift of 0.
  const auto tenths = static_cast<std::int16_t>((e.ownByte * p.m.height * p.m.down * 5 + 5) / 10);
  p.shift = tenths / 10;
  return p;
}

// The low twelve bits hold the step and the top bit its direction: 0x8005 sends "-05". A zero step
// takes the plus sign even with the top bit set.
void SendIncrement(RequestBlock& block, std::uint16_t variation) {
  const int step = variation & 0x0FFF;
  const char sign = (variation & 0x8000) && step != 0 ? '-' : '+';
  drv::SendCommand(block, "%c0%d\r\n", sign, step);
}

}  // namespace

// CR and LF end a record and 0x02 opens a command, so none may come from field text. A NUL would
// cut the record short, since the data is sent as a C string.
void DropFraming(std::string& data) {
  std::erase_if(data, [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x01' || c == '\x02'; });
}

void CutData(std::string& data) {
  if (data.size() > kDataLimit) data.resize(kDataLimit);
}

std::int16_t StxBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t, std::uint16_t) {
  if (!InLabel(S(block))) return 0;
  const Corners c = DeviceCorners(block, x0, y0, x1, y1);
  return StxEmitLine(block, c.x0, c.y0, c.x1, c.y1);
}

std::int16_t StxLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  if (!InLabel(S(block))) return 0;
  const Corners c = DeviceCorners(block, x0, y0, x1, y1);
  return StxEmitLine(block, c.x0, c.y0, c.x1, c.y1);
}

// A rule under a hundredth still prints one hundredth; one longer than a
// record holds goes as several records side by side.
std::int16_t StxEmitLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  drv::OrderPair(1, x0, y0, x1, y1);
  const std::int64_t left = Position(x0), top = Position(y0);
  // The far edge is not counted: 100 to 150 is 50 wide, and equal edges are raised from 0 to 1.
  const std::int64_t width = std::max<std::int64_t>(Position(x1) - left, 1);
  const std::int64_t height = std::max<std::int64_t>(Position(y1) - top, 1);
  // A width of 2000 goes out as pieces of 999, 999 and 2, at offsets 0, 999 and 1998.
  for (std::int64_t down = 0; down < height; down += kRuleMost) {
    for (std::int64_t across = 0; across < width; across += kRuleMost) {
      // Each piece counts as a record of its own, so a refusal midway leaves the earlier pieces
      // already sent.
      if (StxCountImage(block)) return -1;
      drv::SendCommand(block, "1X11000%04ld%04ldL%03ld%03ld\r\n", static_cast<long>(top + down),
                       static_cast<long>(left + across), static_cast<long>(std::min(kRuleMost, width - across)),
                       static_cast<long>(std::min(kRuleMost, height - down)));
    }
  }
  return 0;
}

std::int16_t StxOutlineBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::int32_t thickness) {
  if (!InLabel(S(block))) return 0;
  const Corners c = DeviceCorners(block, x0, y0, x1, y1);
  // One thickness serves both directions, converted on the horizontal scale.
  const std::int32_t t = drv::HooksOf(block).ToDeviceX(block, thickness);
  if (StxCountImage(block)) return -1;
  // Both corners are included and the thickness is added: 100 to 299 with a thickness of 3 gives
  // 203.
  drv::SendCommand(block, "1X11000%04ld%04ldB%03ld%03ld%03ld%03ld\r\n", Position(c.y0), Position(c.x0),
                   static_cast<long>(std::int64_t{c.x1} - c.x0 + 1 + t),
                   static_cast<long>(std::int64_t{c.y1} - c.y0 + 1 + t), static_cast<long>(t), static_cast<long>(t));
  return 0;
}

std::int16_t StxText(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  if (!InLabel(s)) return 0;
  if (!ValidFont(s, f.font)) return 1;  // not a font of this model
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  std::int32_t x = hooks.ToDeviceX(block, f.x), y = hooks.ToDeviceY(block, f.y);
  const TextPlacement p = Scalable(e) ? PlaceScalable(block, f, e) : PlaceBitmap(block, f, e);
  // The shift runs across the writing direction, so quarter turns move x and the others move y.
  switch (f.rotation & 3) {
    case 0: y += p.shift; break;
    case 1: x -= p.shift; break;
    case 2: y -= p.shift; break;
    default: x += p.shift; break;
  }
  std::string& data = WorkOf(block).dataText;
  data = f.text ? f.text : "";
  // Framing bytes go before the cut, so they use up none of the length limit.
  DropFraming(data);
  CutData(data);
  // Tested after cleaning and before counting, so a text of framing bytes alone takes no place
  // among the counted records.
  if (data.empty()) return 0;
  if (StxCountImage(block)) return -1;
  drv::SendCommand(block, "%d%s%1d%1d%03d%04ld%04ld%s\r\n", kRotationCodes[f.rotation & 3],
                   e.fontCode ? e.fontCode : "", static_cast<int>(p.m.width), static_cast<int>(p.m.height), p.sizeField,
                   Position(y), Position(x), data.c_str());
  const std::uint16_t v = f.variation;
  // The increment line carries no field reference, so it must directly follow its text record.
  if ((s.featureWord & drv::kFontsUsable) && v != 0 && v != kVariableImage) SendIncrement(block, v);
  return 0;
}

}  // namespace stx
