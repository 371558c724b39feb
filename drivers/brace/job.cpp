// TEC command framing, the conversions into tenths of a millimetre, the job,
// format and label commands, the client runs and the ribbon-save zones.
#include <algorithm>

#include "drivers/brace/brace.h"
#include "drivers/brace/tables.h"

namespace brace {

using namespace std::string_view_literals;

namespace {

// Turns job, label and client-run calls into framed printer commands, and thousandths of an inch
// into tenths of a millimetre. A run first stores the format, then sends each batch of copies as
// field data between a label begin and a label end, which writes the issue command. Field
// counters, the "Q1" flag and the counting flag pass between these calls through the state, so
// their order matters. Ribbon zones have to go out before the job start, which then leaves out the
// label size.
constexpr std::uint16_t kRibbonSaveModule = 0x2000;  // bit 13 of the feature word

bool RibbonZonesInUse(const State& s) { return (s.featureWord & kRibbonSaveModule) && s.ribbonZonesSent; }
bool BatchModel(const State& s) { return s.subType == 3 || s.subType == 5; }
int PaperFeedCode(const State& s) { return s.paperType == 0 ? 32 : 0; }

// The issue commands: with the ribbon-save zones, then without; each for
// sub-types 3 and 5, then the others. Copies, counting, cut, sensor, issue
// letter, speed, ribbon.
constexpr const char* kIssueCommands[2][2] = {
    {"XS;U,%04d,%04d,%03d%d%c%d%d00U", "XS;U,%04d,%03d,%03d%d%c%d%d00U"},
    {"XS;I,%04d,%04d,%03d%d%c%d%d00", "XS;I,%04d,%03d,%03d%d%c%d%d00"},
};

// The label-size commands: "D" and "E" in one frame.
void SendLabelSize(RequestBlock& block, std::int32_t length) {
  const State& s = S(block);
  // BraceSendCommand frames only the outside, so the inner boundary is written here: length 500 on
  // paper type 0 gives "{D0500|{E0032|}" with brace framing.
  BraceSendCommand(block, drv::Format("D%04ld%c%cE%04d", static_cast<long>(length), s.separator, s.leadIn,
                                      static_cast<int>(static_cast<std::int16_t>(PaperFeedCode(s)))));
}

void SendFileMessage(RequestBlock& block) {
  BraceSendCommand(block, drv::Format("XJ;1,PRINTING FILE %s", std::string(drv::FormatNameText(S(block))).c_str()));
}

// The feed commands of the job start: the sensor, issue and speed command
// when the label is short (or, on sub-types 2 and 4, its length changed) and
// the label width.
void SendFeed(RequestBlock& block, std::int32_t width, std::int32_t length) {
  State& s = S(block);
  LineBreak(block);
  const bool lengthChanged = (s.subType == 2 || s.subType == 4) && length != s.lastFeedLength;
  // Both heights are in thousandths, while length and lastFeedLength are in tenths of a
  // millimetre. lastFeedLength moves only when a "T" goes out, so an unchanged length does not
  // trigger another.
  if (s.minFeedHeight >= s.labelLength || lengthChanged) {
    BraceSendCommand(block, drv::Format("T%d%d%c%d%d", static_cast<int>(s.sensorType),
                                        static_cast<int>(s.issueMode & 1), (s.issueMode & 2) ? 'D' : 'C',
                                        static_cast<int>(s.printSpeed), static_cast<int>(s.ribbonCode)));
    s.lastFeedLength = length;
  }
  if (s.subType > 1) BraceSendCommand(block, drv::Format("LW;%04ld", static_cast<long>(width)));
  LineBreak(block);
}

void RenderFormats(RequestBlock& block, int labels) {
  for (int i = 1; i <= labels; ++i) {
    drv::CallClient(block, CLIENT_SELECT_LABEL, i);
    S(block).mode = drv::kModeStoredFormat;
    drv::RenderLabel(block, i);
  }
}

// The stored format of the client runs: its definitions, no label.
void StoreFormatPass(RequestBlock& block, int labels) {
  // Job start and label begin zero the field counters, which then run on through all labels of the
  // run. The data pass numbers its fields the same way, so "rC03" meets "PC03".
  BraceJobStart(block);
  BraceLabelBegin(block, 0);
  RenderFormats(block, labels);
  // Set again for the case of no labels, where RenderFormats never sets it; in another mode the
  // label end would issue a label.
  S(block).mode = drv::kModeStoredFormat;
  BraceLabelEnd(block, 0);
}

}  // namespace

// Takes the command without its outer framing and emits it by length, so a NUL trailer is not
// lost.
void BraceSendCommand(RequestBlock& block, std::string_view text) {
  const State& s = S(block);
  std::string framed;
  framed.reserve(text.size() + 3);
  framed += s.leadIn;
  framed += text;
  framed += s.separator;
  framed += s.trailer;  // NUL in Standard framing, written with the rest
  drv::EmitBytes(block, std::string_view(framed));
}

void LineBreak(RequestBlock& block) {
  if (S(block).leadIn == '{') drv::EmitBytes(block, "\n"sv);
}

std::int32_t TenthsOfMm(std::int32_t thousandths) {
  // The product is taken in 64 bits, since 32 would overflow above about 8.4 million. The division
  // truncates: 1000 gives 254, 3 gives 0.
  return static_cast<std::int32_t>(std::int64_t{thousandths} * 254 / 1000);
}

std::int32_t BraceToDeviceX(RequestBlock& block, std::int32_t x) {
  const State& s = S(block);
  // Offsets are in thousandths and so come before the scaling. With x 600, left offset 100,
  // maximum width 4000 and label width 3000, centring adds 500: 1000 becomes 254. Positions left
  // of the edge become 0.
  std::int64_t v = std::int64_t{x} - s.leftOffset;
  if (s.centreLabel) v += (std::int64_t{s.maxWidth} - s.labelWidth) / 2;
  if (v < 0) v = 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(v * 254 / 1000, INT32_MAX));
}

