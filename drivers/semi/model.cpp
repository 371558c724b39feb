// RJS model, fonts, symbologies and the model initialisation; font and bar
// code fitting and the measuring of proportional fonts.
#include <algorithm>
#include <iterator>

#include "drivers/semi/semi.h"
#include "drivers/semi/tables.h"

namespace semi {
namespace {

// The model words: bits 5-6 of the flag word 0 (graphics as bitmap rows);
// the feature word counts text fields (bit 12), bits 10-11 follow the
// option "Wait For Page Done:".
constexpr std::uint16_t kFlagWord = 0x001B;
constexpr std::uint16_t kFeatureWord = 0x17E8;
static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kBitmapRowsPath);
// MarkCounting tests this bit, so without it the printer's own counting would not start.
static_assert((kFeatureWord & drv::kFontsUsable) != 0);

// The order of kFonts matters: a row's place becomes its font index, which SemiTextMetrics
// compares with kLastTipton, kRotatable and kSwissSmooth to choose its limits.
void AddFonts(State& s) {
  s.fontCount = 0;
  std::fill(std::begin(s.dotFontCellHeight), std::end(s.dotFontCellHeight), 0);
  std::fill(std::begin(s.dotFontCharWidth), std::end(s.dotFontCharWidth), 0);
  for (const FontRow& row : kFonts) {
    drv::DriverFontEntry e{};
    e.fontCode = row.code;
    e.fontFlags = row.attributes;
    e.ownByte = row.italic;
    e.cellWidthDots = row.pitchDots;
    e.cellHeightDots = row.ascentDots;
    e.heightX10 = row.maxHeight;
    e.widthX10 = row.maxCharWidth;
    e.height = row.cellHeight;
    e.width = row.cellWidth;
    e.driverWord = kFontSpacing;
    e.charClasses = row.classes;
    e.extraChars = "";
    // Taken before AddFont so that the two dot-font arrays are filled at the same index as the new
    // entry.
    const int i = s.fontCount;
    if (!drv::AddFont(s, row.name, e)) return;
    s.dotFontCellHeight[i] = row.dotCellHeight;
    s.dotFontCharWidth[i] = row.dotCharWidth;
  }
  // An empty name closes the list when a slot is left for it.
  if (s.fontCount < drv::kMaxFonts) s.fontNames[s.fontCount] = "";
}

void AddSymbologies(State& s) {
  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    drv::AddBarcode(s, {static_cast<std::uint16_t>(row.symbology), row.capabilities, row.ownByte, row.textFont,
                        row.options, row.barHeight, 0, ""});
  }
}

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return std::clamp(v, low, high); }

// A dot font's size: the nearest whole number of cells, 1 to 16.
std::int32_t WholeCells(std::int32_t size, std::uint16_t cell) {
  if (cell == 0) return size;
  // Adding half a cell rounds to the nearest: with a cell of 50, 120 gives 2 cells (100) and 130
  // gives 3 (150). A size of 10 comes to 0 cells and is raised to 1.
  const auto sum = static_cast<std::uint16_t>(size + cell / 2);
  const std::int32_t m = Clamp(sum / cell, 1, 16);
  return m * cell;
}

// The largest narrow bar of a symbology in dots, upright and turned.
struct NarrowLimit {
  std::int16_t symbology;
  // In dots; SemiBarcodeMetrics converts them to the unit of narrowWidth through the dot pitch.
  std::int16_t upright, turned;
};
// clang-format off
constexpr NarrowLimit kNarrowLimits[] = {
    {sym::kUpcA, 5, 4},           {sym::kUpcE, 5, 4},       {sym::kEan13, 5, 4},
    {sym::kEan8, 5, 4},           {sym::kCode128Auto, 7, 6}, {sym::kCode128A, 7, 6},
    {sym::kCode128B, 7, 6},       {sym::kCode128C, 7, 6},   {sym::kCodabar, 3, 3},
    {sym::kInterleaved25, 20, 10}, {sym::kCode39, 20, 10},  {sym::kCode93, 6, 5},
};
// clang-format on

const NarrowLimit* NarrowLimitOf(std::int16_t symbology) {
  for (const NarrowLimit& l : kNarrowLimits) {
    if (l.symbology == symbology) return &l;
  }
  return nullptr;
}

// The rules that hold only for a bar code turned a quarter.
void FitTurned(std::int16_t symbology, std::uint16_t g, drv::BarcodeFit& fit) {
  if (symbology == sym::kCodabar && fit.moduleWidth >= 2) fit.moduleWidth = 1;
  if (symbology == sym::kInterleaved25 || symbology == sym::kCode39) {
    // Turned, RatioModules in barcode.cpp writes the same BCPI code for ratios 0 and 1, so 0
    // becomes 1 here. Ratio 2 gives way to 1 only when the narrow bar is two dots wide.
    if (fit.ratioCode == 0 || (fit.ratioCode == 2 && g == 2)) fit.ratioCode = 1;
  }
}

}  // namespace

// Guards the indexing of s.fonts, so it must come before any access by a caller's font number.
bool ValidFont(const State& s, int font) { return font >= 0 && font < s.fontCount && font < drv::kMaxFonts; }

