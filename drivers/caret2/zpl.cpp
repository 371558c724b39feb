// The ZPL pieces both ZPL drivers share.
#include "drivers/caret2/zpl.h"

#include <algorithm>
#include <iterator>

#include "protocol/symbology.h"

namespace caret2 {

using namespace std::string_view_literals;

namespace {

// A gap marker 0xFE in the row would match a data byte of 0xFE, so the caller rules that byte out
// first.
bool InRow(const std::uint8_t (&row)[12], std::uint8_t c) {
  return std::find(std::begin(row), std::end(row), c) != std::end(row);
}

// Code 93 classes by character code (codes from 128 on are class 0).
constexpr int Code93Class(unsigned c) {
  // The tests run in rising order and each relies on the ones before it: c <= 44 means 33 to 44
  // here. Moving a line changes the classes.
  if (c == 0) return 1;
  if (c <= 26) return 2;
  if (c <= 31) return 1;
  if (c == 32) return 0;
  if (c <= 44) return 3;
  if (c <= 46) return 0;
  if (c == 47) return 3;
  if (c <= 57) return 0;
  if (c == 58) return 3;
  if (c <= 64) return 1;
  if (c <= 90) return 0;
  if (c <= 96) return 1;
  if (c <= 122) return 4;
  if (c <= 127) return 1;
  return 0;
}

// The character after the quote of a class 1 character.
char Code93Shifted(std::uint8_t c) {
  if (c == 0) return 'U';
  if (c == 64) return 'V';
  if (c == 96) return 'W';
  // The four runs of five codes fill the letters in turn: 27 to 31 give A to E, 59 to 63 F to J,
  // 91 to 95 K to O, and the last return takes 123 to 127 to P to T. The result holds only for
  // class 1 codes.
  if (c >= 27 && c <= 31) return static_cast<char>(c + 38);
  if (c >= 59 && c <= 63) return static_cast<char>(c + 11);
  if (c >= 91 && c <= 95) return static_cast<char>(c - 16);
  return static_cast<char>(c - 43);
}

bool IsCodabarStartStop(char c) { return c >= 'A' && c <= 'D'; }

}  // namespace

NationalChoice ChooseNationalSet(std::string& data, int sets) {
  // Keeps the loops inside the table and set 0 always a candidate, even for a count of zero or
  // less.
  sets = std::clamp(sets, 1, static_cast<int>(std::size(kNationalSets)));
  int counts[std::size(kNationalSets)] = {};
  for (int set = 0; set < sets; ++set) {
    for (char ch : data) {
      const auto c = static_cast<std::uint8_t>(ch);
      if (c != 0xFE && InRow(kNationalSets[set], c)) ++counts[set];
    }
  }
  int chosen = 0;
  for (int set = 1; set < sets; ++set) {
    // The strict comparison leaves a tie with the lower set.
    if (counts[set] > counts[chosen]) chosen = set;
  }
  if (counts[chosen] == 0) return {};
  for (char& ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == 0xFE) continue;
    const auto* row = kNationalSets[chosen];
    const auto* at = std::find(row, row + 12, c);
    // With all sets allowed, the bytes 0x84 0xE1 score two in set 6 and at most one elsewhere;
    // they stand at indexes 8 and 11 there and become 0x7B 0x7E. Bytes outside the row stay as
    // they are.
    if (at != row + 12) ch = static_cast<char>(kStandardRow[at - row]);
  }
  return {chosen, true};
}

void SetZplCommonWords(drv::DriverState& s, std::uint16_t featureWord) {
  // The framework reads only the graphics path of the flag word.
  constexpr std::uint16_t kFlagWord = 0x000B;
  // Stops the build if the flag word and the framework's reading of it ever drift apart.
  static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kBitmapRowsPath);
  s.stateWord5 = 7;
  s.originMode = 3;
  s.flagWord = kFlagWord;
  s.capsA = 1;  // takes downloaded graphics
  s.capsB = 0;
  s.maxGraphics = 60;
  s.recallMode = drv::kModeJob;
  s.featureWord = featureWord;
  s.maxCopies = 9999;
}

void SendNetworkPrefix(RequestBlock& block, std::int16_t address) {
  if (address == 0) return;
  drv::EmitBytes(block, "~NR"sv);
  drv::SendCommand(block, "~NC%03d", static_cast<int>(address));
}

