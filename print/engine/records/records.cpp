// Page records from plain values: shapes, texts, Postnet lines and the three
// graphic records. The image side is in image_records.cpp.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "print/design/images/image.h"
#include "print/engine/download/download.h"
#include "print/engine/host/driver.h"
#include "print/engine/records/pagerecords.h"
#include "print/engine/records/records_internal.h"

namespace records_internal {

ShortPoint ToDots(const RecordJob& job, ShortPoint p) {
  TransformPoint(job.dots, p);
  return p;
}

ShortRect RectToDots(const RecordJob& job, ShortRect r) {
  job.dots.MapRect(r);
  return r;
}

std::int32_t Thickness(const RecordJob& job, std::int16_t lineWidth) {
  ShortPoint s{lineWidth, lineWidth};
  ScalePoint(job.dots, s);
  return (std::abs(std::int32_t{s.x}) + std::abs(std::int32_t{s.y})) / 2;
}

std::int16_t Query(const RecordJob& job, std::uint16_t number) { return job.driver ? job.driver->Query(number) : 0; }

void ScaleFontToDots(const RecordJob& job, FontSpec& font) {
  const std::int32_t h = font.height;
  if (h == 0 || Query(job, CAP_SCALED_TEXT) == 0) return;
  std::int32_t sx = h, sy = h;
  job.dots.ScaleVector(sx, sy);
  const std::int64_t a = (std::abs(std::int64_t{sx}) + std::abs(std::int64_t{sy})) / 2;
  // The products are those of 32-bit values; kept in 64 bits so that no
  // font size can overflow them.
  font.averageWidth = static_cast<std::int32_t>(std::int64_t{font.averageWidth} * a / h);
  font.ascent = static_cast<std::int32_t>(std::int64_t{font.ascent} * a / h);
  font.height = static_cast<std::int32_t>(a);
}

LineRecord& AddLine(const RecordJob& job, PageRecordList& list, ShortPoint a, ShortPoint b, std::int32_t thickness,
                    std::uint16_t colour, std::uint16_t shade) {
  auto& r = list.Add<LineRecord>();
  a = ToDots(job, a);
  b = ToDots(job, b);
  r.x0 = a.x;
  r.y0 = a.y;
  r.x1 = b.x;
  r.y1 = b.y;
  r.thickness = thickness;
  r.colour = colour;
  r.shade = shade;
  return r;
}

}  // namespace records_internal

using namespace records_internal;

TextRecord* AddTextRecord(const RecordJob& job, PageRecordList& list, ShortPoint p, const FontSpec& font,
                          std::string text) {
  auto& r = list.Add<TextRecord>();
  p = ToDots(job, p);
  r.x = p.x;
  r.y = p.y;
  r.font = font;
  ScaleFontToDots(job, r.font);
  r.text = std::move(text);
  return &r;
}

LineRecord* AddPostnetLines(const RecordJob& job, const Transform& image, const win::Bitmap& bars, std::uint16_t shade,
                            PageRecordList& list) {
  const std::int32_t dpi = Query(job, CAP_DPI_X);
  // A driver that answers no resolution gives no lines (not a division by 0).
  if (dpi <= 0 || !bars.IsMonochrome() || bars.Width() <= 0 || bars.Height() <= 0) return nullptr;
  std::int32_t step = 1000 / dpi;
  if (1000 % dpi > dpi / 2) ++step;

  LineRecord* last = nullptr;
  // The top row holds the tall bars, the bottom row every bar; a tall bar
  // therefore gives a line from each, a short bar one. Both rows are read
  // from their first pixel: the frame bar starts there, and skipping it
  // would print its lower half a dot thinner and off its upper half.
  struct Row {
    int y;
    std::int32_t y0, y1base;
  };
  const Row rows[] = {{0, 50, 120}, {bars.Height() - 1, 0, 50}};
  for (const Row& row : rows) {
    int run = 0;
    for (int x = 0; x <= bars.Width(); ++x) {
      const bool ink = x < bars.Width() && !bars.Pixel(x, row.y);
      if (ink) {
        ++run;
        continue;
      }
      if (run > 0) {
        const std::int32_t w = run * step;
        const std::int32_t xc = static_cast<std::int32_t>(std::int64_t{x} * 1000 / dpi);
        const std::int32_t lx = xc - w + w / 2;
        ShortPoint a{static_cast<std::int16_t>(lx), static_cast<std::int16_t>(row.y0)};
        ShortPoint b{static_cast<std::int16_t>(lx), static_cast<std::int16_t>(row.y1base - w)};
        TransformPoint(image, a);
        TransformPoint(image, b);
        LineRecord& r = AddLine(job, list, a, b, run, 0, shade);
        last = &r;
      }
      run = 0;
    }
  }
  return last;
}

namespace {

// The bitmap's data record: the one of the same source in the list, else
// a new one.
GraphicDataRecord& GraphicData(PageRecordList& list, const std::string& name, const void* source,
                               const win::Bitmap& bits) {
  if (source) {
    for (const auto& r : list) {
      if (r->Kind() != kGraphicDataRecord) continue;
      auto* d = static_cast<GraphicDataRecord*>(r.get());
      if (d->source == source) return *d;
    }
  }
  auto& data = list.Add<GraphicDataRecord>();
  data.name = name;
  data.source = source;
  data.width = static_cast<std::uint16_t>(bits.Width());
  data.height = static_cast<std::uint16_t>(bits.Height());
  data.bytesPerRow = static_cast<std::uint16_t>((bits.Width() + 15) / 16 * 2);
  const auto all = bits.Bits();
  const std::size_t size = std::size_t{data.bytesPerRow} * data.height;
  data.bits.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(size, all.size())));
  data.bits.resize(size);
  return data;
}

