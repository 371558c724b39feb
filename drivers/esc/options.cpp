// SATO options as rows, and the notes that go with them.
#include <iterator>

#include "drivers/esc/esc.h"
#include "drivers/esc/tables.h"

namespace esc {
namespace {

using drv::MenuRow;
using drv::Sets;
using drv::SubTypes;

constexpr auto kAll = drv::kAllSubTypes;

constexpr const char* kCutting[] = {"No", "Every Label", "End Of Batch"};
constexpr const char* kSpeeds[] = {"Slow", "Medium", "Fast", "Very Fast"};
constexpr const char* kSmooth[] = {"Disabled", "Enabled"};
constexpr const char* kSpacing[] = {"Fixed", "Proportional"};
constexpr const char* kSensors[] = {"Label Gap", "Tag Hole", "None"};
constexpr const char* kNoYes[] = {"No", "Yes"};
constexpr const char* kOverlay[] = {"No", "After Images", "Before Images"};
constexpr const char* kDarkness[] = {"Default", "Light", "Med-Light", "Medium", "Med-Dark", "Dark"};
constexpr const char* kDpi3[] = {"100", "150", "300"};
constexpr const char* kDpi[] = {"150", "200", "300"};

// Resolutions by choice: sub-type 3, the others.
constexpr std::uint16_t kResolutions3[] = {100, 152, 300};
constexpr std::uint16_t kResolutions[] = {152, 203, 300};

// Speed numbers by choice: sub-types 0 and 1 double the steps, sub-type 3
// runs "Very Fast" at 7.
void SetSpeed(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  std::int32_t code = (s.subType == 0 || s.subType == 1 ? 2 * v : v) + 1;
  if (s.subType == 3 && v == 3) code = 7;
  s.speedCode = static_cast<std::int16_t>(code);
}

// The vector fonts follow the spacing: proportional ones are measured from
// the width table and never clipped, and their code letter is "A"; fixed
// ones "B".
void SetVectorSpacing(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  s.vectorSpacing = static_cast<std::int16_t>(v);
  for (int i = s.firstVectorFont; i >= 0 && i < s.fontCount && i < static_cast<int>(std::size(kFonts)); ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    e.fontFlags =
        static_cast<std::uint16_t>(v ? e.fontFlags | drv::kFontOwnWidths : e.fontFlags & ~drv::kFontOwnWidths);
    e.fontCode = v ? kFonts[i].code : kFonts[i].fixedCode;
  }
}

// The 4760 has no sensor choice: it always looks for the gap.
void SetSensor(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  s.sensorType = static_cast<std::int16_t>(s.subType == 1 ? 0 : v);
}

// Waiting for each page: the printer repeats nothing itself, the driver
// repeats each label (stateFlags bits 10-11: 1 no, 2 yes).
void SetWait(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  s.waitForPageDone = static_cast<std::int16_t>(v);
  s.featureWord = static_cast<std::uint16_t>((s.featureWord & ~0x0C00u) | ((v + 1) << 10));
  s.maxCopies = v ? 0 : 9999;
}

// With the overlay the constant fields are stored once and graphics are
// downloaded in the stored-format pass (recall mode 0); without it they go
// into every label (3).
void SetOverlay(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  s.overlayMode = static_cast<std::int16_t>(v);
  s.storedFormatAnswer = static_cast<std::int16_t>(v);
  s.recallMode = v ? drv::kModeStoredFormat : drv::kModeLabel;
}

void SetResolution(RequestBlock& block, std::int32_t v) {
  State& s = S(block);
  s.dpiChoice = static_cast<std::int16_t>(v);
  const std::uint16_t r = (s.subType == 3 ? kResolutions3 : kResolutions)[v];
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = r;
  s.dotPitchX = s.dotPitchY = static_cast<std::uint16_t>(10000 / r);
  EscFontSizes(s);
}

constexpr std::uint32_t kSubType3 = SubTypes({3});

// Options by index and sub-type: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Cutting Enabled:", kCutting, 0, Sets<&State::cuttingMode>),
    MenuRow(1, kAll, "Printing Speed:", kSpeeds, 2, SetSpeed),
    MenuRow(2, kAll, "Smooth Text:", kSmooth, 1, Sets<&State::smoothText>),
    MenuRow(3, kAll, "Vector Font Spacing:", kSpacing, 1, SetVectorSpacing),
    MenuRow(4, kAll, "Sensor Type:", kSensors, 0, SetSensor),
    MenuRow(5, kAll, "Wait For Page Done:", kNoYes, 0, SetWait),
    MenuRow(6, kAll, "Use Overlay Buffer:", kOverlay, 2, SetOverlay),
    MenuRow(7, kAll, "Print Darkness:", kDarkness, 0, Sets<&State::darkness>),
    MenuRow(8, kSubType3, "Dots Per Inch:", kDpi3, 2, SetResolution),
    MenuRow(8, ~kSubType3, "Dots Per Inch:", kDpi, 1, SetResolution),
    MenuRow(9, kAll, "Store STX/ETX:", kNoYes, 1, Sets<&State::storeStxEtx>),
};
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

std::int16_t EscNotesText(RequestBlock& block, std::int16_t line, std::string& text) {
  static constexpr const char* kMarkII[] = {
      "You must have the Mark II board installed to use this",
      "Sato printer driver on a Model 4638.  Otherwise, use",
      "the Sato Model 4638 driver.",
  };
  const State& s = S(block);
  text.clear();
  if (s.modelClass == 0 && line >= 0 && line < static_cast<int>(std::size(kMarkII))) {
    text = kMarkII[line];
  } else if (s.modelClass == 2 && line == 0) {
    text = "When using overlay, you must turn multi-buffer off.";
  }
  return 0;
}

}  // namespace esc
