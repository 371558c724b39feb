// Older ZPL job and label commands.
#include <cstdint>

#include "drivers/caret1/caret1.h"

namespace caret1 {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

std::int16_t Caret1JobStart(RequestBlock& block) {
  State& s = S(block);
  s.copyCount = 1;
  // Unknown: a set the last job selected may still be on, so the job's
  // first text sends its own.
  s.currentCharSet = -1;
  caret2::SendNetworkPrefix(block, s.networkAddress);
  SendCommand(block, "^XA^IA%d^PR%c^MS%c^JM%c", 0, static_cast<char>('A' + s.printSpeed),
              s.formatDuringPrinting ? 'Y' : 'N', static_cast<char>('A' + s.dotDensity));
  if (s.stockType == 0) {
    // Always in dots of the high density.
    const auto dots = static_cast<std::int32_t>(std::int64_t{s.labelLength} * s.dpiY / 1000);
    SendCommand(block, "^LL%d", static_cast<int>(static_cast<std::int16_t>((s.dotDensity + 1) * dots)));
  }
  EmitBytes(block, "^XZ\r\n"sv);
  return 0;
}

std::int16_t Caret1LabelBegin(RequestBlock& block, std::uint16_t page) {
  State& s = S(block);
  s.currentPage = static_cast<std::int16_t>(page);
  // A label recalls the stored format; the job header is not repeated.
  const bool recall = s.mode == drv::kModeLabel && s.storedFormat;
  EmitBytes(block, recall ? "^XA\r\n^ILQUILLFRG\r\n"sv : "^XA\r\n"sv);
  return 0;
}

std::int16_t Caret1LabelEnd(RequestBlock& block, std::uint16_t) {
  const State& s = S(block);
  if (s.currentPage >= 1) {
    // The pause goes before the quantity here.
    if (s.cutter == 0 && s.pause) EmitBytes(block, "^PP"sv);
    caret2::SendQuantity(block, s.copyCount, s.cutter, s.pause != 0);
  }
  if (s.storedFormat && s.mode == drv::kModeStoredFormat) EmitBytes(block, "^ISQUILLFRG,N\r\n"sv);
  EmitBytes(block, "^XZ\r\n"sv);
  return 0;
}

// The stored format is deleted with the job.
std::int16_t Caret1JobEnd(RequestBlock& block) {
  EmitBytes(block, S(block).storedFormat ? "^XA\r\n^IDQUILLFRG\r\n^XZ\r\n"sv : "^XA\r\n^XZ\r\n"sv);
  return 0;
}

std::int16_t Caret1UsesStoredFormat(RequestBlock& block) { return S(block).storedFormat; }

}  // namespace

void SetJobHooks(drv::DriverHooks& h) {
  h.JobStart = Caret1JobStart;
  h.JobEnd = Caret1JobEnd;
  h.LabelBegin = Caret1LabelBegin;
  h.LabelEnd = Caret1LabelEnd;
  // The client runs of the framework, with this driver's stored format.
  h.UsesStoredFormat = Caret1UsesStoredFormat;
  h.StoreFormat = drv::StoreFormat;
  h.PrintCopies = drv::PrintCopies;
}

}  // namespace caret1
