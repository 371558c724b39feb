// The PostScript program of a job: its header with the page device, the
// stored format as the procedure QF_Constant, each label page with its
// copies, the melody at the end, and the client-driven runs.
#include <algorithm>
#include <cstdint>

#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// A length in whole points, from thousandths of an inch.
int Points(RequestBlock& block, std::int32_t v) { return static_cast<int>((PsToTenthPoints(block, v) + 5) / 10); }

void SendPageDevice(RequestBlock& block) {
  const State& s = S(block);
  const int w = Points(block, s.maxWidth);
  const int l = Points(block, s.labelLength);
  if (s.printSpeed > 0 && s.printSpeed < 5) SendCommand(block, "/_FeedRate %d\r\n", kFeedRates[s.printSpeed]);
  if (s.printDarkness > 0 && s.printDarkness < 5) {
    SendCommand(block, "/_ImprintLevel %d\r\n", kImprintLevels[s.printDarkness]);
  }
  SendCommand(block, "/PageSize [%d %d]\r\n", w, l);
  SendCommand(block, "/ImagingBBox [0 %d %d %d]\r\n", static_cast<int>(s.labelTopOffset), w - 1, l - 1);
  SendCommand(block, "/OutputType (%s)\r\n", s.outputMode == 1 ? "Spooled" : "Unspooled");
  SendCommand(block, "/ManualFeed %s\r\n", s.outputMode == 2 ? "true" : "false");
  SendCommand(block, "/CutMedia %d\r\n", s.outputMode == 3 ? 4 : 0);
}

// "Lasers": 83 notes falling from 84 to 2, one line played four times.
void SendLasers(RequestBlock& block) {
  std::string& line = WorkOf(block).lineText;
  line = "(T255L64";
  for (int note = kLaserHighNote; note >= kLaserLowNote; --note) line += drv::Format("N%d", note);
  line += ") _play\r\n";
  for (int i = 0; i < kLaserRepeats; ++i) EmitBytes(block, line);
}

void SendMelody(RequestBlock& block) {
  const int sound = S(block).jobEndSound;
  if (sound == kLasers) {
    SendLasers(block);
  } else if (sound > 0 && sound < 6) {
    for (const char* line : kMelodies[sound]) {
      if (line) EmitBytes(block, std::string_view(line));
    }
  }
}

}  // namespace

std::int16_t PsJobStart(RequestBlock& block) {
  ResetCache(S(block));
  EmitBytes(block, "<<>> begin \r\n<<\r\n"sv);
  SendPageDevice(block);
  EmitBytes(block, ">> setpagedevice\r\n"sv);
  return 0;
}

std::int16_t PsLabelBegin(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  ResetCache(s);
  if (s.mode == drv::kModeStoredFormat) {
    EmitBytes(block, "/QF_Constant {\r\n"sv);
    EmitBytes(block, "initmatrix\r\n"sv);
  } else if (s.mode == drv::kModeLabel) {
    EmitBytes(block, "QF_Constant\r\n"sv);
  }
  return 0;
}

// The stored format ends unturned, so that a label calling it goes on
// unturned; a label page goes out once, the printer makes its copies.
std::int16_t PsLabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  PsStroke(block);
  if (s.mode == drv::kModeStoredFormat) {
    PsRotate(block, 0);
    EmitBytes(block, "\r\n} bind def\r\n"sv);
  } else {
    SendCommand(block, "%d _showpages\r\n", static_cast<int>(static_cast<std::int16_t>(s.copyCount)));
  }
  s.copyCount = 1;
  return 0;
}

std::int16_t PsJobEnd(RequestBlock& block) {
  SendMelody(block);
  EmitBytes(block, "end\r\n"sv);
  return 0;
}

std::int16_t PsSetPrintArea(RequestBlock&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }

std::int16_t PsUsesStoredFormat(RequestBlock& block) { return S(block).storedFormatAnswer; }

// The client's stored format: the job header, the format opened, every
// label's constant fields drawn into it, the format closed.
std::int16_t PsStoreFormat(RequestBlock& block) {
  State& s = S(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  s.mode = drv::kModeJob;
  PsJobStart(block);
  const int labels = args ? args->labelCount : 0;
  s.mode = drv::kModeStoredFormat;
  PsLabelBegin(block, 0);
  drv::CallClient(block, CLIENT_FORMAT_READY, record);
  if (PsUsesStoredFormat(block) != 0) {
    for (int i = 1; i <= labels; ++i) {
      drv::CallClient(block, CLIENT_SELECT_LABEL, i);
      drv::RenderLabel(block, i, 0, 31);
    }
  }
  PsLabelEnd(block, 0);
  return 0;
}

// The client's copies in batches of at most maxCopies, each batch one label
// page that calls the stored format and that the printer repeats.
std::int16_t PsPrintCopies(RequestBlock& block) {
  State& s = S(block);
  const auto* args = static_cast<const ClientRunArgs*>(block.args);
  if (!args) return 1;
  std::uint32_t remaining = args->copies;
  const std::uint16_t format = args->page;
  const int labels = args->labelCount;
  const std::uint32_t most = std::max<std::uint32_t>(s.maxCopies, 1);
  while (remaining > 0) {
    const std::uint32_t batch = std::min(remaining, most);
    s.mode = drv::kModeLabel;
    drv::SetCopyCount(block, static_cast<std::uint16_t>(batch));
    PsLabelBegin(block, format);
    for (int i = 1; i <= labels; ++i) {
      drv::CallClient(block, CLIENT_SELECT_LABEL, i);
      drv::CallClient(block, CLIENT_PREPARE_LABEL, i);
      drv::CallClient(block, CLIENT_LABEL_STEP_A, i);
      drv::RenderLabel(block, i, 31, 0);
    }
    PsLabelEnd(block, format);
    remaining -= batch;
  }
  return 1;
}

}  // namespace ps
