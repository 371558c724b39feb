// SATO bar-code fields: each symbology's command and data, and the UPC and
// EAN add-ons.
#include <algorithm>

#include "drivers/esc/esc.h"
#include "drivers/esc/tables.h"

namespace esc {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

constexpr std::uint16_t kLargestModule = 12;

const BarcodeCommand* CommandFor(int symbology) {
  for (const BarcodeCommand& c : kBarcodeCommands) {
    if (c.symbology == symbology) return &c;
  }
  return nullptr;
}

// The printer's escape for a Code 128 character on the 8400 family, or 0 for
// a character written as itself.
char Code128Escape(int symbology, unsigned char c) {
  switch (c) {
    case '>': return 'J';
    case 0x80: return 'B';
    case 0x81: return 'F';
    case 0x82: return 'A';
    case 0x83: return '@';
    case 0x84: return symbology == sym::kCode128A ? 'E' : 'D';
    default: break;
  }
  if (c < 0x20 && symbology == sym::kCode128A) return static_cast<char>(c + 0x20);
  if (c >= 0x60 && symbology == sym::kCode128B) return static_cast<char>(c - 0x40);
  return 0;
}

// The start code and the data with its escapes, cut at 255 characters with
// no escape pair split. Control bytes the escapes leave as they are, and
// only those, can frame a command: they are left out.
std::string Code128Escaped(int symbology, std::string_view data) {
  std::string out = ">";
  out += static_cast<char>('G' + (symbology - sym::kCode128A));
  for (char ch : data) {
    const auto c = static_cast<unsigned char>(ch);
    const char escape = Code128Escape(symbology, c);
    if (escape == 0 && IsFraming(c)) continue;
    const std::size_t need = escape ? 2 : 1;
    if (out.size() + need > kDataLimit) break;
    if (escape) {
      out += '>';
      out += escape;
    } else {
      out += ch;
    }
  }
  return out;
}

// The data as the printer takes it, after the command: the main part of a
// UPC or EAN symbol, the counted or framed data of the others.
std::string DataText(const State& s, const BarcodeCommand& cmd, std::string_view data, char check) {
  std::string out;
  switch (cmd.data) {
    case Data::Upc: out = "0"; [[fallthrough]];
    case Data::Main:
      out += data.substr(0, static_cast<std::size_t>(cmd.mainLength));
      if (cmd.withCheck && check != 0) out += check;
      return out;
    case Data::Code128:
      if (s.modelClass == 2) return Code128Escaped(cmd.symbology, data);
      out = "1";
      out += static_cast<char>('A' + (cmd.symbology - sym::kCode128A));
      [[fallthrough]];
    case Data::Counted: {
      const std::string_view counted = data.substr(0, kCountedLimit);
      out += drv::Format("%02d", static_cast<int>(counted.size()));
      out += counted;
      return out;
    }
    case Data::Code39: return std::string("*").append(data.substr(0, kDataLimit - 2)).append("*");
    default: return std::string(data.substr(0, kDataLimit));
  }
}

// The ratio prefix: "D" 2:1, "BD" 2.5:1 on half the module, "B" 3:1 (and
// every symbology without a ratio).
const char* Prefix(const BarcodeCommand& cmd, std::uint16_t ratio, std::uint16_t& module) {
  if (!cmd.ratio) return "B";
  if (ratio == 0) return "D";
  if (ratio != 1) return "B";
  module = static_cast<std::uint16_t>(module / 2);
  if (module != 0) return "BD";
  module = 1;
  return "D";
}

// The anchor moved along the bars by d dots.
void Along(std::uint16_t r, std::int32_t d, std::int32_t& x, std::int32_t& y) {
  switch (r) {
    case 0: x += d; break;
    case 1: y -= d; break;
    case 2: x -= d; break;
    case 3: y += d; break;
    default: break;
  }
}

struct Symbol {
  std::int32_t x, y;
  std::uint16_t rotation;
  const char* prefix;
  std::uint16_t module;
  std::int32_t barDots;
};

void SendSymbol(RequestBlock& block, const Symbol& b, char letter, std::string_view data) {
  SendPosition(block, b.y, b.x);
  if (b.rotation != 0) SendCommand(block, "\x1B%%%d", static_cast<int>(static_cast<std::int16_t>(b.rotation)));
  SendCommand(block, "\x1B%s%c%02d%03ld", b.prefix, letter, static_cast<int>(static_cast<std::int16_t>(b.module)),
              static_cast<long>(b.barDots));
  EmitBytes(block, data);
}

// The 2- or 5-digit add-on of the UPC and EAN family: its own symbol at the
// end of the main one.
void SendAddOn(RequestBlock& block, Symbol b, std::int32_t symbolWidth, std::string_view addOn) {
  const std::int32_t width = (addOn.size() == 2 ? 21 : 48) * b.module;
  Along(b.rotation, symbolWidth - width, b.x, b.y);
  if (b.rotation != 0) EmitBytes(block, "\x1B%0"sv);
  SendSymbol(block, b, 'F', addOn);
}

}  // namespace

std::int16_t EscBarcode(RequestBlock& block) {
  const State& s = S(block);
  const auto* rec = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!rec || rec->symbology == -1) return 0;
  if (!PassWrites(s, rec->minusDataFlag != 0, true)) return 0;
  const std::uint16_t r = rec->rotation;
  const std::int32_t h = rec->barHeight;
  std::int32_t x = rec->x, y = rec->y;
  TowardTop(r, h, x, y);  // the anchor is the bars' foot
  const BarcodeCommand* cmd = CommandFor(rec->symbology);
  if (!cmd) return 1;
  std::int32_t barDots = static_cast<std::int32_t>(std::int64_t{h} * s.dpiY / 1000);
  if (r == 1 || r == 3) --barDots;
  std::uint16_t module = std::min(rec->moduleWidth, kLargestModule);
  const char* prefix = Prefix(*cmd, rec->ratio, module);
  const Symbol symbol{EscToDeviceX(block, x), EscToDeviceY(block, y), r, prefix, module, barDots};
  // Set A of the 8400 family escapes control bytes itself; everywhere else
  // the bytes that frame commands are left out of the data.
  const std::string_view raw = rec->data ? rec->data : "";
  const bool escapes = cmd->data == Data::Code128 && s.modelClass == 2;
  std::string& data = WorkOf(block).dataText;
  data = escapes ? std::string(raw) : WithoutFraming(raw);
  data.resize(std::min(data.size(), kDataLimit));
  const char letter = cmd->data == Data::Code128 && s.modelClass != 2 ? kCode128Letter01 : cmd->letter;
  const auto check = static_cast<char>(rec->hostCheckChar & 0xFF);
  SendSymbol(block, symbol, letter, DataText(s, *cmd, data, IsFraming(static_cast<unsigned char>(check)) ? 0 : check));
  if (cmd->mainLength > 0 && data.size() > static_cast<std::size_t>(cmd->mainLength)) {
    SendAddOn(block, symbol, rec->extentDots, std::string_view(data).substr(static_cast<std::size_t>(cmd->mainLength)));
  }
  if (r != 0) EmitBytes(block, "\x1B%0"sv);
  return 0;
}

}  // namespace esc
