// Stored forms of the graphics registry and its graphics. None carries a
// version word.
#include <vector>

#include "kit/dialog/msgbox.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/graphics/graphics.h"
#include "print/design/stream/storableclasses.h"

namespace {

void ShowBitmapError(const char* text) { win::MessageBox(nullptr, text, "sBitmap", win::MB_OK); }

}  // namespace

void sBmp::PersistName(zStoreStream& s) { s.IsWriting() ? name.WriteTo(s) : name.ReadFrom(s); }

void sBmp::Persist(zStoreStream& s) { PersistName(s); }

// The file itself is read when the design is bound, not while the stream is
// read, so that a design can be read exactly as stored.
void sFileBmp::Persist(zStoreStream& s) { PersistName(s); }

void sEmbeddedBmp::Persist(zStoreStream& s) {
  PersistName(s);
  if (s.IsWriting()) {
    win::BITMAP info;
    if (win::GetObject(bitmap.Get(), sizeof info, &info) == 0) {
      s.SetError(zStoreStream::kFileError);  // nothing to store: the save fails
      return;
    }
    const uint64_t size =
        uint64_t{static_cast<uint32_t>(info.bmHeight)} * static_cast<uint32_t>(info.bmWidthBytes) * info.bmPlanes;
    std::vector<uint8_t> bits;
    if (size <= kMaxStoredBytes) {
      bits.resize(static_cast<std::size_t>(size));
      if (win::GetBitmapBits(bitmap.Get(), static_cast<int32_t>(size), bits.data()) != static_cast<int32_t>(size))
        bits.clear();
    }
    if (size > kMaxStoredBytes || bits.size() != size) {
      ShowBitmapError("Error Saving Bitmap");
      s.SetError(zStoreStream::kFileError);
      return;
    }
    s.PutInt(static_cast<int16_t>(info.bmWidth)).PutInt(static_cast<int16_t>(info.bmHeight));
    s.PutByte(info.bmPlanes).PutByte(info.bmBitsPixel).PutInt(static_cast<int16_t>(info.bmWidthBytes));
    s.PutBytes(bits);
    return;
  }
  int16_t width = 0, height = 0, rowBytes = 0;
  uint8_t planes = 0, bitsPixel = 0;
  s.GetInt(width).GetInt(height).GetByte(planes).GetByte(bitsPixel).GetInt(rowBytes);
  if (!s.IsOk()) return;
  if (height < 0 || rowBytes < 0 || int64_t{height} * rowBytes * planes > static_cast<int64_t>(kMaxStoredBytes)) {
    s.SetError(zStoreStream::kFileError);
    return;
  }
  std::vector<uint8_t> bits;
  s.GetBlock(bits, static_cast<uint64_t>(int64_t{height} * rowBytes * planes));
  if (!s.IsOk()) return;
  // The stored row length must be the bitmap's own, or the rows would be
  // taken apart at the wrong places.
  auto row = win::Bitmap::RowBytesFor(width, bitsPixel);
  win::HBITMAP made{};
  if (row && *row == static_cast<std::size_t>(rowBytes))
    made = win::CreateBitmap(width, height, planes, bitsPixel, std::span<const uint8_t>(bits));
  if (!made) {
    ShowBitmapError("Error Creating Bitmap");
    bitmap.Reset();
    // A graphic without a picture is in error, so that its images are
    // reported as left out rather than printed without it.
    errorCode = kGraphicUnreadable;
    return;
  }
  bitmap.Reset(made);
}

void sBmpHandler::Persist(zStoreStream& s) {
  PersistList(s, graphics, kGraphicClasses);
  if (s.IsWriting()) return;
  for (sBmp* g : graphics) g->SetHandler(this);
  count = static_cast<int16_t>(graphics.Count() > 32767 ? 32767 : graphics.Count());
}
