// Construction and the base behaviour of the images.
#include "print/design/images/image.h"

#include "print/design/document/config.h"
#include "print/engine/host/driver.h"

sImage::sImage() = default;
sImage::~sImage() = default;

zClassRecord& sImage::Record() {
  static zClassRecord record = zClassRecord::For<sImage>("sImage");
  return record;
}

sPrinterDriver* sImage::Driver() const { return document ? document->ActiveDriver() : nullptr; }

void sImage::AttachToDocument(sConfig* doc) {
  document = doc;
  elements.AttachToDocument(doc);
}

void sImage::Refit() {
  sPrinterDriver* driver = Driver();
  if (driver && driver->Query(CAP_COLOR) == 0) colour = 0;
}

int16_t sImage::isError(zString* message) {
  if (message) *message = zString("isError function not over-ridden");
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
  elements.SetCharFilter(barcode.filter);
}

zClassRecord& BarcodeImage::Record() {
  static zClassRecord record = zClassRecord::For<BarcodeImage>("BarcodeImage");
  return record;
}

BitmapImage::BitmapImage() { type = kBitmapImage; }
BitmapImage::~BitmapImage() = default;

zClassRecord& BitmapImage::Record() {
  static zClassRecord record = zClassRecord::For<BitmapImage>("BitmapImage");
  return record;
}
