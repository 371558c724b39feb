// RJS conversions, format segments, job and label commands and the client
// runs.
#include <algorithm>
#include <cstdint>

#include "drivers/semi/semi.h"

namespace semi {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

bool VerifiesPages(const State& s) {
  return s.printerModel == k260 || s.printerModel == kTr285 || s.printerModel == kTr1;
}

// Opens a new segment: the previous one broken off, the header, then whether
// the page in the printer is re-used or started anew.
void OpenSegment(RequestBlock& block, std::int16_t n) {
  State& s = S(block);
  const bool continued = s.segmentBytes != 0;
  if (continued) EmitBytes(block, "BRK;\\\r\n"sv);
  SendCommand(block, "%s^\"%s%03d\";%d;0;%u;0;\r\n", "~", s.formatName, D16(s.segmentSeq), D16(s.copyCount),
              static_cast<unsigned>(s.labelLengthUnits));
  ++s.segmentSeq;
  if (continued || (s.pageNumber > 1 && n == -1)) EmitBytes(block, "RSPB;\r\n"sv);
  if (s.pageNumber > 1 && n == -2) EmitBytes(block, "SPB;\r\n"sv);
  s.segmentBytes = 0;
  if (VerifiesPages(s)) EmitBytes(block, s.verification ? "APON;\r\n"sv : "APOF;\r\n"sv);
}

// The stored-format name: the first five characters of the common part's
// name text, without its dots.
void SetFormatName(State& s) {
  const std::string_view text = drv::FormatNameText(s).substr(0, 5);
  std::size_t n = 0;
  for (char ch : text) {
    if (ch != '.') s.formatName[n++] = ch;
  }
  s.formatName[n] = '\0';
}

// One client batch: the labels of the page, each selected, prepared and
// rendered.
void RenderBatch(RequestBlock& block, int labels) {
  State& s = S(block);
  for (int i = 1; i <= labels; ++i) {
    drv::CallClient(block, CLIENT_SELECT_LABEL, i);
    s.mode = drv::kModeStoredFormat;
    drv::CallClient(block, CLIENT_PREPARE_FORMAT, block.args);
    drv::CallClient(block, CLIENT_PREPARE_LABEL, block.args);
    s.mode = drv::kModeLabel;
    drv::RenderLabel(block, i);
  }
}

}  // namespace

std::int32_t SemiToDeviceX(RequestBlock& block, std::int32_t x) {
  const State& s = S(block);
  // The label lies against the right end of the head on the TX240/340 and
  // in its middle on the others.
  const std::int64_t room = std::int64_t{s.maxWidth} - s.labelWidth;
  const std::int64_t offset = s.printerModel == kTx240 ? room : room / 2;
  return static_cast<std::int32_t>((x + offset) * s.dpiX / 1000);
}

std::int32_t SemiToDeviceY(RequestBlock& block, std::int32_t y) {
  const State& s = S(block);
  return s.yUnitDivisor != 0 ? y / s.yUnitDivisor : y;
}

void SemiMoveTo(RequestBlock& block, std::int32_t x, std::int32_t y) {
  SendCommand(block, "HBR;%ld;VBR;%ld;", static_cast<long>(x), static_cast<long>(y));
}

std::int16_t SemiSetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom) {
  drv::PrintArea area{SemiToDeviceX(block, left), SemiToDeviceY(block, top), SemiToDeviceX(block, right),
                      SemiToDeviceY(block, bottom)};
  for (std::int32_t* edge : {&area.left, &area.top, &area.right, &area.bottom}) *edge = std::max(*edge, 0);
  S(block).printArea = area;
  return 0;
}

void SemiFieldMode(RequestBlock& block, std::int16_t n) {
  State& s = S(block);
  if (n < 0 || static_cast<std::int16_t>(s.segmentBytes + n) > kSegmentBytes) {
    OpenSegment(block, n);
    n = 0;
  }
  s.segmentBytes = static_cast<std::int16_t>(s.segmentBytes + n);
}

