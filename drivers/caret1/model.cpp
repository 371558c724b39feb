// Older ZPL models, fonts and symbologies: the model initialisation, the
// resolution and font sizes by printer variant and dot density, and font
// fitting.
#include <algorithm>
#include <iterator>

#include "drivers/caret1/caret1.h"
#include "drivers/caret1/tables.h"

namespace caret1 {
namespace {

// The feature word; the framework reads bit 12, the fonts are usable.
constexpr std::uint16_t kFeatureWord = 0x17E8;
static_assert((kFeatureWord & drv::kFontsUsable) != 0);

const Variant& VariantOf(const State& s) {
  return kVariants[s.modelNumber >= 0 && s.modelNumber < static_cast<int>(std::size(kVariants)) ? s.modelNumber
                                                                                                : kZ130];
}

void SetCell(State& s, int font, std::uint8_t dotHeight, std::uint8_t dotWidth, std::uint8_t cellWidth,
             std::uint8_t cellHeight) {
  if (font < 0 || font >= s.fontCount) return;
  s.fontDotHeight[font] = dotHeight;
  s.fontDotWidth[font] = dotWidth;
  s.fonts[font].cellWidthDots = cellWidth;
  s.fonts[font].cellHeightDots = cellHeight;
}

void AddFonts(State& s) {
  s.fontCount = 0;
  std::fill(std::begin(s.fontDotHeight), std::end(s.fontDotHeight), 0);
  std::fill(std::begin(s.fontDotWidth), std::end(s.fontDotWidth), 0);
  // The listed sizes follow from the cells at the dot density.
  for (const FontRow& row : kFonts) {
    const int i = s.fontCount;
    if (!drv::AddFont(s, row.name, {row.code, kFontFlags, 0, 0, 0, 0, 0, 0, 0, row.driverWord, row.charClasses, ""})) {
      return;
    }
    SetCell(s, i, row.dotHeight, row.dotWidth, row.cellWidth, row.cellHeight);
  }
  s.ocrAFont = kOcrAFont;
  s.ocrBFont = kOcrBFont;
}

void AddSymbologies(State& s) {
  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    drv::AddBarcode(s, {static_cast<std::uint16_t>(row.symbology), row.flagsA, row.ownByte, 0, row.flagsB,
                        row.maxBarHeight, 0, ""});
  }
}

}  // namespace

void ApplyDotDensity(State& s) {
  const Variant& v = VariantOf(s);
  const Density& d = s.dotDensity == 1 ? v.low : v.high;
  s.dpiX = s.dpiY = d.dpi;
  s.dotPitchX = s.dotPitchY = d.dotPitch;
  SetCell(s, s.ocrAFont, v.ocrA.dotHeight, v.ocrA.dotWidth, v.ocrA.cellWidth, v.ocrA.cellHeight);
  SetCell(s, s.ocrBFont, v.ocrB.dotHeight, v.ocrB.dotWidth, v.ocrB.cellWidth, v.ocrB.cellHeight);
  // Listed sizes in unsigned 16-bit steps, each division truncating; the
  // cell height enters as it stands.
  for (int i = 0; i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    const auto h1 = static_cast<std::uint16_t>(static_cast<std::uint16_t>(e.cellHeightDots * s.dotPitchY) / 10);
    e.height = static_cast<std::uint16_t>(static_cast<std::uint16_t>(h1 * 14) / 9);
    e.width = static_cast<std::uint16_t>(static_cast<std::uint16_t>(e.cellWidthDots * s.dotPitchX) / 10);
    e.heightX10 = static_cast<std::uint16_t>(e.height * 10);
    e.widthX10 = static_cast<std::uint16_t>(e.width * 10);
  }
}

namespace {

std::int16_t Caret1InitModel(RequestBlock& block) {
  State& s = S(block);
  caret2::SetZplCommonWords(s, kFeatureWord);
  s.maxWidth = 8500;
  s.maxLength = 20000;
  s.defaultWidth = s.labelWidth = 4000;
  s.defaultLength = s.labelLength = 5000;

  // The option loading that follows replaces all of these but the print area.
  s.printSpeed = 4;
  s.modelNumber = kZ130;
  s.stockType = 1;
  s.storedFormat = 1;
  s.storedFormatAnswer = 1;
  s.dotDensity = 0;
  s.paperWidth = 5000;
  s.printArea = {};

  AddFonts(s);
  AddSymbologies(s);
  ApplyDotDensity(s);
  return 0;
}

std::int16_t Caret1TextMetrics(RequestBlock& block, std::int16_t i, drv::FontFit& fit) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount) return 0;
  const drv::DriverFontEntry& e = s.fonts[i];
  std::int16_t changed = 0;
  if (!drv::FontScalable(e.fontFlags) && e.height != 0 && e.width != 0) {
    // Whole multiples of the cell, from the low 16 bits of each sum, one to
    // ten times.
    const auto cells = [](std::int32_t size, std::uint16_t cell) {
      return std::clamp(static_cast<std::uint16_t>(cell / 2 + size) / cell, 1, 10) * cell;
    };
    const std::int32_t height = cells(fit.height, e.height), width = cells(fit.width, e.width);
    changed = height != fit.height || width != fit.width;
    fit.height = height;
    fit.width = width;
  }
  if (static_cast<std::uint16_t>(fit.driverWord) != e.driverWord) {
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
    changed = 1;
  }
  return changed;
}

}  // namespace

void SetModelHooks(drv::DriverHooks& h) {
  h.models = kModels;
  h.InitModel = Caret1InitModel;
  h.TextMetrics = Caret1TextMetrics;
}

}  // namespace caret1
