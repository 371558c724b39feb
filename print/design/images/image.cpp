// Construction and the base behaviour of the images.
#include "print/design/images/image.h"

#include "print/design/document/config.h"
#include "print/printer/printer.h"
#include "print/settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Sets up the image classes with their defaults and gives them their shared behaviour: texts,
// fitting to a driver, error checks and placement. An image is bound to a document by
// AttachToDocument, fitted by Refit and then judged by isError or IsOffLabel. The shape checks
// meet in Pass and Fail, which write the error bit in flags, and they compare against the label
// size held by the document. Without a document or a valid driver, the tests that depend on it are
// skipped rather than failed.
constexpr std::string_view kOffLabel = "Image Off Label";
}  // namespace

sImage::sImage() = default;
sImage::~sImage() = default;

zClassRecord& sImage::Record() {
  static zClassRecord record = zClassRecord::For<sImage>("sImage");
  return record;
}

// A driver that did not load answers 0 to every question; fitting to it
// would snap every line and clear every colour of a design whose printer is
// merely not configured here, so it counts as no driver.
Printer* sImage::Driver() const {
  Printer* driver = document ? document->ActiveDriver() : nullptr;
  return Printer::IsValid(driver) ? driver : nullptr;
}

namespace {

// Without settings the mode is 0 and neither layout bit is set: LayoutText then gives the initial
// text, and TextForLayout the current one.
int16_t LayoutMode() {
  const Settings* settings = GetSettings();
  return settings ? settings->Mode() : 0;
}

}  // namespace

zString sImage::DisplayText() { return elements.InitialText(); }
zString sImage::CurrentText() { return elements.CurrentText(); }

zString sImage::LayoutText() {
  // The element list's own texts: the text and bar-code images answer
  // CurrentText through this one.
  return (LayoutMode() & Settings::kPrinterLayout) ? elements.CurrentText() : elements.InitialText();
}

// Goes through the virtual texts, unlike LayoutText, so that an override's additions, such as a
// bar code's leading 0, are measured too.
zString sImage::TextForLayout() { return (LayoutMode() & Settings::kScreenLayout) ? DisplayText() : CurrentText(); }

void sImage::SetBarcodeSpec(const BarcodeSpec& desc) {
  barcode = desc;
  elements.SetCharFilter(barcode.filter);
}

// This and SetBarcodeSpec write the same filter of the element list, so whichever is called last
// decides what the elements accept.
void sImage::SetFont(const FontSpec& desc) {
  font = desc;
  elements.SetCharFilter(font.filter);
}

int16_t sImage::IsVariable() const { return elements.IsVariable(); }
int16_t sImage::VariationStep() const { return elements.VariationStep(); }

void sImage::PrinterIncrement(IncrementInfo& info) {
  info.step = 0;
  // A variable image offers no repeat because its content changes between labels. For a constant
  // one, 70000 pages left give 70000 - 65536 = 4464.
  info.repeatCount = IsVariable() ? int16_t{0} : static_cast<int16_t>(info.pagesRemaining & 0xFFFF);
}

void sImage::AttachToDocument(sConfig* doc) {
  document = doc;
  elements.AttachToDocument(doc);
}

int16_t sImage::IsOffLabel() { return 1; }
int16_t sImage::FarCorner(ShortPoint&) { return 0; }
int16_t sImage::NearCorner(ShortPoint&) { return 0; }

void sImage::FitColour() {
  Printer* driver = Driver();
  // The stored colour itself is overwritten, so a later Refit for a colour printer does not bring
  // it back.
  if (driver && driver->Query(CAP_COLOR) == 0) colour = 0;
}

void sImage::Refit() { FitColour(); }

int16_t sImage::isError(zString* message) {
  if (message) *message = zString("isError function not over-ridden");
  return 1;
}

void sImage::StepCounters(uint16_t stepFlags) { elements.StepCounters(stepFlags); }
void sImage::RefreshData(uint16_t stepFlags) { elements.RefreshFromRecord(stepFlags); }

// An empty text leaves the caller's message untouched; the capability checks use this to refuse
// without a reason. The other bits of flags are kept.
int16_t sImage::Fail(zString* message, std::string_view text) {
  if (message && !text.empty()) *message = zString(text);
  flags = static_cast<int16_t>(flags | kErrorFlag);
  return 1;
}

int16_t sImage::Pass() {
  flags = static_cast<int16_t>(flags & ~kErrorFlag);
  return 0;
}

int16_t sImage::EdgeTest(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, zString* message) {
  if (!document) return Pass();
  // The limits are inclusive: on a label 4000 wide, a right edge at 4000 passes and 4001 fails.
  if (minY >= 0 && minX >= 0 && maxY <= document->labelHeight && maxX <= document->labelWidth) return Pass();
  return Fail(message, kOffLabel);
}

int16_t sImage::QuietOffLabel(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  // Called only to clear the error bit, so a caller that needs the verdict of isError must read it
  // before asking this.
  Pass();
  if (!document) return 0;
  return (maxY < 0 || maxX < 0 || minY > document->labelHeight || minX > document->labelWidth) ? 1 : 0;
}

// Lines.

