// EPL2 units, job start, the form "FORM", label start and end, and the
// client runs.
#include <algorithm>
#include <cstdint>

#include "drivers/comma/comma.h"
#include "drivers/comma/tables.h"

namespace comma {

using namespace std::string_view_literals;
using drv::CallClient;
using drv::EmitBytes;
using drv::SendCommand;

std::int32_t RoundToDots(std::int64_t thousandths, std::uint16_t dpi) {
  const std::int64_t p = thousandths * dpi;
  return static_cast<std::int32_t>((p >= 0 ? p + 500 : p - 500) / 1000);
}

// The label is centred across the print width.
std::int32_t CommaToDeviceX(RequestBlock& block, std::int32_t x) {
  const State& s = S(block);
  const std::int32_t h = (s.maxWidth - s.labelWidth) >> 1;
  return RoundToDots(std::int64_t{x} + h, s.dpiX);
}

std::int32_t CommaToDeviceY(RequestBlock& block, std::int32_t y) { return RoundToDots(y, S(block).dpiY); }

std::int16_t CommaJobStart(RequestBlock& block) {
  State& s = S(block);
  const auto dots = static_cast<std::int32_t>(std::int64_t{s.labelLength} * s.dpiY / 1000);
  const auto kb = static_cast<std::int16_t>(std::int64_t{dots} * TraitsOf(s).bytesPerDotRow / 1000 + 5);
  // What is left of the memory for forms; never below nothing.
  const int forms = std::max(s.memoryKb - 12 - kb, 0);
  EmitBytes(block, "\nN\n"sv);
  CommaForgetGraphics(block);
  EmitBytes(block, "FK\"*\"\nGK\"*\"\nEK\"*\"\n"sv);
  SendCommand(block, "M%d,%d,%d\n", static_cast<int>(kb), 2, static_cast<int>(static_cast<std::int16_t>(forms)));
  SendCommand(block, "D%d\n", static_cast<int>(s.darknessLevel));
  EmitBytes(block, "ZT\n"sv);
  EmitBytes(block, std::string_view(TraitsOf(s).referencePoint));
  SendCommand(block, "S%d\n", static_cast<int>(s.speedSetting));
  SendCommand(block, "Q%d,16\n", static_cast<int>(static_cast<std::int16_t>(dots + 4)));
  s.formOpen = 0;
  s.formEnded = 0;
  s.declaredVars = s.usedVars = 0;
  WorkOf(block).heldGraphics.clear();
  return 0;
}

// Stand-alone output is one form for the whole job.
std::int16_t CommaJobEnd(RequestBlock& block) {
  if (S(block).formOpen) CommaFormEnd(block);
  return 0;
}

// One form per job: once stored it is never opened again (the printer
// refuses a second "FS" of the same name).
void CommaFormBegin(RequestBlock& block) {
  State& s = S(block);
  if (s.formOpen || s.formEnded) return;
  EmitBytes(block, "FS\"FORM\"\n"sv);
  s.formOpen = 1;
  s.declaredVars = s.usedVars = 0;
}

// Ends the form and writes the graphic downloads held while it was stored.
void CommaFormEnd(RequestBlock& block) {
  State& s = S(block);
  EmitBytes(block, "FE\n"sv);
  s.formOpen = 0;
  s.formEnded = 1;
  std::string& held = WorkOf(block).heldGraphics;
  EmitBytes(block, held);
  held.clear();
}

// Direct printing: every label starts from a cleared image buffer with the
// form recalled, the form first stored (empty when no field opened it).
std::int16_t CommaLabelBegin(RequestBlock& block, std::uint16_t) {
  const State& s = S(block);
  if (s.standAlone == 1 || s.mode != drv::kModeLabel) return 0;
  if (!s.formEnded) {
    CommaFormBegin(block);
    CommaFormEnd(block);
  }
  EmitBytes(block, "\nN\n"sv);
  EmitBytes(block, "FR\"FORM\"\n"sv);
  return 0;
}

std::int16_t CommaLabelEnd(RequestBlock& block, std::uint16_t) {
  const State& s = S(block);
  if (s.standAlone == 1) return 0;
  // The stored format's end closes the form in direct printing, so that the
  // first page's graphic downloads never fall inside it.
  if (s.mode == drv::kModeStoredFormat) {
    if (s.formOpen) CommaFormEnd(block);
    return 0;
  }
  SendCommand(block, "P%d\n", static_cast<int>(static_cast<std::int16_t>(s.copyCount)));
  return 0;
}

std::int16_t CommaPrintLabel(RequestBlock& block) {
  EmitBytes(block, "P\n"sv);
  return 0;
}

std::int16_t CommaErrorText(RequestBlock&, std::int16_t code, std::string& text) {
  switch (code) {
    case 101: text = "Insufficient Memory For Labels Of This Size"; return 0;
    case 999: text = "Image Area Is Too Large For Graphics Images"; return 0;
    default: text.clear(); return 1;
  }
}

namespace {

// One batch of copies: the labels of the page rendered into one image
// buffer, printed the batch's number of times.
void PrintBatch(RequestBlock& block, void* record, std::uint16_t format, std::uint16_t copies, int labels) {
  State& s = S(block);
  s.mode = drv::kModeJob;
  CallClient(block, CLIENT_BATCH_BEGIN, record);
  drv::HooksOf(block).SetCopyCount(block, copies);
  s.mode = drv::kModeLabel;
  CommaLabelBegin(block, format);
  for (int i = 1; i <= labels; ++i) {
    CallClient(block, CLIENT_SELECT_LABEL, i);
    s.mode = drv::kModeLabel;
    drv::RenderLabel(block, i, 31, 3);
    CallClient(block, CLIENT_LABEL_STEP_A, i);
    CallClient(block, CLIENT_LABEL_STEP_B, i);
  }
  CommaLabelEnd(block, format);
  CallClient(block, CLIENT_BATCH_END, record);
}

}  // namespace

std::int16_t CommaStoreFormat(RequestBlock& block) {
  State& s = S(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  const int labels = args ? args->labelCount : 0;
  s.mode = drv::kModeJob;
  CommaJobStart(block);
  CommaLabelBegin(block, 0);
  CallClient(block, CLIENT_FORMAT_READY, record);
  s.mode = drv::kModeStoredFormat;
  for (int i = 1; i <= labels; ++i) {
    CallClient(block, CLIENT_SELECT_LABEL, i);
    drv::RenderLabel(block, i, 0, 28);
  }
  return CommaLabelEnd(block, 0);
}

std::int16_t CommaPrintCopies(RequestBlock& block) {
  const State& s = S(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  if (!args) return 1;
  CallClient(block, CLIENT_LABEL_COUNT, record);
  const std::uint16_t most = s.maxCopies ? s.maxCopies : 1;
  for (auto c = static_cast<std::int16_t>(args->copies); c > 0;) {
    const auto batch = std::min(static_cast<std::uint16_t>(c), most);
    PrintBatch(block, record, args->page, batch, args->labelCount);
    c = static_cast<std::int16_t>(c - batch);
  }
  return 1;
}

}  // namespace comma