std::int32_t BraceToDeviceY(RequestBlock& block, std::int32_t y) {
  const State& s = S(block);
  std::int64_t v = std::int64_t{y} - s.topMargin;
  if (v < 0) v = 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(v * 254 / 1000, INT32_MAX));
}

std::int16_t BraceJobStart(RequestBlock& block) {
  State& s = S(block);
  const std::int32_t width = TenthsOfMm(s.labelWidth);
  const std::int32_t length = TenthsOfMm(s.labelLength);
  s.copyCount = 1;
  s.textFieldCount = s.outlineFieldCount = s.barcodeFieldCount = 0;
  // The ribbon-zone command already carries the file message and the size.
  if (!RibbonZonesInUse(s)) {
    if (s.subType == 0) SendFileMessage(block);
    if (s.paperType < 2) SendLabelSize(block, length);
  }
  if (s.paperType < 2) SendFeed(block, width, length);
  BraceSendCommand(block, "C");
  // Clears the whole label area.
  BraceSendCommand(block,
                   drv::Format("XR;0000,0000,%04ld,%04ld,A", static_cast<long>(width), static_cast<long>(length)));
  LineBreak(block);
  if ((s.issueMode & 2) && s.feedAdjust != 0) {
    // An adjustment of 100 thousandths is written as "AX;D0025".
    BraceSendCommand(block,
                     drv::Format("AX;D%04d", static_cast<int>(static_cast<std::int16_t>(TenthsOfMm(s.feedAdjust)))));
  }
  LineBreak(block);
  s.graphicCount = 0;
  return 0;
}

std::int16_t BraceLabelBegin(RequestBlock& block, std::uint16_t number) {
  State& s = S(block);
  s.pageNumber = static_cast<std::int16_t>(number);
  if (s.subType == 0) {
    if (s.pageNumber > 0) {
      BraceSendCommand(block, drv::Format("XJ;2,PAGE %d", static_cast<int>(s.pageNumber)));
    } else {
      BraceSendCommand(block, "XJ;2,FORMATTING LABEL");
    }
  }
  // A stored format leaves its "Q1" open, because its label end returns early; the flag keeps the
  // first label from sending a second one.
  if (s.q1Sent == 0 && (s.issueMode & 5)) {
    BraceSendCommand(block, "Q1");
    s.q1Sent = 1;
  }
  s.textFieldCount = s.outlineFieldCount = s.barcodeFieldCount = 0;
  return 0;
}

std::int16_t BraceLabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  // The end of a stored format writes nothing.
  if (s.mode == drv::kModeStoredFormat) return 0;
  const bool batch = BatchModel(s);
  // Issue mode 4 therefore gives cut 1 on sub-types 3 and 5, but 0 on the others.
  const int cut = batch ? ((s.issueMode & 5) ? 1 : 0) : (s.issueMode & 1);
  const char letter = batch ? kIssueLetters[std::clamp<int>(s.issueMode, 0, 6)] : ((s.issueMode & 2) ? 'D' : 'C');
  const auto copies = static_cast<int>(static_cast<std::int16_t>(s.copyCount));
  const int counted = s.incrementUsed, sensor = s.sensorType, speed = s.printSpeed, ribbon = s.ribbonCode;
  // The issue command, by ribbon-save state and sub-type.
  const char* issue = kIssueCommands[RibbonZonesInUse(s) ? 0 : 1][batch ? 0 : 1];
  // All four formats take the same seven values. Five copies, no counting, no cut, sensor 2,
  // letter C, speed 4 and ribbon 1 give "XS;I,0005,000,0002C4100" without zones on the other
  // sub-types.
  BraceSendCommand(block, drv::Format(issue, copies, counted, cut, sensor, letter, speed, ribbon));
  if (s.q1Sent && (s.issueMode & 5)) {
    BraceSendCommand(block, "Q2");
    s.q1Sent = 0;
  }
  // Cleared only after an issue command, so a counting field seen while storing the format still
  // marks the first label.
  s.incrementUsed = 0;
  return 0;
}

