// ZPL II models, fonts, symbologies and the model initialisation; font
// fitting and the measuring of proportional fonts.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {
namespace {

#include "drivers/caret2/width_tables.inc"

// Large-set fonts 7 to 13 (sub-type 10) by font index.
constexpr const std::uint16_t* kLargeWidths[] = {kLargeWidths7,  kLargeWidths8,  kLargeWidths9, kLargeWidths10,
                                                 kLargeWidths11, kLargeWidths12, kLargeWidths13};

struct SubType {
  std::int32_t maxWidth;
  std::uint16_t dpi;
  std::int32_t maxLength;
  FontSet fontSet;
  // downloadFonts drops the "Download" names from the font set, brady halves the length and
  // selects the Brady bar-code columns, and fontsUsable adds one bit to the feature word.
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

// The feature word of every ZPL II printer; the framework reads only bit 12.
constexpr std::uint16_t kFeatureBits = 0x07E8;
// BuildModelTables ORs this bit in by sub-type, so the shared constant must leave it clear or
// sub-types 8 and 9 could not report their fonts as unusable.
static_assert((kFeatureBits & drv::kFontsUsable) == 0);

// A model word outside 0 to 10 selects row 0 instead of reading past the table; s.subType still
// keeps the word as given.
const SubType& SubTypeOf(int s) { return kSubTypes[s >= 0 && s < static_cast<int>(std::size(kSubTypes)) ? s : 0]; }

void AddFont(State& s, const FontRow& row, std::uint8_t dotHeight, std::uint8_t dotWidth, std::uint8_t cellWidth,
             std::uint8_t cellHeight) {
  drv::DriverFontEntry e{};
  e.fontCode = row.code;
  e.fontFlags = row.fontFlags;
  e.cellWidthDots = cellWidth;
  e.cellHeightDots = cellHeight;
  e.driverWord = row.driverWord;
  e.charClasses = row.charClasses;
  e.extraChars = "";
  // The index is taken before the append so that the two dot arrays stay parallel to s.fonts; a
  // refused entry leaves them untouched.
  const int i = s.fontCount;
  if (!drv::AddFont(s, row.name, e)) return;
  s.fontDotHeight[i] = dotHeight;
  s.fontDotWidth[i] = dotWidth;
}

void AddFontByName(State& s, const char* name) {
  // The first row with the name wins, and a name without a row adds nothing.
  for (const FontRow& row : kFonts) {
    if (std::strcmp(row.name, name) != 0) continue;
    if (row.byResolution) {
      // Needs s.dpi and s.ocrSpacing set beforehand. OCR-A at 152 dpi gives 17 x 11 dots, or 17 x
      // 15 with spacing; a resolution without a row takes the 203 dpi sizes.
      const OcrSize& o = OcrSizeFor(s.dpi, row.code[0] == 'H');
      AddFont(s, row, o.height, s.ocrSpacing ? o.spacedWidth : o.width, o.advance, o.ascent);
    } else {
      AddFont(s, row, row.dotHeight, row.dotWidth, row.cellWidth, row.cellHeight);
    }
    return;
  }
}

}  // namespace

// Rebuilds the listing from modelWords and the current OCR spacing. Caret2OptionApplied calls it
// again on a live state, so lists must restart at zero, and the label width and length return to
// the model's defaults as well.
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

  SetZplCommonWords(s, t.fontsUsable ? kFeatureBits | drv::kFontsUsable : kFeatureBits);

  s.fontCount = 0;
  std::fill(std::begin(s.fontDotHeight), std::end(s.fontDotHeight), 0);
  std::fill(std::begin(s.fontDotWidth), std::end(s.fontDotWidth), 0);
  for (const char* name : FontSetNames(t.fontSet)) {
    // Sub-type 7 shares the standard set but cannot download, so its twelve names shrink to eight
    // and the list ends at "Smooth".
    if (!t.downloadFonts && std::strncmp(name, "Download", 8) == 0) continue;
    AddFontByName(s, name);
  }

  s.barcodeCount = 0;
  for (const SymbologyRow& row : kSymbologies) {
    drv::DriverBarcodeEntry e{};
    e.symbology = static_cast<std::uint16_t>(row.symbology);
    e.flagsA = row.flagsA;
    e.ownByte = row.ownByte;
    e.textFontIndex = 0;
    e.flagsB = t.brady ? row.flagsBBrady : row.flagsB;
    e.maxBarHeight = t.brady ? row.maxBarHeightBrady : row.maxBarHeight;
    e.charClasses = 0;
    e.extraChars = "";
    drv::AddBarcode(s, e);
  }

  s.maxWidth = s.defaultWidth = s.labelWidth = t.maxWidth;
  // Relies on s.brady set above: 30000 for Zebra models, 15000 for Brady ones.
  s.maxLength = 30000 / (1 + s.brady);
  s.defaultLength = s.labelLength = 3150;

  s.dpiX = s.dpiY = t.dpi;
  // Ten-thousandths of an inch per dot, truncated: 65 at 152 dpi, 49 at 203, 33 at 300. The font
  // sizes below build on this rounded value.
  s.dotPitchX = s.dotPitchY = static_cast<std::uint16_t>(10000 / t.dpi);

