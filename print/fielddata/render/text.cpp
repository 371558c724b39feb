// Human-readable text of bar codes: UPC and EAN in their published layout
// (number-system digit left of the symbol, digit groups centred under their
// halves, check digit right, add-on digits over the add-on), every other
// symbology one centred line.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/render/render.h"
#include "print/printer/printer.h"
#include "print/transform/transform.h"
#include "protocol/recordops/recordops.h"
#include "protocol/symbology.h"

namespace {

// UPC/EAN geometry in modules, one row per symbology.
struct UpcEanLayout {
  int16_t symbology;
  int16_t guard;   // left guard, with the UPC-A number-system digit
  int16_t group;   // one digit group
  int16_t centre;  // centre guard; UPC-E: end guard
  int16_t main;    // the symbol without add-on
  int16_t minimumData;
};
// clang-format off
constexpr UpcEanLayout kUpcEanLayouts[] = {
    {sym::kUpcA, 10, 35, 5, 95, 11},
    {sym::kUpcE1, 3, 42, 6, 51, 6},   // 6 digits
    {sym::kUpcE, 3, 42, 6, 51, 11},   // 11 digits
    {sym::kUpcE0, 3, 42, 6, 51, 6},   // 6 digits
    {sym::kEan13, 3, 42, 5, 95, 12},
    {sym::kEan8, 3, 28, 5, 67, 7},
};
// clang-format on
// Add-on with its gap, in modules.
constexpr int16_t kAddOn2Modules = 29;
constexpr int16_t kAddOn5Modules = 56;
// Template of the UCC-128 text when the image has none.
constexpr std::string_view kUcc128Template = "9999999999999999999_";
constexpr std::size_t kMaxTextLength = 80;

const UpcEanLayout* FindLayout(int16_t symbology) {
  for (const UpcEanLayout& l : kUpcEanLayouts)
    if (l.symbology == symbology) return &l;
  return nullptr;
}

int16_t To16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

bool Fits(const FontSpec& f, int32_t h, int32_t w) { return f.height <= h && f.averageWidth <= w; }

// Steps the wanted size down until the closest printer font fits it.
void SearchPrinterFont(FontSpec& font, Printer& driver) {
  const int32_t wantH = font.height, wantW = font.averageWidth;
  int32_t h = wantH, w = wantW;
  const int32_t stepH = std::max(wantH / 20, 1), stepW = std::max(wantW / 20, 1);
  std::optional<FontSpec> remembered;
  const FitFontFunction fit = [&driver](FontSpec& f) { driver.FitFont(f); };
  // Each pass lowers the height or the width; the cap only guards against a
  // driver whose answers never settle.
  for (int pass = 0; pass < 10000; ++pass) {
    if (font.height > wantH) {
      h -= stepH;
      font.height = h;
    }
    if (font.averageWidth > wantW) {
      w -= stepW;
      font.averageWidth = w;
    }
    const auto& list = driver.BeginFontList();
    FindClosestFont(font, fit, list);
    driver.EndFontList();
    if (w <= 0 && font.averageWidth > wantW && h > 0 && font.height <= wantH) {
      if (!remembered) remembered = font;
      w = font.averageWidth;
      font.height = wantH + 1;
    }
    if (Fits(font, wantH, wantW) || h <= 0 || w <= 0) break;
  }
  // Nothing fitted: the narrowest font found at a fitting height, whole.
  if (h <= 0 && remembered) font = *remembered;
}

void AddLine(const BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& c, std::string text, auto placeX) {
  if (c.lineCount >= kMaxTextLines) return;
  const auto n = static_cast<std::size_t>(c.lineCount);
  const int16_t w = TextLineWidth(desc, driver, c, text);
  c.lineText[n] = zString(std::move(text));
  c.lineWidth[n] = w;
  c.lineX[n] = To16(placeX(int32_t{w}));
  ++c.lineCount;
}

std::string Part(std::string_view data, std::size_t from, std::size_t count) {
  return from < data.size() ? std::string(data.substr(from, count)) : std::string();
}

}  // namespace

