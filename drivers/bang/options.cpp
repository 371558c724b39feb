// Blazer options as rows, the label length the settings allow and the notes
// that go with them.
#include <algorithm>

#include "drivers/bang/bang.h"

namespace bang {
namespace {

using drv::MenuRow;
using drv::Sets;
using drv::SubTypes;

constexpr auto kAll = drv::kAllSubTypes;
// The Barcode Blazer 2 and the Upwriter.
constexpr std::uint32_t kAboveBlazer1 = SubTypes({1, 2});

constexpr const char* kHeadWidths[] = {"1.5\"", "2.4\"", "4.25\"", "8.5\""};
constexpr const char* kMaterials[] = {"Continuous", "Labels", "Tags with Notches"};
constexpr const char* kResolutions[] = {"100", "200"};
constexpr const char* kPause[] = {"Disabled", "Enabled"};
constexpr const char* kMemory[] = {"32K", "64K", "128K"};
constexpr const char* kNoYes[] = {"No", "Yes"};

// Dots across each head at 100 dpi and its width in thousandths.
constexpr std::int16_t kHeadDots[] = {128, 224, 416, 864};
// Entries pair by index with kHeadWidths and kHeadDots, so the three lists must keep one order.
// The 8.5 inch choice allows 8600, slightly more than its label says.
constexpr std::int32_t kHeadWidthsX1000[] = {1500, 2400, 4250, 8600};

// The value indexes both tables directly and must be 0 to 3. The widest label and the default
// width move together with the head, and headDots feeds the row size in BangMaxLabelLength.
void SetHeadWidth(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.headDots = kHeadDots[value];
  s.maxWidth = s.defaultWidth = s.labelWidth = kHeadWidthsX1000[value];
}

// The resident fonts' sizes follow the dot size; the human-readable text of
// every bar code takes font 7 at 200 dpi, where the model has it.
void SetResolution(RequestBlock& block, std::int32_t value) {
  // Choice 1 is 200 dpi and any other value 100. The dot pitch is in ten-thousandths of an inch,
  // 100 or 50. At 200 dpi 5X7 gets a width of 6 * 50 / 10 = 30 and a height of 12 * 50 / 10 = 60.
  // The sizes are derived from the cell dots, not from the previous sizes, so applying the option
  // again does not shrink them further.
  State& s = S(block);
  const std::uint16_t r = value == 1 ? 200 : 100;
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = r;
  s.dotPitchX = s.dotPitchY = static_cast<std::uint16_t>(10000 / r);
  for (int i = 0; i < s.residentFontCount && i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    e.width = static_cast<std::uint16_t>(static_cast<std::uint16_t>(e.cellWidthDots * s.dotPitchX) / 10);
    e.widthX10 = static_cast<std::uint16_t>(e.width * 10);
    const auto cell = static_cast<std::uint16_t>(e.cellHeightDots * 14 / 9);
    e.height = static_cast<std::uint16_t>(static_cast<std::uint16_t>(cell * s.dotPitchY) / 10);
    e.heightX10 = static_cast<std::uint16_t>(e.height * 10);
  }
  // More fonts than the resident ones means that the Ultra fonts were added, and the first of them
  // sits at index kResidentFonts. Otherwise the readable text stays with font 0.
  const std::int8_t readable = r == 200 && s.fontCount > kResidentFonts ? kResidentFonts : 0;
  for (int i = 0; i < s.barcodeCount; ++i) s.barcodes[i].textFontIndex = readable;
}

// The low three bits of the capability word say whether the host downloads
// graphics.
void SetUseGraphics(RequestBlock& block, std::int32_t value) {
  // The other capability bits are kept. Choice 0 clears the download bits and choice 1 sets the
  // lowest one.
  State& s = S(block);
  s.useGraphics = static_cast<std::int16_t>(value);
  s.capsA = static_cast<std::uint16_t>((s.capsA & ~drv::kCapsDownloads) | (value & drv::kCapsDownloads));
}

constexpr drv::OptionRow NumberRow(std::int16_t index, std::uint32_t subTypes, const char* label, std::int32_t low,
                                   std::int32_t high, std::int32_t defaultValue, std::uint16_t rangeWord,
                                   drv::OptionStore store) {
  return drv::OptionRow{index, subTypes, label, drv::kOptionNumber, {}, low, high, defaultValue, rangeWord, store};
}

// Options by index and model code: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Print Head Width:", kHeadWidths, 2, SetHeadWidth),
    MenuRow(1, kAll, "Material Type:", kMaterials, 1, Sets<&State::materialType>),
    MenuRow(2, kAll, "Dots Per Inch:", kResolutions, 0, SetResolution),
    NumberRow(3, kAll, "Dot Time (%):", 25, 255, 100, 3, Sets<&State::dotTime>),
    MenuRow(4, kAll, "Pause After Printing:", kPause, 0, Sets<&State::pauseAfterPrint>),
    MenuRow(5, kAll, "Installed Memory:", kMemory, 1, Sets<&State::memoryChoice>),
    MenuRow(6, kAll, "Reverse graphic images?", kNoYes, 0, Sets<&State::reverseImages>),
    NumberRow(7, kAboveBlazer1, "Darkness:", 0, 99, 10, 2, Sets<&State::darkness>),
    MenuRow(8, kAboveBlazer1, "Use Graphics:", kNoYes, 1, SetUseGraphics),
};
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

// The head width choice is copied only after DefineOption has filled in the definition's value.
std::int16_t BangDefineOption(RequestBlock& block, std::int16_t index, drv::OptionDefinition& def) {
  const std::int16_t r = drv::DefineOption(block, index, def);
  if (index == 0) S(block).headWidthChoice = static_cast<std::int16_t>(def.value);
  return r;
}

// Head width, resolution, memory and graphics are the four inputs of the length calculation; the
// other options leave it alone. It reads the state, so it must run after the new value is stored.
std::int16_t BangOptionApplied(RequestBlock& block, std::int16_t index) {
  if (index == 0 || index == 2 || index == 5 || index == 8) BangMaxLabelLength(block);
  return 0;
}

// The raster rows of the full head width that the memory holds, as a length.
void BangMaxLabelLength(RequestBlock& block) {
  // With 64K, (65536 - 4096) / 2 = 30720 bytes remain when graphics are used. A 416-dot row then
  // allows 30720 * 8 / 416 = 590 rows, which is 5900 thousandths at 100 dpi.
  State& s = S(block);
  static constexpr std::int32_t kMemoryBytes[] = {32768, 65536, 131072};
  std::int32_t m = kMemoryBytes[std::clamp<int>(s.memoryChoice, 0, 2)] - 4096;
  if (s.useGraphics != 0) m /= 2;
  const std::int32_t rowDots = s.headDots * s.imageDpiX / 100;
  // Without a head width or resolution there is no row size to divide by, so the earlier lengths
  // stay.
  if (rowDots <= 0 || s.imageDpiY == 0) return;
  const std::int32_t rows = m * 8 / rowDots;
  s.maxLength = rows * 1000 / s.imageDpiY;
  // The cap limits only the default and current length; maxLength may be larger. The current label
  // length is replaced too, so a page size has to be fitted after the options are applied.
  const std::int32_t cap = s.modelCode == 2 ? 4000 : 3000;
  s.defaultLength = s.labelLength = std::min(cap, s.maxLength);
}

std::int16_t BangNotesText(RequestBlock&, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Only one graphic may be placed on a label.  To restart",
      "printing after paused, press the feed switch.  Printhead",
      "width, dots per inch, dot time, using graphics and the",
      "amount of installed memory all affect the maximum label",
      "length.  If you are not using the Encoder, you must set the",
      "dot time.  Do this by changing the Dot Time parameter",
      "and print a 1/2 inch vertical line.  When the line prints",
      "out exactly 1/2 inch long, the dot time is correct.",
      "The Dot Time may vary between printers.  Paper speed",
      "defaults to HIGHSPEED.",
  };
  // Line numbers outside 0 to 9 give an empty text, and the answer is 0 either way.
  text = line >= 0 && line < 10 ? kNotes[line] : "";
  return 0;
}

}  // namespace bang
