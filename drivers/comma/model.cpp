// EPL2 models, fonts, symbologies and the model initialisation; fitting
// fonts to the printer's multipliers and positions to its 8-dot grid.
#include <cstdint>

#include "drivers/comma/comma.h"
#include "drivers/comma/tables.h"

namespace comma {
namespace {

// Graphics go as PCX files (the file-graphics path), which the printer takes.
constexpr std::uint16_t kFlagWord = drv::kFileGraphicsPath << drv::kGraphicsPathShift;
constexpr std::uint16_t kCapsA = 1;
// The path is shifted into flagWord and read back out by GraphicsPathOf, so a change to the shift
// or the path that breaks the round trip stops the build.
static_assert(drv::GraphicsPathOf(kFlagWord) == drv::kFileGraphicsPath);
static_assert((kCapsA & drv::kCapsDownloads) != 0);

// Refills the list in the order of kFonts, because the position in it is the font index that
// CommaTextMetrics receives. The count is zeroed first, so a second initialisation does not append
// the fonts again.
void AddFonts(State& s) {
  s.fontCount = 0;
  for (const FontRow& row : kFonts) {
    drv::DriverFontEntry e{};
    e.fontCode = row.code;
    e.fontFlags = row.attributes;
    e.ownByte = static_cast<std::int8_t>(row.clippingPitch);
    e.height = row.cellHeight;
    e.width = row.cellWidth;
    e.driverWord = kFontSpacing;
    e.charClasses = row.charClasses;
    e.extraChars = "";
    drv::AddFont(s, row.name, e);
  }
  // An empty name ends the list. With kMaxFonts entries there is no slot left for it, so it is
  // left out.
  if (s.fontCount < drv::kMaxFonts) s.fontNames[s.fontCount] = "";
}

void AddSymbologies(State& s) {
  s.barcodeCount = 0;
  for (const drv::DriverBarcodeEntry& entry : kSymbologies) drv::AddBarcode(s, entry);
}

// x moved to the nearest point of the 8-dot grid (a half step going up),
// in thousandths at 203.2 dots per inch; answers whether it moved.
bool SnapToGrid(const State& s, std::int32_t xIn, std::int32_t& xOut) {
  // At 203 dpi x = 1000 is dot 203; 203 + 4 = 207 leaves 7 over a multiple of 8, so g = 200 and
  // xOut = 984.
  const auto xd = static_cast<std::int32_t>(std::int64_t{xIn} * s.dpiX / 1000);
  const auto r = static_cast<std::int16_t>(static_cast<std::int16_t>(xd + 4) % 8);
  const std::int32_t g = xd + 4 - r;
  xOut = static_cast<std::int32_t>(std::int64_t{g} * 10000 / 2032);
  return g != xd;
}

bool UpcFamily(int symbology) {
  return symbology == sym::kUpcA || symbology == sym::kUpcE0 || symbology == sym::kEan13 || symbology == sym::kEan8;
}

}  // namespace

std::int16_t CommaInitModel(RequestBlock& block) {
  State& s = S(block);
  // Set before TraitsOf is used below, which picks the print width by this code.
  s.modelCode = s.modelWords[0];
  s.familyName = "Eltron";
  s.stateWord4 = 41;
  s.stateWord5 = 5;
  s.originMode = 3;
  s.flagWord = kFlagWord;
  s.capsA = kCapsA;
  s.capsB = 0;
  s.maxGraphics = kGraphicSlots;
  AddFonts(s);
  AddSymbologies(s);
  s.maxWidth = s.defaultWidth = s.labelWidth = TraitsOf(s).printWidth;
  // A starting value; SetMemory replaces it when the memory option is applied, 128 kilobytes
  // giving 5000.
  s.maxLength = 20000;
  s.defaultLength = s.labelLength = 4000;
  s.dpiX = s.dpiY = 203;
  s.featureWord = 0;  // the printer counts no text itself
  s.maxCopies = 99;
  s.recallMode = drv::kModeJob;
  s.storedFormatAnswer = 1;
  s.darknessLevel = 5;
  s.speedSetting = 1;
  return 0;
}

// Rounds size to whole cells, then to a multiplier the printer has: 1 to 4, or 8. For a cell of
// 85, 300 gives 342 / 85 = 4, 450 gives 5 and so 4, 600 gives 7 and so 8. A cell of 0 answers 1
// instead of dividing by it.
std::int32_t CellMultiplier(std::int32_t size, std::uint16_t cell) {
  if (cell == 0) return 1;
  const auto sum = static_cast<std::uint16_t>(size + cell / 2);
  const std::int32_t m = sum / cell;
  if (m < 1) return 1;
  if (m > 6) return 8;
  return m >= 5 ? 4 : m;
}

// Answers 1 when x or the size was changed, 0 when the font already fits. An index outside the
// list also answers 0 and leaves the fit alone.
std::int16_t CommaTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit) {
  const State& s = S(block);
  if (font < 0 || font >= s.fontCount) return 0;
  const drv::DriverFontEntry& e = s.fonts[font];
  const std::int32_t height = CellMultiplier(fit.height, e.height) * e.height;
  const std::int32_t width = CellMultiplier(fit.width, e.width) * e.width;
  bool changed = false;
  std::int32_t x = fit.x;
  if (SnapToGrid(s, fit.x, x)) {
    fit.x = static_cast<std::int16_t>(x);
    changed = true;
  }
  if (height != fit.height || width != fit.width) {
    fit.height = height;
    fit.width = width;
    changed = true;
  }
  return changed ? 1 : 0;
}

std::int16_t CommaBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit) {
  const State& s = S(block);
  // Kept from before the limits are applied, so that the answer can be taken by comparing.
  const drv::BarcodeFit in = fit;
  if (fit.barHeight < 10) fit.barHeight = 10;
  if (fit.barHeight > 2940) fit.barHeight = 2940;
  if (fit.narrowWidth > 58) fit.narrowWidth = 58;
  if (fit.narrowWidth < 5) fit.narrowWidth = 5;
  // Tighter than the general limit of 58, and applied after it.
  if (UpcFamily(symbology) && fit.narrowWidth > 15) fit.narrowWidth = 15;
  // The answer is not used: x takes the grid value even when its dot stays. 990 is dot 200
  // already, yet becomes 984 and counts as changed.
  SnapToGrid(s, fit.x, fit.x);
  const bool changed = fit.x != in.x || fit.barHeight != in.barHeight || fit.narrowWidth != in.narrowWidth ||
                       fit.moduleWidth != in.moduleWidth;
  return changed ? 1 : 0;
}

}  // namespace comma