const drv::DriverFontEntry* TextFont(const drv::DriverState& s, int font) {
  // The index must pass both the model's own count and the size limit of the table before the
  // entry is read.
  if (font < 0 || font >= s.fontCount || font >= drv::kMaxFonts) return nullptr;
  const drv::DriverFontEntry& e = s.fonts[font];
  return e.width != 0 && e.height != 0 ? &e : nullptr;
}

// The caller keeps currentCharSet from field to field; it must match what the printer last
// received, or a needed ^CI is left out.
void SelectCharSet(RequestBlock& block, std::int16_t& currentCharSet, int set) {
  if (set == currentCharSet) return;
  drv::SendCommand(block, "^CI%d", set);
  currentCharSet = static_cast<std::int16_t>(set);
}

void SendTextData(RequestBlock& block, std::uint16_t v, const std::string& data) {
  if (v != 0 && v != kVariableImage) {
    // The step is a sign and a magnitude, not two's complement: 0x8005 gives -5. The Y asks the
    // printer to keep leading zeros.
    int step = v & 0x0FFF;
    if (v & 0x8000) step = -step;
    drv::SendCommand(block, "^SN%s,%d,Y^FS\r\n", data.c_str(), step);
  } else {
    drv::SendCommand(block, "^FD%s^FS\r\n", data.c_str());
  }
}

void SendQuantity(RequestBlock& block, std::uint16_t copies, std::int16_t cutter, bool pause) {
  // The last ^PQ parameter overrides the pause, so the flag is inverted: 'Y' means printing on
  // without stopping.
  drv::SendCommand(block, "^PQ%u,%d,1,%c", static_cast<unsigned>(copies), static_cast<int>(cutter), pause ? 'N' : 'Y');
}

// For '^' (0x5E) this appends "_5E". The test must also pick '_' itself, or a literal underscore
// before two hex digits would be read as an escape.
void AppendEscaped(std::string& out, std::uint8_t c, EscapeTest escape, bool upperCase) {
  if (!escape(c)) {
    out += static_cast<char>(c);
    return;
  }
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  out += '_';
  out += digits[c >> 4];
  out += digits[c & 15];
}

bool WriteHexEscapes(std::string& data, EscapeTest escape, bool upperCase) {
  // Data without such a byte is left untouched, and the false answer tells the caller that the
  // field needs no ^FH.
  if (std::none_of(data.begin(), data.end(), [&](char c) { return escape(static_cast<std::uint8_t>(c)); })) {
    return false;
  }
  std::string out;
  out.reserve(data.size() * 3);
  for (char ch : data) AppendEscaped(out, static_cast<std::uint8_t>(ch), escape, upperCase);
  data = std::move(out);
  return true;
}

// Letter '3' with template "aebfg", no rotation, no check digit, 100 dots and text below gives
// "^B3N,N,100,Y,N". The template must not be null; an empty one leaves the bare command.
std::string BarcodeCommandText(char letter, const char* templ, const BarcodeParams& p) {
  std::string cmd = drv::Format("^B%c", letter);
  for (const char* at = templ; *at; ++at) {
    if (at != templ) cmd += ',';
    switch (*at) {
      case 'a': cmd += kOrientation[p.rotation & 3]; break;
      case 'b': cmd += drv::Format("%d", static_cast<int>(static_cast<std::int16_t>(p.barDots))); break;
      case 'e': cmd += p.checkDigit ? 'Y' : 'N'; break;
      case 'f': cmd += p.textPlacement != 0 ? 'Y' : 'N'; break;
      case 'g': cmd += p.textPlacement == 2 ? 'Y' : 'N'; break;
      case 'h': cmd += 'N'; break;
      case 'k': cmd += p.start; break;
      case 'l': cmd += p.stop; break;
      default: cmd += 'A'; break;  // 'E'
    }
  }
  return cmd;
}

std::string_view Code128Start(int symbology) {
  return symbology == sym::kCode128A ? ">9"sv : symbology == sym::kCode128B ? ">:"sv : ">;"sv;
}

