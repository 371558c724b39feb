// DPL job, format and label commands, copies, the record count and the
// client-driven runs.
#include <algorithm>
#include <cstdint>

#include "drivers/stx/stx.h"

namespace stx {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// Records a label takes: 255 in model class 1, 99 in the others.
int RecordLimit(const State& s) { return ModelClass(s) == 1 ? 255 : 99; }

// With no sensor chosen, the length goes out in hundredths: a labelLength of 4500 gives 450 and
// "c0450". With a sensor set, the length is sent as 0. Model class 0 gets neither a sensor letter
// nor the closing "d" or "s".
void SendMediaCommands(RequestBlock& block) {
  const State& s = S(block);
  const bool class0 = ModelClass(s) == 0;
  const std::int32_t tenths = s.labelLength / 10;
  const std::int32_t length = s.sensorType != 0 ? 0 : std::min<std::int32_t>(tenths, 9999);
  SendCommand(block,
              "\x02"
              "c%04ld\r\n",
              static_cast<long>(length));
  if (!class0 && s.sensorType == 1)
    EmitBytes(block,
              "\x02"
              "e\r\n"sv);
  if (!class0 && s.sensorType == 2)
    EmitBytes(block,
              "\x02"
              "r\r\n"sv);
  // Two and a half times the label length, kept to what four digits hold: 450 gives 1125, 300
  // would give 750 and is raised to 1000, and 9999 would give 24997 and is cut to 9999.
  const std::int32_t most = std::clamp<std::int32_t>(tenths * 25 / 10, 1000, 9999);
  SendCommand(block,
              "\x02"
              "M%04ld\r\n",
              static_cast<long>(most));
  EmitBytes(block,
            "\x02"
            "a\r\n"sv);
  // Only bit 1 counts here, so modes 2 and 3 send "d" and modes 0 and 1 send "s".
  if (!class0)
    EmitBytes(block, (s.formatLabelMode & 2) ? "\x02"
                                               "d\r\n"sv
                                             : "\x02"
                                               "s\r\n"sv);
}

// One label format of the client's batch: each label on the page selected,
// drawn and stepped.
void RenderBatchLabels(RequestBlock& block, int labels) {
  for (int i = 1; i <= labels; ++i) {
    drv::CallClient(block, CLIENT_SELECT_LABEL, i);
    // A fresh record for each label, so nothing the client writes into it carries over to the next
    // one. Within a label the three calls share it, in this order.
    RenderArgs render;
    render.firstMask = 31;
    render.secondMask = 31;
    render.labelIndex = static_cast<std::int16_t>(i);
    drv::CallClient(block, CLIENT_RENDER_LABEL, &render);
    drv::CallClient(block, CLIENT_LABEL_STEP_A, &render);
    drv::CallClient(block, CLIENT_LABEL_STEP_B, &render);
  }
}

}  // namespace

// Thousandths to hundredths, rounded by adding half: 1234 gives 123 and 1235 gives 124. The sum is
// taken in 64 bits so that the added 5 cannot overflow.
std::int32_t StxToDeviceX(RequestBlock&, std::int32_t v) {
  return static_cast<std::int32_t>((std::int64_t{v} + 5) / 10);
}

// As for X, but measured from topOffset: with 50, a v of 1234 gives 1189 / 10 = 118. A v well
// above the offset line comes out negative; Position writes such a value as 0.
std::int32_t StxToDeviceY(RequestBlock& block, std::int32_t v) {
  return static_cast<std::int32_t>((std::int64_t{v} - S(block).topOffset + 5) / 10);
}

std::int16_t StxJobStart(RequestBlock& block) {
  State& s = S(block);
  s.imageCount = 0;
  s.copyCount = 1;
  SendMediaCommands(block);
  if (s.backfeedAmount != 0)
    SendCommand(block,
                "\x02"
                "f%03d\r\n",
                static_cast<int>(s.backfeedAmount));
  // The literal 0 and three digits make a four-digit field: 240 goes out as "O0240".
  SendCommand(block,
              "\x02"
              "O0%03d\r\n",
              static_cast<int>(s.topOfLabelOffset));
  if (ModelClass(s) != 0) {
    EmitBytes(block,
              "\x02"
              "qA\r\n"sv);
  } else {
    EmitBytes(block,
              "\x02"
              "QCCLEAR\r\n"sv);
  }
  return 0;
}

// The count and the refusal flag are reset even when no format is opened. A format of 0, or one
// that is negative as a signed word, stops there and sends nothing; StxStoreFormat relies on that.
std::int16_t StxLabelBegin(RequestBlock& block, std::uint16_t format) {
  State& s = S(block);
  s.imageCount = 0;
  s.graphicRefused = 0;
  if (static_cast<std::int16_t>(format) <= 0) return 0;
  EmitBytes(block, TildeFormatStart(s) ? "~L\r\n"sv
                                       : "\x02"
                                         "L\r\n"sv);
  SendCommand(block, "D%1d%1d\r\n", static_cast<int>(s.horizontalDotSize), static_cast<int>(s.verticalDotSize));
  SendCommand(block, "H%02d\r\n", static_cast<int>(s.heatValue));
  // Speed codes are offsets from 'A': a print code of 4 sends "PE", a slew code of 6 "SG".
  SendCommand(block, "P%c\r\n", static_cast<char>('A' + s.printSpeedCode));
  SendCommand(block, "S%c\r\n", static_cast<char>('A' + s.slewSpeedCode));
  // This must come before the quantity is written, and it stays in the state: StxPrintCopies reads
  // copyCount afterwards to learn how many copies this format covers.
  if (s.waitForPageDone) s.copyCount = 1;
  SendCommand(block, "Q%04d\r\n", static_cast<int>(static_cast<std::int16_t>(s.copyCount)));
  return 0;
}