std::int16_t SemiJobStart(RequestBlock& block) {
  State& s = S(block);
  s.copyCount = 1;
  s.labelHasGraphics = 0;
  s.fieldIndex = 0;
  s.counterMarked = 0;
  // A job never starts on the page the previous job left in the printer.
  s.pageNumber = 1;
  const auto divisor = static_cast<std::uint16_t>(s.yUnitDivisor);
  s.labelLengthUnits = divisor ? static_cast<std::uint16_t>(static_cast<std::uint16_t>(s.labelLength) / divisor) : 0;
  SetFormatName(s);
  s.segmentSeq = 0;
  s.segmentBytes = 0;
  SemiFieldMode(block, -1);
  EmitBytes(block, "SPB;"sv);
  SemiFieldMode(block, 2);
  if (!VerifiesPages(s)) return 0;
  SemiFieldMode(block, 6);
  if (s.printerModel != kTr1) SendCommand(block, "AQL;%d;\r\n", D16(s.qualityLevel));
  EmitBytes(block, s.cutterEnabled ? "CTON;\r\n"sv : "CTOF;\r\n"sv);
  return 0;
}

std::int16_t SemiLabelBegin(RequestBlock& block, std::uint16_t pageWord) {
  State& s = S(block);
  const auto page = static_cast<std::int16_t>(pageWord);
  s.pageNumber = page;
  if (page <= 0) return 0;
  if (page > 1) {
    // A label with a graphic re-uses the page built in the printer; the
    // others start a new one.
    SemiFieldMode(block, s.labelHasGraphics ? -1 : -2);
  } else if (!s.waitForPageDone) {
    SemiFieldMode(block, -1);
  }
  s.fieldIndex = 0;
  return 0;
}

std::int16_t SemiSetCopyCount(RequestBlock& block, std::uint16_t copies) {
  State& s = S(block);
  if (!s.waitForPageDone) s.copyCount = copies;
  return 0;
}

std::int16_t SemiLabelEnd(RequestBlock& block, std::uint16_t pageWord) {
  State& s = S(block);
  if (static_cast<std::int16_t>(pageWord) <= 0) return 0;
  s.segmentSeq = 0;
  s.segmentBytes = 0;
  if (s.counterMarked) {
    s.counterMarked = 0;
    EmitBytes(block, "RET;"sv);
  }
  EmitBytes(block, "TRM;\\\r\n"sv);
  return 0;
}

// Each further copy, when the printer waits for every page: the page again.
std::int16_t SemiRepeatLabel(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  if (!s.waitForPageDone) return 0;
  s.segmentSeq = 0;
  s.segmentBytes = 0;
  SemiFieldMode(block, -1);
  if (s.pageNumber <= 1) EmitBytes(block, "RSPB;\r\n"sv);
  EmitBytes(block, "TRM;\\\r\n"sv);
  return 0;
}

std::int16_t SemiStoreFormat(RequestBlock& block) {
  S(block).mode = drv::kModeJob;
  return SemiJobStart(block);
}

std::int16_t SemiPrintCopies(RequestBlock& block) {
  const auto* args = static_cast<const ClientRunArgs*>(block.args);
  if (!args) return 1;
  State& s = S(block);
  unsigned remaining = args->copies;
  auto page = static_cast<std::uint16_t>(args->page);
  const int labels = args->labelCount;
  while (remaining > 0) {
    // A printer that repeats no label itself still takes one copy a batch.
    const unsigned most = std::max<unsigned>(s.maxCopies, 1);
    const unsigned batch = std::min(remaining, most);
    SemiSetCopyCount(block, static_cast<std::uint16_t>(batch));
    SemiLabelBegin(block, page);
    RenderBatch(block, labels);
    SemiLabelEnd(block, page);
    page = static_cast<std::uint16_t>(page + batch);
    remaining -= batch;
  }
  return 1;
}

std::int16_t SemiFinishRun(RequestBlock& block) { return drv::HooksOf(block).JobEnd(block); }

}  // namespace semi