int16_t UpcEanTextGeometry(const Transform& transform, BarcodeRenderContext& c) {
  if (c.textMode == 0) {
    c.guardUnits = c.groupUnits = c.centreUnits = c.addOnUnits = 0;
    c.guardDots = c.groupDots = c.centreDots = 0;
    c.textHeight = c.charWidth = 0;
    return 0;
  }
  const int32_t upm = c.unitsPerModule, w = c.moduleWidth;
  c.addOnUnits = To16((c.addOn == 1 ? kAddOn2Modules : c.addOn == 2 ? kAddOn5Modules : 0) * upm);
  int32_t width = c.widthDots;
  if (const UpcEanLayout* l = FindLayout(c.symbology)) {
    c.guardUnits = To16(l->guard * upm);
    c.groupUnits = To16(l->group * upm);
    c.centreUnits = To16(l->centre * upm);
    c.guardDots = To16(l->guard * w);
    c.groupDots = To16(l->group * w);
    c.centreDots = To16(l->centre * w);
    if (static_cast<int>(c.data.size()) < l->minimumData) return 6;
    c.mainWidth = To16(l->main * w);
    width = c.mainWidth;
  } else if (c.symbology != sym::kUcc128) {
    c.guardUnits = c.groupUnits = c.centreUnits = 0;
    c.guardDots = c.groupDots = c.centreDots = 0;
  }
  // Text size: a fixed share of the symbol for UPC/EAN, else 0.08 inch.
  switch (c.symbology) {
    case sym::kUpcA: c.charWidth = To16(width * 13 / 200); break;
    case sym::kUpcE1:
    case sym::kUpcE:
    case sym::kUpcE0: c.charWidth = To16(width * 15 / 126); break;
    case sym::kEan13: c.charWidth = To16(width * 3 / 48); break;
    case sym::kEan8: c.charWidth = To16(width * 5 / 56); break;
    default: {
      ShortPoint p{80, 80};
      ScalePoint(transform, p);
      c.charWidth = p.x;
    }
  }
  c.textHeight = To16(int32_t{c.charWidth} * 30 / 20);
  return 0;
}

void BarcodeTextLines(BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& c) {
  if (!driver) return;
  const Transform& t = driver->Transform();
  ShortPoint wanted{c.charWidth, c.textHeight};
  UnscalePoint(t, wanted);
  FontSpec& font = desc.textFont;
  font.height = wanted.y;
  font.averageWidth = wanted.x;
  const int32_t r = desc.rotationCaps;
  const bool below = (r & BarcodeSpec::kTextBelowMarked) && (r & BarcodeSpec::kTextBelowInBars);
  const bool above = (r & BarcodeSpec::kTextAboveMarked) && (r & BarcodeSpec::kTextAboveInBars);
  if (below || above) {
    SearchPrinterFont(font, *driver);
  } else {
    driver->FitFont(font);
  }
  ShortPoint got{To16(font.averageWidth), To16(font.height)};
  ScalePoint(t, got);
  c.textHeight = got.y;
  c.charWidth = got.x;
}

int16_t TextLineWidth(const BarcodeSpec& desc, Printer* driver, const BarcodeRenderContext& c, std::string_view text) {
  if (driver && (desc.textFont.style & FontSpec::kVariablePitch)) {
    const std::string copy(text);
    ShortPoint p{driver->MeasureText(copy.c_str(), desc.textFont), 0};
    ScalePoint(driver->Transform(), p);
    if (p.x != 0) return p.x;
  }
  return To16(int64_t{c.charWidth} * static_cast<int64_t>(text.size()));
}

