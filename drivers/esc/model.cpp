// SATO models, fonts, symbologies and the model initialisation; font and
// bar-code fitting and the measuring of proportional vector texts.
#include <algorithm>
#include <iterator>

#include "drivers/esc/esc.h"
#include "drivers/esc/tables.h"

namespace esc {
namespace {

// Spot checks at three codes: an entry dropped from or added to the table before one of them
// shifts the row and stops the build.
static_assert(kVectorWidths[0x41] == 34 && kVectorWidths[0x42] == 31 && kVectorWidths[0x7E] == 30);  // A, B, ~
// EscFontSizes and EscTextMetrics choose between free sizes and whole cells by this flag, so the
// two font words must differ in it.
static_assert(drv::FontScalable(kVectorFont) && !drv::FontScalable(kBitmapFont));

// Page limits by sub-type 0-4 (thousandths): width, length, default length,
// top offset, width reserve; stateWord4; largest vector height in dots.
struct SubType {
  std::int32_t maxWidth, maxLength, defaultLength;
  std::int16_t topOffset, widthReserve;
  std::uint16_t stateWord4;
  // EscFontSizes turns this into the height limit: 512 dots at 203 dpi give 2522 thousandths.
  std::int16_t vectorMaxDots;
};

// clang-format off
constexpr SubType kSubTypes[] = {
    {4090, 14000, 7000, 0, 0, 22, 512},
    {5980, 24000, 10200, 250, 0, 19, 512},
    {5000, 14000, 7000, 0, 910, 36, 512},
    {5000, 14000, 7000, 0, 0, 36, 490},
    {5000, 14000, 7000, 0, 910, 36, 435},
};
// clang-format on

// The words every model shares: the bitmap graphics path, downloads taken,
// the feature word (no counting in the printer's fonts).
constexpr std::uint16_t kFlagWord = 0x000B;
constexpr std::uint16_t kCapsA = 0x0001;
constexpr std::uint16_t kFeatureWord = 0x0BE8;
static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kBitmapRowsPath);
static_assert((kFeatureWord & drv::kFontsUsable) == 0);

// Any value outside 0-4, such as -1 or 5, selects row 0, so the result can index both kSubTypes
// and kModelClass.
constexpr int SubTypeIndex(int sub) { return sub >= 0 && sub < static_cast<int>(std::size(kSubTypes)) ? sub : 0; }

// Needs s.subType set. The order of kFonts must be kept, because SetVectorSpacing uses one index
// for both s.fonts and kFonts.
void AddFonts(State& s) {
  s.fontCount = 0;
  for (const FontRow& row : kFonts) {
    const bool vector = row.fixedCode != nullptr;
    drv::DriverFontEntry e{};
    e.fontCode = row.code;
    e.fontFlags = vector ? kVectorFont : kBitmapFont;
    // Sub-type 3 has its own cells: OCR-A is 24 by 32 dots there and 17 by 22 elsewhere. Vector
    // rows hold zeros.
    e.cellWidthDots = s.subType == 3 ? row.pitchDots3 : row.pitchDots;
    e.cellHeightDots = s.subType == 3 ? row.ascentDots3 : row.ascentDots;
    e.driverWord = kSpacingWord;
    e.charClasses = row.charClasses;
    e.extraChars = "";
    drv::AddFont(s, row.name, e);
  }
  // An empty name ends the list; when the table is full it takes the last slot and replaces the
  // name there.
  s.fontNames[s.fontCount < drv::kMaxFonts ? s.fontCount : drv::kMaxFonts - 1] = "";
  s.firstVectorFont = kFirstVectorFont;
}

// Needs s.modelClass set, since the character classes depend on it: Code 128 C gets 0x0004 on
// classes 0 and 1, but 0 on class 2.
void AddBarcodes(State& s) {
  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    drv::DriverBarcodeEntry e{};
    e.symbology = static_cast<std::uint16_t>(row.symbology);
    e.flagsA = row.flagsA;
    e.textFontIndex = 0;
    e.flagsB = row.flagsB;
    e.charClasses = s.modelClass == 2 ? row.charClasses2 : row.charClasses;
    e.extraChars = "";
    drv::AddBarcode(s, e);
  }
}

}  // namespace