int16_t LineImageBase::IsOffLabel() {
  return QuietOffLabel(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

int16_t LineImageBase::isError(zString* message) {
  return EdgeTest(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), message);
}

void LineImage::Refit() {
  FitColour();
  Printer* driver = Driver();
  if (!driver || driver->Query(CAP_DIAGONALS) != 0) return;
  // 64-bit: the difference of two stored corners can exceed 32 bits.
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  // Only the first end point moves. From (100, 100) to (300, 400), dy 300 exceeds dx 200, so x1
  // becomes 300; a tie becomes horizontal.
  if (dy > dx)
    x1 = x2;
  else
    y1 = y2;
}

int16_t LineImage::isError(zString* message) {
  Printer* driver = Driver();
  if (driver && driver->Query(CAP_LINES) == 0) return Fail(nullptr, {});
  return LineImageBase::isError(message);
}

// Boxes.

int16_t BoxImage::CornerTest(zString* message) {
  if (!document) return Pass();
  if (Top() < 0 || Left() < 0 || Bottom() > document->labelHeight || Right() > document->labelWidth)
    return Fail(message, kOffLabel);
  return Pass();
}

int16_t BoxImage::isError(zString* message) { return CornerTest(message); }

// Relies on corners already ordered by Refit; with x2 below x1, Right() would be the left edge.
int16_t BoxImage::IsOffLabel() {
  Pass();
  if (!document) return 0;
  return (Bottom() < 0 || Right() < 0 || Top() > document->labelHeight || Left() > document->labelWidth) ? 1 : 0;
}

void BoxImage::Refit() {
  FitColour();
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
}

int16_t RectangleImage::isError(zString* message) {
  Printer* driver = Driver();
  if (driver && driver->Query(CAP_RECTANGLES) == 0) return Fail(nullptr, {});
  return CornerTest(message);
}

int16_t BackgroundImage::isError(zString* message) {
  Printer* driver = Driver();
  if (driver && driver->Query(CAP_BARS) == 0) return Fail(nullptr, {});
  return CornerTest(message);
}

// Rotatable images.

void RotatableImage::SetupTransform() {
  // The negative y scale turns the image's upward y axis into the label's downward one.
  transform.SetSourceScale(1000, -1000);
  transform.SetTargetScale(1000, 1000);
  transform.SetOrigin(x1, y1);
  transform.SetRotation(rotation);
  switch (justification) {
    case 0: transform.SetOffset(0, 0); break;
    // The offset is the image point that lands on the anchor. Centred at x1 = 1000 with a width of
    // 600, the offset 300 puts the left edge at 700.
    case 1: transform.SetOffset(Width(), 0); break;
    case 2: transform.SetOffset(Width() / 2, 0); break;
    default: break;
  }
}

// Does not call BoxImage::Refit: x1, y1 is an anchor here, and swapping it with x2, y2 would move
// the image. Width() must be up to date first, as the offset is taken from it.
void RotatableImage::Refit() {
  SetupTransform();
  FitColour();
}

int16_t RotatableImage::FarCorner(ShortPoint& point) {
  point.x = static_cast<int16_t>(Width());
  point.y = static_cast<int16_t>(font.ascent);
  TransformPoint(transform, point);
  return 1;
}

int16_t RotatableImage::NearCorner(ShortPoint& point) {
  point.x = 0;
  // Image y is measured from the baseline, so ascent minus height gives the bottom of the font,
  // below 0 when the height exceeds the ascent.
  point.y = static_cast<int16_t>(font.ascent - font.height);
  TransformPoint(transform, point);
  return 1;
}

LineImage::LineImage() {
  type = kLineImage;
  lineWidth = 50;
}

zClassRecord& LineImage::Record() {
  static zClassRecord record = zClassRecord::For<LineImage>("LineImage");
  return record;
}

RectangleImage::RectangleImage() {
  type = kRectangleImage;
  lineWidth = 50;
}

zClassRecord& RectangleImage::Record() {
  static zClassRecord record = zClassRecord::For<RectangleImage>("RectangleImage");
  return record;
}

BackgroundImage::BackgroundImage() { type = kBackgroundImage; }

zClassRecord& BackgroundImage::Record() {
  static zClassRecord record = zClassRecord::For<BackgroundImage>("BackgroundImage");
  return record;
}

TextImage::TextImage() { type = kTextImage; }

zClassRecord& TextImage::Record() {
  static zClassRecord record = zClassRecord::For<TextImage>("TextImage");
  return record;
}

BarcodeImage::BarcodeImage() {
  type = kBarcodeImage;
  barcode.symbology = 0;
  barcode.height = 500;
  barcode.moduleWidth = 4;
  barcode.barOption = 1;
  barcode.textMode = 1;
  barcode.options = 8;
  barcode.rotationCaps = 1;
  barcode.filter.classes = CharFilter::kDigits;
  barcode.filter.SetExtraChars("");
  // Must follow the filter settings above, since the elements filter by what is handed over here.
  elements.SetCharFilter(barcode.filter);
}

zClassRecord& BarcodeImage::Record() {
  static zClassRecord record = zClassRecord::For<BarcodeImage>("BarcodeImage");
  return record;
}

BitmapImage::BitmapImage() { type = kBitmapImage; }

zClassRecord& BitmapImage::Record() {
  static zClassRecord record = zClassRecord::For<BitmapImage>("BitmapImage");
  return record;
}