  // Listed sizes in unsigned 16-bit steps, each division truncating.
  for (int i = 0; i < s.fontCount; ++i) {
    drv::DriverFontEntry& e = s.fonts[i];
    // "18 X 10" at 203 dpi: (14 + 1) * 49 = 735, then 73, 1022 and a height of 113; the width is
    // 12 * 49 / 10 = 58. Merging the divisions would change the listed sizes.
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
  s.printArea = {};
  s.networkAddress = 0;
  return 0;
}

// Adjusts the requested size in place to one the printer can produce and returns 1 if size or
// driver word changed, otherwise 0. An index outside the list changes nothing.
std::int16_t Caret2TextMetrics(RequestBlock& block, std::int16_t i, drv::FontFit& fit) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount) return 0;
  const drv::DriverFontEntry& e = s.fonts[i];
  const std::int32_t height = fit.height, width = fit.width;
  if (drv::FontScalable(e.fontFlags)) {
    // The limits are tested in dots but applied through the rounded pitch: at 203 dpi a height of
    // 8000 is 1624 dots, above 1500, and becomes 150 * 49 = 7350. The 64-bit product avoids
    // overflow.
    if (std::int64_t{fit.height} * s.dpiY / 1000 > 1500) fit.height = 150 * s.dotPitchY;
    if (std::int64_t{fit.width} * s.dpiX / 1000 > 1000) fit.width = 100 * s.dotPitchX;
  } else if (e.height != 0 && e.width != 0) {
    // Fixed fonts go to the nearest whole multiple of the cell, held to 1 to 10. With a cell
    // height of 113, a request of 300 gives 356 / 113 = 3, hence 339.
    const auto sum = static_cast<std::uint16_t>(e.height / 2 + fit.height);
    std::int32_t n = sum / e.height;
    std::int32_t m = (e.width / 2 + fit.width) / e.width;
    n = n < 1 ? 1 : n > 10 ? 10 : n;
    m = m < 1 ? 1 : m > 10 ? 10 : m;
    fit.height = n * e.height;
    fit.width = m * e.width;
  }
  std::int16_t r = fit.height != height || fit.width != width ? 1 : 0;
  if (static_cast<std::uint16_t>(fit.driverWord) != e.driverWord) {
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
    r = 1;
  }
  return r;
}

std::int32_t Caret2CharWidths(RequestBlock& block, std::int32_t width, std::string_view text) {
  const State& s = S(block);
  if (s.dpiX == 0) return 0;
  // Truncates to whole dots before scaling: a width of 502 at 203 dpi is 101 dots and gives a
  // scale of 133.
  const std::int64_t scale = (std::int64_t{width} * s.dpiX / 1000) * 1000 / 759;
  std::int64_t sum = 0;
  for (char ch : text) {
    const std::uint16_t w = kSmoothWidths[static_cast<std::uint8_t>(ch)];
    // Rounds per character, not on the total. A zero table entry counts as 610, which at scale 133
    // makes 81 dots.
    sum += (scale * (w ? w : 610) + 500) / 1000;
  }
  return static_cast<std::int32_t>(sum * 1000 / s.dpiX);
}

std::int32_t Caret2CharWidthsScaled(RequestBlock& block, int font, std::int32_t width, std::string_view text) {
  const State& s = S(block);
  // The tables cover indices 7 to 13, which are the seven fonts after "OCR-B" in the large set.
  if (font < 7 || font > 13 || font >= s.fontCount || s.dpiX == 0) return 0;
  const std::uint16_t* table = kLargeWidths[font - 7];
  const std::int32_t w = s.fonts[font].width;
  if (w == 0) return 0;
  const std::int32_t n = (width + w / 2) / w;
  std::int64_t sum = 0;
  for (char ch : text) {
    const std::uint16_t c = table[static_cast<std::uint8_t>(ch)];
    // A character without a width of its own is measured as 'M'.
    sum += c ? c : table[static_cast<unsigned char>('M')];
  }
  return static_cast<std::int32_t>(sum * n * 1000 / s.dpiX);
}

// Returns 0 for a font without the own-widths flag. Otherwise the sub-type picks the method,
// because sub-type 10 has stepped fonts where the others have "Smooth" and downloads.
std::int16_t Caret2MeasureText(RequestBlock& block, std::int16_t i, std::int32_t, std::int32_t width, std::int16_t,
                               std::int16_t, std::int16_t, const char* text) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount || !(s.fonts[i].fontFlags & drv::kFontOwnWidths)) return 0;
  const std::string_view t = text ? text : "";
  const std::int32_t thousandths =
      s.subType == 10 ? Caret2CharWidthsScaled(block, i, width, t) : Caret2CharWidths(block, width, t);
  // Dividing by ten lets a text of up to 327679 thousandths fit the 16-bit answer, at the cost of
  // the last digit.
  return static_cast<std::int16_t>(thousandths / 10);
}

}  // namespace caret2