// The order matters: sub-type and class come before the font and bar-code tables, and the fonts,
// vectorMaxDots and dot pitch before EscFontSizes, which computes from them.
std::int16_t EscInitModel(RequestBlock& block) {
  State& s = S(block);
  const SubType& t = kSubTypes[SubTypeIndex(s.modelWords[0])];
  s.subType = static_cast<std::int16_t>(SubTypeIndex(s.modelWords[0]));
  s.modelClass = kModelClass[s.subType];
  s.familyName = "Sato 4638/4760/8400 MK2";
  s.stateWord4 = t.stateWord4;
  s.stateWord5 = 7;
  s.originMode = 3;
  s.flagWord = kFlagWord;
  s.capsA = kCapsA;
  s.capsB = 0;
  s.maxGraphics = 60;
  s.featureWord = kFeatureWord;
  // EscPrintCopies splits larger runs into batches of this size; SetWait changes it to 0, which
  // makes each batch one label.
  s.maxCopies = 9999;
  s.recallMode = 0;
  s.storedFormatAnswer = 0;
  AddFonts(s);
  AddBarcodes(s);
  s.maxWidth = s.defaultWidth = s.labelWidth = t.maxWidth;
  s.maxLength = t.maxLength;
  s.defaultLength = s.labelLength = t.defaultLength;
  s.topOffset = t.topOffset;
  s.widthReserve = t.widthReserve;
  s.vectorMaxDots = t.vectorMaxDots;
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = 203;
  // The dot pitch is in tenths of a thousandth of an inch: 10000 / 203 truncates to 49.
  // SetResolution derives it the same way.
  s.dotPitchX = s.dotPitchY = 49;
  s.printArea = {};
  s.storeStxEtx = 1;
  s.speedCode = 4;
  EscFontSizes(s);
  return 0;
}

// SetResolution calls this again after a change of dpi. Sizes are always rebuilt from the stored
// dots, so repeated calls do not accumulate rounding.
void EscFontSizes(State& s) {
  for (int i = 0; i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    if (drv::FontScalable(e.fontFlags)) {
      // In 32 bits: the 16-bit products would wrap.
      const std::int32_t maxHeight = s.dpiY ? std::int32_t{s.vectorMaxDots} * 1000 / s.dpiY : 0;
      e.heightX10 = static_cast<std::uint16_t>(maxHeight);
      // The width limit is the height divided by 2.2: 2522 gives 1146.
      e.widthX10 = static_cast<std::uint16_t>(maxHeight * 100 / 220);
      // A zero cell width tells EscTextWidth that the font has no cell to round to.
      e.height = e.width = 0;
      continue;
    }
    // Unsigned 16-bit steps, each division truncating.
    const auto a = static_cast<std::uint16_t>(e.cellHeightDots * s.dotPitchY / 10);
    // For "Small", 7 dots high at pitch 49, a is 34 and the height 34 * 14 / 9 = 52; the width
    // below becomes 348 / 10 = 34.
    e.height = static_cast<std::uint16_t>(static_cast<std::uint16_t>(a * 14) / 9);
    e.width = static_cast<std::uint16_t>(static_cast<std::uint16_t>(e.cellWidthDots * s.dotPitchX + 5) / 10);
    // Twelve cells are the largest size, matching the clamp in EscTextMetrics.
    e.heightX10 = static_cast<std::uint16_t>(12 * e.height);
    e.widthX10 = static_cast<std::uint16_t>(12 * e.width);
  }
}

// Adjusts fit in place to a size the font can print and returns 1 if anything changed, 0 if not or
// if the font is unknown.
std::int16_t EscTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit) {
  const State& s = S(block);
  const drv::DriverFontEntry* e = FontOf(s, font);
  if (!e) return 0;
  const std::int32_t height = fit.height, width = fit.width;
  if (drv::FontScalable(e->fontFlags)) {
    fit.height = std::min<std::int32_t>(fit.height, e->heightX10);
    fit.width = std::min<std::int32_t>(fit.width, e->widthX10);
    // The lower limits come last, so they win even where the upper limit is smaller, as with a dpi
    // of 0.
    fit.height = std::max<std::int32_t>(fit.height, 80);
    fit.width = std::max<std::int32_t>(fit.width, 37);
  } else if (e->height != 0 && e->width != 0) {
    // Rounds to the nearest number of cells, 1 to 12: a height of 100 with a cell of 52 gives 126
    // / 52 = 2, so 104.
    auto cells = [](std::int32_t size, std::uint16_t cell) {
      const std::uint16_t n = static_cast<std::uint16_t>(cell / 2 + size) / cell;
      return std::clamp<std::int32_t>(n, 1, 12);
    };
    fit.height = cells(fit.height, e->height) * e->height;
    fit.width = cells(fit.width, e->width) * e->width;
  }
  std::int16_t changed = fit.height != height || fit.width != width ? 1 : 0;
  if (fit.driverWord != static_cast<std::int16_t>(e->driverWord)) {
    fit.driverWord = static_cast<std::int16_t>(e->driverWord);
    changed = 1;
  }
  return changed;
}

