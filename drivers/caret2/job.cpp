// ZPL II job and label commands and the client runs.
#include <cstdint>

#include "drivers/caret2/caret2.h"

namespace caret2 {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

// Opens the job with a ^XA to ^XZ block of settings and resets the state that later commands
// compare against. fontCacheSize goes to 0 together with the ^COY,0 below, so that GrowFontCache
// starts level with the printer.
std::int16_t Caret2JobStart(RequestBlock& block) {
  State& s = S(block);
  s.fontCacheSize = 0;
  // The printer may still have another job's character set selected, so the
  // first text of the job always selects its own.
  s.currentCharSet = -1;
  s.copyCount = 1;
  SendNetworkPrefix(block, s.networkAddress);
  EmitBytes(block, "^XA"sv);
  // Skipped when 0 was the last value sent; the -1 set at DRV_OPEN makes the first job send it.
  if (s.lastImageArea != 0) {
    SendCommand(block, "^IA%d", 0);
    s.lastImageArea = 0;
  }
  if (s.downloadFonts) {
    EmitBytes(block, "^CW1,DOWNLD1\r\n"sv);
    EmitBytes(block, "^CW2,DOWNLD2\r\n"sv);
    EmitBytes(block, "^CW3,DOWNLD3\r\n"sv);
    EmitBytes(block, "^CW4,DOWNLD4\r\n"sv);
  }
  EmitBytes(block, "^COY,0\r\n"sv);
  if (s.stripe) {
    static constexpr int kDarkness[] = {-10, -5, 0, 5, 10};
    // A setting out of range falls back to 'T' or to darkness 0 instead of reading past its table;
    // a darkness setting of 3 sends ^MD5.
    const int mode = s.printMode >= 0 && s.printMode < 5 ? s.printMode : 0;
    const int dark = s.darkness >= 0 && s.darkness < 5 ? s.darkness : 2;
    SendCommand(block, "^MM%c^MD%d", "TRPCA"[mode], kDarkness[dark]);
  }
  EmitBytes(block, "^XZ       \r\n"sv);
  return 0;
}

std::int16_t Caret2LabelBegin(RequestBlock& block, std::uint16_t page) {
  State& s = S(block);
  s.currentPage = static_cast<std::int16_t>(page);
  EmitBytes(block, "\r\n^XA"sv);
  // Speed and length go out with page 1 when there is no overlay, otherwise in the pass that
  // stores it.
  if ((page == 1 && s.storedFormat == 0) || (s.mode == drv::kModeStoredFormat && s.storedFormat != 0)) {
    SendCommand(block, "^PR%c^FS\r\n", static_cast<char>('A' + s.printSpeed));
    if (s.stockType == 0) {
      if (s.stripe) EmitBytes(block, "^MNN"sv);
      // A length of 6000 at 203 dpi is 1218 dots, sent as 2436 on a Brady.
      const auto dots = static_cast<std::int32_t>(std::int64_t{s.labelLength} * s.dpiY / 1000);
      SendCommand(block, "^LL%d^FS\r\n", static_cast<int>(static_cast<std::int16_t>(dots * (1 + s.brady))));
    }
  }
  if (s.mode != drv::kModeLabel) return 0;
  // Recalls the overlay that Caret2LabelEnd saved, so the name must match there and in
  // Caret2JobEnd.
  if (s.storedFormat) EmitBytes(block, "^ILQUILLFRG^FS\r\n"sv);
  SendCommand(block, "^MS%c", s.formatDuringPrinting ? 'Y' : 'N');
  SendCommand(block, "^PF%d^FS\r\n", static_cast<int>(s.ribbonSave));
  return 0;
}

std::int16_t Caret2LabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  if (s.currentPage >= 1) {
    SendQuantity(block, s.copyCount, s.cutter, s.pause != 0);
    if (s.cutter == 0 && s.pause) EmitBytes(block, "^PP"sv);
  }
  // Must follow the fields and precede ^XZ; N saves the image without printing it.
  if (s.storedFormat && s.mode == drv::kModeStoredFormat) EmitBytes(block, "^ISQUILLFRG,N^FS\r\n"sv);
  EmitBytes(block, "^XZ"sv);
  return 0;
}

std::int16_t Caret2JobEnd(RequestBlock& block) {
  const State& s = S(block);
  EmitBytes(block, "^XA"sv);
  // Deletes the overlay, so it does not stay in the printer after the job.
  if (s.storedFormat) EmitBytes(block, "^IDQUILLFRG\r\n"sv);
  EmitBytes(block, "^XZ"sv);
  return 0;
}

std::int16_t Caret2UsesStoredFormat(RequestBlock& block) { return S(block).storedFormat; }

std::int16_t Caret2StoreFormat(RequestBlock& block) { return drv::StoreFormat(block); }
std::int16_t Caret2PrintCopies(RequestBlock& block) { return drv::PrintCopies(block); }

}  // namespace caret2
