// ZPL II models, fonts, symbologies and the model initialisation.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {
namespace {

struct SubType {
  std::int32_t maxWidth;
  std::uint16_t dpi;
  std::int32_t maxLength;
  FontSet fontSet;
  bool downloadFonts, stripe, brady, fontsUsable;
};

// Sub-types 0-10: max width, dpi, max length, font set, download fonts,
// stripe, Brady, fonts usable.
constexpr SubType kSubTypes[] = {
    {3150, 152, 30000, FontSet::Small, false, false, false, true},
    {5040, 203, 30000, FontSet::Standard, true, false, false, true},
    {3420, 300, 30000, FontSet::Standard, true, false, false, true},
    {4090, 203, 30000, FontSet::Small, false, false, false, true},
    {3150, 152, 30000, FontSet::Small, false, false, false, true},
    {8500, 203, 30000, FontSet::Standard, true, false, false, true},
    {3150, 152, 30000, FontSet::Standard, true, false, false, true},
    {4000, 203, 30000, FontSet::Standard, false, true, false, true},
    {5040, 203, 15000, FontSet::Standard, true, false, true, false},
    {3420, 300, 15000, FontSet::Standard, true, false, true, false},
    {4000, 203, 30000, FontSet::Large, false, true, false, true},
};

const SubType& SubTypeOf(int s) {
  return kSubTypes[s >= 0 && s < static_cast<int>(std::size(kSubTypes)) ? s : 0];
}

void AddFont(State& s, const FontRow& row, std::uint8_t dotHeight, std::uint8_t dotWidth,
             std::uint8_t cellWidth, std::uint8_t cellHeight) {
  const int i = s.fontCount;
  if (i >= drv::kMaxFonts) return;
  drv::DriverFontEntry& e = s.fonts[i];
  e = drv::DriverFontEntry{};
  e.fontCode = row.code;
  e.fontFlags = row.fontFlags;
  e.cellWidthDots = cellWidth;
  e.cellHeightDots = cellHeight;
  e.driverWord = row.driverWord;
  e.charClasses = row.charClasses;
  e.extraChars = "";
  s.fontNames[i] = row.name;
  s.fontDotHeight[i] = dotHeight;
  s.fontDotWidth[i] = dotWidth;
  s.fontCount = static_cast<std::uint8_t>(i + 1);
}

void AddFontByName(State& s, const char* name) {
  for (const FontRow& row : kFonts) {
    if (std::strcmp(row.name, name) != 0) continue;
    if (row.byResolution) {
      const OcrSize& o = OcrSizeFor(s.dpi, row.code[0] == 'H');
      AddFont(s, row, o.height, s.ocrSpacing ? o.spacedWidth : o.width, o.advance, o.ascent);
    } else {
      AddFont(s, row, row.dotHeight, row.dotWidth, row.cellWidth, row.cellHeight);
    }
    return;
  }
}

}  // namespace

void BuildModelTables(RequestBlock& block) {
  State& s = S(block);
  const int sub = s.modelWords[0];
  const SubType& t = SubTypeOf(sub);
  s.subType = static_cast<std::int16_t>(sub);
  s.brady = t.brady ? 1 : 0;
  s.fieldPrefix = s.modelWords[1] != 0 ? "" : "M,";
  s.maxWidthCopy = static_cast<std::int16_t>(t.maxWidth);
  s.dpi = static_cast<std::int16_t>(t.dpi);
  s.smallFontSet = t.fontSet == FontSet::Small ? 1 : 0;
  s.stripe = t.stripe ? 1 : 0;
  s.downloadFonts = t.downloadFonts ? 1 : 0;

  s.stateWord5 = 7;
  s.originMode = 3;
  s.flagWord = 0x000B;
  s.capsA = 1;
  s.capsB = 0;
  s.maxGraphics = 60;
  s.recallMode = 7;
  s.featureWord = t.brady ? 0x07E8 : 0x17E8;
  s.maxCopies = 9999;

  s.fontCount = 0;
  std::fill(std::begin(s.fontDotHeight), std::end(s.fontDotHeight), 0);
  std::fill(std::begin(s.fontDotWidth), std::end(s.fontDotWidth), 0);
  for (const char* name : FontSetNames(t.fontSet)) {
    if (!t.downloadFonts && std::strncmp(name, "Download", 8) == 0) continue;
    AddFontByName(s, name);
  }

  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    drv::DriverBarcodeEntry& e = s.barcodes[s.barcodeCount++];
    e = drv::DriverBarcodeEntry{};
    e.symbology = row.symbology;
    e.flagsA = row.flagsA;
    e.ownByte = row.ownByte;
    e.textFontIndex = 0;
    e.flagsB = t.brady ? row.flagsBBrady : row.flagsB;
    e.maxBarHeight = t.brady ? row.maxBarHeightBrady : row.maxBarHeight;
    e.charClasses = 0;
    e.extraChars = "";
  }

  s.maxWidth = s.defaultWidth = s.labelWidth = t.maxWidth;
  s.maxLength = 30000 / (1 + s.brady);
  s.defaultLength = s.labelLength = 3150;

  s.dpiX = s.dpiY = t.dpi;
  s.dotPitchX = s.dotPitchY = static_cast<std::uint16_t>(10000 / t.dpi);

  // Listed sizes in unsigned 16-bit steps, each division truncating.
  for (int i = 0; i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    const auto h1 = static_cast<std::uint16_t>((e.cellHeightDots + 1) * s.dotPitchY);
    const auto h2 = static_cast<std::uint16_t>(h1 / 10);
    const auto h3 = static_cast<std::uint16_t>(h2 * 14);
    e.height = static_cast<std::uint16_t>(h3 / 9);
    const auto w1 = static_cast<std::uint16_t>(e.cellWidthDots * s.dotPitchX);
    e.width = static_cast<std::uint16_t>(w1 / 10);
    e.heightX10 = static_cast<std::uint16_t>(e.height * 10);
    e.widthX10 = static_cast<std::uint16_t>(e.width * 10);
  }
}

std::int16_t Caret2InitModel(RequestBlock& block) {
  BuildModelTables(block);
  // The job settings start here only at DRV_OPEN; the option loading that
  // follows replaces most of them.
  State& s = S(block);
  s.lastImageArea = -1;
  s.printSpeed = 4;
  s.stockType = 1;
  s.storedFormat = 1;
  s.storedFormatAnswer = 1;
  std::fill(std::begin(s.printArea), std::end(s.printArea), 0);
  s.networkAddress = 0;
  return 0;
}

}  // namespace caret2
