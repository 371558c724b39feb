// TEC models, fonts, symbologies and the model initialisation; font and
// bar-code fitting and the measuring of the proportional fonts.
#include <algorithm>
#include <iterator>

#include "drivers/brace/brace.h"
#include "drivers/brace/tables.h"

namespace brace {
namespace {

// The model words of every TEC printer: the graphics path of the flag word
// (bitmap rows), the downloads bit of the capability word, bit 12 of the
// feature word (the printer counts text in its own fonts).
constexpr std::uint16_t kFlagWord = 0x001B;
constexpr std::uint16_t kCapsA = 0x0001;
constexpr std::uint16_t kFeatureWord = 0x17E8;
constexpr std::uint16_t kDpi = 203;
// One dot in ten-thousandths of an inch: 10000 / 203 = 49.26, kept as 49. Code that needs
// thousandths divides by 10 after its own arithmetic, so the fraction is not lost early.
constexpr std::uint16_t kDotPitch = 49;
static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kBitmapRowsPath);
static_assert((kFeatureWord & drv::kFontsUsable) != 0);

// A sub-type outside 0 to 5, a negative one included, takes row 0 instead of reading past the
// table.
const SubTypeRow& SubTypeOf(int s) { return kSubTypes[s >= 0 && s < static_cast<int>(std::size(kSubTypes)) ? s : 0]; }

void AddFont(State& s, const FontRow& row, const OutlineSizes* sizes = nullptr) {
  drv::DriverFontEntry e{};
  e.fontCode = row.code;
  e.fontFlags = row.attribute;
  e.ownByte = 0;
  e.cellWidthDots = 0;  // the pitch in dots, which this driver does not read
  e.cellHeightDots = row.ascentRatio;
  e.heightX10 = sizes ? sizes->maxHeight : row.maxHeight;
  e.widthX10 = sizes ? sizes->maxCharWidth : row.maxCharWidth;
  e.height = sizes ? sizes->cellHeight : row.cellHeight;
  e.width = sizes ? sizes->cellWidth : row.cellWidth;
  e.driverWord = kSpacing;
  e.charClasses = row.classes;
  e.extraChars = row.extra;
  drv::AddFont(s, row.name, e);
}

// The order of the adds gives the font indices, and kFirstOutlineFont (8) and kFirstHighlightFont
// (11) depend on it. Sub-type 0 ends with 9 fonts, sub-types 1, 2 and 4 with 12, sub-types 3 and 5
// with 15.
void AddFonts(State& s) {
  const int sub = s.subType;
  s.fontCount = 0;
  for (const FontRow& row : kDotFonts) AddFont(s, row);
  if (sub >= 1) {
    for (const FontRow& row : kOutlineFonts) AddFont(s, row, sub == 1 ? nullptr : &kOutlineSizes);
  }
  if (sub == 3 || sub == 5) {
    for (const FontRow& row : kHighlightFonts) AddFont(s, row);
  }
  // Taken before the add, the count is the index the nameless font is about to get: 8, 11 or 14.
  s.readableFontIndex = s.fontCount;
  AddFont(s, kReadableFont);
}

// Must run after AddFonts, because the UPC and EAN entries point their text at readableFontIndex.
void AddSymbologies(State& s) {
  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    const bool postnet = row.symbology == sym::kPostnet;
    drv::DriverBarcodeEntry e{};
    e.symbology = static_cast<std::uint16_t>(row.symbology);
    e.flagsA = row.readableFont && s.subType == 0 ? kUpcCapsSubType0 : row.caps;
    e.ownByte = postnet ? 0 : 127;
    e.textFontIndex = static_cast<std::int8_t>(row.readableFont ? s.readableFontIndex : 0);
    e.flagsB = row.options;
    e.maxBarHeight = postnet ? kPostnetBarHeightWord : kBarHeightWord;
    e.charClasses = 0;
    e.extraChars = "";
    drv::AddBarcode(s, e);
  }
}

// The size of a dot font's cell in whole cells: rounded, 1 to 16 (unsigned
// 16-bit arithmetic on the low 16 bits).
std::int32_t Cells(std::int32_t size, std::uint16_t cell) {
  // A zero cell would divide by zero below. Otherwise half a cell is added before dividing: 200
  // with a cell of 118 gives 259 / 118 = 2, and 30 gives 89 / 118 = 0, which is raised to 1.
  if (cell == 0) return 1;
  const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(size) + cell / 2);
  return std::clamp<std::int32_t>(sum / cell, 1, 16);
}

}  // namespace

