// PostScript models, fonts and symbologies and the model initialisation;
// fitting a font to the sizes the printer holds, and measuring the
// proportional fonts from their width tables.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {
namespace {

#include "drivers/ps/width_tables.inc"

static_assert(std::size(kCharWidthTables) == std::size(kDesignSizes) && std::size(kCharWidthTables[0]) == 252);

// stateFlags: bit 12 clear, the printer counts no text field itself.
constexpr std::uint16_t kStateFlags = 0x07E8;
static_assert((kStateFlags & drv::kFontsUsable) == 0);
// The bitmap graphics path (bits 5-6 clear).
constexpr std::uint16_t kGraphicsMode = 0x000B;
static_assert(drv::GraphicsPathOf(kGraphicsMode) == drv::kBitmapRowsPath);
// Capability bit 12 marks the symbologies whose data the printer counts.
constexpr std::uint16_t kCountsData = 0x1000;

void AddFonts(State& s) {
  // A font's cell holds no size: its width field is the width in percent.
  for (const FontRow& row : kFonts) {
    drv::AddFont(s, row.name,
                 drv::DriverFontEntry{row.code, row.attributes, 0, 0, 0, 0, 0, 0, row.widthPercent, kFontSpacing,
                                      kFontClasses, ""});
  }
  s.fontNames[s.fontCount] = "";
  // The fonts from the one before the first user font on are measured here.
  for (int i = std::max(0, s.firstUserFont - 1); i < s.fontCount; ++i) s.fonts[i].fontFlags |= drv::kFontOwnWidths;
}

// Every symbology's readable text is in font 0; no character filter.
void AddSymbologies(State& s) {
  for (const SymbologyRow& row : kSymbologies) {
    drv::AddBarcode(s, drv::DriverBarcodeEntry{static_cast<std::uint16_t>(row.symbology), row.capabilities, 0, 0,
                                               row.options, 0, 0, ""});
  }
}

void SetCommonPart(State& s) {
  s.familyName = kFamilyName;
  s.stateWord4 = 2;
  s.stateWord5 = 2;
  s.originMode = 0;
  s.flagWord = kGraphicsMode;
  s.capsA = 1;
  s.capsB = 0;
  s.maxGraphics = 10;
  s.maxWidth = 5000;
  s.maxLength = 99000;
  s.defaultWidth = 5000;
  s.defaultLength = 3000;
  s.dpiX = s.dpiY = 203;
  s.imageDpiX = s.imageDpiY = 203;
  s.featureWord = kStateFlags;
  s.maxCopies = 9999;
  s.recallMode = drv::kModeStoredFormat;
  s.storedFormatAnswer = 1;
}

// The fitted size: the listed size at or below p, the smallest for a p
// below them all; p itself above the largest or without a list.
std::int32_t FittedSize(int font, std::int32_t p) {
  const std::int16_t* sizes = kFonts[font].pointSizes;
  int i = 0;
  while (i < 10 && sizes[i] != 0 && sizes[i] <= p) ++i;
  if (i == 10 || sizes[i] == 0) return p;
  return sizes[i > 0 ? i - 1 : 0];
}

// The width table for point size p.
int TableOf(std::int32_t p) {
  int t = 0;
  while (t + 1 < static_cast<int>(std::size(kDesignSizes)) && p >= kDesignSizes[t + 1]) ++t;
  return t;
}

}  // namespace

std::int16_t PsInitModel(RequestBlock& block) {
  State& s = S(block);
  SetCommonPart(s);
  s.firstUserFont = kFirstUserFont;
  s.curLineWidth = -1;
  s.curRotation = 0;
  s.curFont = -1;
  s.curPointSize = -1;
  s.curLineCap = 0;
  s.copyCount = 1;
  AddFonts(s);
  AddSymbologies(s);
  return 0;
}

std::int32_t PointSize(std::int32_t height) {
  const auto p = static_cast<std::int32_t>((std::int64_t{height} * 72 + 500) / 1000);
  return std::max<std::int32_t>(p, 1);
}

std::int32_t HeldSize(int font, std::int32_t p) {
  const std::int16_t* sizes = kFonts[font].pointSizes;
  if (sizes[0] == 0) return p;
  std::int32_t held = sizes[0];
  for (int i = 0; i < 10 && sizes[i] != 0; ++i) {
    if (sizes[i] <= p) held = sizes[i];
  }
  return held;
}

std::int16_t PsTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit) {
  const State& s = S(block);
  const drv::DriverFontEntry* e = FontOf(s, font);
  if (!e || font >= static_cast<int>(std::size(kFonts))) return 0;
  const std::int32_t oldWidth = fit.width;
  const std::int16_t oldSpacing = fit.driverWord;
  const std::int32_t size = FittedSize(font, PointSize(fit.height));
  fit.height = static_cast<std::int32_t>(std::int64_t{size} * 1000 / 72);
  fit.width = static_cast<std::int32_t>(std::int64_t{fit.height} * e->width / 100);
  fit.driverWord = kFontSpacing;
  return fit.width != oldWidth || fit.driverWord != oldSpacing ? 1 : 0;
}

std::int16_t PsMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t, std::int16_t,
                           std::int16_t, std::int16_t, const char* text) {
  const drv::DriverFontEntry* e = FontOf(S(block), font);
  if (!e || !(e->fontFlags & drv::kFontOwnWidths) || !text) return 0;
  const auto p = static_cast<std::int32_t>((std::int64_t{height} * 72 + 500) / 1000);
  if (p <= 0) return 0;
  const int t = TableOf(p);
  std::int64_t sum = 0;
  for (const char* c = text; *c; ++c) {
    const std::uint16_t w = kCharWidthTables[t][kCharWidthIndex[static_cast<unsigned char>(*c)]];
    sum += std::int64_t{p} * w / kDesignSizes[t];
  }
  // Hundredths of an inch; the framework answers ten times as much in 16 bits.
  return static_cast<std::int16_t>(std::min<std::int64_t>(sum / 10, INT16_MAX / 10));
}

std::int16_t PsQueryBarcodeUsable(RequestBlock& block) {
  const State& s = S(block);
  const auto* args = static_cast<const SpecArgs*>(block.args);
  if (!args || !args->desc) return 0;
  const BarcodeSpec& desc = *args->Barcode();
  if (desc.index < 0 || desc.index >= s.barcodeCount || desc.index >= drv::kMaxBarcodes) return 0;
  return (s.barcodes[desc.index].flagsA & kCountsData) && desc.checkDigitMode == 0 ? 1 : 0;
}

}  // namespace ps
