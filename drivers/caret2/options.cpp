// ZPL II options as rows, and the notes that go with them.
#include "drivers/caret2/caret2.h"

namespace caret2 {
namespace {

using drv::MenuRow;
using drv::Sets;
using drv::SubTypes;

constexpr auto kAll = drv::kAllSubTypes;
// Must name the sub-types whose stripe flag is set in kSubTypes, since options 2 and 3 change
// meaning with it.
constexpr std::uint32_t kStripe = SubTypes({7, 10});

// The position in a menu is the value stored in State, here and in the lists below, so reordering
// the texts changes what a choice means.
constexpr const char* kStockTypes[] = {"Continuous", "Labels", "Notched Tag"};
constexpr const char* kSpeeds[] = {"Slow", "Medium", "Fast", "Very Fast"};
constexpr const char* kBrady203Speeds[] = {"Slow", "Medium"};
constexpr const char* kSlowOnly[] = {"Slow"};
constexpr const char* kPrintModes[] = {"Tear Off", "Rewind", "Peel Off"};
constexpr const char* kDarkness[] = {"Very Light", "Light", "Medium", "Dark", "Very Dark"};
constexpr const char* kNoYes[] = {"No", "Yes"};
// The order follows the two bits SetFormatMode reads: "No/Use Overlay" is 2 and "Yes/Use Overlay"
// is 3.
constexpr const char* kFormatModes[] = {"No", "Yes", "No/Use Overlay", "Yes/Use Overlay"};

// Bit 0 formats while printing, bit 1 keeps the constant fields in an overlay.
void SetFormatMode(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.formatDuringPrinting = static_cast<std::int16_t>(value & 1);
  // Stores 2, not 1, for an overlay. Choice 3 gives formatDuringPrinting 1 and storedFormat 2;
  // choice 1 gives 1 and 0.
  s.storedFormat = static_cast<std::int16_t>(value & 2);
  s.storedFormatAnswer = s.storedFormat;
}

// The numbers stop at 999 (range word 3).
constexpr drv::OptionRow NumberRow(std::int16_t index, std::uint32_t subTypes, const char* label,
                                   drv::OptionStore store) {
  return drv::OptionRow{index, subTypes, label, drv::kOptionNumber, {}, 0, 999, 0, 3, store};
}

constexpr drv::OptionRow RibbonSaveRow() {
  drv::OptionRow row = NumberRow(7, kAll, "Ribbon Save Amount:", Sets<&State::ribbonSave>);
  // Below 160 nothing prints: such an amount is stored, but saves nothing.
  row.applyRange = true;
  // An answer of 100 is outside 160 to 999, so ribbonSave becomes 0 while the answer itself stays
  // in optionValues and is saved as 100.
  row.applyLow = 160;
  row.applyHigh = 999;
  row.applyFallback = 0;
  return row;
}

constexpr drv::OptionRow OcrSpacingRow() {
  // ocrSpacing feeds the OCR dot widths, so a change to this index also needs the rebuild in
  // Caret2OptionApplied.
  drv::OptionRow row = MenuRow(9, kAll, "Use Spacing For OCR:", kNoYes, 0, Sets<&State::ocrSpacing>);
  row.defaultModelWord = 1;
  return row;
}

// Options by index and sub-type: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Stock Type:", kStockTypes, 1, Sets<&State::stockType>),
    MenuRow(1, SubTypes({8}), "Print Speed:", kBrady203Speeds, 0, Sets<&State::printSpeed>),
    MenuRow(1, SubTypes({9, 10}), "Print Speed:", kSlowOnly, 0, Sets<&State::printSpeed>),
    MenuRow(1, ~SubTypes({8, 9, 10}), "Print Speed:", kSpeeds, 1, Sets<&State::printSpeed>),
    MenuRow(2, kStripe, "Print Mode:", kPrintModes, 0, Sets<&State::printMode>),
    NumberRow(2, ~kStripe, "Network Printer Address:", Sets<&State::networkAddress>),
    MenuRow(3, kStripe, "Print Darkness:", kDarkness, 3, Sets<&State::darkness>),
    NumberRow(3, ~kStripe, "Qty of Network Printers:", Sets<&State::networkCount>),
    MenuRow(4, kAll, "Cutter Enabled:", kNoYes, 0, Sets<&State::cutter>),
    MenuRow(5, kAll, "Pause Enabled:", kNoYes, 0, Sets<&State::pause>),
    MenuRow(6, kAll, "Format During Printing:", kFormatModes, 1, SetFormatMode),
    RibbonSaveRow(),
    MenuRow(8, kAll, "Printer Supports UPC Above:", kNoYes, 1, Sets<&State::upcAbove>),
    OcrSpacingRow(),
};
// Evaluated while compiling, so a row that ChoicesFit rejects stops the build.
static_assert(drv::ChoicesFit(kRows));

}  // namespace

// Rows sharing an index have sub-type masks that do not overlap, so a model sees one row for each
// index from 0 to 9. A new row must keep the masks of its index disjoint.
const std::span<const drv::OptionRow> kOptionRows = kRows;

// The listing follows the UPC text placement, and the OCR widths the spacing
// setting, at once.
std::int16_t Caret2OptionApplied(RequestBlock& block, std::int16_t index) {
  // The setting must already be in State here, because the rebuild reads it: OCR-A at 203 dpi goes
  // from 13 to 19 dots wide when spacing is turned on.
  if (index == 8 || index == 9) BuildModelTables(block);
  return 0;
}

std::int16_t Caret2NotesText(RequestBlock& block, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Make sure that the printer paper width setting on the",
      "printer is set to the maximum print width.  Do not set",
      nullptr,
      "nothing will print.  (0 disables ribbon save).",
      "An IA limitation may cause incorrect graphic printing.",
      "When downloading a font, name the font DOWNLD1 for the",
      "first font, DOWNLD2 for the second, etc.",
  };
  text.clear();
  if (line == 2) {
    const int dpi = S(block).dpi;
    text = dpi == 152   ? "the Ribbon Save Amount parameter to less than 160 or"
           : dpi == 300 ? "the Ribbon Save Amount parameter to less than 306 or"
                        : "the Ribbon Save Amount parameter to less than 210 or";
  } else if (line >= 0 && line <= 6) {
    text = kNotes[line];
  }
  return 0;
}

}  // namespace caret2
