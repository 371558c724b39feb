// Older ZPL options as rows, and the notes that go with them.
#include "drivers/caret1/caret1.h"
#include "drivers/caret1/tables.h"

namespace caret1 {
namespace {

using drv::MenuRow;
using drv::Sets;

constexpr auto kAll = drv::kAllSubTypes;

constexpr const char* kModelNumbers[] = {"Z-130", "Z-130RS", "Z-220"};
constexpr const char* kStockTypes[] = {"Continuous", "Labels", "Notched Tag"};
constexpr const char* kSpeeds[] = {"Low", "Medium", "High"};
constexpr const char* kDensities[] = {"High", "Low"};
constexpr const char* kNoYes[] = {"No", "Yes"};
constexpr const char* kFormatModes[] = {"No", "Yes", "No/Use Overlay", "Yes/Use Overlay"};

// The variant's largest print width is the label's.
void SetModelNumber(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.modelNumber = static_cast<std::int16_t>(value);
  s.paperWidth = kVariants[s.modelNumber].paperWidth;
  s.labelWidth = s.defaultWidth = s.maxWidth = s.paperWidth;
}

// The "Z-220" runs at "Medium" at the most; the model is applied first.
void SetPrintSpeed(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.printSpeed = static_cast<std::int16_t>(s.modelNumber == kZ220 && value == 2 ? 1 : value);
}

// Bit 0 formats while printing, bit 1 keeps the constant fields in an overlay.
void SetFormatMode(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.formatDuringPrinting = static_cast<std::int16_t>(value & 1);
  s.storedFormat = static_cast<std::int16_t>(value & 2);
  s.storedFormatAnswer = s.storedFormat;
}

// The numbers stop at 999 (range word 3).
constexpr drv::OptionRow NumberRow(std::int16_t index, const char* label, drv::OptionStore store) {
  return drv::OptionRow{index, kAll, label, drv::kOptionNumber, {}, 0, 999, 0, 3, store};
}

// Options by index: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Zebra Model Number:", kModelNumbers, 0, SetModelNumber),
    MenuRow(1, kAll, "Stock Type:", kStockTypes, 1, Sets<&State::stockType>),
    MenuRow(2, kAll, "Print Speed:", kSpeeds, 0, SetPrintSpeed),
    MenuRow(3, kAll, "Dot Density:", kDensities, 0, Sets<&State::dotDensity>),
    NumberRow(4, "Network Printer Address:", Sets<&State::networkAddress>),
    NumberRow(5, "Qty of Network Printers:", Sets<&State::networkCount>),
    MenuRow(6, kAll, "Cutter Enabled:", kNoYes, 0, Sets<&State::cutter>),
    MenuRow(7, kAll, "Pause Enabled:", kNoYes, 0, Sets<&State::pause>),
    MenuRow(8, kAll, "Format During Printing:", kFormatModes, 1, SetFormatMode),
};
static_assert(drv::ChoicesFit(kRows));
static_assert(std::size(kModelNumbers) == std::size(kVariants));

// The density brings the resolution, the dot pitch and the font sizes of
// the variant at once.
std::int16_t Caret1OptionApplied(RequestBlock& block, std::int16_t index) {
  if (index == 3) ApplyDotDensity(S(block));
  return 0;
}

std::int16_t Caret1NotesText(RequestBlock&, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Make sure that the printer paper width setting on the",
      "printer is set to the maximum print width.",
  };
  text = line == 0 || line == 1 ? kNotes[line] : "";
  return 0;
}

}  // namespace

void SetOptionHooks(drv::DriverHooks& h) {
  h.options = kRows;
  h.OptionApplied = Caret1OptionApplied;
  h.NotesText = Caret1NotesText;
}

}  // namespace caret1
