// ZPL II bar-code fields: each symbology's command and data, and the UPC
// and EAN add-ons.
#include <algorithm>
#include <cstdint>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {

using drv::SendCommand;

namespace {

std::string Code128Data(int symbology, std::string_view data) {
  std::string out(Code128Start(symbology));
  for (char ch : data) AppendCode128(out, symbology, static_cast<std::uint8_t>(ch));
  return out;
}

// Code 93 full ASCII as ^BA takes it: the shift characters $ % / + of the
// symbology are written '&', the apostrophe, '(' and ')'.
std::string Code93Data(std::string_view data) {
  std::string out;
  for (char ch : data) AppendCode93(out, static_cast<std::uint8_t>(ch));
  return out;
}

// Sends "^F..^B%c" with the template's parameters ('k' and 'l' the start
// and stop characters), then the data.
void SendBarcodeField(RequestBlock& block, std::int32_t x, std::int32_t y, char letter, const char* templ,
                      std::uint16_t rotation, std::int32_t barDots, bool checkDigit, int t, std::string data,
                      char start = 'A', char stop = 'A') {
  const State& s = S(block);
  SendCommand(block, "^F%c%s%ld,%ld", OriginLetter(s), s.fieldPrefix ? s.fieldPrefix : "", static_cast<long>(x),
              static_cast<long>(y));
  BarcodeParams p;
  p.rotation = rotation;
  p.barDots = barDots;
  p.checkDigit = checkDigit;
  p.textPlacement = t;
  std::string& cmd = WorkOf(block).commandText;
  p.start = start;
  p.stop = stop;
  cmd = BarcodeCommandText(letter, templ, p);
  drv::EmitBytes(block, cmd);
  if (HexEscape(data, false)) drv::EmitBytes(block, "^FH");
  SendCommand(block, "^FD%s^FS\r\n", data.c_str());
}

// Where a bar code's field goes, in dots: the module width, the extent and
// the bar height (on a Brady printer doubled across the feed), the field
// origin, the rotation and the text placement.
struct BarcodePlace {
  std::int32_t e = 0, extent = 0, X = 0, Y = 0, B = 0, e2 = 0;
  std::uint16_t r = 0;
  int t = 0;
};

BarcodePlace PlaceBarcode(RequestBlock& block, const State& s, const drv::BarcodeFieldRecord& rec) {
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  BarcodePlace p;
  p.e = rec.moduleWidth;
  std::int32_t y = rec.y;
  p.extent = rec.extentDots;
  std::int32_t barHeight = rec.barHeight;
  p.r = rec.rotation & 3;
  if (s.brady) {
    y *= 2;
    if (p.r & 1) {
      p.extent *= 2;
      p.e *= 2;
    } else {
      barHeight *= 2;
    }
  }
  p.t = s.brady ? 0 : rec.textPlacement;
  p.X = hooks.ToDeviceX(block, rec.x);
  p.Y = hooks.ToDeviceY(block, y);
  p.B = hooks.ToDeviceY(block, barHeight);
  p.e2 = std::min<std::int32_t>(p.e, 2);
  if (!s.stripe) {
    switch (p.r) {
      case 0: p.Y -= p.B; break;
      case 1: p.Y -= p.extent, p.X -= p.B; break;
      case 2:
        p.X -= p.extent;
        if (p.t == 1) p.Y -= p.e2 * 5;
        break;
      default: break;
    }
  }
  return p;
}

// The data as the symbology's command takes it; Codabar's own start and
// stop letters become ^BK's, so that a scanner reads what the design holds
// (only those two leave the data).
void ShapeData(const BarcodeCommand& cmd, int symbology, std::string& data, char& start, char& stop) {
  switch (cmd.data) {
    case DataRule::UpcE: data = data.empty() ? data : data.substr(1, 10); break;
    case DataRule::Codabar: {
      CodabarParts parts = SplitCodabar(data);
      start = parts.start;
      stop = parts.stop;
      data = std::move(parts.body);
      break;
    }
    case DataRule::Code128: data = Code128Data(symbology, data); break;
    case DataRule::Code93: data = Code93Data(data); break;
    default: break;
  }
}

// ^BY: the module width and the wide-to-narrow ratio.
void SendModuleWidth(RequestBlock& block, const BarcodeCommand& cmd, const drv::BarcodeFieldRecord& rec,
                     std::int32_t e) {
  int whole = 3, tenth = 0;
  const Ratio ratio = cmd.ratio;
  if (ratio == Ratio::Fixed25 || (ratio == Ratio::ByRecord && rec.ratio == 1)) {
    whole = 2, tenth = 5;
  } else if (ratio == Ratio::ByRecord && rec.ratio == 0) {
    whole = 2, tenth = 0;
  }
  SendCommand(block, "^BY%d,%d.%d^FS\r\n", static_cast<int>(static_cast<std::int16_t>(e)), whole, tenth);
}

// The add-on follows the main symbol: its width in modules plus the gap.
void SendAddOn(RequestBlock& block, BarcodePlace p, int symbology, bool checkDigit, const std::string& addOn) {
  const std::int32_t e = p.e;
  std::int32_t K;
  switch (symbology) {
    case sym::kUpcA:
    case sym::kEan13: K = 105 * e; break;
    case sym::kEan8: K = 77 * e; break;
    default: K = 61 * e; break;
  }
  switch (p.r) {
    case 0:
      p.X += K;
      if (p.t == 1) p.Y += p.e2 * 10;
      break;
    case 1:
      p.Y -= K;
      if (p.t == 1) p.X += p.e2 * 10;
      break;
    case 2:
      p.X -= K + 29 * e;
      if (p.t == 1) p.Y -= p.e2 * 5;
      break;
    default:
      p.Y += K;
      if (p.t == 1) p.X -= p.e2 * 10;
      break;
  }
  const int t = p.t == 1 ? 2 : p.t == 2 ? 1 : 0;
  SendBarcodeField(block, p.X, p.Y, 'S', "abfg", p.r, p.B, checkDigit, t, addOn);
}

}  // namespace

