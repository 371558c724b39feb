// RJS options as rows, what each changes in the state, and the notes.
#include "drivers/semi/semi.h"
#include "drivers/semi/tables.h"

namespace semi {
namespace {

using drv::MenuRow;
using drv::Sets;

// Ties each printer option to a row holding its label, its choices or number range, a default and
// a setter that puts the chosen value into the driver state. Plain options write one field. The
// model, character set and page-wait options have setters of their own, because they store a
// changed value or derive further state from it. The rows leave as a span, and the notes are
// answered line by line through a separate hook.
constexpr auto kAll = drv::kAllSubTypes;

constexpr const char* kMedia[] = {"Thermal Paper", "Ribbon"};
constexpr const char* kDisabledEnabled[] = {"Disabled", "Enabled"};
constexpr const char* kPrinterModels[] = {"TX240/340", "260", "TR285", "2001", "TR1"};
constexpr const char* kNoYes[] = {"No", "Yes"};
constexpr const char* kCharacterSets[] = {"Default", "U.S.",    "U.K.",   "French", "Swedish/Finnish",
                                          "Danish",  "Italian", "German", "Spanish"};

// The model decides the head's width, the symbologies' capability bits 5-6
// and the graphics flag bit 4.
void SetPrinterModel(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.printerModel = static_cast<std::uint16_t>(value);
  // Bit 4 is set before the switch, so changing from "2001", the one model that clears it, to
  // another model brings it back.
  s.flagWord |= 0x0010;
  for (int i = 0; i < s.barcodeCount && i < drv::kMaxBarcodes; ++i) {
    std::uint16_t& caps = s.barcodes[i].flagsA;
    // kTx240 is 0, so each higher model sets both bits. UPC-A's 0x03FF stays as it is there and
    // becomes 0x039F on the TX240/340.
    caps = s.printerModel > kTx240 ? caps | kCapsModelBits : caps & ~kCapsModelBits;
  }
  switch (s.printerModel) {
    case kTx240: s.maxWidth = 4000; break;
    case k260: s.maxWidth = 6000; break;
    case k2001:
      s.maxWidth = 8500;
      s.flagWord &= static_cast<std::uint16_t>(~0x0010);
      break;
    default: s.maxWidth = 8500; break;
  }
}

// Above "U.S." the stored code skips one.
void SetCharacterSet(RequestBlock& block, std::int32_t value) {
  // "U.S." (1) stays 1, "U.K." (2) becomes 3 and "Spanish" (8) becomes 9, so 2 is never stored.
  S(block).characterSet = static_cast<std::uint16_t>(value > 1 ? value + 1 : value);
}

// Waiting for each page: the printer neither repeats labels nor counts
// fields itself.
void SetWaitForPageDone(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.waitForPageDone = static_cast<std::uint16_t>(value);
  // Bits 10-12 are cleared first so that an earlier choice leaves nothing behind. "No" then puts 1
  // into bits 10-11 (0x0400) and "Yes" puts 2 there (0x0800).
  s.featureWord = static_cast<std::uint16_t>((s.featureWord & ~0x1C00) | (((value + 1) & 3) << 10) |
                                             (value == 0 ? drv::kFontsUsable : 0));
  s.maxCopies = value == 0 ? 255 : 0;
}

constexpr drv::OptionRow QualityRow() {
  return drv::OptionRow{2, kAll, "Assured Quality Level:",  drv::kOptionNumber, {}, 0, 7,
                        0, 1,    Sets<&State::qualityLevel>};
}

// Options by index: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Printing Medium:", kMedia, 1, Sets<&State::printingMedium>),
    MenuRow(1, kAll, "Verification:", kDisabledEnabled, 0, Sets<&State::verification>),
    QualityRow(),
    MenuRow(3, kAll, "Printer Model:", kPrinterModels, k260, SetPrinterModel),
    MenuRow(4, kAll, "Cutter Enabled:", kNoYes, 0, Sets<&State::cutterEnabled>),
    MenuRow(5, kAll, "Character Set:", kCharacterSets, 0, SetCharacterSet),
    MenuRow(6, kAll, "Wait For Page Done:", kNoYes, 0, SetWaitForPageDone),
};
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

// A line outside 0 to 2, negative ones included, gives an empty text; the answer is 0 either way.
std::int16_t SemiNotesText(RequestBlock&, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Variable Text And Bar Codes Can Wipe Out Other",
      "Images When Using Graphics Images.  The Images",
      "Are Cleared With A White Box For Each Label.",
  };
  text = line >= 0 && line < 3 ? kNotes[line] : "";
  return 0;
}

}  // namespace semi
