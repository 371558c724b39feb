// EPL2 options as rows, and the notes that go with them.
#include "drivers/comma/comma.h"

namespace comma {
namespace {

using drv::MenuRow;
using drv::Sets;

constexpr auto kAll = drv::kAllSubTypes;

constexpr const char* kSpeeds[] = {"1 inch/sec", "1.5 inches/sec", "2 inches/sec"};
constexpr const char* kOutputMethods[] = {"Direct printing", "Stand alone"};

// No length may exceed what the printer's memory holds for one label.
void KeepDefaultWithinMaximum(State& s) {
  if (s.defaultLength > s.maxLength) s.defaultLength = s.maxLength;
}

// Kilobytes of printer memory; a whole number of inches of label fits each
// 22 kilobytes beyond the first 18.
void SetMemory(RequestBlock& block, std::int32_t kb) {
  State& s = S(block);
  s.memoryKb = static_cast<std::int16_t>(kb);
  s.maxLength = (kb - 18) / 22 * 1000;
  KeepDefaultWithinMaximum(s);
}

void SetDefaultLength(RequestBlock& block, std::int32_t length) {
  State& s = S(block);
  s.defaultLength = length;
  KeepDefaultWithinMaximum(s);
}

// A number whose stored value is checked against another range than the
// one the option dialog allows.
constexpr drv::OptionRow NumberRow(std::int16_t index, const char* label, char type, std::int32_t low,
                                   std::int32_t high, std::int32_t defaultValue, std::uint16_t rangeWord,
                                   drv::OptionStore store, std::int32_t applyLow, std::int32_t applyHigh) {
  drv::OptionRow row{index, kAll, label, type, {}, low, high, defaultValue, rangeWord, store};
  row.applyRange = true;
  row.applyLow = applyLow;
  row.applyHigh = applyHigh;
  row.applyFallback = defaultValue;
  return row;
}

// Options by slot: label, type, the dialog's range, default, range word,
// field, the range a stored value must lie in.
// clang-format off
constexpr drv::OptionRow kRows[] = {
    NumberRow(0, "Darkness:", drv::kOptionNumber, 0, 7, 5, 1, Sets<&State::darknessLevel>, 0, 7),
    MenuRow(1, kAll, "Print speed:", kSpeeds, 1, Sets<&State::speedSetting>),
    NumberRow(2, "Memory available:", drv::kOptionNumber, 10, 1024, 128, 3, SetMemory, 128, 1024),
    NumberRow(3, "Default label height:", drv::kOptionMeasure, 1000, 20000, 4000, 6, SetDefaultLength, 1000,
              20000),
    MenuRow(4, kAll, "Output Method:", kOutputMethods, 0, Sets<&State::standAlone>),
};
// clang-format on
static_assert(drv::ChoicesFit(kRows));

constexpr int kSpeedSlot = 1;

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

// The speed is checked on its low 16 bits.
std::int16_t CommaApplyOption(RequestBlock& block, std::int16_t index, std::int32_t value) {
  if (index == kSpeedSlot) value = static_cast<std::int16_t>(value & 0xFFFF);
  return drv::ApplyOption(block, index, value);
}

std::int16_t CommaNotesText(RequestBlock&, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Text, barcodes, and graphics will print on an",
      "even millimeter boundary.  Move line and box images",
      "to back to avoid a white area to their left.",
  };
  text = line >= 0 && line < 3 ? kNotes[line] : "";
  return 0;
}

}  // namespace comma