std::int16_t SemiInitModel(RequestBlock& block) {
  State& s = S(block);
  s.familyName = "RJS ThermaBar - 5 Mil";
  s.stateWord4 = 31;
  s.stateWord5 = 7;
  s.originMode = 3;
  s.flagWord = kFlagWord;
  s.capsA = 1;  // takes downloaded graphics
  s.maxGraphics = 60;
  AddFonts(s);
  AddSymbologies(s);
  s.maxWidth = 6000;
  s.maxLength = 20000;
  // With the label as wide as the head, SemiToDeviceX adds no offset; a narrower label brings one
  // in.
  s.defaultWidth = s.labelWidth = 6000;
  s.defaultLength = s.labelLength = 4000;
  s.dpiX = s.dpiY = 200;
  // The pitch is in tenths of a thousandth of an inch and must agree with the resolution: 200 dots
  // per inch make a dot 0.005 inch, hence 50.
  s.dotPitchX = s.dotPitchY = 50;
  s.featureWord = kFeatureWord;
  s.maxCopies = 9999;
  s.recallMode = drv::kModeStoredFormat;
  s.storedFormatAnswer = 0;
  s.pageNumber = 1;
  s.copyCount = 1;
  s.printingMedium = 1;
  // SemiToDeviceY divides by this, so a y of 4000 becomes 400, while an x of 4000 becomes 800 dots
  // at 200 per inch.
  s.yUnitDivisor = 10;
  return 0;
}

// Fits the size in place and answers 1 when height, width or driver word had to change, 0 when the
// request stood or the font is not valid.
std::int16_t SemiTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit) {
  const State& s = S(block);
  if (!ValidFont(s, font)) return 0;
  const drv::FontFit before = fit;
  if (font <= kLastTipton) {
    fit.driverWord = fit.driverWord < 2 ? 1 : 4;
    fit.height = Clamp(fit.height, 118, 3880);
    fit.width = Clamp(fit.width, 50, 2906);
  } else if (font == kRotatable || font == kSwissSmooth) {
    fit.driverWord = 4;
    fit.height = Clamp(fit.height, 50, 11337);
    // Rounded to the nearest ten after the clamp: 34 becomes 30 and 35 becomes 40.
    fit.width = (Clamp(fit.width, 30, 6976) + 5) / 10 * 10;
  } else {
    const drv::DriverFontEntry& e = s.fonts[font];
    // The remaining fonts grow only in whole cells, the cell size being the one AddFonts took from
    // the font's row.
    fit.height = WholeCells(fit.height, e.height);
    fit.width = WholeCells(fit.width, e.width);
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
  }
  return fit.height != before.height || fit.width != before.width || fit.driverWord != before.driverWord ? 1 : 0;
}

std::int16_t SemiBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit) {
  const State& s = S(block);
  const drv::BarcodeFit before = fit;
  if (fit.barHeight > 9000) fit.barHeight = 9000;
  const NarrowLimit* limit = NarrowLimitOf(symbology);
  // A symbology without a row, such as sym::kMsi, has only its bar height capped and is answered 1
  // whether or not that changed it. The pitch test also keeps the division for g from dividing by
  // zero.
  if (!limit || s.dotPitchX == 0) return 1;
  const bool turned = (fit.orientation & 1) != 0;
  const auto p = static_cast<std::int16_t>(turned ? s.dotPitchY : s.dotPitchX);
  // The narrow bar in whole dots, rounded to the nearest: at pitch 50 a width of 12 gives (120 +
  // 25) / 50 = 2. It comes from the width as asked, before the limits below.
  const auto g =
      static_cast<std::uint16_t>((static_cast<std::uint16_t>(fit.narrowWidth) * 10u + s.dotPitchX / 2u) / s.dotPitchX);
  if (turned) FitTurned(symbology, g, fit);
  const int twice = turned ? 2 : 1;
  // Turned bars use their own dot limit and count double. For UPC-A at pitch 50 the upper limit is
  // 5 * 50 / 10 = 25 upright and 4 * 50 / 10 * 2 = 40 turned; the lower limits are 5 and 10.
  const auto upper = static_cast<std::int16_t>((turned ? limit->turned : limit->upright) * p / 10 * twice);
  const auto lower = static_cast<std::int16_t>(p / 10 * twice);
  if (fit.narrowWidth > upper) fit.narrowWidth = upper;
  if (fit.narrowWidth < lower) fit.narrowWidth = lower;
  const bool changed = fit.barHeight != before.barHeight || fit.moduleWidth != before.moduleWidth ||
                       fit.ratioCode != before.ratioCode ||
                       fit.narrowWidth != static_cast<std::int16_t>(before.narrowWidth & 0xFFFF);
  return changed ? 1 : 0;
}

std::int32_t SemiProportionalWidth(RequestBlock& block, std::int16_t font, std::int32_t width, std::string_view text) {
  const State& s = S(block);
  // Fixed-width and invalid fonts answer 0, so a 0 does not mean that the text was empty.
  if (!ValidFont(s, font) || !(s.fonts[font].fontFlags & kFontProportional)) return 0;
  std::int64_t sum = 0;
  // Each character is scaled and cut to a whole number before it is added, so the sum can fall
  // below the scaled total. The unsigned cast keeps characters from 0x80 up from giving a negative
  // index.
  for (char ch : text) sum += std::int64_t{width} * kCharWidths[static_cast<std::uint8_t>(ch)] / kWidthUnit;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int16_t SemiMeasureText(RequestBlock& block, std::int16_t font, std::int32_t, std::int32_t width, std::int16_t,
                             std::int16_t, std::int16_t, const char* text) {
  // A null text is measured as an empty one, and the width is divided by ten before it is narrowed
  // to 16 bits.
  return static_cast<std::int16_t>(SemiProportionalWidth(block, font, width, text ? text : "") / 10);
}

}  // namespace semi
