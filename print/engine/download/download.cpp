/*
 * Sends a stored graphic to a printer driver in whichever form the driver's capabilities call for.
 * DownloadGraphic looks up the data record, has it turned, stretches it to the form's size, and
 * then hands it over as a bitmap, as single rows or as pieces of a PCX image. One request record
 * serves a whole begin, row and end sequence and is changed between the calls, so their order
 * matters. Recall and deletion build the same kind of request, which lets the driver find the
 * graphic by the same id and name.
 */
#include "print/engine/download/download.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kit/app/pump.h"
#include "platform/bitmap/bitmap.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/engine/host/driver.h"
#include "print/engine/rotate/rotate.h"

namespace {

// Wraps instead of clamping: 40000 becomes -25536. Callers add in 64 bits first, so the sum itself
// cannot overflow.
std::int16_t Low16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// The data record's bits as a bitmap turned to the form's rotation; null
// when the record does not hold the rows its sizes claim.
win::UniqueBitmap TurnedSource(const GraphicDataRecord& data, const GraphicFormRecord& form) {
  // The bits are read with the row length worked out from the width, so a record that states
  // another length would come out skewed and is refused.
  const auto rowBytes = win::Bitmap::RowBytesFor(data.width, 1);
  if (!rowBytes || *rowBytes != data.bytesPerRow) return {};
  win::UniqueBitmap source(win::CreateBitmap(data.width, data.height, 1, 1, std::span(data.bits)));
  if (!source) return {};
  // Ownership is given up before the turn because the result may be this very handle, and two
  // owners would delete it twice.
  const win::HBITMAP s = source.Release();
  const win::HBITMAP turned = RotateBitmap(s, form.rotation, true);
  // A turn that could not be made hands the source back: never send it unturned.
  if (turned == s && NormalizeTurns(form.rotation) != 0) {
    // After Release nothing owns s, so this early return has to delete it.
    win::DeleteObject(s);
    return {};
  }
  return win::UniqueBitmap(turned);
}

void SendRows(sPrinterDriver& driver, GraphicRequest& request, const win::Bitmap& target,
              const GraphicFormRecord& form) {
  const int w = target.Width();
  const int h = target.Height();
  const std::size_t b = target.RowBytes();
  // A copy, since the target is const and the loop below clears bits. The request points into this
  // vector, so its pointers hold only until the function returns.
  std::vector<std::uint8_t> rows(target.Bits().begin(), target.Bits().end());
  // Bits past the width are never printed dots.
  if (const int keep = w % 16; keep != 0) {
    // Works on the last 16-bit word of each row. For a width of 20, keep is 4 and the mask 0xF000,
    // so the second last byte is masked with 0xF0 and the last one becomes 0.
    const auto mask = static_cast<std::uint16_t>(0xFFFF << (16 - keep));
    for (int r = 0; r < h; ++r) {
      const std::size_t end = (static_cast<std::size_t>(r) + 1) * b;
      rows[end - 2] &= static_cast<std::uint8_t>(mask >> 8);
      rows[end - 1] &= static_cast<std::uint8_t>(mask & 0xFF);
    }
  }
  // Replaces the sizes taken from the form, which may be negative, with those of the bitmap really
  // sent. With x0 at 50 and a form width of -200, x1 changes from -150 to 250.
  request.bits = rows.data();
  request.width = Low16(w);
  request.height = Low16(h);
  request.rowBytes = Low16(static_cast<std::int64_t>(b));
  request.x1 = Low16(std::int64_t{request.x0} + w);
  request.y1 = Low16(std::int64_t{request.y0} + h);
  driver.Request(DRV_GRAPHIC_STORE_BEGIN, &request);
  const std::int16_t y = request.rowY;
  // Bounded by h so that no row is read past the end of the buffer.
  const int count = std::min(std::abs(int{form.height}), h);
  for (int r = 0; r < count; ++r) {
    // Counted from the saved start, not from the last value. With a start of 100 and 4 bytes a
    // row, r = 3 gives rowY 103 and an offset of 12 bytes.
    request.rowY = Low16(std::int64_t{y} + r);
    request.bits = rows.data() + static_cast<std::size_t>(r) * b;
    driver.Request(DRV_GRAPHIC_STORE_ROW, &request);
    PumpMessages(nullptr);
  }
  // The loop left this on the last row; the end request gets the whole image again, as the begin
  // request did.
  request.bits = rows.data();
  driver.Request(DRV_GRAPHIC_STORE_END, &request);
}

int SendPcx(sPrinterDriver& driver, GraphicRequest& request, const win::Bitmap& target) {
  const auto pcx = BitmapToPcx(target);
  if (!pcx) return 0;  // longer than the length field: not sent cut short
  const auto length = static_cast<std::uint16_t>(pcx->size());
  request.pcxData = pcx->data();
  request.pcxLength = length;
  // The begin request describes the whole image only; pieces follow one by one.
  request.chunk = nullptr;
  request.chunkLength = 0;
  driver.Request(DRV_GRAPHIC_STORE_BEGIN, &request);
  for (std::size_t k = 0; k < length; k += kPcxChunk) {
    request.chunk = pcx->data() + k;
    // The last piece takes what remains: if kPcxChunk were 1000, a length of 2500 would go out as
    // 1000, 1000 and 500.
    request.chunkLength = static_cast<std::uint16_t>(std::min<std::size_t>(kPcxChunk, length - k));
    driver.Request(DRV_GRAPHIC_STORE_ROW, &request);
    PumpMessages(nullptr);
  }
  driver.Request(DRV_GRAPHIC_STORE_END, &request);
  return 1;
}

}  // namespace