namespace {

// UPC and EAN: the number system, the digit groups and the check digit at
// their places; addOnFrom is where the add-on's digits start. False for
// data that makes no symbol.
bool UpcEanLines(const BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& c, const std::string& check,
                 std::size_t& addOnFrom) {
  const std::string_view data = c.data.view();
  const int32_t cw = c.charWidth, L = c.guardDots, G = c.groupDots, C = c.centreDots;
  const auto leftOfSymbol = [cw](int32_t w) { return -(cw / 4 + w); };
  const auto leftGroup = [L, G](int32_t w) { return L + G / 2 - w / 2; };
  const auto rightGroup = [L, G, C](int32_t w) { return L + G + C + G / 2 - w / 2; };
  const int32_t mainWidth = c.mainWidth;
  const auto rightOfSymbol = [mainWidth](int32_t) { return mainWidth; };
  switch (c.symbology) {
    case sym::kUpcA:
      AddLine(desc, driver, c, Part(data, 0, 1), leftOfSymbol);
      AddLine(desc, driver, c, Part(data, 1, 5), leftGroup);
      AddLine(desc, driver, c, Part(data, 6, 5), rightGroup);
      AddLine(desc, driver, c, check, rightOfSymbol);
      addOnFrom = 11;
      break;
    case sym::kUpcE1:  // from six digits
    case sym::kUpcE0:
      AddLine(desc, driver, c, c.symbology == sym::kUpcE1 ? "1" : "0", leftOfSymbol);
      AddLine(desc, driver, c, Part(data, 0, 6), leftGroup);
      AddLine(desc, driver, c, check, rightOfSymbol);
      addOnFrom = 6;
      break;
    case sym::kUpcE: {  // from eleven digits: the six digits of its UPC-E form
      // The context's data stays the UPC-A text the bars are encoded from.
      const std::optional<std::string> upce = UpcaToUpce(data);
      if (!upce) return false;
      AddLine(desc, driver, c, Part(data, 0, 1), leftOfSymbol);
      AddLine(desc, driver, c, Part(*upce, 1, 6), leftGroup);
      AddLine(desc, driver, c, check, rightOfSymbol);
      addOnFrom = 11;
      break;
    }
    case sym::kEan13:
      AddLine(desc, driver, c, Part(data, 0, 1), leftOfSymbol);
      AddLine(desc, driver, c, Part(data, 1, 6), leftGroup);
      AddLine(desc, driver, c, Part(data, 7, 5) + check, rightGroup);
      addOnFrom = 12;
      break;
    case sym::kEan8:
      AddLine(desc, driver, c, Part(data, 0, 4), leftGroup);
      AddLine(desc, driver, c, Part(data, 4, 3) + check, rightGroup);
      addOnFrom = 7;
      break;
  }
  return true;
}

// UCC/EAN-128: the template's 9s take the data's digits in turn, its _ the
// check digit; centred under the symbol.
void Ucc128Line(const BarcodeSpec& desc, Printer* driver, std::string_view textTemplate, BarcodeRenderContext& c,
                const std::string& check) {
  const std::string_view data = c.data.view();
  std::string_view tmpl = textTemplate.empty() ? kUcc128Template : textTemplate.substr(0, kMaxTextLength);
  std::string text;
  std::size_t next = 0;
  for (char ch : tmpl) {
    if (ch == '9') {
      if (next < data.size()) text += data[next++];
    } else if (ch == '_') {
      text += check;
    } else {
      text += ch;
    }
  }
  const int32_t widthDots = c.widthDots;
  AddLine(desc, driver, c, text, [widthDots](int32_t w) { return (widthDots - w) / 2; });
}

// Any other symbology: the data, with an optional check character asked
// for (Codabar's before its stop letter), centred under the symbol.
void PlainLine(const BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& c, const std::string& check) {
  std::string text(c.data.view().substr(0, kMaxTextLength));
  const auto s = static_cast<std::size_t>(c.symbology);
  const bool checkIsOptional = s < SymbologyDefaults.size() && (SymbologyDefaults[s].allowedModes & 1u) != 0;
  if (checkIsOptional && c.option != 0 && !check.empty()) {
    const char last = text.empty() ? '0' : text.back();
    if (c.symbology == sym::kCodabar && !(last >= '0' && last <= '9')) {
      text.insert(text.end() - 1, check[0]);
    } else {
      text += check;
    }
  }
  const int32_t widthDots = c.widthDots;
  AddLine(desc, driver, c, text, [widthDots](int32_t w) { return widthDots / 2 - w / 2; });
}

// The text lines' heights by placement (2 below, 3 below in the bars, 4
// above, 5 above in the bars), and the rows of the bitmap: bar and text
// band in their coarsest common unit.
void TextRows(BarcodeRenderContext& c) {
  const int32_t d = c.textHeight, H = c.barHeight;
  switch (c.textMode) {
    case 2:
      c.lineY = To16(-(d / 5));
      c.addOnLineY = To16(H + d + d / 5);
      break;
    case 3:
      c.lineY = To16(d / 2);
      c.addOnLineY = To16(H + d / 5);
      break;
    case 4:
      c.lineY = To16(H + d + d / 5);
      c.addOnLineY = To16(-(d / 5));
      break;
    case 5:
      c.lineY = To16(H + d / 2);
      c.addOnLineY = To16(d - d / 5);
      break;
    default: break;
  }
  c.lowHeight = To16(d / 5 + d / 2);
  int32_t rows = c.barHeight, band = c.lowHeight;
  if (band > 0 && rows > 0) {
    const int32_t v = std::gcd(rows, band);
    if (v >= 2) {
      rows /= v;
      band /= v;
    }
  }
  const bool embedded = c.textMode == 3 || c.textMode == 5;
  if (embedded) {
    // The text band never reaches past the bars.
    c.bitmapRows = To16(std::max(rows, 1));
    c.textRows = To16(std::clamp(band, 0, int32_t{c.bitmapRows}));
  } else {
    // Without text in the bars every row is the same: one is enough.
    c.bitmapRows = 1;
    c.textRows = 0;
  }
}

}  // namespace

int16_t BarcodeTextPieces(const BarcodeSpec& desc, Printer* driver, std::string_view textTemplate,
                          BarcodeRenderContext& c) {
  c.lineCount = 0;
  if (c.textMode == 0) {
    c.lowHeight = 0;
    c.textRows = 0;
    c.bitmapRows = 1;
    return 0;
  }
  const std::string_view data = c.data.view();
  const std::string check = c.checkChar != 0 ? std::string(1, static_cast<char>(c.checkChar)) : std::string();
  std::size_t addOnFrom = 0;
  if (const UpcEanLayout* l = FindLayout(c.symbology)) {
    if (static_cast<int>(data.size()) < l->minimumData) return 6;
    if (!UpcEanLines(desc, driver, c, check, addOnFrom)) return 6;
  } else if (c.symbology == sym::kUcc128) {
    Ucc128Line(desc, driver, textTemplate, c, check);
  } else {
    PlainLine(desc, driver, c, check);
  }

  // The add-on's digits, centred over its bars.
  if (c.addOn != 0 && FindLayout(c.symbology)) {
    c.mainWidth = To16(int32_t{c.mainWidth} + 9 * int32_t{c.moduleWidth});
    const int32_t start = c.mainWidth, widthDots = c.widthDots;
    AddLine(desc, driver, c, Part(data, addOnFrom, std::string_view::npos),
            [start, widthDots](int32_t w) { return start + (widthDots - start - w) / 2; });
  }
  TextRows(c);
  return 0;
}