void AppendCode128(std::string& out, int symbology, std::uint8_t c) {
  const bool subsetA = symbology == sym::kCode128A;
  switch (c) {
    // Codes 30 and '~' share symbol value 94, in subsets A and B respectively, so one pair serves
    // both; 31 and 127 share 95 likewise.
    case 30:
    case '~': out += ">="; return;
    case 31:
    case 127: out += ">1"; return;
    case '>': out += ">0"; return;
    case '^': out += "><"; return;
    case 0x80: out += ">4"; return;
    case 0x81: out += ">8"; return;
    case 0x82: out += ">3"; return;
    case 0x83: out += ">2"; return;
    // FNC4 has symbol value 101 in subset A but 100 in subset B, hence the two pairs.
    case 0x84: out += subsetA ? ">7" : ">6"; return;
    default: break;
  }
  if (subsetA) {
    // Subset A data goes as symbol values: 'A' (65) becomes "33" and control code 1 becomes "65".
    const int v = c < 32 ? c + 64 : c - 32;
    // Two digits hold no more than 99, so codes from 133 on add nothing.
    if (v <= 99) {
      out += static_cast<char>('0' + v / 10);
      out += static_cast<char>('0' + v % 10);
    }
  } else {
    out += static_cast<char>(c);
  }
}

void AppendCode93(std::string& out, std::uint8_t c) {
  // Each shifted character becomes a pair: 1 gives "&A", '!' gives "(A", 'a' gives ")A" and 0
  // gives "'U".
  switch (Code93Class(c)) {
    case 0: out += static_cast<char>(c); break;
    case 2:
      out += '&';
      out += static_cast<char>(c + 64);
      break;
    case 3:
      out += '(';
      out += static_cast<char>(c + 32);
      break;
    case 4:
      out += ')';
      out += static_cast<char>(c - 32);
      break;
    default:
      out += '\'';
      out += Code93Shifted(c);
      break;  // the shift ^BA takes for '%'
  }
}

CodabarParts SplitCodabar(std::string_view data) {
  CodabarParts parts;
  if (!data.empty() && IsCodabarStartStop(data.front())) {
    parts.start = data.front();
    data.remove_prefix(1);
  }
  // Looks at what the start letter left, so a lone "B" is a start letter with an empty body and
  // the default stop.
  if (!data.empty() && IsCodabarStartStop(data.back())) {
    parts.stop = data.back();
    data.remove_suffix(1);
  }
  parts.body = data;
  return parts;
}

std::string PrinterGraphicName(const char* name) {
  std::string out;
  // The limit counts kept characters, so dots use up no room: "LOGO.PCX" becomes "LOGOPCXA", and
  // null becomes eight A's. Names alike in their first eight kept characters share one printer
  // name.
  for (const char* p = name ? name : ""; *p && out.size() < 8; ++p) {
    if (*p != '.') out += *p;
  }
  out.resize(8, 'A');
  return out;
}

void SendGraphicRow(RequestBlock& block, const drv::GraphicRowField& row, int times) {
  // Rounds up to whole bytes: 100 dots take 13. A width of zero or less leaves only the line end.
  const std::size_t bytes = row.widthDots > 0 ? static_cast<std::size_t>(row.widthDots + 7) / 8 : 0;
  // Borrows the driver object's command buffer, so whatever it held is lost.
  std::string& text = drv::ObjectOf(block).commandText;
  text.clear();
  text.reserve(bytes * 2 + 2);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes && row.bits; ++i) {
    text += kHex[row.bits[i] >> 4];
    text += kHex[row.bits[i] & 15];
  }
  text += "\r\n";
  for (int i = 0; i < times; ++i) drv::EmitBytes(block, text);
}

std::int16_t Caret2GraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  drv::EmitBytes(block, "               \r\n"sv);
  return 0;
}

std::int16_t Caret2GraphicDelete(RequestBlock& block, const drv::GraphicField& g) {
  drv::EmitBytes(block, "^XA "sv);
  // Deletion must go through the same name conversion as the download to hit the stored graphic.
  // The temporary string lives until the call returns.
  drv::SendCommand(block, "^ID%s^FS\r\n", PrinterGraphicName(g.name).c_str());
  drv::EmitBytes(block, "^XZ\r\n"sv);
  return 0;
}

}  // namespace caret2
