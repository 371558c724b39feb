// Page records of the shape, text and bar-code kinds, and the building of
// every kind of record from a label's images, and the sending of a record as
// its driver request. The base, the record list and the graphic records are
// in graphic_records.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap/bitmap.h"
#include "print/engine/records/graphic_records.h"
#include "print/transform/transform.h"
#include "protocol/records.h"

class sImage;
class TextImage;
class BarcodeImage;
class BitmapImage;
class sPrinterDriver;

// What building records needs of the print job: its driver and its mapping of
// label thousandths of an inch to printer dots.
struct RecordJob {
  sPrinterDriver* driver = nullptr;
  Transform dots;
};

class LineRecord : public PageRecord {
 public:
  LineRecord(std::int32_t id, PageRecordList& list) : PageRecord(kLineRecord, id, list) {}

  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int32_t thickness = 0;
  std::uint16_t colour = 0;
  std::uint16_t shade = 0;
};

class RectangleRecord : public PageRecord {
 public:
  RectangleRecord(std::int32_t id, PageRecordList& list) : PageRecord(kRectangleRecord, id, list) {}

  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t thickness = 0;
  std::uint16_t colour = 0;
  std::uint16_t shade = 0;
};

class BackgroundRecord : public PageRecord {
 public:
  BackgroundRecord(std::int32_t id, PageRecordList& list) : PageRecord(kBackgroundRecord, id, list) {}

  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint16_t colour = 0;
  std::uint16_t shade = 0;
};

// The variation word a record of a variable image carries when the image has
// no printer-side increment: no driver takes it for a printer counter.
inline constexpr std::uint16_t kVariableNoIncrement = 0xFFFF;

class TextRecord : public PageRecord {
 public:
  TextRecord(std::int32_t id, PageRecordList& list) : PageRecord(kTextRecord, id, list) {}

  std::int32_t x = 0, y = 0;
  std::uint16_t rotation = 0;  // quarter turns
  std::uint16_t colour = 0;
  std::uint16_t shade = 0;
  // The image's variation step; the print job may put a printer-side
  // increment code here. DRV_TEXT carries it.
  std::uint16_t variation = 0;
  FontSpec font;
  std::string text;
};

class BarcodeRecord : public PageRecord {
 public:
  BarcodeRecord(std::int32_t id, PageRecordList& list) : PageRecord(kBarcodeRecord, id, list) {}

  std::int32_t x = 0, y = 0;
  std::uint16_t rotation = 0;
  std::uint16_t colour = 0;
  std::uint8_t encoderChar = 0;
  BarcodeSpec desc;
  std::string data;
  // The printer-side increment code the print job gives a variable bar
  // code (0 none), carried as its variable word.
  std::uint16_t increment = 0;
};

// The records of one image appended to list; the image's main record, or null
// (an image in error, a text in a fixed-size font, a bar code the host cannot
// draw, an image type with no records). Every record built from a variable
// image is marked variable; its text records carry a nonzero variation word
// (0xFFFF when nothing else is known), human-readable lines included.
PageRecord* BuildImageRecords(const RecordJob& job, sImage& image, PageRecordList& list);

// The record's request: 1 when sent or when there is nothing to send (a graphic
// form), 0 for a kind that is never sent (graphic data).
int SendRecord(sPrinterDriver& driver, const PageRecord& record);

// The builders BuildImageRecords runs by image type.
LineRecord* BuildLineRecord(const RecordJob& job, sImage& image, PageRecordList& list);
RectangleRecord* BuildRectangleRecord(const RecordJob& job, sImage& image, PageRecordList& list);
BackgroundRecord* BuildBackgroundRecord(const RecordJob& job, sImage& image, PageRecordList& list);
TextRecord* BuildTextRecord(const RecordJob& job, TextImage& image, PageRecordList& list);
PageRecord* BuildBarcodeRecords(const RecordJob& job, BarcodeImage& image, PageRecordList& list);
GraphicPlaceRecord* BuildBitmapImageRecords(const RecordJob& job, BitmapImage& image, PageRecordList& list);
// Postnet drawn as vertical lines; the last line record, or null.
LineRecord* BuildPostnetRecords(const RecordJob& job, BarcodeImage& image, PageRecordList& list);

// A graphic's data, form and placement records: the data record is shared
// with an earlier one made from the same source (a null source shares
// nothing), the form with one of the same data, turn and size (within a
// dot). box is in dots, corners ordered. Answers the placement record, or
// null when the bitmap's bits cannot be read.
GraphicPlaceRecord* BuildBitmapRecords(PageRecordList& list, const std::string& name, const void* source,
                                       win::HBITMAP bitmap, const ShortRect& box, std::uint16_t rotation,
                                       const RecordJob& job);

// A text record at p (label thousandths of an inch), the font's sizes turned
// into dots when the driver takes scaled text.
TextRecord* AddTextRecord(const RecordJob& job, PageRecordList& list, ShortPoint p, const FontSpec& font,
                          std::string text);
// Postnet lines from the bars of a Postnet bitmap: image maps the bar code's
// own thousandths of an inch to label ones. The last line, or null.
LineRecord* AddPostnetLines(const RecordJob& job, const Transform& image, const win::Bitmap& bars, std::uint16_t shade,
                            PageRecordList& list);

// Symbologies a printer lacks rewritten into ones it has; data and desc are
// the record's copies.
int SubstituteExtended39(const RecordJob& job, std::string& data, BarcodeSpec& desc);
int SubstituteHibc(const RecordJob& job, std::string& data, BarcodeSpec& desc);
int SubstituteExtended93(const RecordJob& job, std::string& data, BarcodeSpec& desc);
int SubstituteUcc128(const RecordJob& job, std::uint8_t encoderChar, std::string& data, BarcodeSpec& desc);
int AdjustInterleaved25(const RecordJob& job, std::uint8_t encoderChar, std::string& data, BarcodeSpec& desc);
