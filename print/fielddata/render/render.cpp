#include "print/fielddata/render/render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

#include "print/fielddata/symbology/symbology.h"
#include "print/printer/printer.h"
#include "print/settings/settings.h"
#include "print/transform/transform.h"
#include "protocol/symbology.h"

namespace {

constexpr int kWhite = 1;
constexpr int kBlack = 0;

// Symbol length without add-on for each UPC/EAN symbology and variant.
int BaseLength(int16_t symbology) {
  switch (symbology) {
    case sym::kUpcA:
    case sym::kUpcE: return 11;
    case sym::kUpcE1:
    case sym::kUpcE0: return 6;
    case sym::kEan13: return 12;
    case sym::kEan8: return 7;
    default: return -1;
  }
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// One dot per thousandth of an inch when there is no driver.
const Transform& DriverTransform(Printer* driver) {
  static const Transform identity;
  return driver ? driver->Transform() : identity;
}

int32_t Query(Printer* driver, uint16_t number, int32_t fallback) { return driver ? driver->Query(number) : fallback; }

uint8_t NulMarker() {
  const Settings* settings = GetSettings();
  return settings ? settings->nullCharacter : 0;
}

// Sets the encoder up for the context's symbology and encodes its data.
int16_t Encode(const BarcodeRenderContext& c) {
  const SymbologyInfo* info = FindSymbology(c.symbology);
  if (!info || info->family == kFamilyNone) return 1;
  auto& encoder = BarcodeEncoder();
  encoder.upceVariant = info->upceVariant;
  encoder.code128Set = info->code128Set;
  encoder.nulMarker = NulMarker();
  return EncodeBarcode(c.data.view(), c.family, c.option);
}

// The length of a run of n equal modules, in dots or in bitmap units.
int64_t RunLength(const BarcodeRenderContext& c, int64_t n, int64_t perModule) {
  int64_t len = n * perModule;
  if (n > 1 && c.ratioBase != 0 && c.ratio != c.ratioBase) len = len * c.ratio / c.ratioBase;
  return len;
}

// Walks modules in runs of equal modules; trailing spaces are not part of
// the symbol. emit(bar, modules) is called once per counted run, bars and
// spaces in turn.
template <typename Emit>
void WalkRuns(const ModuleRow& row, Emit emit) {
  const std::size_t count = std::min<std::size_t>(row.count, kMaxModules);
  if (count == 0) return;
  // Run ends are where a module differs from the next one: the set bits of
  // w ^ (w >> 1), taken 55 modules at a time from 64-bit windows.
  std::array<uint8_t, kModuleBytes + 8> padded{};
  std::copy(row.bytes.begin(), row.bytes.end(), padded.begin());
  constexpr uint64_t kStep = 55;
  constexpr uint64_t kEnds = (uint64_t{1} << kStep) - 1;
  bool bar = (padded[0] & 1) != 0;
  std::size_t start = 0;
  for (std::size_t k = 0; k < count; k += kStep) {
    uint64_t w = 0;
    std::memcpy(&w, padded.data() + k / 8, sizeof w);
    w >>= k % 8;
    for (uint64_t ends = (w ^ (w >> 1)) & kEnds; ends != 0; ends &= ends - 1) {
      const std::size_t end = k + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
      if (end >= count) break;
      emit(bar, end - start);
      bar = !bar;
      start = end;
    }
  }
  if (bar) emit(bar, count - start);  // trailing spaces are not part of the symbol
}

// The last bar of a row, or -1 without one.
int64_t LastBar(const ModuleRow& row) {
  const std::size_t count = std::min<std::size_t>(row.count, kMaxModules);
  for (std::size_t i = (count + 7) / 8; i-- > 0;) {
    unsigned byte = row.bytes[i];
    if (i == count / 8) byte &= (1u << (count % 8)) - 1;  // modules past the count
    if (byte != 0) return static_cast<int64_t>(i * 8) + std::bit_width(byte) - 1;
  }
  return -1;
}

// Run lengths of one context for the short runs that make up every symbol.
class RunLengths {
 public:
  RunLengths(const BarcodeRenderContext& c, int64_t perModule) : c_(c), perModule_(perModule) {
    for (std::size_t n = 0; n < table_.size(); ++n) table_[n] = RunLength(c, static_cast<int64_t>(n), perModule);
  }
  int64_t operator()(std::size_t n) const {
    return n < table_.size() ? table_[n] : RunLength(c_, static_cast<int64_t>(n), perModule_);
  }

 private:
  const BarcodeRenderContext& c_;
  int64_t perModule_;
  std::array<int64_t, 16> table_{};
};

// Row y of a monochrome bitmap, straight from its bits.
auto RowsOf(win::Bitmap& bitmap) {
  return [bits = bitmap.Bits(), stride = bitmap.RowBytes()](int y) {
    return bits.subspan(static_cast<std::size_t>(y) * stride, stride);
  };
}

std::size_t RowBytes(int64_t width) { return static_cast<std::size_t>((width + 15) / 16 * 2); }

void PreparePostnet(BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& c) {
  const Transform& t = DriverTransform(driver);
  const bool bitmapDpi = (desc.flags & BarcodeSpec::kDrawnByHost) != 0;
  c.moduleWidth = Clamp16(Query(driver, bitmapDpi ? CAP_BITMAP_DPI_X : CAP_DPI_X, 1000));
  c.widthDots = Clamp16(PostnetBars(kWhite, kBlack, c.moduleWidth, c.modules, {}, 1));
  c.widthUnits = c.widthDots;
  int16_t tall = c.barHeight, low = c.lowHeight;
  for (int16_t v = low; v >= 2; --v) {
    if (tall % v == 0 && low % v == 0) {
      tall = static_cast<int16_t>(tall / v);
      low = static_cast<int16_t>(low / v);
      break;
    }
  }
  c.bitmapRows = tall;
  c.textRows = low;
  ShortPoint p{c.widthDots, c.barHeight};
  UnscalePoint(t, p);
  desc.extent = p.x;
  desc.height = p.y;
}

}  // namespace

namespace {

// Bars 0.02 inch wide on a 0.048 inch pitch; the pitch's fraction of a dot
// is kept in 1/4800 dot and carried.
struct PostnetPitch {
  int64_t bar = 0, pitch = 0, fraction = 0;
  std::size_t count = 0;  // bars
  int64_t width = 0;      // dots
};

PostnetPitch PostnetGeometry(int32_t dpi, const ModuleRow& modules) {
  PostnetPitch p;
  const int64_t r = std::max<int32_t>(dpi, 0);
  p.bar = r * 2 / 100;
  p.pitch = r * 48 / 1000;
  p.fraction = (r * 48 % 1000) * 48 / 10;
  p.count = std::min<std::size_t>(modules.count, kMaxModules);
  // After k modules the carried fractions have added k * fraction / 4800 dots.
  const auto k = static_cast<int64_t>(p.count);
  p.width = k * p.pitch + k * p.fraction / 4800;
  return p;
}

// Calls f(x, tall) for every bar: bar m starts at m * pitch plus the whole
// dots its predecessors carried.
template <class F>
void ForEachPostnetBar(const ModuleRow& modules, const PostnetPitch& p, F&& f) {
  int64_t x = 0, carry = 0;
  for (std::size_t m = 0; m < p.count; ++m, x += p.pitch) {
    if (carry >= 4800) {
      carry -= 4800;
      ++x;
    }
    carry += p.fraction;
    f(x, ((modules.bytes[m >> 3] >> (m & 7)) & 1u) != 0);
  }
}

// Bars wider than 25 pixels, filled in over the spaces.
void FillPostnetBars(int barColour, int64_t barPixels, const ModuleRow& modules, const PostnetPitch& p,
                     std::span<uint8_t> tall, std::span<uint8_t> all) {
  const auto length = static_cast<int32_t>(barPixels);
  ForEachPostnetBar(modules, p, [&](int64_t x, bool isTall) {
    const auto start = static_cast<int32_t>(x);
    if (isTall) FillBitSpan(barColour, start, length, tall);
    FillBitSpan(barColour, start, length, all);
  });
}

// Bars of up to 25 pixels, gathered in 64-pixel windows; every byte is
// stored once, in order.
void GatherPostnetBars(int barColour, int64_t barPixels, const ModuleRow& modules, const PostnetPitch& p,
                       std::span<uint8_t> tall, std::span<uint8_t> all) {
  const uint64_t barBits = (uint64_t{1} << barPixels) - 1;
  const uint8_t invert = barColour != 0 ? 0 : 0xFF;
  // Bar pixels from pixel `base` on, the first one highest.
  uint64_t tallWindow = 0, allWindow = 0;
  int64_t base = 0;
  std::size_t next = 0;
  const auto store = [&](std::span<uint8_t> row, uint64_t window, int bytes) {
    for (int i = 0; i < bytes && next + i < row.size(); ++i)
      row[next + i] = static_cast<uint8_t>((window >> (56 - 8 * i)) ^ invert);
  };
  // Stores the windows' first 32 pixels.
  const auto store32 = [&] {
    store(tall, tallWindow, 4);
    store(all, allWindow, 4);
    next += 4;
    tallWindow <<= 32;
    allWindow <<= 32;
    base += 32;
  };
  ForEachPostnetBar(modules, p, [&](int64_t x, bool isTall) {
    while (x + barPixels - base > 64) store32();
    const uint64_t bits = barBits << (64 - (x - base) - barPixels);
    allWindow |= bits;
    if (isTall) tallWindow |= bits;
  });
  for (; next < std::max(tall.size(), all.size()); ++next, tallWindow <<= 8, allWindow <<= 8) {
    store(tall, tallWindow, 1);
    store(all, allWindow, 1);
  }
}

// Postnet bars into two rows at once, either of which may be empty: `tall`
// gets the tall bars, `all` every bar. Answers the width in dots.
int32_t DrawPostnet(int spaceColour, int barColour, int32_t dpi, const ModuleRow& modules, std::span<uint8_t> tall,
                    std::span<uint8_t> all) {
  const PostnetPitch p = PostnetGeometry(dpi, modules);
  const auto answer = static_cast<int32_t>(std::min<int64_t>(p.width, INT32_MAX));
  if (tall.empty() && all.empty()) return answer;
  const auto widthBytes = static_cast<std::size_t>((p.width + 7) / 8);
  tall = tall.first(std::min(widthBytes, tall.size()));
  all = all.first(std::min(widthBytes, all.size()));
  const int64_t barPixels = std::min(p.bar, p.pitch);
  const bool plain = barColour == spaceColour || barPixels <= 0;
  if (plain || barPixels > 25) {
    const uint8_t space = spaceColour != 0 ? 0xFF : 0;
    std::ranges::fill(tall, space);
    std::ranges::fill(all, space);
  }
  if (plain) return answer;
  if (barPixels <= 25)
    GatherPostnetBars(barColour, barPixels, modules, p, tall, all);
  else
    FillPostnetBars(barColour, barPixels, modules, p, tall, all);
  return answer;
}

}  // namespace

int32_t PostnetBars(int spaceColour, int barColour, int32_t dpi, const ModuleRow& modules, std::span<uint8_t> row,
                    int mode) {
  return mode == 1 ? DrawPostnet(spaceColour, barColour, dpi, modules, {}, row)
                   : DrawPostnet(spaceColour, barColour, dpi, modules, row, {});
}

void FillBitSpan(int colour, int32_t start, int32_t count, std::span<uint8_t> row) {
  int64_t first = std::max<int64_t>(start, 0);
  const int64_t last = std::min<int64_t>(int64_t{start} + count, static_cast<int64_t>(row.size()) * 8);
  if (first >= last) return;
  const bool white = colour != 0;
  const auto apply = [&](std::size_t at, unsigned mask) {
    row[at] = static_cast<uint8_t>(white ? row[at] | mask : row[at] & ~mask);
  };
  // A partial first byte, whole bytes, a partial last byte.
  if (first % 8 != 0) {
    const int64_t base = first / 8 * 8;
    const int64_t end = std::min<int64_t>(last, base + 8);
    const unsigned mask = (0xFFu >> (first - base)) & (0xFFu << (8 - (end - base)));
    apply(static_cast<std::size_t>(base / 8), mask & 0xFFu);
    first = end;
  }
  const int64_t wholeEnd = last / 8 * 8;
  if (first < wholeEnd) {
    std::fill(row.begin() + first / 8, row.begin() + wholeEnd / 8, white ? uint8_t{0xFF} : uint8_t{0});
    first = wholeEnd;
  }
  if (first < last) apply(static_cast<std::size_t>(first / 8), (0xFF00u >> (last - first)) & 0xFFu);
}

void WhitenAddOn(const BarcodeRenderContext& c, std::span<uint8_t> row) {
  FillBitSpan(kWhite, c.bitmapWidth - c.addOnUnits, c.addOnUnits, row);
}

void WhitenDigits(const BarcodeRenderContext& c, std::span<uint8_t> row) {
  if (c.symbology < sym::kUpcA || c.symbology > sym::kEan8) return;
  FillBitSpan(kWhite, c.guardUnits, c.groupUnits, row);
  if (c.symbology == sym::kUpcA || c.symbology == sym::kEan13 || c.symbology == sym::kEan8)
    FillBitSpan(kWhite, c.guardUnits + c.groupUnits + c.centreUnits, c.groupUnits, row);
}

namespace {

// Step 1: the record's settings.
void TakeRecordSettings(const BarcodeSpec& desc, BarcodeRenderContext& c) {
  c.status = kRenderReady;
  c.addOnUnits = c.guardUnits = c.groupUnits = c.centreUnits = 0;
  c.guardDots = c.groupDots = c.centreDots = 0;
  c.mainWidth = 0;
  c.lineCount = 0;
  c.textRows = 0;
  c.bitmapRows = 1;
  c.lowHeight = 0;
  c.checkChar = 0;
  c.widthDots = c.widthUnits = c.bitmapWidth = 0;
  c.family = desc.symbology;
  c.symbology = desc.symbology;
  c.moduleWidth = desc.moduleWidth;
  c.option = desc.checkDigitMode;
  c.ratio = (desc.options & BarcodeSpec::kRatio2) ? 20 : (desc.options & BarcodeSpec::kRatio25) ? 25 : 30;
  c.addOn = (desc.options & BarcodeSpec::kAddOn5) ? 2 : (desc.options & BarcodeSpec::kAddOn2) ? 1 : 0;
  const bool embedded = (desc.textMode == 1 && (desc.rotationCaps & BarcodeSpec::kTextBelowInBars)) ||
                        (desc.textMode == 2 && (desc.rotationCaps & BarcodeSpec::kTextAboveInBars));
  c.textMode = static_cast<int16_t>(2 * desc.textMode + (embedded ? 1 : 0));
}

// Step 4: family, option and variant; false for a symbology refused.
bool TakeFamily(const Transform& t, BarcodeRenderContext& c) {
  const SymbologyInfo* info = FindSymbology(c.symbology);
  if (!info || info->family == kFamilyNone) {
    c.family = -1;
    c.status = kRenderSymbologyRefused;
    return false;
  }
  c.option = EncodingOption(c.symbology, c.option);
  c.family = info->family;
  if (c.symbology >= 8) c.addOn = 0;
  c.ratioBase = info->ratioBased ? 30 : 0;
  if (c.symbology == sym::kPostnet) {
    ShortPoint tall{120, 120};
    ScalePoint(t, tall);
    c.barHeight = std::max<int16_t>(tall.x, 1);
    c.lowHeight = std::max<int16_t>(static_cast<int16_t>(c.barHeight * 5 / 12), 1);
  }
  // Step 5. Bitmap units per module: the coarsest unit that both the narrow
  // and the wide element are whole multiples of.
  c.unitsPerModule = 1;
  if (c.ratioBase != 0) {
    const int32_t w = c.moduleWidth;
    const int32_t wide = w * 3 * c.ratio / 30;
    c.unitsPerModule = static_cast<int16_t>(w / std::gcd(w, wide));
  }
  return true;
}

// Step 9: the width in dots and in bitmap units, the row drawn on the way
// (no run is longer in units than its modules times unitsPerModule).
void DrawModuleRow(BarcodeRenderContext& c, int64_t& dots, int64_t& units) {
  dots = 0;
  units = 0;
  if (c.unitsPerModule == 1 && (c.ratioBase == 0 || c.ratio == c.ratioBase)) {
    // A module a unit: the row is the modules up to the last bar, bars black.
    units = LastBar(c.modules) + 1;
    dots = units * c.moduleWidth;
    c.row.assign(RowBytes(units), 0xFF);
    const auto whole = static_cast<std::size_t>(units / 8);
    for (std::size_t i = 0; i < whole; ++i) c.row[i] = static_cast<uint8_t>(~kReversedBytes[c.modules.bytes[i]]);
    if (const auto rest = static_cast<unsigned>(units % 8); rest != 0)
      c.row[whole] = static_cast<uint8_t>(~kReversedBytes[c.modules.bytes[whole]] | (0xFFu >> rest));
    return;
  }
  const RunLengths inDots(c, c.moduleWidth), inUnits(c, c.unitsPerModule);
  const int64_t most = std::min<int64_t>(int64_t{c.modules.count} * c.unitsPerModule, win::kMaxBitmapSide);
  c.row.assign(RowBytes(most), 0xFF);
  PixelWriter out{c.row};
  WalkRuns(c.modules, [&](bool bar, std::size_t n) {
    dots += inDots(n);
    const int64_t len = inUnits(n);
    units += len;
    out.EmitPixels(bar ? kBlack : kWhite, static_cast<std::size_t>(len));
  });
  out.EmitPixels(kWhite, (8 - out.bits % 8) % 8);
  if (units <= most) c.row.resize(RowBytes(units));
}

// Step 10: the check characters into the caller's text.
void AddCheckCharacters(const BarcodeRenderContext& c, zString& data) {
  const auto& encoder = BarcodeEncoder();
  if (c.symbology == sym::kCodabar && encoder.CheckChar != 0) {
    std::string text = data.str();
    const char last = text.empty() ? '0' : text.back();
    const auto check = static_cast<char>(encoder.CheckChar);
    if (last >= '0' && last <= '9') {
      text += check;
    } else {
      text.insert(text.end() - 1, check);
    }
    data = zString(std::move(text));
  } else if (c.symbology == sym::kMsi) {
    if (encoder.CheckChar != 0) data += static_cast<char>(encoder.CheckChar);
    if ((c.option == 1 || c.option == 2) && encoder.SecondCheckChar != 0)
      data += static_cast<char>(encoder.SecondCheckChar);
  }
}

}  // namespace

int16_t PrepareBarcode(BarcodeSpec& desc, Printer* driver, std::string_view textTemplate, zString& data,
                       BarcodeRenderContext& c) {
  TakeRecordSettings(desc, c);

  // 2-3. Sizes in dots. A bar height of 0 (or a mirrored one) becomes 3.
  const Transform& t = DriverTransform(driver);
  ShortPoint size{desc.extent, desc.height};
  ScalePoint(t, size);
  c.barHeight = size.y;
  c.data = data;
  if (c.moduleWidth <= 0) c.moduleWidth = 1;
  if (c.barHeight <= 0) c.barHeight = 3;

  if (!TakeFamily(t, c)) return c.status;

  // 6-7. Encode.
  if (c.data.empty()) {
    c.status = kRenderEmpty;
    return 0;
  }
  if (Encode(c) != 0) {
    c.status = kRenderDataRefused;
    return c.status;
  }
  c.checkChar = BarcodeEncoder().CheckChar;
  c.modules = BarcodeEncoder().ModuleBuffer;

  // The add-on that is drawn is the one the data carries.
  if (c.symbology <= 7) {
    const auto extra = static_cast<int>(c.data.size()) - BaseLength(c.symbology);
    c.addOn = static_cast<int16_t>(extra == 2 ? 1 : extra == 5 ? 2 : 0);
  }

  // 8. Postnet.
  if (c.symbology == sym::kPostnet) {
    PreparePostnet(desc, driver, c);
    c.bitmapWidth = c.widthUnits;
    return c.status;
  }

  int64_t dots = 0, units = 0;
  DrawModuleRow(c, dots, units);
  // A symbol wider than the 16-bit width of the record cannot be placed at all.
  if (dots > INT16_MAX) {
    c.status = kRenderTooLarge;
    return c.status;
  }
  c.widthDots = Clamp16(dots);
  c.widthUnits = Clamp16(units);
  c.bitmapWidth = c.widthUnits;
  ShortPoint extent{c.widthDots, c.barHeight};
  UnscalePoint(t, extent);
  desc.extent = extent.x;
  AddCheckCharacters(c, data);

  // 11. The human-readable text.
  if (UpcEanTextGeometry(t, c) != 0) c.status = kRenderDataRefused;
  // Without text the font is left as stored, never fitted to size 0.
  if (c.textMode != 0) BarcodeTextLines(desc, driver, c);
  if (BarcodeTextPieces(desc, driver, textTemplate, c) != 0) c.status = kRenderDataRefused;
  return c.status;
}

bool BarcodeBitmapTooLarge(const BarcodeRenderContext& c) {
  return c.status == kRenderReady &&
         (c.bitmapWidth > win::kMaxBitmapSide || BarcodeBitmapBytes(c) > kMaxBarcodeBitmapBytes);
}

std::size_t BarcodeBitmapBytes(const BarcodeRenderContext& c) {
  return RowBytes(std::max<int16_t>(c.bitmapWidth, 0)) * static_cast<std::size_t>(std::max<int16_t>(c.bitmapRows, 0));
}

namespace {

// Postnet: the first rows show the tall bars only, the last ones every bar.
void DrawPostnetRows(const BarcodeRenderContext& c, win::Bitmap& bitmap, int rows) {
  const auto row = RowsOf(bitmap);
  const int shortRows = std::clamp<int>(c.textRows, 0, rows);
  const int tallRows = rows - shortRows;
  for (int y : {0, tallRows})
    if (y < rows) std::ranges::fill(row(y), uint8_t{0xFF});
  DrawPostnet(kWhite, kBlack, c.moduleWidth, c.modules, tallRows > 0 ? row(0) : std::span<uint8_t>{},
              shortRows > 0 ? row(tallRows) : std::span<uint8_t>{});
  for (int y = 1; y < rows; ++y) {
    if (y == tallRows) continue;
    std::ranges::copy(row(y < tallRows ? 0 : tallRows), row(y).begin());
  }
}

// The row PrepareBarcode drew, copied into every row. Text set into the
// bars: the digit groups end short of the text band, the add-on's bars
// leave room for its digits on the other side.
void CopyBarRows(const BarcodeRenderContext& c, win::Bitmap& bitmap, int rows) {
  const auto row = RowsOf(bitmap);
  const bool embedded = c.textMode == 3 || c.textMode == 5;
  const int textRows = embedded ? std::clamp<int>(c.textRows, 0, rows) : 0;
  const int addOnRows = 2 * textRows < rows ? 2 * textRows : textRows;
  for (int y = 0; y < rows; ++y) {
    const std::span<uint8_t> line = row(y);
    std::ranges::copy(c.row, line.begin());
    if (!embedded) continue;
    const bool textBand = c.textMode == 3 ? y >= rows - textRows : y < textRows;
    const bool addOnBand = c.textMode == 3 ? y < addOnRows : y >= rows - addOnRows;
    if (textBand && textRows != 0) WhitenDigits(c, line);
    if (addOnBand && c.addOn != 0) WhitenAddOn(c, line);
  }
}

}  // namespace

win::UniqueBitmap BarcodeToBitmap(BarcodeRenderContext& c) {
  if (c.status != kRenderReady) return {};
  const int rows = c.bitmapRows;
  const int64_t width = c.widthUnits;
  if (width <= 0 || rows <= 0 || width > win::kMaxBitmapSide) return {};
  if (RowBytes(width) * static_cast<std::size_t>(rows) > kMaxBarcodeBitmapBytes) return {};
  if (c.symbology != sym::kPostnet && c.row.size() != RowBytes(width)) return {};
  c.bitmapWidth = static_cast<int16_t>(width);
  std::optional<win::Bitmap> bitmap = win::Bitmap::Create(c.bitmapWidth, rows);
  if (!bitmap) return {};
  if (c.symbology == sym::kPostnet)
    DrawPostnetRows(c, *bitmap, rows);
  else
    CopyBarRows(c, *bitmap, rows);
  return win::UniqueBitmap(win::AddBitmap(std::move(*bitmap)));
}

int16_t HostMustDrawBarcode(const BarcodeSpec& desc, Printer* driver) {
  if (!driver) return 0;
  return !driver->ListedBarcode(desc.symbology) && driver->Query(CAP_BITMAPS) == 0 ? 1 : 0;
}
