// PostScript bar codes: the printer's bar-code operator with the data as a
// string, rewritten for the symbology, and a dictionary of options.
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {

using namespace std::string_view_literals;

namespace {

const SymbologyRow* RowOf(std::int16_t symbology) {
  for (const SymbologyRow& row : kSymbologies) {
    if (row.symbology == symbology) return &row;
  }
  return nullptr;
}

bool IsUpcEan(std::int16_t symbology) {
  return symbology == sym::kUpcA || symbology == sym::kUpcE || symbology == sym::kUpcE0 || symbology == sym::kEan13 ||
         symbology == sym::kEan8;
}
bool IsCode128(std::int16_t symbology) {
  return symbology == sym::kCode128A || symbology == sym::kCode128B || symbology == sym::kCode128C;
}
bool TakesRatio(std::int16_t symbology) { return symbology == sym::kInterleaved25 || symbology == sym::kCode39; }

// What one source byte becomes in the symbology's data, before the string
// escapes: the printer's tilde sequences.
std::string Rewritten(std::int16_t symbology, unsigned char c) {
  if (IsCode128(symbology)) {
    if (c == '~') return "~~";
    if (c == 0x80) return "~S";
    if (c >= 0x81 && c <= 0x84) return {'~', static_cast<char>('1' + c - 0x81)};
    if (c >= 0x01 && c <= 0x1A) return std::string(1, static_cast<char>(c + 0x60));
  } else if (symbology == sym::kCode39) {
    if (c == '~') return "~~";
  } else if (symbology == sym::kCode93) {
    if (c >= 0x81) return {'~', static_cast<char>(c - 0x80)};
  }
  return std::string(1, static_cast<char>(c));
}

// Appends the rewritten form of the bytes of text as whole units, each byte
// of it escaped for the string; false once the data is full.
bool AppendData(std::string& out, std::int16_t symbology, std::string_view text) {
  std::string unit;
  for (unsigned char c : text) {
    unit.clear();
    for (unsigned char r : Rewritten(symbology, c)) AppendStringByte(unit, r);
    if (!AppendUnit(out, unit)) return false;
  }
  return true;
}

// The data as written between the parentheses.
std::string BarcodeData(const drv::BarcodeFieldRecord& r) {
  std::string out;
  const std::int16_t symbology = r.symbology;
  if (IsCode128(symbology)) {
    const char set = static_cast<char>('a' + (symbology - sym::kCode128A));
    AppendUnit(out, std::string{'~', set});
  }
  if (!AppendData(out, symbology, r.data ? r.data : "")) return out;
  // The UPC/EAN family ends in a check character: the encoder's, or for
  // UPC-A a "1" that the printer replaces.
  const char check = static_cast<char>(r.hostCheckChar & 0xFF);
  if (symbology == sym::kUpcA) {
    AppendData(out, symbology, "1");
  } else if ((symbology == sym::kUpcE || symbology == sym::kEan13 || symbology == sym::kEan8) && check != 0) {
    AppendData(out, symbology, std::string_view(&check, 1));
  }
  return out;
}

std::string Options(RequestBlock& block, const drv::BarcodeFieldRecord& r, std::int64_t narrow) {
  const std::int16_t symbology = r.symbology;
  std::string out;
  if (r.barHeight != 500) out += "/H " + Tenths(PsToTenthPoints(block, r.barHeight)) + " ";
  if (narrow != 0) {
    out +=
        drv::Format("/NW %lld.%03lld ", static_cast<long long>(narrow / 1000), static_cast<long long>(narrow % 1000));
  }
  if (TakesRatio(symbology)) {
    const int ratio = r.ratio * 5 + 20;
    out += drv::Format("/WR %d.%d ", ratio / 10, ratio % 10);
  }
  if (IsUpcEan(symbology)) out += "/CD true ";
  if (r.textPlacement == 0) out += "/HR false ";
  if (r.textPlacement == 2) out += "/HRA true ";
  if (symbology == sym::kCode39 && r.textPlacement != 0) out += "/SS false ";
  if (symbology < sym::kCode128Auto && r.option45 != 0) out += r.option45 == 1 ? "/AO2 true " : "/AO5 true ";
  if (symbology == sym::kUpcE0) out += "/E6 true ";
  return out;
}

// The start point moved from the bars' corner to where the printer's
// operator begins: before its quiet zone, and below the readable text.
void StartPoint(const drv::BarcodeFieldRecord& r, std::int32_t& x, std::int32_t& y) {
  const std::int64_t m = 32 * std::int64_t{r.moduleWidth};
  std::int64_t t = 0;
  if (r.textPlacement == 1) t = r.moduleWidth * std::int64_t{r.symbology >= 0 && r.symbology <= sym::kEan13 ? 20 : 50};
  std::int64_t X = x, Y = y;
  switch (r.rotation & 3) {
    case 0:
      X -= m;
      Y -= t;
      break;
    case 1:
      X += t;
      Y -= m;
      break;
    case 2:
      X += m;
      Y += t;
      break;
    default:
      X -= t;
      Y += m;
      break;
  }
  x = static_cast<std::int32_t>(X);
  y = static_cast<std::int32_t>(Y);
}

}  // namespace

std::int16_t PsBarcode(RequestBlock& block) {
  const State& s = S(block);
  const auto* record = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!record) return 0;
  const drv::BarcodeFieldRecord& r = *record;
  if (!PassWrites(s, r.dataFlag != 0)) return 0;
  // Only the model's own symbologies: another number is refused.
  const SymbologyRow* row = RowOf(r.symbology);
  if (!row) return 0;
  PsStroke(block);
  std::int32_t x = PsToDeviceX(block, r.x), y = PsToDeviceY(block, r.y);
  StartPoint(r, x, y);
  PsRotate(block, static_cast<std::int16_t>(r.rotation & 3));
  PsMoveTo(block, x, y);
  // The narrow bar in thousandths of a point.
  const std::int64_t narrow = s.dpiX ? std::int64_t{r.moduleWidth} * 72000 / s.dpiX : 0;
  std::string& line = WorkOf(block).lineText;
  line = " (" + BarcodeData(r) + ")";
  const std::string options = Options(block, r, narrow);
  if (!options.empty()) line += " << " + options + ">>";
  line += " /";
  line += row->typeName;
  line += " _barcode\r\n";
  drv::EmitBytes(block, line);
  return -1;
}

}  // namespace ps