std::int16_t StxLabelEnd(RequestBlock& block, std::uint16_t) {
  const State& s = S(block);
  // "W" goes out only in class 0 with bit 0 of the mode clear, and it has to precede the "E" that
  // closes the format.
  if (ModelClass(s) == 0 && (s.formatLabelMode & 1) == 0) EmitBytes(block, "W\r\n"sv);
  EmitBytes(block, "E\r\n"sv);
  return 0;
}

// With "Wait For Page Done:" the printer prints one label and reports it;
// every further copy is a reprint of that label.
std::int16_t StxRepeatLabel(RequestBlock& block, std::uint16_t) {
  if (S(block).waitForPageDone)
    EmitBytes(block,
              "\x02"
              "G"sv);
  return 0;
}

std::int16_t StxCopiesDone(RequestBlock& block, std::uint16_t) {
  S(block).copyCount = 1;
  return 0;
}

std::int16_t StxJobEnd(RequestBlock& block) {
  if (ModelClass(S(block)) == 0)
    EmitBytes(block,
              "\x02"
              "QCCLEAR\r\n"sv);
  return 0;
}

// Answers 1 once the record just counted exceeds the limit: with 99, the 99th still gets 0 and the
// 100th gets 1. The count stops at INT16_MAX, since a wrap to negative would read as below the
// limit. StxLabelBegin and StxJobStart set it back to 0.
std::int16_t StxCountImage(RequestBlock& block) {
  State& s = S(block);
  if (s.imageCount < INT16_MAX) ++s.imageCount;
  return s.imageCount > RecordLimit(s) ? 1 : 0;
}

// An unknown code answers 1 and leaves the text empty.
std::int16_t StxErrorText(RequestBlock& block, std::int16_t code, std::string& text) {
  text.clear();
  switch (code) {
    case 101: text = "Did Not Receive End Of Label Command From Printer"; return 0;
    case 102: text = drv::Format("There Are More Than %d Images On This Label", RecordLimit(S(block))); return 0;
    default: return 1;
  }
}

std::int16_t StxSendTCommand(RequestBlock& block) {
  EmitBytes(block,
            "\x02"
            "T\r\n"sv);
  return 0;
}

std::int16_t StxStoreFormat(RequestBlock& block) {
  void* const record = block.args;
  S(block).mode = drv::kModeJob;
  StxJobStart(block);
  // Format 0 only resets the label's state, so the client is called after the job commands but
  // with no label format open.
  StxLabelBegin(block, 0);
  drv::CallClient(block, CLIENT_FORMAT_READY, record);
  return 0;
}

// Batches of at most maxCopies copies, each one label format of its batch's
// quantity; with "Wait For Page Done:" one format of quantity 1 and a
// repeat for every further copy.
std::int16_t StxPrintCopies(RequestBlock& block) {
  State& s = S(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  if (!args) return 1;
  // Page, copies and label count are copied before the first client call, so later changes to the
  // record don't alter this run.
  std::uint16_t format = args->page;
  std::uint32_t remaining = args->copies;
  const int labels = args->labelCount;
  const std::int32_t answer = drv::CallClient(block, CLIENT_LABEL_COUNT, record);
  // Only a run that starts past page 1 and gets a nonzero answer sends the job commands again and
  // announces the format before each batch.
  const bool restart = answer != 0 && format > 1;
  if (restart) StxJobStart(block);
  while (remaining > 0) {
    // With 25000 copies and a limit of 9999 the batches are 9999, 9999 and 5002. "Wait For Page
    // Done:" sets maxCopies to 0, so the batch is 0 and the progress comes from the printed count
    // below.
    const std::uint32_t batch = std::min<std::uint32_t>(remaining, s.maxCopies);
    if (restart) drv::CallClient(block, CLIENT_FORMAT_READY, record);
    s.mode = drv::kModeJob;
    drv::CallClient(block, CLIENT_BATCH_BEGIN, record);
    // The quantity has to be set before StxLabelBegin, which writes it in the "Q" record.
    drv::SetCopyCount(block, static_cast<std::uint16_t>(batch));
    StxLabelBegin(block, format);
    s.mode = drv::kModeLabel;
    RenderBatchLabels(block, labels);
    StxLabelEnd(block, format);
    format = static_cast<std::uint16_t>(format + batch);
    // The format printed its quantity; the rest of the batch are repeats.
    const std::uint32_t printed = std::max<std::uint32_t>(s.copyCount, 1);
    remaining -= std::min(printed, remaining);
    // Five copies with "Wait For Page Done:" make one label format and four repeats, all in a
    // single pass of the outer loop.
    while (s.waitForPageDone && remaining > 0) {
      StxRepeatLabel(block, 1);
      --remaining;
    }
    StxCopiesDone(block, static_cast<std::uint16_t>(batch));
  }
  return 1;
}

std::int16_t StxFinishRun(RequestBlock& block) { return StxJobEnd(block); }

}  // namespace stx
