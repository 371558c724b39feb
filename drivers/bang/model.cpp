// Blazer models, fonts and symbologies, the model initialisation, font and
// bar-code fitting and the measuring of text.
#include <algorithm>
#include <string_view>

#include "drivers/bang/bang.h"
#include "drivers/bang/tables.h"

namespace bang {
namespace {

// The model words the framework reads: the bitmap-rows graphics path and
// the feature word without bit 12 (the printer counts no text itself).
constexpr std::uint16_t kFlagWord = 0x000B;
constexpr std::uint16_t kFeatureBits = 0x07E8;
static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kBitmapRowsPath);
static_assert((kFeatureBits & drv::kFontsUsable) == 0);

// The model code must be set before this runs, because it decides the list: code 0 stops after the
// resident fonts, while codes 1 and 2 take all eleven rows.
void AddFonts(State& s) {
  s.fontCount = 0;
  const int count = s.modelCode > 0 ? 11 : kResidentFonts;
  for (int i = 0; i < count; ++i) {
    const FontRow& row = kFonts[i];
    drv::DriverFontEntry e{};
    e.fontCode = row.code;
    e.fontFlags = row.attribute;
    e.cellWidthDots = row.pitchDots;
    e.cellHeightDots = row.ascentDots;
    e.heightX10 = row.maxHeight;
    e.widthX10 = row.maxCharWidth;
    e.height = row.height;
    e.width = row.width;
    e.charClasses = row.classes;
    e.extraChars = "";
    drv::AddFont(s, row.name, e);
  }
  // An empty name in the slot after the last font closes the name list.
  s.fontNames[s.fontCount] = "";
  s.residentFontCount = kResidentFonts;
}

void AddSymbologies(State& s) {
  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    const bool postnet = row.symbology == sym::kPostnet;
    drv::DriverBarcodeEntry e{};
    e.symbology = static_cast<std::uint16_t>(row.symbology);
    e.flagsA = row.capabilities;
    e.ownByte = postnet ? 0 : 9;
    e.textFontIndex = 0;
    e.flagsB = row.options;
    e.maxBarHeight = postnet ? 120 : 5000;
    e.charClasses = 0;
    e.extraChars = "";
    drv::AddBarcode(s, e);
  }
}

// The dots of a size in thousandths, truncating.
std::int64_t Dots(std::int32_t thousandths, std::uint16_t dpi) { return std::int64_t{thousandths} * dpi / 1000; }

}  // namespace

int UltraWidth(unsigned char c) { return kUltraWidths[c]; }

// modelCode has to be filled before AddFonts, which reads it. The limits, resolution and capsA set
// here are starting values that the option setters and BangMaxLabelLength overwrite later.
std::int16_t BangInitModel(RequestBlock& block) {
  State& s = S(block);
  s.modelCode = s.modelWords[0];
  s.familyName = "Blazer/Upwriter 7/19/93";
  s.stateWord4 = 21;
  s.stateWord5 = 5;
  s.originMode = 3;
  AddFonts(s);
  AddSymbologies(s);
  s.flagWord = kFlagWord;
  s.capsA = 0x0001;
  s.capsB = 0;
  s.maxGraphics = 1;
  s.recallMode = drv::kModeStoredFormat;
  s.featureWord = kFeatureBits;
  s.maxCopies = 32000;
  s.maxWidth = 8600;
  s.maxLength = s.modelCode == 2 ? 4000 : 3000;
  s.defaultWidth = s.labelWidth = 1500;
  s.defaultLength = s.labelLength = 1000;
  s.topOffset = 150;
  s.leftOffset = 100;
  s.dotPitchX = s.dotPitchY = 100;
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = 100;
  s.printArea = {};
  return 0;
}

// Rounds the asked size to whole cells and answers 1 only when that changes it; Ultra fonts and
// unknown indices keep their size and get 0. For 5X7 at 100 dpi a cell is 6 by 8 * 14 / 9 = 12
// dots. 250 by 130 thousandths are 25 by 13 dots, so (4 + 25) / 12 = 2 and (3 + 13) / 6 = 2 cells
// give 240 by 120.
std::int16_t BangTextMetrics(RequestBlock& block, std::int16_t i, drv::FontFit& fit) {
  const State& s = S(block);
  if (i < 0 || i >= s.residentFontCount || i >= s.fontCount) return 0;
  const drv::DriverFontEntry& e = s.fonts[i];
  const std::int32_t cw = e.cellWidthDots, ch = e.cellHeightDots;
  const std::int32_t P = ch * 14 / 9;
  if (cw == 0 || P == 0) return 0;
  const std::int64_t v = std::clamp<std::int64_t>((ch / 2 + Dots(fit.height, s.dpiY)) / P, 1, 10);
  const std::int64_t h = std::clamp<std::int64_t>((cw / 2 + Dots(fit.width, s.dpiX)) / cw, 1, i <= 4 ? 10 : 8);
  // The 16-bit cast cuts nothing off: the tallest resident cell, 48 dots for 24X31, gives at most
  // 48 * 10 * 100 = 48000.
  const auto height = static_cast<std::uint16_t>(static_cast<std::uint16_t>(P * v * s.dotPitchY) / 10);
  const auto width = static_cast<std::uint16_t>(static_cast<std::uint16_t>(cw * h * s.dotPitchX) / 10);
  if (height == fit.height && width == fit.width) return 0;
  fit.height = height;
  fit.width = width;
  return 1;
}

std::int16_t BangBarcodeMetrics(RequestBlock&, std::int16_t, drv::BarcodeFit& fit) {
  fit.barHeight = std::clamp(fit.barHeight, 10, 2940);
  return 0;
}

// Answers in hundredths of an inch, with the spacing counted in dots. An index outside the model's
// fonts gives 0, which leaves the width to the print program.
std::int16_t BangMeasureText(RequestBlock& block, std::int16_t i, std::int32_t, std::int32_t width,
                             std::int16_t spacing, std::int16_t, std::int16_t, const char* text) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount || s.dpiX == 0) return 0;
  const std::string_view t = text ? text : "";
  const std::int64_t n = static_cast<std::int64_t>(t.size());
  const std::int64_t w = Dots(width, s.dpiX);
  std::int64_t r = 0;
  if (i < s.residentFontCount) {
    r = (w + spacing) * s.dotPitchX / 10 * n / 10;
  } else if (!Proportional(s.fonts[i])) {
    r = (w * kNominalWidth / 64 + spacing + 2) * n * 100 / s.dpiX;
  } else {
    // Each character is truncated on its own before the gap is added, so the sum cannot be folded
    // into one product. A code of width 0 still advances by spacing + 3 dots.
    for (const char c : t) r += w * UltraWidth(static_cast<unsigned char>(c)) / 64 + spacing + 3;
    r = r * 100 / s.dpiX;
  }
  return static_cast<std::int16_t>(r);
}

}  // namespace bang