std::int16_t BraceInitModel(RequestBlock& block) {
  State& s = S(block);
  // Set first: the limits, the font list and the bar-code capabilities below are all chosen by it.
  s.subType = s.modelWords[0];
  const SubTypeRow& t = SubTypeOf(s.subType);
  s.familyName = "TEC Model B-30/B-65";
  s.stateWord4 = 6;
  s.stateWord5 = 7;
  s.originMode = 3;
  s.flagWord = kFlagWord;
  s.capsA = kCapsA;
  s.capsB = 0;
  s.maxGraphics = 60;
  AddFonts(s);
  AddSymbologies(s);
  s.maxWidth = s.defaultWidth = s.labelWidth = t.maxWidth;
  s.maxLength = t.maxLength;
  s.defaultLength = s.labelLength = kDefaultLength;
  s.centreLabel = t.centreLabel ? 1 : 0;
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = kDpi;
  s.dotPitchX = s.dotPitchY = kDotPitch;
  s.featureWord = kFeatureWord;
  s.maxCopies = 9999;
  s.recallMode = 0;
  s.topOffset = 80;
  s.topMargin = 0;
  s.leftOffset = 80;
  s.widthReserve = 80;
  // The print program sends a stored format, with every image in it and in
  // every label.
  s.storedFormatAnswer = -1;
  s.printArea = {};
  s.issueMode = s.q1Sent = s.sensorType = s.paperType = 0;
  s.lastFeedLength = 0;
  s.printSpeed = 2;
  s.ribbonCode = 1;
  // The same framing as the "Mainframe" choice of SetFraming; the two must stay equal, since that
  // choice is the default.
  s.leadIn = '{';
  s.separator = '|';
  s.trailer = '}';
  return 0;
}

// Fits the requested size in place and answers 1 if size or spacing changed. Dot fonts snap to
// whole cells; scalable ones keep their size between the cell and the font's limit. An invalid
// index leaves the request untouched.
std::int16_t BraceTextMetrics(RequestBlock& block, std::int16_t f, drv::FontFit& fit) {
  const State& s = S(block);
  if (!ValidFont(s, f)) return 0;
  const drv::DriverFontEntry& e = s.fonts[f];
  const std::int32_t height = fit.height, width = fit.width;
  if (DotFont(s, f)) {
    fit.height = Cells(fit.height, e.height) * e.height;
    fit.width = Cells(fit.width, e.width) * e.width;
  } else {
    // std::clamp is undefined when the upper bound lies below the lower one, so the limit is
    // raised to at least the cell size.
    fit.height = std::clamp<std::int32_t>(fit.height, e.height, std::max(e.height, MaxHeight(e)));
    fit.width = std::clamp<std::int32_t>(fit.width, e.width, std::max(e.width, MaxCharWidth(e)));
  }
  std::int16_t changed = fit.height != height || fit.width != width ? 1 : 0;
  // The highlight fonts keep their spacing.
  if (f < kFirstHighlightFont && fit.driverWord != static_cast<std::int16_t>(e.driverWord)) {
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
    changed = 1;
  }
  return changed;
}

// Keeps the narrow bar between one dot and 420 thousandths. The dot is (49 + 5) / 10 = 5 at 203
// dpi and (67 + 5) / 10 = 7 at 150 dpi. The answer tells whether the narrow width moved.
std::int16_t BraceBarcodeMetrics(RequestBlock& block, std::int16_t, drv::BarcodeFit& fit) {
  const State& s = S(block);
  const std::int32_t narrow = fit.narrowWidth;
  if (fit.narrowWidth > 420) fit.narrowWidth = 420;
  // One dot in thousandths, rounded.
  const std::int32_t least = ((fit.orientation & 1) ? s.dotPitchY + 5 : s.dotPitchX + 5) / 10;
  if (fit.narrowWidth < least) fit.narrowWidth = least;
  if (fit.ratioCode == 1 && fit.narrowWidth < 12) fit.ratioCode = 2;
  return fit.narrowWidth != narrow ? 1 : 0;
}

// The table holds the width less 30, so 'A' (187) at an average width of 100 is 100 * 217 / 256 =
// 84. Highlight fonts add spacing + 1 dots: with spacing 4 at 203 dpi, 5 * 49 / 10 = 24 more.
std::int32_t BraceCharWidth(const State& s, int font, std::int32_t width, std::int16_t spacing, std::uint8_t c) {
  unsigned t = 0;
  if (c >= 0x20 && c <= 0xBF) t = kCharWidths[c - 0x20];
  // The table leaves out 0xC0 to 0xDF, so 0xE0 follows 0xBF directly at index 160. Characters in
  // the gap and below 0x20 keep t at 0 and count as 256.
  if (c >= 0xE0) t = kCharWidths[c - 0xE0 + 160];
  if (t == 0 || t == 255) t = 256;
  auto w = static_cast<std::int32_t>(std::int64_t{width} * (t + 30) / 256);
  if (font >= kFirstHighlightFont) {
    w += static_cast<std::uint16_t>(static_cast<std::uint16_t>(spacing + 1) * s.dotPitchX / 10);
  }
  return w;
}

std::int16_t BraceMeasureText(RequestBlock& block, std::int16_t font, std::int32_t, std::int32_t width,
                              std::int16_t spacing, std::int16_t, std::int16_t, const char* text) {
  const State& s = S(block);
  if (!ValidFont(s, font) || !Proportional(s.fonts[font])) return 0;
  std::int64_t sum = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    sum += BraceCharWidth(s, font, width, spacing, static_cast<std::uint8_t>(*p));
  }
  // The division is done once on the 64-bit sum; dividing per character would drop a fraction for
  // each of them.
  return static_cast<std::int16_t>(sum / 10);
}

}  // namespace brace
