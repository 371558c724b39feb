// SATO units and the commands that frame a job, the overlay and each label.
#include <algorithm>

#include "drivers/esc/esc.h"

namespace esc {

using namespace std::string_view_literals;
using drv::EmitBytes;
using drv::SendCommand;

namespace {

// A group opens with ESC A and closes with ESC Z; with "Store STX/ETX:" the
// group is framed by STX before and ETX after.
void OpenGroup(RequestBlock& block) {
  if (S(block).storeStxEtx == 1) EmitBytes(block, "\x02"sv);
  EmitBytes(block,
            "\x1B"
            "A"sv);
}

void CloseGroup(RequestBlock& block) {
  EmitBytes(block,
            "\x1B"
            "Z"sv);
  if (S(block).storeStxEtx == 1) EmitBytes(block, "\x03"sv);
}

// Millimetres, rounded, within [low, high].
std::int32_t Millimetres(std::int32_t thousandths, std::int32_t low, std::int32_t high) {
  const auto mm = static_cast<std::int32_t>((std::int64_t{thousandths} * 254 + 5000) / 10000);
  return std::clamp(mm, low, high);
}

// Dots, within [low, high].
std::int32_t Dots(std::int32_t thousandths, std::uint16_t dpi, std::int32_t low, std::int32_t high) {
  return std::clamp(static_cast<std::int32_t>(std::int64_t{thousandths} * dpi / 1000), low, high);
}

// The media size of the job's label. The 8400 family takes no size command;
// its size in dots is kept all the same.
void MediaSize(RequestBlock& block) {
  State& s = S(block);
  if (s.modelClass == 0) {
    s.mediaLength = Millimetres(s.labelLength, 15, 356);
    s.mediaWidth = Millimetres(s.labelWidth, 10, 104);
  } else if (s.modelClass == 1) {
    s.mediaLength = Millimetres(s.labelLength, 30, 236);
    s.mediaWidth = Millimetres(s.labelWidth, 100, 152);
  } else {
    s.mediaLength = Dots(s.labelLength, s.dpiY, 200, 1424);
    s.mediaWidth = Dots(s.labelWidth, s.dpiX, 200, 832);
  }
}

// The four cut bytes: cut after this label, or not.
void CutBytes(RequestBlock& block, bool cut) {
  EmitBytes(block, cut ? "\x1B\0"
                         "01"sv
                       : "\x1B\0"
                         "00"sv);
}

}  // namespace

// Labels narrower than the head's width are right-aligned on it, except on
// the 4760 and the 8400S.
std::int32_t EscToDeviceX(RequestBlock& block, std::int32_t x) {
  const State& s = S(block);
  std::int64_t shift = 0;
  if (s.subType == 0 || s.subType == 2 || s.subType == 3) {
    const std::int64_t usable = std::int64_t{s.maxWidth} - s.widthReserve;
    shift = usable - std::min<std::int64_t>(s.labelWidth, usable);
  }
  return static_cast<std::int32_t>((x + shift) * s.dpiX / 1000);
}

std::int32_t EscToDeviceY(RequestBlock& block, std::int32_t y) {
  const State& s = S(block);
  return static_cast<std::int32_t>((std::int64_t{y} - s.topOffset) * s.dpiY / 1000);
}

std::int16_t EscJobStart(RequestBlock& block) {
  State& s = S(block);
  s.copyCount = 1;
  MediaSize(block);
  OpenGroup(block);
  if (s.modelClass != 2) {
    SendCommand(block,
                "\x1B"
                "A10%c%03ld%03ld",
                s.sensorType != 0 ? 'T' : 'L', static_cast<long>(s.mediaLength), static_cast<long>(s.mediaWidth));
  }
  if (s.darkness != 0) {
    SendCommand(block, "\x1B#E%d", static_cast<int>(s.darkness));
    CloseGroup(block);
    OpenGroup(block);
  }
  SendCommand(block,
              "\x1B"
              "CS%d",
              static_cast<int>(s.speedCode));
  EmitBytes(block, "\x1B*&"sv);
  CloseGroup(block);
  if (s.subType == 3) {
    if (s.storeStxEtx == 1) EmitBytes(block, "\x02"sv);
    EmitBytes(block,
              "\x1B"
              "A\x1B#D"sv);
    const char density[] = {static_cast<char>('3' - s.dpiChoice), '\0'};
    EmitBytes(block, std::string_view(density, 1));
    CloseGroup(block);
  }
  // Left open: a stored format continues this group.
  OpenGroup(block);
  return 0;
}

std::int16_t EscLabelBegin(RequestBlock& block, std::uint16_t format) {
  State& s = S(block);
  s.formatNumber = format;
  if (s.mode != drv::kModeLabel) return 0;
  OpenGroup(block);
  switch (s.overlayMode) {
    case 0:
      EmitBytes(block,
                "\x1B"
                "AX"sv);
      break;
    case 1:
      EmitBytes(block,
                "\x1B"
                "AR"sv);
      break;
    default:
      EmitBytes(block,
                "\x1B"
                "AR\x1B/"sv);
      break;  // the overlay first, the label's fields over it
  }
  return 0;
}

std::int16_t EscSetCopyCount(RequestBlock& block, std::uint16_t copies) {
  State& s = S(block);
  if (s.waitForPageDone == 0) s.copyCount = copies;
  return 0;
}

std::int16_t EscLabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  if (s.mode == drv::kModeStoredFormat) {
    if (s.overlayMode != 0) {
      // Without a sensor the stored format marks the label's last dot row.
      if (s.sensorType == 2) {
        const auto y = static_cast<std::int32_t>(std::int64_t{s.labelLength} * s.dpiY / 1000 - 1);
        EscLine(block, 1, y, 3, y + 1, 100);
      }
      EmitBytes(block, "\x1B&"sv);
    }
  } else {
    if (s.overlayMode == 1) EmitBytes(block, "\x1B/"sv);
    SendCommand(block, "\x1BQ%d", static_cast<int>(static_cast<std::int16_t>(s.copyCount)));
  }
  if (s.subType != 1) CutBytes(block, s.cuttingMode == 1);
  CloseGroup(block);
  EmitBytes(block, "                  \r\n"sv);
  return 0;
}

