// DPL models, fonts, symbologies and the model initialisation; fitting the
// bitmap fonts' multipliers and the scalable fonts' point sizes, and
// measuring the scalable fonts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "drivers/stx/stx.h"
#include "drivers/stx/tables.h"

namespace stx {
namespace {

#include "drivers/stx/scalable_widths.inc"

// One row for each of the ten point sizes in kPointSizes, so the index StxTextLayout returns also
// picks the row. Each row has 179 widths, one for each byte of kScalableChars but its last.
constexpr int kRows = sizeof kScalableWidths / sizeof kScalableWidths[0];
static_assert(kRows == 10 && sizeof kScalableWidths[0] == 179 && sizeof kScalableChars == 180);

// The model's display name, whatever the model.
constexpr const char kFamilyName[] = "Fargo Prodigy";

// stateFlags: bit 12, the printer counts text fields; bits 10-11 follow
// "Wait For Page Done:".
constexpr std::uint16_t kStateFlags = 0x1B68;
static_assert(kStateFlags & drv::kFontsUsable);

// These fonts must be added first and in table order: ResetBitmapFontSizes pairs s.fonts[i] with
// kBitmapFonts[i] by index alone.
void AddBitmapFonts(State& s) {
  for (const BitmapFontRow& row : kBitmapFonts) {
    drv::DriverFontEntry e{};
    e.fontCode = row.code;
    e.fontFlags = kBitmapFont;
    e.ownByte = row.baselineDots;
    e.cellWidthDots = row.cellDots;
    e.height = row.height;
    e.width = row.width;
    e.driverWord = kFontSpacing;
    e.charClasses = row.charClasses;
    e.extraChars = row.extraChars;
    drv::AddFont(s, row.name, e);
  }
}

void AddScalableFonts(State& s) {
  for (const ScalableFontRow& row : kScalableFonts) {
    drv::DriverFontEntry e{};
    e.fontCode = kScalableFontCode;
    e.fontFlags = kScalableFont;
    // For a scalable font the height word holds the font id base, not a size, and the width is 0.
    // Code that computes with either must test Scalable first, as StxTextMetrics does.
    e.height = row.fontIdBase;
    e.width = 0;
    e.driverWord = kFontSpacing;
    e.charClasses = kScalableClasses;
    e.extraChars = "";
    drv::AddFont(s, row.name, e);
  }
}

void AddSymbologies(State& s) {
  for (const SymbologyRow& row : kSymbologies) {
    drv::DriverBarcodeEntry e{};
    e.symbology = static_cast<std::uint16_t>(row.symbology);
    e.flagsA = row.capabilities;
    // Index 0 is the "6 X 7" font, the first one AddBitmapFonts adds.
    e.textFontIndex = 0;
    e.flagsB = row.options;
    e.charClasses = 0;
    e.extraChars = "";
    drv::AddBarcode(s, e);
  }
}

void SetCommonPart(State& s) {
  const bool class0 = ModelClass(s) == 0;
  s.familyName = kFamilyName;
  s.stateWord4 = 3;
  s.stateWord5 = 7;
  s.originMode = 2;
  s.flagWord = 0;  // bitmap rows
  s.capsA = 1;
  s.capsB = 0;
  s.maxGraphics = 10;
  s.maxWidth = class0 ? 4645 : 4100;
  // A tenth of this is 9999, the most the four-digit length command can carry.
  s.maxLength = 99990;
  s.defaultWidth = s.defaultLength = 4500;
  s.labelWidth = s.labelLength = 4500;
  s.dpiX = s.imageDpiX = 203;
  s.dpiY = s.imageDpiY = 200;
  s.dotPitchX = s.dotPitchY = 49;
  s.featureWord = kStateFlags;
  s.maxCopies = 9999;
  s.recallMode = drv::kModeJob;
  s.storedFormatAnswer = 0;
  // In thousandths, subtracted by StxToDeviceY, so a position of 50 lands on row 0.
  s.topOffset = 50;
}

void SetDriverFields(State& s) {
  s.horizontalDotSize = 1;
  s.verticalDotSize = 1;
  s.heatValue = 10;
  s.printSpeedCode = 4;
  s.slewSpeedCode = 6;
  s.sensorType = 0;
  s.formatLabelMode = 0;
  s.imageCount = 0;
  s.waitForPageDone = 0;
  s.copyCount = 1;
  s.topOfLabelOffset = 240;
  s.headResolution = 200;
  s.backfeedAmount = 0;
  // The copy includes the closing 0, which PointSizeIndex needs to stop its search.
  std::copy(std::begin(kPointSizes), std::end(kPointSizes), s.pointSizes);
  s.printArea = {};
  s.graphicRefused = 0;
}

// The entry of a multiplier table whose candidate size comes closest to the
// requested one, the smaller on a tie; sizes and differences in 16 bits.
std::int16_t ClosestMultiplier(const std::int16_t* table, std::int32_t dotSize, std::int32_t cell,
                               std::int32_t requested) {
  // For a cell of 58, dot size 1 and a request of 120, the candidates are 58, 116, 232 and 464;
  // 116 is only 4 away, so 2 is chosen. A distance of 32000 or more never counts as a match.
  int best = 32000;
  std::int16_t chosen = 0;
  for (const std::int16_t* m = table; *m != 0; ++m) {
    const auto candidate = static_cast<std::int16_t>(dotSize * cell * *m);
    const auto difference = static_cast<std::int16_t>(candidate - requested);
    const int distance = std::abs(static_cast<int>(difference));
    // The strict comparison, with tables in rising order, gives ties to the smaller one: a cell of
    // 30 and a request of 90 lie 30 away from both 60 and 120, and 2 wins over 4.
    if (distance < best) {
      best = distance;
      chosen = *m;
    }
  }
  // A size no candidate comes near still prints at one-times size.
  return chosen < 1 ? 1 : chosen;
}

// For rotations 1 and 3 the text runs along the other axis, so the two dot sizes swap. The width
// and height multipliers stay 0 for the caller to fill.
Multipliers DotSizes(const State& s, std::uint16_t rotation) {
  Multipliers m{};
  const bool turned = rotation == 1 || rotation == 3;
  m.across = turned ? s.verticalDotSize : s.horizontalDotSize;
  m.down = turned ? s.horizontalDotSize : s.verticalDotSize;
  return m;
}

// The index of the point size chosen for P points: the nearest size, the
// smaller on a tie; 6 below the first, 48 above the last.
int PointSizeIndex(const std::int16_t* sizes, std::int32_t points) {
  // The scan stops at the first size above the request or at the closing 0. For 16 points it stops
  // at 18; 14 is equally near, so 14's index 4 is returned, while 17 gives 18's index 5. The check
  // for i == 0 must come before sizes[i - 1] is read.
  int i = 0;
  while (sizes[i] != 0 && sizes[i] <= points) ++i;
  if (i == 0) return 0;
  if (sizes[i] == 0) return i - 1;
  return points - sizes[i - 1] <= sizes[i] - points ? i - 1 : i;
}

std::int32_t ClampMultiplier(std::int32_t m) { return std::clamp(m, 1, 9); }

}  // namespace

void ResetBitmapFontSizes(State& s) {
  // The smaller count keeps the loop inside both tables when fewer fonts are loaded. Scalable
  // fonts lie behind the bitmap ones and keep their id bases.
  const int n = std::min<int>(s.fontCount, static_cast<int>(std::size(kBitmapFonts)));
  for (int i = 0; i < n; ++i) {
    s.fonts[i].height = kBitmapFonts[i].height;
    s.fonts[i].width = kBitmapFonts[i].width;
  }
}

// The model words must be set beforehand, since ModelClass picks the maximum width and the fonts:
// nine in class 0, fifteen in the others. Both counts go back to 0 before their lists are filled,
// so a second call rebuilds them instead of adding to them.
std::int16_t StxInitModel(RequestBlock& block) {
  State& s = S(block);
  SetCommonPart(s);
  SetDriverFields(s);
  s.fontCount = 0;
  AddBitmapFonts(s);
  if (ModelClass(s) != 0) AddScalableFonts(s);
  s.barcodeCount = 0;
  AddSymbologies(s);
  return 0;
}

// The dot sizes are filled in even for an invalid font, whose multipliers then stay 0. With font
// "12 X 18" (154 by 60), dot size 1 and a request of 300 by 130, both multipliers become 2, for
// 308 by 120.
std::int16_t StxFitMultiplier(RequestBlock& block, std::int32_t height, std::int32_t width, std::uint16_t rotation,
                              std::int16_t font, Multipliers& out) {
  const State& s = S(block);
  out = DotSizes(s, rotation);
  if (!ValidFont(s, font)) return 0;
  const drv::DriverFontEntry& e = s.fonts[font];
  out.width = ClosestMultiplier(kWidthMultipliers, out.across, e.width, width);
  out.height = ClosestMultiplier(kHeightMultipliers, out.down, e.height, height);
  return 0;
}

// Takes height and width as requested and overwrites them with the size that will print; the
// result is the point size's index. A request of 500 by 150 at dot size 1 is 36 points high and 18
// wide, so it becomes 18 points, twice as high and once as wide, and comes back as 500 by 150.
// StxInitModel must have filled pointSizes, or the division by size meets a 0.
std::int16_t StxTextLayout(RequestBlock& block, std::uint16_t rotation, std::int32_t& height, std::int32_t& width,
                           Multipliers& out) {
  const State& s = S(block);
  out = DotSizes(s, rotation);
  const std::int32_t hp = out.down ? height / out.down : 0;
  const std::int32_t wp = out.across ? width / out.across : 0;
  const auto ph = static_cast<std::int32_t>((std::int64_t{hp} * 72 + 500) / 1000);
  // A character counts as 60/100 as wide as it is high, so the width is scaled up by 100/60 before
  // it is turned into points.
  const auto pw = static_cast<std::int32_t>((std::int64_t{wp} * 100 / 60 * 72 + 500) / 1000);
  // The smaller dimension picks the point size, since multipliers can only enlarge; the larger one
  // is then reached by its multiplier.
  const std::int32_t p = std::min(ph, pw);
  const int index = PointSizeIndex(s.pointSizes, p);
  const std::int32_t size = s.pointSizes[index];
  out.width = static_cast<std::int16_t>(ClampMultiplier((pw + size / 2) / size));
  out.height = static_cast<std::int16_t>(ClampMultiplier((ph + size / 2) / size));
  height = size * out.height * 1000 / 72 * out.down;
  width = size * out.width * 1000 / 72 * 60 / 100 * out.across;
  return static_cast<std::int16_t>(index);
}

std::int16_t StxTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit) {
  const State& s = S(block);
  if (!ValidFont(s, font)) return 0;
  const drv::DriverFontEntry& e = s.fonts[font];
  // Working copies, because StxTextLayout writes through its references and the requested values
  // are still needed for the comparison below.
  std::int32_t height = fit.height, width = fit.width;
  Multipliers m{};
  if (Scalable(e)) {
    StxTextLayout(block, static_cast<std::uint16_t>(fit.rotation), height, width, m);
  } else {
    StxFitMultiplier(block, fit.height, fit.width, static_cast<std::uint16_t>(fit.rotation), font, m);
    height = static_cast<std::int16_t>(m.down * e.height * m.height);
    width = static_cast<std::int16_t>(m.across * e.width * m.width);
  }
  // Answers 1 if the height, the width or the spacing word had to be changed to what the printer
  // can do, and 0 if the request already fitted or the font is invalid.
  std::int16_t changed = 0;
  if (height != fit.height) fit.height = height, changed = 1;
  if (width != fit.width) fit.width = width, changed = 1;
  if (fit.driverWord != static_cast<std::int16_t>(e.driverWord)) {
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
    changed = 1;
  }
  return changed;
}

