// Older ZPL bar-code fields: each symbology's command and data, and the UPC
// and EAN add-ons.
#include <algorithm>
#include <cstdint>

#include "drivers/caret1/caret1.h"
#include "drivers/caret1/tables.h"

namespace caret1 {

using drv::SendCommand;

namespace {

// The ratio in tenths: 2.0, 2.5 or 3.0 by the record's ratio, 3.0 for any
// other value.
int RatioOf(const BarcodeCommand& c, std::uint16_t ratio) {
  if (c.ratio != kRatioByRecord) return c.ratio;
  return ratio == 0 ? 20 : ratio == 1 ? 25 : 30;
}

// The main symbol's data as the command takes it, unit by unit; Codabar's
// start and stop letters go into the parameters.
FieldUnits MainData(const BarcodeCommand& c, int symbology, std::string_view data, caret2::BarcodeParams& p) {
  FieldUnits units;
  std::string unit;
  switch (c.data) {
    case DataRule::Code128:
      units.Add(caret2::Code128Start(symbology));
      for (char ch : data) {
        unit.clear();
        caret2::AppendCode128(unit, symbology, static_cast<std::uint8_t>(ch));
        if (!unit.empty()) units.Add(unit);
      }
      break;
    case DataRule::Code93:
      // Extended 93 arrives as Code 93 with its data unchanged.
      for (char ch : data) {
        unit.clear();
        caret2::AppendCode93(unit, static_cast<std::uint8_t>(ch));
        units.Add(unit);
      }
      break;
    case DataRule::Codabar: {
      const caret2::CodabarParts parts = caret2::SplitCodabar(data);
      p.start = parts.start;
      p.stop = parts.stop;
      for (char ch : parts.body) units.Add(ch);
      break;
    }
    default:
      for (char ch : data) units.Add(ch);
      break;
  }
  return units;
}

// "^FO", the command with its parameters, then the data, with "^FH" when a
// byte of it must be escaped.
void SendField(RequestBlock& block, std::int32_t x, std::int32_t y, char letter, const char* templ,
               const caret2::BarcodeParams& p, const FieldUnits& data) {
  SendCommand(block, "^FO%ld,%ld", static_cast<long>(x), static_cast<long>(y));
  std::string& cmd = drv::ObjectOf(block).commandText;
  cmd = caret2::BarcodeCommandText(letter, templ, p);
  const bool escaped = data.NeedsEscapes();
  if (escaped) cmd += "^FH";
  drv::EmitBytes(block, cmd);
  SendCommand(block, "^FD%s^FS\r\n", data.Written(escaped ? EscapesOf(S(block)) : nullptr).c_str());
}

// Where the add-on goes after the main symbol of extent v whose own share
// is F; P is the text placement and k the module width up to 2.
void PlaceAddOn(std::uint16_t r, std::int32_t v, std::int32_t F, int P, std::int32_t k, std::int32_t& X,
                std::int32_t& Y) {
  switch (r) {
    case 0:
      X += F;
      if (P == 1) Y += 10 * k;
      break;
    case 1:
      Y -= v - F;
      if (P == 1) X += 10 * k;
      break;
    case 2:
      if (P == 1) Y -= 5 * k;
      X -= v - F;
      break;
    default:
      Y += F;
      if (P == 1) X -= 10 * k;
      break;
  }
}

// From the symbol's corner to the field origin ^FO takes, for rotation r,
// bar height A and extent v.
void PlaceMain(std::uint16_t r, std::int32_t A, std::int32_t v, int P, std::int32_t k, std::int32_t& X,
               std::int32_t& Y) {
  switch (r) {
    case 0: Y -= A; break;
    case 1: X -= A, Y -= v; break;
    case 2:
      X -= v;
      if (P == 1) Y -= 5 * k;
      break;
    default: break;
  }
}

std::int16_t Caret1Barcode(RequestBlock& block) {
  const State& s = S(block);
  const auto* rec = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!rec || rec->symbology == -1) return 0;
  if (!PassWrites(s, rec->minusDataFlag != 0)) return 0;

  const drv::DriverHooks& hooks = drv::HooksOf(block);
  std::int32_t X = hooks.ToDeviceX(block, rec->x), Y = hooks.ToDeviceY(block, rec->y);
  const std::int32_t m = rec->moduleWidth;
  const std::int32_t A = hooks.ToDeviceY(block, rec->barHeight);
  const std::int32_t v = rec->extentDots;
  const int P = rec->textPlacement;
  const std::int32_t k = std::min<std::int32_t>(m, 2);
  const std::uint16_t r = rec->rotation & 3;
  PlaceMain(r, A, v, P, k, X, Y);

  const BarcodeCommand* c = caret2::CommandFor(kBarcodeCommands, rec->symbology);
  if (!c) return 1;
  std::string_view data = rec->data ? rec->data : "";
  // UPC and EAN: the digits beyond the main symbol are its add-on; shorter
  // data goes as it came, without one.
  const std::int32_t H = c->mainLength > 0 ? std::max<std::int32_t>(0, std::int32_t(data.size()) - c->mainLength) : 0;
  std::int32_t F = v - m * (9 * H + 4);
  const std::string_view addOn = data.substr(data.size() - H);
  data.remove_suffix(H);

  caret2::BarcodeParams p;
  p.rotation = r;
  p.barDots = A;
  p.textPlacement = P;
  // The host's own check character makes the printer's unwanted.
  p.checkDigit = c->checkDigit || (rec->checkDigitMode != 0 && !(c->data == DataRule::Codabar && rec->hostCheckChar));
  const FieldUnits main = MainData(*c, rec->symbology, data, p);

  const int R = RatioOf(*c, rec->ratio);
  SendCommand(block, "^BY%d,%d.%d^FS\r\n", static_cast<int>(static_cast<std::int16_t>(m)), R / 10, R % 10);
  if (H > 0 && (r == 1 || r == 2)) {
    F -= 11 * m;
    (r == 1 ? Y : X) += v - F;
  }
  SendField(block, X, Y, c->letter, c->templ, p, main);
  if (H == 0) return 0;

  PlaceAddOn(r, v, F, P, k, X, Y);
  p.textPlacement = P == 1 ? 2 : P == 2 ? 1 : P;
  FieldUnits digits;
  for (char ch : addOn) digits.Add(ch);
  SendField(block, X, Y, 'S', "abfg", p, digits);
  return 0;
}

}  // namespace

void SetBarcodeHooks(drv::DriverHooks& h) { h.Barcode = Caret1Barcode; }

}  // namespace caret1
