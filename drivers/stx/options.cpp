// DPL options as rows, and the notes that go with them. The framework
// applies the rows in slot order, so the pixel sizes see the head density
// and the top-of-label offset sees the sensor type.
#include <iterator>

#include "drivers/stx/stx.h"
#include "drivers/stx/tables.h"

namespace stx {
namespace {

using drv::MenuRow;
using drv::Sets;
using drv::SubTypes;

constexpr auto kAll = drv::kAllSubTypes;
constexpr std::uint32_t kClass0 = SubTypes({0});
constexpr std::uint32_t kClass1 = SubTypes({1});
constexpr std::uint32_t kClass2 = SubTypes({2});
constexpr std::uint32_t kClasses12 = SubTypes({1, 2});

constexpr const char* kDensities[] = {"150 DPI", "200 DPI"};
constexpr const char* kAcross[] = {"Small", "Medium"};
constexpr const char* kDown[] = {"Small", "Medium", "Large"};
constexpr const char* kSpeeds0[] = {"1", "1.5", "2", "2.5", "3", "3.5", "4"};
constexpr const char* kSpeeds1[] = {"2", "2.5", "3", "3.5", "4", "4.5", "5", "5.5", "6", "6.5", "7", "7.5", "8"};
constexpr const char* kSpeeds2[] = {"2"};
constexpr const char* kSensors0[] = {"None", "Edge"};
constexpr const char* kSensors12[] = {"None", "Edge", "Reflective"};
constexpr const char* kFormatModes0[] = {"Before printing", "During printing"};
constexpr const char* kFormatModes12[] = {"Before print (10\")", "During print (10\")", "Before print (5\")",
                                          "During print (5\")"};
constexpr const char* kNoYes[] = {"No", "Yes"};

// The printer's own top offset, hundredths: the option's value beyond it
// shifts every row.
constexpr std::int16_t kPrinterTopOffset1 = 100;
constexpr std::int16_t kPrinterTopOffset = 235;

// 150 DPI enlarges the bitmap fonts by 133/100 (truncating), from their
// 203-dpi sizes every time. The product is taken in 32 bits: in 16 the
// taller fonts' sizes would wrap ("36 X 64" to 36 thousandths).
void SetHeadDensity(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  ResetBitmapFontSizes(s);
  if (value == 1) {
    s.headResolution = 203;
    return;
  }
  s.headResolution = 153;
  for (int i = 0; i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    if (Scalable(e)) continue;
    e.height = static_cast<std::uint16_t>(std::int32_t{e.height} * 133 / 100);
    e.width = static_cast<std::uint16_t>(std::int32_t{e.width} * 133 / 100);
  }
}

std::uint16_t DpiOf(const State& s, std::int16_t dotSize) {
  return static_cast<std::uint16_t>(dotSize > 0 ? s.headResolution / dotSize : s.headResolution);
}

void SetHorizontalDotSize(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.horizontalDotSize = static_cast<std::int16_t>(value + 1);
  s.dpiX = s.imageDpiX = DpiOf(s, s.horizontalDotSize);
  s.dotPitchX = static_cast<std::uint16_t>(s.dpiX ? 10000 / s.dpiX : 0);
}

void SetVerticalDotSize(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.verticalDotSize = static_cast<std::int16_t>(value + 1);
  s.dpiY = s.imageDpiY = DpiOf(s, s.verticalDotSize);
  s.dotPitchY = static_cast<std::uint16_t>(s.dpiY ? 10000 / s.dpiY : 0);
}

// Speed letters 'A' to 'G' in class 0, 'C' to 'O' in class 1, 'A' in class 2.
template <std::int16_t Offset>
void SetSpeed(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.printSpeedCode = static_cast<std::int16_t>(value + Offset);
  s.slewSpeedCode = s.printSpeedCode;
}

void SetWaitForPageDone(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.waitForPageDone = static_cast<std::int16_t>(value);
  s.featureWord = static_cast<std::uint16_t>((s.featureWord & ~0x0C00u) | (((value + 1) & 3u) << 10));
  // Copies then go as repeats of one label: the print program sends each.
  s.maxCopies = value == 0 ? 9999 : 0;
}

void SetTopOfLabelOffset(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.topOfLabelOffset = static_cast<std::int16_t>(value);
  const std::int16_t f = ModelClass(s) == 1 ? kPrinterTopOffset1 : kPrinterTopOffset;
  s.topOffset = static_cast<std::int16_t>(value >= f && s.sensorType >= 1 ? (value - f) * 10 : 0);
}

// A number row: its define range, and where the apply range differs, that
// range with the value used outside it.
constexpr drv::OptionRow NumberRow(std::int16_t index, std::uint32_t subTypes, const char* label, std::int32_t low,
                                   std::int32_t high, std::int32_t defaultValue, std::uint16_t rangeWord,
                                   drv::OptionStore store) {
  return drv::OptionRow{index, subTypes, label, drv::kOptionNumber, {}, low, high, defaultValue, rangeWord, store};
}

// "Heat Value:" is defined for 1-20 but applies 0 as well; a stored value
// outside takes 10 in the commands and is saved back as it came.
constexpr drv::OptionRow HeatRow() {
  drv::OptionRow row = NumberRow(3, kAll, "Heat Value:", 1, 20, 10, 2, Sets<&State::heatValue>);
  row.applyRange = true;
  row.applyLow = 0;
  row.applyHigh = 20;
  row.applyFallback = 10;
  return row;
}

// Options by slot and model class: label, choices or range, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Print Head Density:", kDensities, 1, SetHeadDensity),
    MenuRow(1, kAll, "Horizontal Pixel Size:", kAcross, 0, SetHorizontalDotSize),
    MenuRow(2, kAll, "Vertical Pixel Size:", kDown, 0, SetVerticalDotSize),
    HeatRow(),
    MenuRow(4, kClass0, "Print Speed (inch per sec):", kSpeeds0, 4, SetSpeed<0>),
    MenuRow(4, kClass1, "Print Speed (inch per sec):", kSpeeds1, 8, SetSpeed<2>),
    MenuRow(4, kClass2, "Print Speed (inch per sec):", kSpeeds2, 0, SetSpeed<0>),
    NumberRow(5, kAll, "Backfeed Amount:", 0, 999, 0, 3, Sets<&State::backfeedAmount>),
    MenuRow(6, kClass0, "Sensor Type:", kSensors0, 1, Sets<&State::sensorType>),
    MenuRow(6, kClasses12, "Sensor Type:", kSensors12, 1, Sets<&State::sensorType>),
    MenuRow(7, kClass0, "Format Label:", kFormatModes0, 0, Sets<&State::formatLabelMode>),
    MenuRow(7, kClasses12, "Format Label:", kFormatModes12, 0, Sets<&State::formatLabelMode>),
    MenuRow(8, kAll, "Wait For Page Done:", kNoYes, 0, SetWaitForPageDone),
    NumberRow(9, kClass1, "Top Of Label Offset:", 50, 350, 110, 3, SetTopOfLabelOffset),
    NumberRow(9, ~kClass1, "Top Of Label Offset:", 50, 350, 240, 3, SetTopOfLabelOffset),
};
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

std::int16_t StxNotesText(RequestBlock& block, std::int16_t line, std::string& text) {
  text.clear();
  const int last = ModelClass(S(block)) == 0 ? 7 : 6;
  if (line >= 0 && line <= last) text = kNotes[line];
  return 0;
}

}  // namespace stx
