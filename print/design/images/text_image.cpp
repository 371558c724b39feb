// Text and bar-code images: font and symbology fitting to the printer,
// measuring and preparing, their checks and printer-side increments.
#include <optional>
#include <string_view>
#include <vector>

#include "print/design/document/config.h"
#include "print/design/images/image.h"
#include "print/printer/printer.h"
#include "print/resources/strings/strings.h"
#include "protocol/recordops/recordops.h"
#include "protocol/symbology.h"

namespace {

// The check of a bar code too large for the bitmap the host draws.
constexpr std::string_view kBarcodeTooLargeText = "Barcode too large to print";

// Rotation r (0-3) is allowed by caps; other rotation values are not tested.
bool RotationAllowed(int16_t rotation, int32_t caps) {
  // The mask is tested one bit per rotation: caps of 5 has bits 0 and 2 set, so rotations 0 and 2
  // pass while 1 and 3 fail.
  if (rotation < 0 || rotation > 3) return true;
  return (caps & (int32_t{1} << rotation)) != 0;
}

}  // namespace

// Text images.

zString TextImage::DisplayText() {
  // The placeholder exists only in the returned copy; CurrentText() hands out empty text as it is,
  // so measuring there never sees "<Empty>".
  zString text = LayoutText();
  if (text.empty()) text = zString("<Empty>");
  return text;
}

zString TextImage::CurrentText() { return LayoutText(); }

void TextImage::AttachToDocument(sConfig* doc) {
  sImage::AttachToDocument(doc);
  Printer* driver = Driver();
  if (Printer::IsValid(driver)) {
    // The list is held by reference, so the search has to finish before EndFontList().
    const std::vector<FontSpec>& list = driver->BeginFontList();
    FindClosestFont(
        font, [driver](FontSpec& f) { driver->FitFont(f); }, list);
    driver->EndFontList();
  }
  // Runs even without a valid printer, so the transform is still set up, and comes after the font
  // search so that measuring uses the chosen font.
  Refit();
}

void TextImage::Refit() {
  RotatableImage::Refit();
  if (Printer* driver = Driver()) {
    // Fitting comes before measuring because the width is taken with the fitted font. Without a
    // printer the previous measuredWidth stays.
    driver->FitFont(font);
    measuredWidth = driver->MeasureText(TextForLayout().c_str(), font);
  }
  SetupTransform();
}

// Lighter than Refit(): the font is not fitted again, and the width comes from the current text
// instead of the layout text.
void TextImage::Remeasure() {
  if (Printer* driver = Driver()) SetWidth(driver->MeasureText(CurrentText().c_str(), font));
  SetupTransform();
}

void TextImage::StepCounters(uint16_t stepFlags) {
  // The base class steps first; measuring earlier would give the width of the old text.
  sImage::StepCounters(stepFlags);
  Remeasure();
}

void TextImage::RefreshData(uint16_t stepFlags) {
  sImage::RefreshData(stepFlags);
  Remeasure();
}

int16_t TextImage::isError(zString* message) {
  if (!RotationAllowed(rotation, font.rotationCaps)) return Fail(message, LoadString(kInvalidRotationString));
  return CornerTest(message);
}

void TextImage::PrinterIncrement(IncrementInfo& info) {
  int16_t usable = 1;
  if (Printer* driver = Driver()) {
    // The request gets a pointer to a copy, so nothing the driver writes there can reach the
    // image's own font.
    FontSpec copy = font;
    SpecArgs args;
    args.desc = &copy;
    if (driver->Request(CAP_FONT_USABLE, &args) == 0) usable = 0;
  }
  if (font.kind != FontSpec::kDevice) usable = 0;
  elements.PrinterIncrement(info, usable, document);
}

// Bar-code images.

zString BarcodeImage::CurrentText() {
  // With Code 128 C, "123" becomes "0123"; even-length text, including empty text, is returned
  // unchanged.
  zString text = LayoutText();
  // Code 128 C encodes digit pairs.
  if (barcode.symbology == sym::kCode128C && text.size() % 2 == 1) {
    zString padded("0");
    padded += text;
    return padded;
  }
  return text;
}