// Height and width come by value, so the fitting done by StxTextLayout doesn't reach the caller.
// The font isn't looked at: the scalable fonts share one width table.
std::int32_t StxScalableTextWidth(RequestBlock& block, std::int16_t, std::uint16_t rotation, std::int32_t height,
                                  std::int32_t width, std::string_view text) {
  const State& s = S(block);
  Multipliers m{};
  const int row = std::clamp<int>(StxTextLayout(block, rotation, height, width, m), 0, kRows - 1);
  std::int64_t sum = 0;
  for (char ch : text) {
    // The search leaves out the last byte of kScalableChars. A character that isn't found takes
    // the width of the first entry.
    const void* at = std::memchr(kScalableChars, static_cast<unsigned char>(ch), sizeof kScalableChars - 1);
    const std::size_t i = at ? static_cast<std::size_t>(static_cast<const unsigned char*>(at) - kScalableChars) : 0;
    sum += static_cast<std::int16_t>(m.width * kScalableWidths[row][i]);
  }
  const std::uint16_t dpi = rotation == 1 || rotation == 3 ? s.dpiY : s.dpiX;
  // Dots to thousandths of an inch: 406 dots at 203 dpi give 2000. Turned text uses the vertical
  // resolution, and a resolution of 0 gives 0.
  return dpi ? static_cast<std::int32_t>(sum * 1000 / dpi) : 0;
}

std::int16_t StxMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                            std::int16_t, std::int16_t, std::int16_t rotation, const char* text) {
  const State& s = S(block);
  // Bitmap fonts aren't measured here and get 0, the same answer as an invalid font.
  if (!ValidFont(s, font) || !Scalable(s.fonts[font])) return 0;
  const std::int32_t w =
      StxScalableTextWidth(block, font, static_cast<std::uint16_t>(rotation), height, width, text ? text : "");
  // Thousandths to hundredths, rounded: 2000 gives 200.
  return static_cast<std::int16_t>((w + 5) / 10);
}

}  // namespace stx
