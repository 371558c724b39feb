// DPL bar-code records: each symbology's letter, bar widths and data, the
// position corrections of Code 128 and the UPC/EAN family, and the add-on.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "drivers/stx/stx.h"
#include "drivers/stx/tables.h"

namespace stx {
namespace {

const BarcodeRule* RuleFor(int symbology) {
  for (const BarcodeRule& r : kBarcodeRules) {
    if (r.symbology == symbology) return &r;
  }
  return nullptr;
}

bool Code128(int symbology) {
  return symbology == sym::kCode128A || symbology == sym::kCode128B || symbology == sym::kCode128C;
}

bool Turned(std::uint16_t rotation) { return rotation == 1 || rotation == 3; }

// Field data built unit by unit, an escape pair being one unit, so that the
// cut at kDataLimit never splits a pair.
class DataText {
 public:
  void Add(std::string_view unit) {
    if (text_.size() + unit.size() <= kDataLimit) text_ += unit;
  }
  void Add(char c) { Add(std::string_view(&c, 1)); }
  // A byte copied as it is, unless it frames records.
  void Copy(char c) {
    std::string one(1, c);
    DropFraming(one);
    Add(one);
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Subset letter, then every character; the function codes 0x80-0x84 as '&'
// pairs, control codes 1-26 as the letters 'a'-'z'.
std::string Code128Data(int symbology, std::string_view data) {
  DataText out;
  out.Add(symbology == sym::kCode128A ? 'A' : symbology == sym::kCode128B ? 'B' : 'C');
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case 0x80: out.Add("&C"); break;
      case 0x81: out.Add("&G"); break;
      case 0x82: out.Add("&B"); break;
      case 0x83: out.Add("&A"); break;
      case 0x84: out.Add(symbology == sym::kCode128B ? "&E" : "&F"); break;
      default:
        if (c >= 0x01 && c <= 0x1A) {
          out.Add(static_cast<char>(c + 0x60));
        } else {
          out.Copy(ch);
        }
    }
  }
  return out.Take();
}

// Control codes as '^' pairs, '^' itself doubled.
std::string Code93Data(std::string_view data) {
  DataText out;
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    const char pair[2] = {'^', static_cast<char>(c <= 0x1A ? c + 0x40 : c <= 0x1F ? c + 0x16 : '^')};
    if ((c >= 0x01 && c <= 0x1F) || c == '^') {
      out.Add(std::string_view(pair, 2));
    } else {
      out.Copy(ch);
    }
  }
  return out.Take();
}

std::string PlainData(std::string_view data) {
  DataText out;
  for (char ch : data) out.Copy(ch);
  return out.Take();
}

std::string RecordData(const BarcodeRule& rule, int symbology, std::string_view data) {
  switch (rule.data) {
    case DataRule::Code128: return Code128Data(symbology, data);
    case DataRule::Code93: return Code93Data(data);
    default: return PlainData(data);
  }
}

// The wide and narrow width characters.
struct BarWidths {
  char wide, narrow;
};

BarWidths WidthsFor(const BarcodeRule& rule, int symbology, std::int32_t module, std::uint16_t ratio) {
  const int m = rule.wide ? rule.wide : kRatioWide[std::min<int>(ratio, 2)];
  std::int32_t wide = module * m / 10, narrow = module;
  if (wide > 24) {
    wide = 24;
    narrow = 245 / m;
  }
  if (symbology == sym::kUpcA || symbology == sym::kUpcE0 || symbology == sym::kCodabar) {
    for (std::int32_t* w : {&wide, &narrow}) {
      if (*w == 5 || *w == 7) --*w;
      if (*w > 8) *w = 8;
    }
  }
  const auto at = [](std::int32_t w) { return kBarWidthChars[std::clamp<std::int32_t>(w, 0, 24)]; };
  return {at(wide), at(narrow)};
}

// One bar-code record of the label.
struct BarcodeLine {
  int rotationCode;
  char letter;
  BarWidths widths;
  std::int32_t height;  // hundredths
  std::int32_t row, column;
};

void SendBarcodeLine(RequestBlock& block, const BarcodeLine& line, const std::string& data) {
  drv::SendCommand(block, "%d%c%1c%1c%03ld%04ld%04ld%s\r\n", line.rotationCode, line.letter, line.widths.wide,
                   line.widths.narrow, static_cast<long>(line.height), Position(line.row), Position(line.column),
                   data.c_str());
}

// The printer places Code 128 from the other end of the symbol.
void ShiftCode128(const State& s, const drv::BarcodeFieldRecord& r, std::int32_t& x, std::int32_t& y) {
  const std::int32_t mw = r.moduleWidth;
  auto length = static_cast<std::uint16_t>(9 * mw);
  if (r.symbology != sym::kCode128C) {
    const auto n = static_cast<std::int32_t>(std::char_traits<char>::length(r.data));
    length = static_cast<std::uint16_t>(length + n * mw * 11 / 2);
  }
  const std::uint16_t pitch = Turned(r.rotation) ? s.dotPitchY : s.dotPitchX;
  length = static_cast<std::uint16_t>(static_cast<std::uint16_t>(length * pitch) / 100);
  if (r.rotation == 0) x -= length;
  if (r.rotation == 1) y -= length;
}

// The readable text below moves the symbol; the ±2 hundredths apply to
// every symbology with its text below, the shift S to the UPC/EAN family.
void PlaceLine(BarcodeLine& line, std::uint16_t rotation, bool below, std::int32_t shift) {
  const std::int32_t two = below ? 2 : 0;
  line.rotationCode = kRotationCodes[rotation & 3];
  switch (rotation & 3) {
    case 0: line.row += two, line.column += shift; break;
    case 1: line.column -= two, line.row += shift; break;
    case 2: line.row -= two, line.column -= shift; break;
    default: line.column += two, line.row -= shift; break;
  }
}

// The add-on record: its own letter and digits, moved along the symbol by
// the add-on offset (signed 32-bit hundredths).
void SendAddOn(RequestBlock& block, BarcodeLine line, std::int32_t offsetDots, std::uint16_t rotation,
               std::size_t digits, bool below, const std::string& data) {
  const State& s = S(block);
  line.letter = digits == 2 ? 'm' : 'n';
  if (below) line.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line.letter)));
  const std::uint16_t dpi = Turned(rotation) ? s.dpiY : s.dpiX;
  const std::int32_t d = dpi ? static_cast<std::int32_t>(std::int64_t{offsetDots} * 100 / dpi) : 0;
  switch (rotation & 3) {
    case 0: line.column -= d; break;
    case 1: line.row -= d; break;
    case 2: line.column += d; break;
    default: line.row += d; break;
  }
  SendBarcodeLine(block, line, PlainData(std::string_view(data).substr(data.size() - digits)));
}

}  // namespace