void BarcodeImage::Prepare(const zString& text) {
  zString data = text;
  Printer* driver = Driver();
  // The bar code is fitted only when preparation returns 0 and there is a printer; the transform
  // is set up whatever the outcome.
  if (PrepareBarcode(barcode, driver, textTemplate, data, render) == 0 && driver) driver->FitBarcode(barcode);
  SetupTransform();
}

void BarcodeImage::Refit() {
  RotatableImage::Refit();
  SetupTransform();
  Prepare(TextForLayout());
}

void BarcodeImage::StepCounters(uint16_t stepFlags) {
  sImage::StepCounters(stepFlags);
  // Calls the base Refit() by name, since BarcodeImage::Refit() would prepare the layout text
  // instead of the stepped current text.
  RotatableImage::Refit();
  Prepare(CurrentText());
}

void BarcodeImage::RefreshData(uint16_t stepFlags) {
  sImage::RefreshData(stepFlags);
  RotatableImage::Refit();
  Prepare(CurrentText());
}

int16_t BarcodeImage::FarCorner(ShortPoint& point) {
  point.x = static_cast<int16_t>(Width());
  point.y = static_cast<int16_t>(Height());
  TransformPoint(transform, point);
  return 1;
}

int16_t BarcodeImage::NearCorner(ShortPoint& point) {
  point = {};
  TransformPoint(transform, point);
  return 1;
}

int16_t BarcodeImage::isError(zString* message) {
  const int32_t textBits = BarcodeSpec::kTextBelowMarked | BarcodeSpec::kTextAboveMarked;
  // When either text bit is set, the text font's rotation mask decides instead of the bar code's
  // own.
  const int32_t caps = (barcode.rotationCaps & textBits) ? barcode.textFont.rotationCaps : barcode.rotationCaps;
  if (!RotationAllowed(rotation, caps)) return Fail(message, LoadString(kInvalidRotationString));

  if (Printer* driver = Driver()) {
    const std::optional<BarcodeSpec> entry = driver->ListedBarcode(barcode.symbology);
    if (!entry) return Fail(message, LoadString(kUnsupportedBarcodeString));
    // A symbol the record's 16-bit width cannot hold, or one the host must
    // draw into a bitmap of more than one 64 KB block, cannot be printed.
    if (render.status == kRenderTooLarge ||
        ((entry->flags & BarcodeSpec::kDrawnByHost) && BarcodeBitmapTooLarge(render)))
      return Fail(message, kBarcodeTooLargeText);

    // Each chosen option must be supported: options 5 with caps 4 leaves 4 and fails, while
    // options 4 with caps 6 passes.
    if ((barcode.options & barcode.optionCaps) != barcode.options) {
      // This outcome leaves the error bit as it was.
      if (message) *message = LoadString(kInvalidBarcodeOptionsString);
      return 1;
    }
  }
  return CornerTest(message);
}

void BarcodeImage::PrinterIncrement(IncrementInfo& info) {
  int16_t usable = 1;
  if (Printer* driver = Driver()) {
    BarcodeSpec copy = barcode;
    SpecArgs args;
    args.desc = &copy;
    if (driver->Request(CAP_BARCODE_USABLE, &args) == 0) usable = 0;
  }
  const int32_t textBits = BarcodeSpec::kTextBelowMarked | BarcodeSpec::kTextAboveMarked;
  // An exact comparison, not a bit test: flags of 3 also makes the image unusable for printer
  // increments.
  if (barcode.flags != 2 || (barcode.rotationCaps & textBits)) usable = 0;
  elements.PrinterIncrement(info, usable, document);
}

int16_t BarcodeImage::TextLinePosition(int16_t n, ShortPoint& point) const {
  // On a bad index the caller's point is left untouched.
  if (n < 0 || n >= render.lineCount || n >= kMaxTextLines) return 0;
  ShortPoint p;
  p.x = render.lineX[static_cast<std::size_t>(n)];
  p.y = (render.addOn != 0 && n == render.lineCount - 1) ? render.addOnLineY : render.lineY;
  if (Printer* driver = Driver()) UnscalePoint(driver->Transform(), p);
  // The ascent is subtracted after unscaling and before the transform, so the shift follows the
  // image's own axes and turns with it.
  p.y = static_cast<int16_t>(p.y - barcode.textFont.ascent);
  TransformPoint(transform, p);
  point = p;
  return 1;
}
