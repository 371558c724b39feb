// Blazer job, label and run commands, and the conversion to printer dots.
#include <cstdint>

#include "drivers/bang/bang.h"

namespace bang {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

std::int32_t BangToDeviceX(RequestBlock& block, std::int32_t x) {
  const State& s = S(block);
  return static_cast<std::int32_t>((std::int64_t{x} - s.leftOffset) * s.dpiX / 1000);
}

std::int32_t BangToDeviceY(RequestBlock& block, std::int32_t y) {
  const State& s = S(block);
  return static_cast<std::int32_t>((std::int64_t{y} - s.topOffset) * s.dpiY / 1000);
}

std::int16_t BangJobStart(RequestBlock& block) {
  State& s = S(block);
  s.copyCount = 1;
  ResetRaster(s);
  // The label length below the top offset in hundredths of an inch.
  const long length = static_cast<long>((std::int64_t{s.labelLength} - s.topOffset) / 10);
  SendCommand(block, "!* 0 %d %ld %d\r\n", static_cast<int>(s.dotTime), length, 0);
  EmitBytes(block, "END\r\n"sv);
  SendCommand(block, "! 0 %d %ld %d\r\n", static_cast<int>(s.dotTime), length, 0);
  if (s.modelCode > 0) SendCommand(block, "V DARKNESS %d\r\nV HIGHSPEED\r\n", static_cast<int>(s.darkness));
  if (s.materialType == 0) EmitBytes(block, "NOINDEX\r\n"sv);
  EmitBytes(block, "END\r\n"sv);
  return 0;
}

std::int16_t BangLabelBegin(RequestBlock& block, std::uint16_t) {
  const State& s = S(block);
  if (s.mode != drv::kModeLabel) return 0;
  const long length = static_cast<long>((std::int64_t{s.labelLength} - s.topOffset) * s.dpiY / 1000);
  SendCommand(block, "! 0 %d %ld %d\r\n", static_cast<int>(s.dotTime), length,
              static_cast<int>(static_cast<std::int16_t>(s.copyCount)));
  SendCommand(block, "W %d\r\n", static_cast<int>(s.headDots));
  SendCommand(block, "P %d\r\n", static_cast<int>(static_cast<std::int16_t>(s.imageDpiX)));
  return 0;
}

// The label's end frees its raster block for the next label.
std::int16_t BangLabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  if (s.mode < drv::kModeLabel) return 0;
  if (s.materialType != 0) EmitBytes(block, "INDEX\r\n"sv);
  if (s.pauseAfterPrint != 0) EmitBytes(block, "HALT\r\n"sv);
  EmitBytes(block, "END\r\n"sv);
  ResetRaster(s);
  return 0;
}

std::int16_t BangErrorText(RequestBlock&, std::int16_t code, std::string& text) {
  if (code == 999) {
    text = "Image Area Is Too Large For Graphics Images";
    return 0;
  }
  text.clear();
  return 1;
}

// The printer keeps no format: the run writes the job header and a label
// trailer.
std::int16_t BangStoreFormat(RequestBlock& block) {
  State& s = S(block);
  s.mode = drv::kModeJob;
  BangJobStart(block);
  BangLabelBegin(block, 0);
  return BangLabelEnd(block, 0);
}

namespace {

// One batch of the print run: the client prepares the format and the
// label, then renders each label of the page into one label of batch
// copies.
void PrintBatch(RequestBlock& block, std::uint16_t format, std::uint16_t batch, int labels) {
  State& s = S(block);
  s.mode = drv::kModeStoredFormat;
  drv::CallClient(block, CLIENT_PREPARE_FORMAT, 0);
  drv::CallClient(block, CLIENT_PREPARE_LABEL, 0);
  s.mode = drv::kModeLabel;
  s.copyCount = batch;
  BangLabelBegin(block, format);
  for (int i = 1; i <= labels; ++i) {
    drv::CallClient(block, CLIENT_SELECT_LABEL, i);
    s.mode = drv::kModeLabel;
    drv::RenderLabel(block, i);
  }
  BangLabelEnd(block, format);
}

}  // namespace

// Copy counts are taken unsigned, so every count of the record prints, in
// batches of at most the printer's largest quantity.
std::int16_t BangPrintCopies(RequestBlock& block) {
  const auto* args = static_cast<const ClientRunArgs*>(block.args);
  if (!args) return 1;
  const std::uint16_t format = args->page;
  const int labels = args->labelCount;
  unsigned remaining = args->copies;
  const unsigned most = S(block).maxCopies ? S(block).maxCopies : 1;
  while (remaining > 0) {
    const unsigned batch = remaining > most ? most : remaining;
    PrintBatch(block, format, static_cast<std::uint16_t>(batch), labels);
    remaining -= batch;
  }
  return 1;
}

}  // namespace bang