// Without a place the graphic sits at 0,0.
GraphicRequestArgs::GraphicRequestArgs(const GraphicFormRecord& form, const GraphicPlaceRecord* place) {
  const std::int16_t x = place ? Low16(place->x) : 0;
  const std::int16_t y = place ? Low16(place->y) : 0;
  request_.x0 = request_.rowX = x;
  request_.y0 = request_.rowY = y;
  request_.width = form.width;
  request_.height = form.height;
  request_.x1 = Low16(std::int64_t{x} + form.width);
  request_.y1 = Low16(std::int64_t{y} + form.height);
  request_.rowBytes = GraphicRequest::RowBytesFor(form.width);
  request_.colour = 0;
  request_.shade = 100;
  request_.recordId = form.Id();
  // The name is the id in lower-case hexadecimal, so 255 gives "ff". The request points at this
  // object's own buffer, so the object must outlive each use of the request.
  std::snprintf(name_.data(), name_.size(), "%x", static_cast<unsigned>(form.Id()));
  request_.name = name_.data();
}

// Answers 0 when the data is missing, the bitmap cannot be made or handed over, or the PCX image
// is too long. It answers 1 otherwise, even where there was nothing to send.
int DownloadGraphic(sPrinterDriver& driver, const GraphicPlaceRecord* place, const GraphicFormRecord& form) {
  const GraphicDataRecord* data = FindGraphicData(form);
  if (!data) return 0;
  GraphicRequestArgs args(form, place);
  GraphicRequest& request = args.Request();
  win::UniqueBitmap turned = TurnedSource(*data, form);
  // Only borrowed from turned, which must stay alive until the stretch below is done.
  const win::Bitmap* t = win::BitmapFromHandle(turned.Get());
  if (!t) return 0;
  const int tw = t->Width();
  const int th = t->Height();

  int w = 0, h = 0;
  if (driver.Query(CAP_DRAWS_BITMAPS)) {
    // Never enlarged for a driver that draws bitmaps itself.
    w = form.width < tw ? form.width : tw;
    h = form.height < th ? form.height : th;
  } else if (driver.Query(CAP_GRAPHIC_DOWNLOAD) || driver.Query(CAP_GRAPHIC_FILE)) {
    w = form.width;
    h = form.height;
  } else {
    return 1;  // the driver takes no graphics
  }
  w = std::abs(w);
  h = std::abs(h);
  auto target = win::Bitmap::Create(w, h);
  if (!target) return 1;  // an empty form: nothing to print
  // Scales the whole turned bitmap and inverts it on the way, so a 0 bit in the source arrives as
  // 1.
  win::StretchBlt(*target, 0, 0, w, h, *t, 0, 0, tw, th, win::NOTSRCCOPY);

  if (driver.Query(CAP_DRAWS_BITMAPS)) {
    win::UniqueBitmap handed(win::AddBitmap(std::move(*target)));
    if (!handed) return 0;
    // Here the id field carries the bitmap's handle in place of the form's id. The target was
    // moved away above and must not be used again in this branch.
    request.recordId = handed.Get().value;
    driver.Request(DRV_DRAW_BITMAP, &request);
    return 1;
  }
  // Rows come before PCX, so a driver that reports both capabilities gets rows.
  if (driver.Query(CAP_GRAPHIC_DOWNLOAD)) {
    SendRows(driver, request, *target, form);
    return 1;
  }
  if (driver.Query(CAP_GRAPHIC_FILE)) return SendPcx(driver, request, *target);
  return 1;
}

// A driver that keeps graphics gets just a recall request; in recall mode 3 the full graphic is
// sent at its place instead. A place without a form is passed over, and the answer is 1 on every
// path.
int SendGraphicRecall(sPrinterDriver& driver, const GraphicPlaceRecord& place) {
  const GraphicFormRecord* form = FindGraphicForm(place);
  if (!form) return 1;
  if (driver.Query(CAP_GRAPHICS_STORED)) {
    GraphicRequestArgs args(*form, &place);
    driver.Request(DRV_GRAPHIC_RECALL, &args.Request());
  } else if (driver.Query(CAP_RECALL_MODE) == 3) {
    DownloadGraphic(driver, &place, *form);
  }
  return 1;
}

int DeleteStoredGraphic(sPrinterDriver& driver, const GraphicPlaceRecord* place, const GraphicFormRecord& form) {
  // Where the driver stores nothing there is nothing to delete, which counts as done.
  if (!driver.Query(CAP_GRAPHICS_STORED)) return 1;
  GraphicRequestArgs args(form, place);
  if (driver.Query(CAP_GRAPHIC_DOWNLOAD)) driver.Request(DRV_GRAPHIC_DELETE, &args.Request());
  return 1;
}
