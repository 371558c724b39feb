// RJS text fields: proportional scalable fonts ("DSF"), fixed-pitch
// scalable fonts ("DHR") and dot fonts ("DDF"), with printer counting, the
// erasing of a re-used page's previous value and white text.
#include <algorithm>

#include "drivers/semi/semi.h"
#include "drivers/semi/tables.h"

namespace semi {

using drv::SendCommand;

namespace {

enum class Kind { Proportional, Fixed, Dot };

constexpr std::int32_t kLargestSize = 1 << 24;  // thousandths of an inch

// What the hook works out for one field, in device units: the advance A of
// a character along the writing direction, the height Hb across it, the
// extent's offsets c and d, the dot fonts' magnifications and the clipping
// advance A2.
struct Metrics {
  Kind kind = Kind::Fixed;
  std::int32_t A = 0, Hb = 0;
  std::uint16_t c = 0, d = 0;
  std::int32_t magX = 0, magY = 0;
  std::int32_t A2 = 0;
};

Kind KindOf(std::uint16_t fontFlags) {
  if (DotFont(fontFlags)) return Kind::Dot;
  return (fontFlags & kFontProportional) ? Kind::Proportional : Kind::Fixed;
}

// The nearest whole magnification of a dot font's cell.
std::int32_t Magnification(std::int32_t size, std::uint16_t cell) {
  return cell ? static_cast<std::uint16_t>(cell / 2 + size) / cell : 0;
}

Metrics FieldMetrics(RequestBlock& block, const drv::TextField& f) {
  const State& s = S(block);
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const bool turned = QuarterTurned(f.rotation);
  Metrics m;
  m.kind = KindOf(e.fontFlags);
  if (m.kind != Kind::Dot) {
    m.A = turned ? SemiToDeviceY(block, f.width) : f.width / 5;
    m.c = static_cast<std::uint16_t>(static_cast<std::uint16_t>(m.A) / 16);
    m.Hb = turned ? f.height / 5 : SemiToDeviceY(block, f.height);
    m.d = static_cast<std::uint16_t>(m.Hb * 11 / 14);
    return m;
  }
  m.magX = Magnification(f.width, e.width);
  m.magY = Magnification(f.height, e.height);
  m.A = e.cellWidthDots * m.magX;
  m.Hb = s.dotFontCellHeight[f.font] * m.magY;
  m.d = static_cast<std::uint16_t>(e.cellHeightDots * m.magY);
  m.c = static_cast<std::uint16_t>(m.magX / 2);
  if (turned) {
    m.A /= 2;
    m.c = static_cast<std::uint16_t>(m.c / 2);
  } else {
    m.Hb /= 2;
    m.d = static_cast<std::uint16_t>(m.d / 2);
  }
  return m;
}

// The font command with its values.
struct FontCommand {
  std::int32_t dch = 0, dcw = 0;  // scalable fonts: character height and width
  std::int16_t ics = 0;           // fixed pitch: character spacing
  std::int32_t dfs = 0;           // dot fonts: character spacing
};

FontCommand CommandValues(RequestBlock& block, const drv::TextField& f, Metrics& m) {
  const State& s = S(block);
  FontCommand v;
  if (m.kind == Kind::Dot) {
    v.dfs = (s.fonts[f.font].cellWidthDots - s.dotFontCharWidth[f.font]) * m.magX;
    m.A2 = m.A;
    return v;
  }
  v.dch = SemiToDeviceY(block, f.height * 86 / 1000 * 10);
  v.dcw = (f.width + 3) / 5;
  m.A2 = QuarterTurned(f.rotation) ? v.dcw / 2 : v.dcw;
  if (m.kind == Kind::Fixed) {
    v.dcw = v.dcw * 7 / 8;
    v.ics = static_cast<std::int16_t>(std::max(static_cast<std::uint16_t>(v.dcw) / 8, 1));
    v.dcw *= 2;
  }
  return v;
}

// A white box over where the field's previous value lay.
void ErasePrevious(RequestBlock& block, const drv::TextField& f, const Metrics& m) {
  const State& s = S(block);
  std::int32_t x = 0, y = 0;
  std::uint16_t length = 0;
  if (!RememberedField(s, x, y, length) || length == 0) return;
  Extent e{x, y, x, y};
  SemiFieldExtent(f.rotation, e, m.A * length, m.Hb, m.c, m.d);
  SemiWhiteBox(block, e.x, e.y, e.x2, e.y2);
}

// The header word of the fixed-pitch fonts; "Rotatable" also moves the
// anchor by its rotation.
std::uint16_t HeaderWord(const drv::TextField& f, std::int32_t& X, std::int32_t& Y) {
  if (f.font == kMonospace) return f.driverWord < 2 ? 32770 : 49154;
  if (f.font == kMonoItalic) return f.driverWord < 2 ? 2 : 16386;
  if (f.font != kRotatable) return 0;
  const std::int32_t h4 = f.height * 8 / 70;
  const std::int32_t h2 = static_cast<std::uint16_t>(h4) / 2;
  switch (f.rotation) {
    case 1: X -= h4, Y += h2; return 513;
    case 2: Y += h4; return 1025;
    case 3: X += h4, Y += h2; return 1537;
    default: return 1;
  }
}

// A dot font's anchor moves by d against its rotation.
void MoveByAscent(const drv::TextField& f, std::uint16_t d, std::int32_t& X, std::int32_t& Y) {
  switch (f.rotation) {
    case 0: Y -= d; break;
    case 1: X -= d; break;
    case 2: Y += d; break;
    case 3: X += d; break;
    default: break;
  }
}

// A white text's rectangle: the whole unclipped text from the field's anchor.
Extent WhiteTextExtent(RequestBlock& block, const drv::TextField& f, const Metrics& m, std::int32_t x, std::int32_t y,
                       const std::string& text) {
  const std::int32_t L =
      m.kind == Kind::Proportional
          ? 2 * SemiMeasureText(block, f.font, f.height, f.width, f.driverWord, static_cast<std::int16_t>(f.shade),
                                static_cast<std::int16_t>(f.rotation), text.c_str())
          : static_cast<std::int32_t>(m.A * static_cast<std::int64_t>(text.size()));
  Extent e{x, y, x, y};
  SemiFieldExtent(f.rotation, e, L, m.Hb, m.c, m.d);
  return e;
}

void WriteField(RequestBlock& block, const drv::TextField& f, const Metrics& m, const FontCommand& v,
                std::uint16_t header, std::int32_t X, std::int32_t Y, std::int16_t step) {
  const State& s = S(block);
  const char* code = s.fonts[f.font].fontCode ? s.fonts[f.font].fontCode : "";
  const std::string& data = WorkOf(block).dataText;
  const int turn = D16(f.rotation + 1);
  switch (m.kind) {
    case Kind::Proportional:
      SendCommand(block, "DSF;%s;1;1;DCH;%ld;DCW;%ld;SFO;%d;%d;", code, static_cast<long>(v.dch),
                  static_cast<long>(v.dcw), turn, turn);
      break;
    case Kind::Fixed:
      SendCommand(block, "DHR;%u;DCH;%ld;DCW;%ld;ICS;%d;", static_cast<unsigned>(header), static_cast<long>(v.dch),
                  static_cast<long>(v.dcw), D16(v.ics));
      break;
    case Kind::Dot:
      SendCommand(block, "DDF;%s;1;DFM;%d;%d;DFS;%d;DFO;%d;1;", code, D16(m.magX), D16(m.magY), D16(v.dfs), turn);
      break;
  }
  SemiMoveTo(block, X, Y);
  if (s.counterMarked) SendCommand(block, "IDF;%d;", D16(step));
  SendCommand(block, "%c%s%c;", '"', data.c_str(), '"');
  if (s.counterMarked) SendCommand(block, "SAL;%d;", D16(static_cast<std::int64_t>(data.size())));
  drv::EmitBytes(block, std::string_view("\r\n"));
}

}  // namespace

std::int16_t SemiText(RequestBlock& block, const drv::TextField& field) {
  State& s = S(block);
  // Sizes beyond any label are taken as such, so that no product of them
  // leaves 32 bits.
  drv::TextField f = field;
  f.height = std::clamp(f.height, -kLargestSize, kLargestSize);
  f.width = std::clamp(f.width, -kLargestSize, kLargestSize);
  const std::uint16_t v = f.variation;
  if (s.mode != drv::kModeLabel || !ValidFont(s, f.font)) return 0;
  if (s.pageNumber > 1 && v == 0 && s.labelHasGraphics) return 0;  // already on the re-used page
  const std::int32_t X0 = SemiToDeviceX(block, f.x), Y0 = SemiToDeviceY(block, f.y);
  std::string text = QuotableData(f.text ? f.text : "").substr(0, kDataLength);
  Metrics m = FieldMetrics(block, f);
  MarkCounting(block, v);
  const std::int16_t step = CountStep(s, v);
  // A counted field is remembered from the first page on.
  if (s.counterMarked && v != kVariableImage && s.pageNumber == 1) {
    StoreField(s, X0, Y0, static_cast<std::uint16_t>(text.size()));
  }
  if (ErasesField(s, v)) ErasePrevious(block, f, m);
  const FontCommand values = CommandValues(block, f, m);
  std::string& data = WorkOf(block).dataText;
  data = text;
  std::int32_t X = X0, Y = Y0;
  const bool remembered = RemembersField(s, v);
  if (drv::ClipTextRun(s, X, Y, m.A2, f.rotation, data, m.kind == Kind::Proportional) == 1) {
    // Clipped away: the field keeps its place in the memory, with nothing
    // to erase.
    if (remembered) KeepField(s, X, Y, 0);
    return 0;
  }
  if (remembered) KeepField(s, X, Y, static_cast<std::uint16_t>(data.size()));
  if (m.kind == Kind::Dot) MoveByAscent(f, m.d, X, Y);
  const std::uint16_t header = m.kind == Kind::Fixed ? HeaderWord(f, X, Y) : 0;
  const bool white = f.shade < 50;
  Extent area{};
  if (white) {
    area = WhiteTextExtent(block, f, m, X0, Y0, text);
    SemiWhiteBox(block, area.x, area.y, area.x2, area.y2);
  }
  SemiFieldMode(block, static_cast<std::int16_t>(data.size() + 18));
  WriteField(block, f, m, values, header, X, Y, step);
  if (white) SemiClearBox(block, area.x, area.y, area.x2, area.y2);
  return 0;
}

}  // namespace semi