// The form of data at rotation and size: one in the list within a dot of
// the size, else a new one, which uses data once more.
GraphicFormRecord& GraphicForm(PageRecordList& list, GraphicDataRecord& data, std::uint16_t rotation,
                               std::int32_t width, std::int32_t height) {
  for (const auto& r : list) {
    if (r->Kind() != kGraphicFormRecord) continue;
    auto* f = static_cast<GraphicFormRecord*>(r.get());
    if (f->dataRecordId == data.Id() && f->rotation == rotation && std::abs(f->width - width) <= 1 &&
        std::abs(f->height - height) <= 1)
      return *f;
  }
  auto& form = list.Add<GraphicFormRecord>();
  form.dataRecordId = data.Id();
  ++data.useCount;
  form.rotation = rotation;
  form.width = static_cast<std::int16_t>(width);
  form.height = static_cast<std::int16_t>(height);
  return form;
}

}  // namespace

GraphicPlaceRecord* BuildBitmapRecords(PageRecordList& list, const std::string& name, const void* source,
                                       win::HBITMAP bitmap, const ShortRect& box, std::uint16_t rotation,
                                       const RecordJob& job) {
  const win::Bitmap* bits = win::BitmapFromHandle(bitmap);
  if (!bits || !bits->IsMonochrome()) return nullptr;

  GraphicDataRecord& data = GraphicData(list, name, source, *bits);
  const std::int32_t width = std::int32_t{box.right} - box.left;
  const std::int32_t height = std::int32_t{box.bottom} - box.top;
  const GraphicFormRecord* form = &GraphicForm(list, data, rotation, width, height);

  auto& place = list.Add<GraphicPlaceRecord>();
  place.formRecordId = form->Id();
  std::int32_t x = box.left, y = box.top;
  switch (Query(job, CAP_ORIGIN_MODE)) {
    case 0: y -= height; break;
    case 1:
      x -= width;
      y -= height;
      break;
    case 2: x -= width; break;
    default: break;
  }
  place.x = x;
  place.y = y;
  return &place;
}

int SendRecord(sPrinterDriver& driver, const PageRecord& record) {
  const uint16_t word = record.variable ? kVariableImage : kConstantImage;
  switch (record.Kind()) {
    case kLineRecord: {
      const auto& r = static_cast<const LineRecord&>(record);
      driver.DrawShape(DRV_LINE, r.x0, r.y0, r.x1, r.y1, r.thickness, r.colour, r.shade, word);
      return 1;
    }
    case kRectangleRecord: {
      const auto& r = static_cast<const RectangleRecord&>(record);
      driver.DrawShape(DRV_RECT, r.left, r.top, r.right, r.bottom, r.thickness, r.colour, r.shade, word);
      return 1;
    }
    case kBackgroundRecord: {
      const auto& r = static_cast<const BackgroundRecord&>(record);
      driver.DrawShape(DRV_BAR, r.left, r.top, r.right, r.bottom, 0, r.colour, r.shade, word);
      return 1;
    }
    case kTextRecord: {
      const auto& r = static_cast<const TextRecord&>(record);
      driver.DrawText(r.text.c_str(), r.font, r.x, r.y, r.rotation, r.colour, r.shade, r.variation);
      return 1;
    }
    case kBarcodeRecord: {
      const auto& r = static_cast<const BarcodeRecord&>(record);
      // A variable bar code carries its printer-side increment, as a text
      // of the image would.
      const uint16_t variation = record.variable && r.increment != 0 ? r.increment : word;
      driver.DrawBarcode(r.data.c_str(), r.desc, r.x, r.y, r.rotation, r.colour, r.encoderChar, variation);
      return 1;
    }
    case kGraphicFormRecord: return 1;
    case kGraphicPlaceRecord: SendGraphicRecall(driver, static_cast<const GraphicPlaceRecord&>(record)); return 1;
    default: return 0;
  }
}

namespace {

ShortPoint Short(std::int32_t x, std::int32_t y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

ShortRect BoxOf(const sImage& image) {
  return {static_cast<std::int16_t>(image.x1), static_cast<std::int16_t>(image.y1), static_cast<std::int16_t>(image.x2),
          static_cast<std::int16_t>(image.y2)};
}

// A record of the image's box in dots, its colour and shade.
template <class Record>
Record& AddBoxRecord(const RecordJob& job, const sImage& image, PageRecordList& list) {
  auto& r = list.Add<Record>();
  const ShortRect box = RectToDots(job, BoxOf(image));
  r.left = box.left;
  r.top = box.top;
  r.right = box.right;
  r.bottom = box.bottom;
  r.colour = static_cast<std::uint16_t>(image.colour);
  r.shade = static_cast<std::uint16_t>(image.shade);
  return r;
}

}  // namespace

LineRecord* BuildLineRecord(const RecordJob& job, sImage& image, PageRecordList& list) {
  // The ends keep the order they were drawn in.
  return &AddLine(job, list, Short(image.x1, image.y1), Short(image.x2, image.y2), Thickness(job, image.lineWidth),
                  static_cast<std::uint16_t>(image.colour), static_cast<std::uint16_t>(image.shade));
}

RectangleRecord* BuildRectangleRecord(const RecordJob& job, sImage& image, PageRecordList& list) {
  auto& r = AddBoxRecord<RectangleRecord>(job, image, list);
  r.thickness = Thickness(job, image.lineWidth);
  return &r;
}

BackgroundRecord* BuildBackgroundRecord(const RecordJob& job, sImage& image, PageRecordList& list) {
  return &AddBoxRecord<BackgroundRecord>(job, image, list);
}
