// TEC bar codes: the "XNB" definition in the stored format and the "rB"
// data in every label, the data conversions, and what field data may carry.
#include <algorithm>
#include <iterator>

#include "drivers/brace/brace.h"
#include "drivers/brace/tables.h"

namespace brace {
namespace {

enum class Conversion { None, Code128, Code93 };

struct BarcodeCommand {
  sym::Symbology symbology;
  char code;       // the code character without an add-on
  char addOnBase;  // with add-on R (1-3): this character + R; 0 when the code is fixed
  const char* classText;
  Conversion conversion;
  const char* prefix;  // Code 128: the start subset
};

// The symbology codes of "XNB": symbology, code character, add-on base,
// class text, data conversion, Code 128 subset prefix.
constexpr BarcodeCommand kCommands[] = {
    {sym::kUpcA, 'K', 'K', ",3", Conversion::None, ""},
    {sym::kUpcE0, 'F', 'F', ",3", Conversion::None, ""},
    {sym::kEan13, 'E', '6', ",3", Conversion::None, ""},
    {sym::kEan8, 'D', 'H', ",3", Conversion::None, ""},
    {sym::kCode128Auto, '9', 0, ",3", Conversion::Code128, ""},
    {sym::kCode128A, 'A', 0, ",3", Conversion::Code128, ">7"},
    {sym::kCode128B, 'A', 0, ",3", Conversion::Code128, ">6"},
    {sym::kCode128C, '9', 0, ",3", Conversion::Code128, ">5"},
    {sym::kCodabar, '4', 0, ",1", Conversion::None, ""},
    {sym::kInterleaved25, '2', 0, ",1", Conversion::None, ""},
    {sym::kCode39, '3', 0, ",1", Conversion::None, ""},
    {sym::kCode93, 'C', 0, ",3", Conversion::Code93, ""},
    {sym::kMsi, '1', 0, ",1", Conversion::None, ""},
};

// The print program's Code 128 function characters and their escapes.
struct Escape {
  unsigned char c;
  const char* escape;
};
constexpr Escape kCode128Escapes[] = {
    {'>', ">0"}, {0x80, ">4"}, {0x81, ">8"}, {0x82, ">3"}, {0x83, ">2"}, {0x84, ">6"},
};

// The shift characters of the Code 93 full-ASCII pairs as the print program
// marks them: $ % + / with bit 7.
constexpr unsigned char kShiftDollar = 0xA4, kShiftPercent = 0xA5, kShiftPlus = 0xAB, kShiftSlash = 0xAF;

const BarcodeCommand* CommandFor(std::int16_t symbology) {
  for (const BarcodeCommand& c : kCommands) {
    if (c.symbology == symbology) return &c;
  }
  return nullptr;
}

// The character a "%" pair stands for; 0 ends the data.
unsigned char PercentPair(unsigned char c) {
  if (c == 'U') return 0;
  if (c == 'V') return '@';
  if (c == 'W') return '`';
  if (c >= 'A' && c <= 'T') return static_cast<unsigned char>(((c - 65) / 5 + 1) * 32 - (5 - (c - 65) % 5));
  return c;
}

bool IsFraming(unsigned char c) { return c == '{' || c == '|' || c == '}' || c == 0x1B || c == '\n' || c == 0; }

// The code character for the symbology and the add-on code.
char CodeCharacter(const State& s, const BarcodeCommand& command, std::uint16_t addOn) {
  const BarcodeCommand* c = &command;
  // Sub-type 1 prints UPC-A as EAN-13.
  if (c->symbology == sym::kUpcA && s.subType == 1) c = CommandFor(sym::kEan13);
  if (addOn == 0 || c->addOnBase == 0) return c->code;
  return static_cast<char>(c->addOnBase + std::min<std::uint16_t>(addOn, 3));
}

std::string ConvertedData(const State& s, const BarcodeCommand& command, std::string_view data) {
  switch (command.conversion) {
    case Conversion::Code128: {
      const bool noSubsetC = command.symbology == sym::kCode128C && (s.subType == 3 || s.subType == 5);
      return (noSubsetC ? "" : std::string(command.prefix)) + Code128Escapes(data);
    }
    case Conversion::Code93: return ResolveCode93Pairs(data);
    default: return std::string(data);
  }
}

// A "%d" value as the printer's 16-bit formatting takes it.
int Int16(std::int32_t v) { return static_cast<std::int16_t>(v); }

const drv::DriverBarcodeEntry* EntryFor(const State& s, std::int16_t symbology) {
  const int n = std::min<int>(s.barcodeCount, drv::kMaxBarcodes);
  for (int i = 0; i < n && symbology >= 0; ++i) {
    if (s.barcodes[i].symbology == static_cast<std::uint16_t>(symbology)) return &s.barcodes[i];
  }
  return nullptr;
}

// The increment and the readable text of a definition, and its flag: the
// printer writes the text below UPC and EAN, in its own font. Only a word
// that counts carries a step, "D" counting down.
struct ReadablePart {
  std::string text;
  char flag;
};

ReadablePart Readable(State& s, const drv::DriverBarcodeEntry& entry, const drv::BarcodeFieldRecord& r) {
  const std::uint16_t word = r.minusDataFlag;
  const bool counts = word != kConstantImage && word != kVariableImage;
  const char letter = counts && (word & 0x8000) ? 'D' : 'I';
  const int step = counts ? word & 0xFFF : 0;
  if (counts) s.incrementUsed = 1;
  if (entry.textFontIndex == s.readableFontIndex && r.textPlacement == 1) {
    return {drv::Format(",%c%05d,%03d", letter, step, r.moduleWidth > 2 ? 20 : 15), '1'};
  }
  return {drv::Format(",%c%05d,000", letter, step), '0'};
}

}  // namespace

std::string Code128Escapes(std::string_view data) {
  std::string out;
  out.reserve(data.size() + 8);
  for (char ch : data) {
    const auto* e = std::find_if(std::begin(kCode128Escapes), std::end(kCode128Escapes),
                                 [ch](const Escape& x) { return x.c == static_cast<unsigned char>(ch); });
    if (e != std::end(kCode128Escapes)) {
      out += e->escape;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string ResolveCode93Pairs(std::string_view data) {
  if (std::none_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return std::string(data);
  }
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto shift = static_cast<unsigned char>(data[i]);
    const bool isShift = shift == kShiftDollar || shift == kShiftPercent || shift == kShiftPlus || shift == kShiftSlash;
    if (!isShift) {
      out += data[i];
      continue;
    }
    if (i + 1 >= data.size()) break;  // a shift without its character ends the data
    const auto c = static_cast<unsigned char>(data[++i]);
    unsigned char r = c;
    if (shift == kShiftDollar) r = static_cast<unsigned char>(c - 64);
    if (shift == kShiftPlus) r = static_cast<unsigned char>(c + 32);
    if (shift == kShiftSlash) r = static_cast<unsigned char>(c - 32);
    if (shift == kShiftPercent) r = PercentPair(c);
    if (r == 0) break;  // NUL ends the data
    out += static_cast<char>(r);
  }
  return out;
}

void StripFraming(std::string& data) {
  data.erase(std::remove_if(data.begin(), data.end(), [](char c) { return IsFraming(static_cast<unsigned char>(c)); }),
             data.end());
}

void CutData(std::string& data, bool escapePairs) {
  if (data.size() <= kDataLimit) return;
  std::size_t keep = 0;
  while (keep < data.size()) {
    const std::size_t step = escapePairs && data[keep] == '>' && keep + 1 < data.size() ? 2 : 1;
    if (keep + step > kDataLimit) break;
    keep += step;
  }
  data.resize(keep);
}

std::int16_t BraceBarcode(RequestBlock& block) {
  State& s = S(block);
  const auto* r = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!r) return 0;
  const drv::DriverBarcodeEntry* entry = EntryFor(s, r->symbology);
  if (!entry) {
    ++s.barcodeFieldCount;  // not the model's: the number still goes
    return 0;
  }
  const BarcodeCommand* command = CommandFor(r->symbology);
  if (!command) return 1;  // Postnet: the host draws it
  std::string& data = WorkOf(block).dataText;
  data = ConvertedData(s, *command, r->data ? r->data : "");
  StripFraming(data);
  CutData(data, command->conversion == Conversion::Code128);
  const ReadablePart readable = Readable(s, *entry, *r);
  const drv::DriverHooks& h = drv::HooksOf(block);
  std::int32_t x = h.ToDeviceX(block, r->x), y = h.ToDeviceY(block, r->y);
  const std::int32_t bars = TenthsOfMm(r->barHeight);
  const unsigned turns = r->rotation & 3;
  if (turns == 0) y -= bars;
  if (turns == 1) x -= bars;
  if (s.mode == drv::kModeStoredFormat) {
    const std::int32_t m = r->moduleWidth;
    const std::int32_t wide = r->ratio == 1 ? 2 * m + m / 2 : r->ratio == 2 ? 3 * m : 2 * m;
    const bool batch = s.subType == 3 || s.subType == 5;
    BraceSendCommand(block,
                     drv::Format("XNB%02d;%04ld,%04ld,%c%s,%03d,%03d,%d,%04ld%s,%c,%s", s.barcodeFieldCount++,
                                 static_cast<long>(x), static_cast<long>(y), CodeCharacter(s, *command, r->option45),
                                 command->classText, Int16(m), Int16(wide), kBarcodeRotationCodes[turns],
                                 static_cast<long>(bars), readable.text.c_str(), readable.flag, batch ? "" : "000"));
  } else if (s.mode == drv::kModeLabel) {
    BraceSendCommand(block, drv::Format("rB%02d;%s", s.barcodeFieldCount++, data.c_str()));
  } else {
    return 0;
  }
  LineBreak(block);
  return 0;
}

}  // namespace brace