// With "Wait For Page Done:" each further copy is the label printed again.
std::int16_t EscRepeatLabel(RequestBlock& block, std::uint16_t) {
  if (S(block).waitForPageDone != 1) return 0;
  OpenGroup(block);
  EmitBytes(block,
            "\x1B"
            "C"sv);
  CloseGroup(block);
  EmitBytes(block, "      \r\n"sv);
  return 0;
}

std::int16_t EscJobEnd(RequestBlock& block) {
  const State& s = S(block);
  EmitBytes(block, "                   \r\n"sv);
  if (s.cuttingMode == 2) {
    // One more label, so that the printer cuts after the batch.
    OpenGroup(block);
    CutBytes(block, true);
    EmitBytes(block, "\x1BV0010\x1BH0001**End Of Batch**"sv);
    EmitBytes(block, "\x1BV0040\x1BH0001This Label Prints"sv);
    EmitBytes(block, "\x1BV0060\x1BH0001With Cutting At End"sv);
    EmitBytes(block, "\x1BV0080\x1BH0001Of Batch Enabled"sv);
    CloseGroup(block);
  }
  OpenGroup(block);
  EmitBytes(block, "\x1B*&"sv);
  CloseGroup(block);
  return 0;
}

std::int16_t EscUsesStoredFormat(RequestBlock& block) { return S(block).storedFormatAnswer; }

void SendPosition(RequestBlock& block, std::int32_t y, std::int32_t x) {
  SendCommand(block, "\x1BV%04ld\x1BH%04ld", static_cast<long>(y), static_cast<long>(x));
}

}  // namespace esc
