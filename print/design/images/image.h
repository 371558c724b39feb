// Label images: the base sImage, the three unregistered bases and the six
// image classes. This header holds the classes and their fields; the stored
// form is in image_store.cpp, behaviour in the other files of this folder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "kit/ref/ref.h"
#include "kit/string/zstring.h"
#include "print/design/elements/element.h"
#include "print/design/graphics/graphics.h"
#include "print/design/stream/stream.h"
#include "print/fielddata/render/render.h"
#include "print/transform/transform.h"
#include "protocol/records.h"

class sConfig;
class Printer;

// Image type codes.
enum ImageType : int16_t {
  kPlainImage = 0,
  kLineImage = 1,
  kRectangleImage = 2,
  kBackgroundImage = 3,
  kTextImage = 4,
  kBarcodeImage = 5,
  kBitmapImage = 6,
};

class sImage : public zStorable {
 public:
  static constexpr int16_t kVersion = 103;
  static constexpr int16_t kErrorFlag = 2;  // bit 1 of flags

  sImage();
  ~sImage() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // The operations every image answers, in their table order.
  virtual zString DisplayText();
  virtual zString CurrentText();
  // The current text in a print run, the designed text otherwise.
  virtual zString LayoutText();
  virtual void SetBarcodeSpec(const BarcodeSpec& desc);
  virtual BarcodeSpec& GetBarcodeSpec() { return barcode; }
  virtual int16_t IsVariable() const;
  virtual int16_t VariationStep() const;
  virtual void PrinterIncrement(IncrementInfo& info);
  // Binds the image to a document and its elements to the document's data.
  virtual void AttachToDocument(sConfig* doc);
  // 1 only when the image lies wholly outside the label; clears the error bit.
  virtual int16_t IsOffLabel();
  virtual int16_t FarCorner(ShortPoint& point);
  virtual int16_t NearCorner(ShortPoint& point);
  // Fits the image to the driver that will print it (colour fitting here).
  virtual void Refit();
  // 0 when the image is fine; the reason goes into message when one is given.
  virtual int16_t isError(zString* message = nullptr);
  virtual void StepCounters(uint16_t flags);
  virtual void RefreshData(uint16_t flags);

  int32_t Left() const { return x1; }
  int32_t Top() const { return y1; }
  int32_t Right() const { return x2; }
  int32_t Bottom() const { return y2; }
  void SetLeft(int32_t v) { x1 = v; }
  void SetTop(int32_t v) { y1 = v; }
  void SetRight(int32_t v) { x2 = v; }
  void SetBottom(int32_t v) { y2 = v; }
  sElementCombo& Elements() { return elements; }
  FontSpec& Font() { return font; }
  void SetFont(const FontSpec& desc);
  zString& Name() { return name; }
  int16_t ChangeFrequency() const { return elements.MaxFrequency(); }

  sConfig* Document() const { return document; }
  // The driver the image fits itself to: the document's active driver.
  Printer* Driver() const;

  sConfig* document = nullptr;  // not owned
  int16_t type = kPlainImage;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t auxLong = 0;
  int32_t measuredWidth = 0;
  int16_t lineWidth = 0;
  int16_t shade = 100;
  int16_t rotation = 0;
  zString name;
  zString textTemplate;
  int16_t justification = 0;
  int16_t colour = 0;
  int16_t flags = 0;
  FontSpec font;
  BarcodeSpec barcode;
  sElementCombo elements;

 protected:
  // The stored body that every image class shares.
  void PersistImage(zStoreStream& stream);
  // Colour code 0 on a driver without colour.
  void FitColour();
  // The error bit and the result of a check; message gets text when given.
  int16_t Fail(zString* message, std::string_view text);
  int16_t Pass();
  // The off-label checks on the image's extent (min and max already ordered).
  int16_t EdgeTest(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, zString* message);
  int16_t QuietOffLabel(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
  // The text measured or encoded: the designed text on screen, else the current one.
  zString TextForLayout();
};

// Lines: two end points in the order drawn.
class LineImageBase : public sImage {
 public:
  int16_t IsOffLabel() override;
  int16_t isError(zString* message = nullptr) override;
};

// Boxes: two corners, ordered by Refit.
class BoxImage : public sImage {
 public:
  virtual void SetLeft(int32_t v) { x1 = v; }
  virtual int32_t Left() const { return x1; }
  virtual void SetTop(int32_t v) { y1 = v; }
  virtual int32_t Top() const { return y1; }
  virtual void SetRight(int32_t v) { x2 = v; }
  virtual int32_t Right() const { return x2; }
  virtual void SetBottom(int32_t v) { y2 = v; }
  virtual int32_t Bottom() const { return y2; }
  virtual int32_t Width() const { return Right() - Left(); }
  virtual int32_t Height() const { return Bottom() - Top(); }

  int16_t IsOffLabel() override;
  void Refit() override;
  int16_t isError(zString* message = nullptr) override;