std::int16_t StxBarcode(RequestBlock& block) {
  State& s = S(block);
  const auto* r = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!r || r->symbology == -1) return 0;
  if (s.mode != drv::kModeLabel) return 0;
  const BarcodeRule* rule = RuleFor(r->symbology);
  if (!rule) return 1;
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  const std::uint16_t rotation = r->rotation & 3;
  std::int32_t x = hooks.ToDeviceX(block, r->x), y = hooks.ToDeviceY(block, r->y);
  const bool class0 = ModelClass(s) == 0;
  if (!class0 && Code128(r->symbology)) ShiftCode128(s, *r, x, y);

  const std::string data = r->data ? r->data : "";
  const std::int32_t mw = r->moduleWidth;
  const bool fixed = rule->baseLength > 0;
  // Only a surplus of two or five digits is an add-on.
  const std::int64_t surplus = fixed ? static_cast<std::int64_t>(data.size()) - rule->baseLength : 0;
  const std::size_t addOn = surplus == 2 || surplus == 5 ? static_cast<std::size_t>(surplus) : 0;
  std::int32_t offset = r->extentDots - (addOn == 2 ? 20 : 47) * mw;
  const bool below = r->textPlacement == 1;
  std::int32_t shift = 0;
  BarcodeLine line{0, rule->letter, WidthsFor(*rule, r->symbology, mw, r->ratio), r->barHeight / 10, y, x};
  if (below && fixed) {
    const std::uint16_t pitch = Turned(rotation) ? s.dotPitchY : s.dotPitchX;
    shift = static_cast<std::uint16_t>(static_cast<std::uint16_t>(10 * mw * pitch) / 100);
    line.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line.letter)));
    offset += 7 * mw;
  }
  PlaceLine(line, rotation, below, shift);
  if (StxCountImage(block)) return -1;
  const std::string main = data.substr(0, data.size() - addOn);
  SendBarcodeLine(block, line, RecordData(*rule, r->symbology, main));
  if (addOn != 0) {
    const std::int32_t correction = class0 ? 0 : rule->addOnShift[Turned(rotation) ? 1 : 0] * mw;
    SendAddOn(block, line, offset + correction, rotation, addOn, below, data);
  }
  return 0;
}

}  // namespace stx