std::int16_t EscBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit) {
  const State& s = S(block);
  // The copy is compared at the end to report whether any of the four adjusted fields moved.
  const drv::BarcodeFit before = fit;
  fit.barHeight = std::clamp<std::int32_t>(fit.barHeight, 10, 2940);
  // Bit 0 of the rounding flags: a whole, even number of millimetres.
  if (fit.orientation & 1) {
    // Thousandths of an inch to millimetres and back: 600 gives 15, raised to 16, and returns as
    // 629.
    std::int32_t mm = fit.barHeight * 254 / 10000;
    mm += mm & 1;
    fit.barHeight = mm * 10000 / 254;
  }
  const std::uint16_t pitch = s.dotPitchX ? s.dotPitchX : 1;
  // Rounds to the nearest dot: a narrow width of 13 at pitch 49 gives 154 / 49 = 3 dots, written
  // back as 15.
  const auto dots = static_cast<std::uint16_t>(static_cast<std::uint16_t>(fit.narrowWidth * 10 + pitch / 2) / pitch);
  const std::int32_t g = std::clamp<std::int32_t>(dots, 1, 12);
  fit.narrowWidth = (g * pitch + 5) / 10;
  const bool upcFamily =
      symbology == sym::kUpcA || symbology == sym::kUpcE0 || symbology == sym::kEan13 || symbology == sym::kEan8;
  // Outside class 2 the UPC and EAN codes stop at 3 dots: a width of 20 comes to 4 dots and is cut
  // back to 15.
  if (upcFamily && s.modelClass != 2 && g > 3) {
    fit.moduleWidth = 3;
    fit.narrowWidth = (3 * pitch + 5) / 10;
  }
  const bool ratioFamily = symbology == sym::kCodabar || symbology == sym::kInterleaved25 ||
                           symbology == sym::kCode39 || symbology == sym::kMsi;
  // Ratio code 1 is kept only with an even number of dots.
  if (ratioFamily && fit.ratioCode == 1 && (g & 1)) fit.ratioCode = 0;
  return fit.barHeight != before.barHeight || fit.narrowWidth != before.narrowWidth ||
                 fit.moduleWidth != before.moduleWidth || fit.ratioCode != before.ratioCode
             ? 1
             : 0;
}

std::int32_t EscTextWidth(RequestBlock& block, std::int16_t font, std::int32_t width, std::string_view text) {
  const State& s = S(block);
  const drv::DriverFontEntry* e = FontOf(s, font);
  if (!e) return 0;
  if (e->fontFlags & drv::kFontOwnWidths) {
    std::int64_t sum = 0;
    for (char ch : text) {
      // Unsigned, so that codes from 128 on fail the range test instead of becoming negative
      // indexes.
      const auto c = static_cast<unsigned char>(ch);
      const std::int32_t w = c < std::size(kVectorWidths) ? kVectorWidths[c] : 0;
      // The two extra units apply only to characters with a table width. "A" counts 34 + 2 = 36
      // and "B" 33, so "AB" at width 100 sums to 2300 and returns 230.
      const std::int32_t k = w == 0 ? kDefaultVectorWidth : e->driverWord != 0 ? w + 2 : w;
      sum += std::int64_t{width} * k / 3;
    }
    return static_cast<std::int32_t>(sum / 10);
  }
  const std::int64_t n = static_cast<std::int64_t>(text.size());
  // A vector font has no cell: each character as wide as its ESC $ command
  // makes it.
  if (e->width == 0) return static_cast<std::int32_t>(n * (std::int64_t{width} * 220 / 100));
  // Nearest whole cell: 100 with a cell of 34 becomes 102. A width of 5 would round to 0 and is
  // raised to one cell.
  std::int32_t q = (width + e->width / 2) / e->width * e->width;
  if (q == 0) q = e->width;
  return static_cast<std::int32_t>(n * q);
}

// Gives a width only for fonts with kFontOwnWidths, the flag SetVectorSpacing switches; otherwise
// the answer is 0. The result is a tenth of EscTextWidth, 23 for 230, and a null text measures as
// empty.
std::int16_t EscMeasureText(RequestBlock& block, std::int16_t font, std::int32_t, std::int32_t width, std::int16_t,
                            std::int16_t, std::int16_t, const char* text) {
  const drv::DriverFontEntry* e = FontOf(S(block), font);
  if (!e || !(e->fontFlags & drv::kFontOwnWidths)) return 0;
  return static_cast<std::int16_t>(EscTextWidth(block, font, width, text ? text : "") / 10);
}

std::int16_t EscQueryCapabilities(RequestBlock&) { return 0; }

// Bits 0, 2, 3 and 4.
std::int16_t EscQueryBarcodeCaps(RequestBlock&) { return 29; }

}  // namespace esc
