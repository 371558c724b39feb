// Label images: the base sImage, the three unregistered bases and the six
// image classes. This header holds the classes and their fields; the stored
// form is in image_store.cpp, behaviour in the other files of this folder.
#pragma once

#include <cstdint>

#include "kit/string/zstring.h"
#include "print/design/elements/element.h"
#include "print/design/stream/stream.h"
#include "print/design/transform/transform.h"
#include "protocol/records.h"

class sConfig;
class sBmp;
class sPrinterDriver;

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

  // Binds the image to a document and its elements to the document's data.
  virtual void AttachToDocument(sConfig* doc);
  // Fits the image to the driver that will print it (colour fitting here).
  virtual void Refit();
  // 0 when the image is fine; the reason goes into message when one is given.
  virtual int16_t isError(zString* message = nullptr);

  sConfig* Document() const { return document; }
  // The driver the image fits itself to: the document's active driver.
  sPrinterDriver* Driver() const;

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
};

class LineImageBase : public sImage {};
class BoxImage : public sImage {};

class RotatableImage : public BoxImage {
 public:
  Transform transform;  // rebuilt by Refit
};

class LineImage : public LineImageBase {
 public:
  LineImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
};

class RectangleImage : public BoxImage {
 public:
  RectangleImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
};

class BackgroundImage : public BoxImage {
 public:
  BackgroundImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
};

class TextImage : public RotatableImage {
 public:
  TextImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
};

class BarcodeImage : public RotatableImage {
 public:
  BarcodeImage();
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
};

class BitmapImage : public RotatableImage {
 public:
  BitmapImage();
  ~BitmapImage() override;
  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  sBmp* graphic = nullptr;  // counted reference into the document's registry
  zString graphicName;
  int16_t pixelWidth = 96;
  int16_t pixelHeight = 96;
  int32_t xScale = 1000;
  int32_t yScale = 1000;
  int16_t auxBitmapWord = 1;
};