 protected:
  int16_t CornerTest(zString* message);
};

// Images drawn in their own coordinates (y up) and placed by transform.
class RotatableImage : public BoxImage {
 public:
  int16_t FarCorner(ShortPoint& point) override;
  int16_t NearCorner(ShortPoint& point) override;
  void Refit() override;
  int16_t isError(zString* message = nullptr) override { return CornerTest(message); }
  // Rebuilds transform from the anchor, rotation and justification.
  void SetupTransform();

  Transform transform;  // rebuilt by Refit
};

class LineImage : public LineImageBase {
 public:
  LineImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  int16_t IsVariable() const override { return 0; }
  // Colour, then snapping to horizontal or vertical on printers without diagonals.
  void Refit() override;
  int16_t isError(zString* message = nullptr) override;
};

class RectangleImage : public BoxImage {
 public:
  RectangleImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  int16_t IsVariable() const override { return 0; }
  int16_t isError(zString* message = nullptr) override;
};

class BackgroundImage : public BoxImage {
 public:
  BackgroundImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  int16_t IsVariable() const override { return 0; }
  int16_t isError(zString* message = nullptr) override;
};

class TextImage : public RotatableImage {
 public:
  TextImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }

  zString DisplayText() override;
  zString CurrentText() override;
  void PrinterIncrement(IncrementInfo& info) override;
  // Takes the closest of the driver's fonts, then refits.
  void AttachToDocument(sConfig* doc) override;
  void Refit() override;
  int16_t isError(zString* message = nullptr) override;
  void StepCounters(uint16_t flags) override;
  void RefreshData(uint16_t flags) override;
  int32_t Width() const override { return measuredWidth; }
  int32_t Height() const override { return font.height; }
  virtual void SetWidth(int32_t w) { measuredWidth = w; }

 private:
  void Remeasure();
};

class BarcodeImage : public RotatableImage {
 public:
  BarcodeImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }

  // Code 128 C data of odd length gets a leading 0.
  zString CurrentText() override;
  void PrinterIncrement(IncrementInfo& info) override;
  int16_t FarCorner(ShortPoint& point) override;
  int16_t NearCorner(ShortPoint& point) override;
  void Refit() override;
  int16_t isError(zString* message = nullptr) override;
  void StepCounters(uint16_t flags) override;
  void RefreshData(uint16_t flags) override;
  int32_t Width() const override { return barcode.extent; }
  int32_t Height() const override { return barcode.height; }

  // Where human-readable line n goes on the label; 0 when there is no such line.
  int16_t TextLinePosition(int16_t n, ShortPoint& point) const;

  BarcodeRenderContext render;

 private:
  // Prepares the render context from text and lets the driver fit the record.
  void Prepare(const zString& text);
};

class BitmapImage : public RotatableImage {
 public:
  BitmapImage();
  ~BitmapImage() override;
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // The base attachment, then Layout when there is an element.
  void AttachToDocument(sConfig* doc) override;
  int16_t IsOffLabel() override { return BoxImage::IsOffLabel(); }
  int16_t FarCorner(ShortPoint& point) override;
  int16_t NearCorner(ShortPoint& point) override;
  void Refit() override;
  // No graphic, no bitmaps on the printer, or the graphic's load error.
  int16_t isError(zString* message = nullptr) override;
  int32_t Width() const override { return Size(pixelWidth, xScale); }
  int32_t Height() const override { return Size(pixelHeight, yScale); }
  // Whether pixels × scale / 1000 fits 32 bits (a stored image whose sizes
  // do not is damaged).
  static bool SizeFits(int16_t pixels, int32_t scale);

  // Binds the image to the graphic its text names (found or loaded) and
  // keeps its printed size.
  void Layout();
  // Takes the graphic registered under graphicName, if any.
  void FindGraphic();
  // A size of 0 or below turns the image over to the other side of its anchor.
  void ScaleToWidth(int32_t w);
  void ScaleToHeight(int32_t h);
  // The element list becomes one constant element with text; the filter stays.
  void SetGraphicName(std::string_view text);

  Ref<sBmp> graphic;  // into the document's registry
  zString graphicName;
  int16_t pixelWidth = 96;
  int16_t pixelHeight = 96;
  int32_t xScale = 1000;
  int32_t yScale = 1000;
  int16_t auxBitmapWord = 1;

 private:
  // pixels × scale / 1000 in 64 bits, held to 32 bits.
  static int32_t Size(int16_t pixels, int32_t scale);
};

// A bitmap image that shows the picture of a whole PCX file held in memory:
// the picture becomes the embedded graphic "[" + name + "]" of document's
// registry (or the one already registered under that name), and the image,
// attached to document, is width by height at (x, y). Null when the PCX
// data are refused or the registry is full; nothing is left behind then.
// The image is not put into the document's list.
std::unique_ptr<BitmapImage> ImageFromPcx(sConfig& document, const zString& name, std::span<const uint8_t> data,
                                          int32_t x, int32_t y, int32_t width, int32_t height);