std::int16_t BraceJobEnd(RequestBlock& block) {
  if (S(block).subType != 0) return 0;
  BraceSendCommand(block, "XJ;1,PRINTING COMPLETE");
  BraceSendCommand(block, drv::Format("XJ;2,FILE %s", std::string(drv::FormatNameText(S(block))).c_str()));
  return 0;
}

std::int16_t BraceStoreFormat(RequestBlock& block) {
  const auto* args = static_cast<const ClientRunArgs*>(block.args);
  // Without arguments the format is stored with no fields.
  const int labels = args ? args->labelCount : 0;
  S(block).mode = drv::kModeJob;
  StoreFormatPass(block, labels);
  return 0;
}

std::int16_t BracePrintCopies(RequestBlock& block) {
  State& s = S(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  if (!args) return 1;
  // The values are copied before the record goes to the client, so the loop does not depend on it
  // afterwards.
  std::uint16_t page = args->page;
  unsigned remaining = args->copies;
  const int labels = args->labelCount;
  // A run that does not start at the first page sends the stored format again.
  if (drv::CallClient(block, CLIENT_LABEL_COUNT, record) > 0 && page > 1) StoreFormatPass(block, labels);
  // A limit of 0 counts as 1; a batch of 0 would never end the loop. With a limit of 100, 250
  // copies go as 100, 100 and 50, on pages 1, 101 and 201.
  const unsigned most = s.maxCopies ? s.maxCopies : 1;
  while (remaining > 0) {
    const unsigned batch = std::min(remaining, most);
    drv::HooksOf(block).SetCopyCount(block, static_cast<std::uint16_t>(batch));
    BraceLabelBegin(block, page);
    for (int i = 1; i <= labels; ++i) {
      drv::CallClient(block, CLIENT_SELECT_LABEL, i);
      s.mode = drv::kModeStoredFormat;
      drv::CallClient(block, CLIENT_PREPARE_FORMAT, i);
      const std::int32_t prepared = drv::CallClient(block, CLIENT_PREPARE_LABEL, i);
      // The client prepares in stored-format mode; the switch has to come before the rendering, or
      // the fields would write definitions instead of data.
      s.mode = drv::kModeLabel;
      drv::RenderLabel(block, i, 31, prepared != 0 || page == 1 ? 31 : 0);
    }
    BraceLabelEnd(block, page);
    page = static_cast<std::uint16_t>(page + batch);
    remaining -= batch;
  }
  return 1;
}

std::int16_t BraceFinishRun(RequestBlock& block) { return BraceJobEnd(block); }

std::int16_t BraceRibbonZone(RequestBlock& block, std::uint16_t count, std::uint16_t index, std::int32_t start,
                             std::int32_t end) {
  State& s = S(block);
  if (!(s.featureWord & kRibbonSaveModule) || count == 0) {
    // Clearing the flag makes the next job start send the size itself and the label end use the
    // issue command without zones.
    s.ribbonZonesSent = 0;
    return 0;
  }
  // One frame is built over several calls: index 0 opens it, the last index closes it, and nothing
  // else may be sent between them.
  s.ribbonZonesSent = 1;
  std::int32_t from = TenthsOfMm(start);
  // The shift can push the start past the end; such a zone writes no "F" or "P" pair below.
  if (from != 0) from += 120;
  const std::int32_t length = TenthsOfMm(s.labelLength);
  std::string bytes;
  if (index == 0) {
    if (s.subType == 0) SendFileMessage(block);
    bytes += drv::Format("%cD%04ld%c%cE%04d%c", s.leadIn, static_cast<long>(length), s.separator, s.leadIn,
                         PaperFeedCode(s), s.separator);
    if (from != 0) bytes += "P0000";
  }
  // Zones from the ninth on are dropped, yet the last call still closes the frame. On a label of
  // 4000, a first zone from 1000 to 2000 gives "P0000,F0374,P0508".
  if (index < 8 && from < length) {
    const std::int32_t to = TenthsOfMm(end);
    if (from < to) {
      // Only a first zone starting at 0 has nothing before it in the list, so it takes no comma.
      if (index != 0 || from != 0) bytes += ',';
      bytes += drv::Format("F%04ld", static_cast<long>(from));
      if (to < length) bytes += drv::Format(",P%04ld", static_cast<long>(to));
    }
  }
  if (count == index + 1) {
    bytes += s.separator;
    bytes += s.trailer;
  }
  drv::EmitBytes(block, std::string_view(bytes));
  return 0;
}

}  // namespace brace
