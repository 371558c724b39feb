// EPL2 bar-code fields: the "B" command with each symbology's type code.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "drivers/comma/comma.h"
#include "drivers/comma/tables.h"

namespace comma {

using drv::SendCommand;

namespace {

const BarcodeCommand* CommandFor(int symbology) {
  const auto* end = std::end(kBarcodeCommands);
  const auto* c = std::find_if(std::begin(kBarcodeCommands), end,
                               [symbology](const BarcodeCommand& row) { return row.symbology == symbology; });
  return c != end ? c : nullptr;
}

// The data as the type code takes it. Postnet goes as a ZIP (5), ZIP+4 (9)
// or delivery point (11) code; other lengths are made nine digits.
std::string BarcodeData(DataRule rule, std::string data) {
  switch (rule) {
    case DataRule::Blanks19: CommaPadField(data, ' ', 19); break;
    case DataRule::Postnet:
      if (data.size() != 5 && data.size() != 9 && data.size() != 11) CommaPadField(data, '0', 9);
      break;
    default: break;
  }
  return data;
}

// The wide bar by the ratio code: 2:1, 2.5:1, else 3:1.
int WideBar(int narrow, std::uint16_t ratio) {
  switch (ratio) {
    case 0: return 2 * narrow;
    case 1: return narrow * 5 / 2;
    default: return 3 * narrow;
  }
}

}  // namespace

std::int16_t CommaBarcode(RequestBlock& block) {
  const State& s = S(block);
  const auto& rec = *static_cast<const drv::BarcodeFieldRecord*>(block.args);
  const BarcodeCommand* command = CommandFor(rec.symbology);
  if (!command) return 0;  // a symbology without a type code
  const std::string_view raw = rec.data ? rec.data : "";
  const Place place = FieldPlace(block, s.dataFlag != 0, "Barcode variable", raw.size());
  if (place == Place::Nothing) return 0;
  long X = CommaToDeviceX(block, rec.x), Y = CommaToDeviceY(block, rec.y);
  const long H = RoundToDots(rec.barHeight, s.dpiY);
  std::string& data = WorkOf(block).fieldText;
  data = FieldText(BarcodeData(command->data, std::string(raw)));
  // An add-on code of 3 (both add-on bits) is the five-digit add-on.
  const char* type = command->typeCodes[rec.option45 == 0 ? 0 : rec.option45 == 1 ? 1 : 2];
  const int p = (4 - (rec.rotation & 3)) % 4;
  // UPC and EAN are placed by their quiet zone.
  const long a = command->upcFamily ? 8L * rec.moduleWidth + 8 : 0;
  switch (p) {
    case 0: X -= a, Y -= H; break;
    case 1: X += H, Y -= a; break;
    case 2: X += a, Y += H; break;
    default: X -= H, Y += a; break;
  }
  const int narrow = static_cast<std::int16_t>(rec.moduleWidth);
  const int wide = static_cast<std::int16_t>(WideBar(narrow, rec.ratio));
  const char* letter = command->upcFamily ? "B" : "N";
  SendField(block, drv::Format("B%ld,%ld,%d,%s,%d,%d,%ld,%s,", X, Y, p, type, narrow, wide, H, letter), place,
            "Barcode variable", raw.size());
  return 0;
}

}  // namespace comma
