// Blazer bar codes: the "BT" font line, the "B" line with its ratio text,
// the add-on line and the Code 128 escapes.
#include <cstdint>
#include <string>

#include "drivers/bang/bang.h"
#include "drivers/bang/tables.h"

namespace bang {

using drv::SendCommand;

namespace {

const SymbologyRow* FindSymbology(std::int16_t symbology) {
  for (const SymbologyRow& row : kSymbologies) {
    if (row.symbology == symbology) return &row;
  }
  return nullptr;
}

bool Code128(std::int16_t symbology) {
  return symbology == sym::kCode128A || symbology == sym::kCode128B || symbology == sym::kCode128C;
}

// The printer's caret escape of one Code 128 data byte, or the byte itself.
std::string Escape128(unsigned char c, std::int16_t symbology) {
  switch (c) {
    case 0x5E: return "^^";
    case 0x80: return "^34";
    case 0x81: return "^38";
    case 0x82: return "^33";
    case 0x83: return "^32";
    case 0x84: return symbology == sym::kCode128A ? "^37" : "^36";
    default: break;
  }
  if (c >= 0x01 && c <= 0x1F) return drv::Format("^%02d", static_cast<int>(c));
  return std::string(1, static_cast<char>(c));
}

// Code 128 data with its escapes, cut to the data limit without splitting
// an escape; CR and LF reach the printer only as escapes.
std::string Code128Data(std::string_view data, std::int16_t symbology) {
  std::string out;
  for (const char c : data) {
    const std::string piece = Escape128(static_cast<unsigned char>(c), symbology);
    if (out.size() + piece.size() > kDataLimit) break;
    out += piece;
  }
  return out;
}

// The digits of the main symbol; the rest of the data is its add-on.
std::size_t MainLength(std::int16_t symbology, std::size_t n) {
  switch (symbology) {
    case sym::kUpcA: return 11;
    case sym::kUpcE0: return 6;
    case sym::kEan8: return 7;
    case sym::kEan13: return 12;
    default: return n;
  }
}

// The wide-to-narrow text: the module and one more for the symbologies of
// fixed widths, the ratio's wide bar for the others.
std::string RatioText(std::int16_t symbology, std::uint16_t ratio, std::int16_t m) {
  auto text = [m](int wide) { return drv::Format("(%d:%d)", m, static_cast<int>(static_cast<std::int16_t>(wide))); };
  switch (symbology) {
    case sym::kCodabar:
    case sym::kInterleaved25:
    case sym::kCode39:
    case sym::kMsi:
      switch (ratio) {
        case 0: return text(2 * m);
        case 1: return text(static_cast<std::int16_t>(m * 25) / 10);
        case 2: return text(3 * m);
        default: return "";
      }
    default: return text(m + 1);
  }
}

struct BarcodeLine {
  const char* typeName;
  std::int64_t X, Y;
};

void WriteLine(RequestBlock& block, const drv::BarcodeFieldRecord& r, const BarcodeLine& line, long barHeight,
               const std::string& data) {
  const State& s = S(block);
  if (s.modelCode > 0) {
    SendCommand(block, "%s\r\n", BangBarcodeTextFont(block, r.symbology, r.moduleWidth).c_str());
  }
  const auto m = static_cast<std::int16_t>(r.moduleWidth);
  SendCommand(block, "B%s %s%s%s %ld %ld %ld %s%s\r\n", r.rotation != 0 ? "R" : "", line.typeName,
              RatioText(r.symbology, r.ratio, m).c_str(), r.textPlacement != 0 ? "" : "-", Position(line.X),
              Position(line.Y), barHeight, "", data.c_str());
}

}  // namespace

const std::string& BangBarcodeTextFont(RequestBlock& block, std::int16_t, std::uint16_t moduleWidth) {
  const int font = moduleWidth <= 1 ? 7 : moduleWidth == 2 ? 16 : 23;
  std::string& cmd = WorkOf(block).textFontCmd;
  cmd = drv::Format("BT %d", font);
  return cmd;
}

std::int16_t BangBarcode(RequestBlock& block) {
  const State& s = S(block);
  const auto* r = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!r || r->symbology == -1 || s.mode != drv::kModeLabel) return 0;
  const SymbologyRow* row = FindSymbology(r->symbology);
  if (!row || !row->typeName) return 1;  // drawn by the print program
  const std::int16_t symbology = r->symbology;
  const std::string_view given = r->data ? r->data : "";
  std::string& data = WorkOf(block).dataText;
  data = Code128(symbology) ? Code128Data(given, symbology) : PlainData(given);

  const char* name = symbology == sym::kUpcA && r->textPlacement != 0 ? "UPCA+" : row->typeName;
  const long barHeight = static_cast<long>(std::int64_t{r->barHeight} * s.dpiX / 1000);
  BarcodeLine line{name, BangToDeviceX(block, r->x), BangToDeviceY(block, r->y)};
  const std::size_t d = MainLength(symbology, data.size());
  const std::size_t surplus = data.size() > d ? data.size() - d : 0;
  // Only a two- or five-digit surplus is an add-on; other data goes whole.
  if (surplus != 2 && surplus != 5) {
    WriteLine(block, *r, line, barHeight, data);
    return 0;
  }
  const std::string addOn = data.substr(d);
  WriteLine(block, *r, line, barHeight, data.substr(0, d));
  const std::int64_t g = std::int64_t{r->extentDots} - (surplus == 2 ? 20 : 47) * std::int64_t{r->moduleWidth};
  switch (r->rotation & 3) {
    case 0: line.X += g; break;
    case 1: line.Y -= g; break;
    case 2: line.X -= g; break;
    default: line.Y += g; break;
  }
  line.typeName = surplus == 2 ? "ADD2" : "ADD5";
  WriteLine(block, *r, line, barHeight, addOn);
  return 0;
}

}  // namespace bang