std::int16_t Caret2Barcode(RequestBlock& block) {
  State& s = S(block);
  auto* rec = static_cast<drv::BarcodeFieldRecord*>(block.args);
  if (!rec || rec->symbology == -1) return 0;
  if (!PassWrites(s, rec->minusDataFlag != 0)) return 0;
  BarcodePlace p = PlaceBarcode(block, s, *rec);

  const BarcodeCommand* cmd = CommandFor(kBarcodeCommands, rec->symbology);
  if (!cmd) return 1;
  std::string data = rec->data ? rec->data : "";
  const char* templ = cmd->templ;
  if (rec->symbology == sym::kUpcA || rec->symbology == sym::kUpcE) {
    if (!s.upcAbove) templ = "abfe";
    if (s.barcodeCount > 0) {
      auto& flagsB = s.barcodes[0].flagsB;
      flagsB = static_cast<std::uint16_t>(s.upcAbove ? flagsB & ~0x400u : flagsB | 0x400u);
    }
    rec->checkDigitMode = 1;
  }

  // UPC and EAN add-ons: the digits beyond the main part.
  std::string addOn;
  std::int32_t S_ = 0;
  int n = 0;
  if (cmd->mainLength > 0) {
    n = static_cast<int>(data.size()) - cmd->mainLength;
    if (n < 0) n = 0;
    S_ = p.extent - (9 * n + 4) * p.e;
    if (n != 0) {
      addOn = data.substr(static_cast<std::size_t>(cmd->mainLength));
      data.resize(static_cast<std::size_t>(cmd->mainLength));
    }
  }
  char start = 'A', stop = 'A';
  ShapeData(*cmd, rec->symbology, data, start, stop);

  SendModuleWidth(block, *cmd, *rec, p.e);
  if (n != 0) {
    const std::int32_t G = S_ - 11 * p.e;
    if (p.r == 1) p.Y += p.extent - G;
    if (p.r == 2) p.X += p.extent - G;
  }
  // The host adds Codabar's check character itself: the printer adding one
  // too would make two (and ^BK takes no other value).
  const bool checkDigit = rec->checkDigitMode != 0 && cmd->data != DataRule::Codabar;
  SendBarcodeField(block, p.X, p.Y, cmd->letter, templ, p.r, p.B, checkDigit, cmd->data == DataRule::Code128 ? 0 : p.t,
                   data, start, stop);
  if (n != 0) SendAddOn(block, p, rec->symbology, checkDigit, addOn);
  return 0;
}

}  // namespace caret2
