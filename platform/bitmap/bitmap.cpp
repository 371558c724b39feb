/*
 * Keeps bitmaps as zero-filled buffers with rows padded to 16 bits, and copies or stretches
 * monochrome ones. Both blits end in Stretch, which maps each axis separately through MapAxis and
 * then fills every visible destination pixel from a block of source pixels. The functions that
 * take an HBITMAP look it up in one shared table, which owns the bitmaps, so a pointer from
 * BitmapFromHandle is good until DeleteObject. The table's mutex covers lookups and changes of the
 * table, not the pixels.
 */
#include "platform/bitmap/bitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace win {

// ---- values -----------------------------------------------------------------

std::optional<std::size_t> Bitmap::RowBytesFor(int width, int bitsPixel) {
  if (width < 1 || width > kMaxBitmapSide || bitsPixel < 1 || bitsPixel > 32) return std::nullopt;
  const std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bitsPixel);
  // Rounds up to whole 16-bit words: 17 pixels of 1 bit give (17 + 15) / 16 * 2 = 4 bytes.
  return static_cast<std::size_t>((bits + 15) / 16 * 2);
}

std::optional<std::size_t> Bitmap::ByteSizeFor(int width, int height, int planes, int bitsPixel) {
  const auto row = RowBytesFor(width, bitsPixel);
  if (!row || height < 1 || height > kMaxBitmapSide || planes < 1 || planes > 32) return std::nullopt;
  const std::uint64_t size = std::uint64_t(*row) * std::uint64_t(height) * std::uint64_t(planes);
  // The size is compared in 64 bits, before it is narrowed to size_t.
  if (size > kMaxBitmapBytes) return std::nullopt;
  return static_cast<std::size_t>(size);
}

Bitmap::Bitmap(int width, int height, int planes, int bitsPixel, std::size_t rowBytes, std::size_t size)
    : width_(width), height_(height), planes_(planes), bitsPixel_(bitsPixel), rowBytes_(rowBytes), bits_(size, 0) {}

std::optional<Bitmap> Bitmap::Create(int width, int height, int planes, int bitsPixel) {
  const auto size = ByteSizeFor(width, height, planes, bitsPixel);
  if (!size) return std::nullopt;
  // RowBytesFor can be dereferenced unchecked because ByteSizeFor has already succeeded with the
  // same width and depth.
  return Bitmap(width, height, planes, bitsPixel, *RowBytesFor(width, bitsPixel), *size);
}

std::span<std::uint8_t> Bitmap::Row(int y) { return std::span(bits_).subspan(std::size_t(y) * rowBytes_, rowBytes_); }

std::span<const std::uint8_t> Bitmap::Row(int y) const {
  return std::span(bits_).subspan(std::size_t(y) * rowBytes_, rowBytes_);
}

// The leftmost pixel is the high bit of its byte, so x = 10 reads bit 5 of byte 1. The formula
// holds for one bit per pixel, and the coordinates are not checked: the caller keeps them inside
// the bitmap.
bool Bitmap::Pixel(int x, int y) const {
  const std::uint8_t byte = bits_[std::size_t(y) * rowBytes_ + std::size_t(x) / 8];
  return (byte >> (7 - x % 8)) & 1;
}

void Bitmap::SetPixel(int x, int y, bool white) {
  std::uint8_t& byte = bits_[std::size_t(y) * rowBytes_ + std::size_t(x) / 8];
  const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
  byte = white ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// ---- drawing ----------------------------------------------------------------

namespace {

// One axis of a stretch: destination step j is filled from source steps
// [first, last).
struct Steps {
  std::int64_t first;
  std::int64_t last;
};

// Here n is the source extent and m the destination extent, both positive. Enlarging picks the one
// source step under the destination step's centre: n = 2, m = 5 gives 0, 0, 1, 1, 1. Shrinking
// gives each destination step a block: n = 5, m = 2 gives [0, 2) and [2, 5). A block ends where
// the next begins, so no source step is skipped or used twice.
Steps SourceSteps(std::int64_t j, std::int64_t n, std::int64_t m) {
  if (m >= n) {
    const std::int64_t i = (2 * j + 1) * n / (2 * m);
    return {i, i + 1};
  }
  // The first source step i with floor((2i + 1) m / (2n)) >= k, for k = j and
  // k = j + 1; all values are >= 0 here except the numerator for k = 0.
  auto firstReaching = [n, m](std::int64_t k) -> std::int64_t {
    const std::int64_t num = 2 * n * k - m;
    if (num <= 0) return 0;
    // Adding 2m - 1 makes the division round up.
    return std::min<std::int64_t>(n, (num + 2 * m - 1) / (2 * m));
  };
  return {firstReaching(j), firstReaching(j + 1)};
}

// The destination steps [first, last) of an extent that land inside [0, size).
Steps VisibleSteps(std::int64_t origin, std::int64_t extent, std::int64_t size) {
  const std::int64_t m = extent < 0 ? -extent : extent;
  std::int64_t first;
  std::int64_t last;
  if (extent > 0) {
    first = std::max<std::int64_t>(0, -origin);
    last = std::min<std::int64_t>(m, size - origin);
  } else {
    // With a negative extent, step j lands on origin - j. For origin 9, extent -5 and size 8 the
    // steps are [2, 5), which are pixels 7, 6 and 5.
    first = std::max<std::int64_t>(0, origin - size + 1);
    last = std::min<std::int64_t>(m, origin + 1);
  }
  // An extent wholly outside would put last below first; raising it gives an empty range, and
  // MapAxis can reserve the difference without going negative.
  return {first, std::max(first, last)};
}

bool SourceInside(std::int64_t origin, std::int64_t extent, std::int64_t size) {
  if (extent > 0) return origin >= 0 && origin + extent <= size;
  // A negative extent covers origin down to origin + extent + 1: origin 7 with extent -8 ends
  // exactly at pixel 0. Zero extents are refused before this is called.
  return origin < size && origin + extent + 1 >= 0;
}

// For each visible destination step along an axis: the destination pixel and
// the source pixels it is filled from.
struct AxisEntry {
  int dst;
  int srcFirst;
  int srcCount;
  int srcStep;  // +1 or -1
};

// Opposite signs of the two extents mirror the picture along this axis. The source range must have
// passed SourceInside, as just the destination is clipped here; that also keeps the narrowing to
// int below within range.
std::vector<AxisEntry> MapAxis(std::int64_t dstOrigin, std::int64_t dstExtent, std::int64_t dstSize,
                               std::int64_t srcOrigin, std::int64_t srcExtent) {
  const std::int64_t m = dstExtent < 0 ? -dstExtent : dstExtent;
  const std::int64_t n = srcExtent < 0 ? -srcExtent : srcExtent;
  const std::int64_t dstDir = dstExtent < 0 ? -1 : 1;
  const std::int64_t srcDir = srcExtent < 0 ? -1 : 1;
  const Steps visible = VisibleSteps(dstOrigin, dstExtent, dstSize);
  std::vector<AxisEntry> entries;
  entries.reserve(static_cast<std::size_t>(visible.last - visible.first));
  for (std::int64_t j = visible.first; j < visible.last; ++j) {
    const Steps s = SourceSteps(j, n, m);
    entries.push_back({static_cast<int>(dstOrigin + dstDir * j), static_cast<int>(srcOrigin + srcDir * s.first),
                       static_cast<int>(s.last - s.first), static_cast<int>(srcDir)});
  }
  return entries;
}

bool Stretch(Bitmap& dst, std::int64_t xDst, std::int64_t yDst, std::int64_t wDst, std::int64_t hDst, const Bitmap& src,
             std::int64_t xSrc, std::int64_t ySrc, std::int64_t wSrc, std::int64_t hSrc, std::uint32_t rop) {
  if (!dst.IsMonochrome() || !src.IsMonochrome()) return false;
  if (rop != SRCCOPY && rop != NOTSRCCOPY) return false;
  // An empty destination succeeds with nothing drawn, even when the source is empty too, so this
  // test comes before the source's.
  if (wDst == 0 || hDst == 0) return true;
  if (wSrc == 0 || hSrc == 0) return false;
  // The source must lie wholly inside its bitmap, while a destination that sticks out is clipped
  // by MapAxis.
  if (!SourceInside(xSrc, wSrc, src.Width()) || !SourceInside(ySrc, hSrc, src.Height())) return false;

  // Drawing a bitmap onto itself reads the picture as it was.
  std::optional<Bitmap> copy;
  const Bitmap* from = &src;
  if (&src == &dst) {
    copy = src;
    from = &*copy;
  }
  const bool invert = rop == NOTSRCCOPY;
  const auto columns = MapAxis(xDst, wDst, dst.Width(), xSrc, wSrc);
  const auto rows = MapAxis(yDst, hDst, dst.Height(), ySrc, hSrc);
  for (const AxisEntry& row : rows) {
    for (const AxisEntry& column : columns) {
      // The block's pixels are combined with AND: one black source pixel makes the result black,
      // so thin black lines survive shrinking. The loops stop at the first black pixel.
      bool white = true;
      for (int r = 0, sy = row.srcFirst; white && r < row.srcCount; ++r, sy += row.srcStep) {
        for (int c = 0, sx = column.srcFirst; white && c < column.srcCount; ++c, sx += column.srcStep) {
          white = from->Pixel(sx, sy);
        }
      }
      // Inversion applies to the combined result, not to the source pixels, so under NOTSRCCOPY a
      // block holding any black pixel turns white.
      dst.SetPixel(column.dst, row.dst, white != invert);
    }
  }
  return true;
}

}  // namespace

bool BitBlt(Bitmap& dst, int x, int y, int width, int height, const Bitmap& src, int xSrc, int ySrc,
            std::uint32_t rop) {
  // Stretch reads a negative extent as a direction, so the plain copy has to refuse it here.
  if (width < 0 || height < 0) return false;
  return Stretch(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

bool StretchBlt(Bitmap& dst, int xDst, int yDst, int wDst, int hDst, const Bitmap& src, int xSrc, int ySrc, int wSrc,
                int hSrc, std::uint32_t rop) {
  return Stretch(dst, xDst, yDst, wDst, hDst, src, xSrc, ySrc, wSrc, hSrc, rop);
}

// ---- the handle table -------------------------------------------------------

namespace {

// Handles are 1 to 65535 (slot + 1). New handles go on from the last one
// given, so a stale handle does not name the next bitmap at once.
class Table {
 public:
  // Tries each slot once, starting at the cursor and wrapping around. The cursor never passes the
  // end of slots_, so the vector grows by one slot at a time. After handles 1 and 2 are given and
  // 1 is removed, the next is 3; slot 0 is used again after the wrap. When all slots are taken the
  // handle returned is empty and the bitmap is dropped.
  HBITMAP Add(Bitmap bitmap) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < kSlots; ++k) {
      const std::size_t slot = (cursor_ + k) % kSlots;
      if (slot == slots_.size()) slots_.emplace_back();
      if (!slots_[slot]) {
        slots_[slot] = std::make_unique<Bitmap>(std::move(bitmap));
        cursor_ = slot + 1;
        return HBITMAP{static_cast<std::uint16_t>(slot + 1)};
      }
    }
    return {};
  }

  // The slots hold pointers, so a bitmap stays at its address when slots_ grows. A removed handle
  // finds null until its slot is filled again.
  Bitmap* Find(HBITMAP handle) {
    std::lock_guard lock(mutex_);
    if (!handle || handle.value > slots_.size()) return nullptr;
    return slots_[handle.value - 1].get();
  }

  bool Remove(HBITMAP handle) {
    // Declared before the lock so that it is destroyed after the unlock: the pixels are freed
    // outside the mutex.
    std::unique_ptr<Bitmap> gone;
    std::lock_guard lock(mutex_);
    if (!handle || handle.value > slots_.size()) return false;
    gone = std::move(slots_[handle.value - 1]);
    return gone != nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 0xFFFF;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Bitmap>> slots_;
  std::size_t cursor_ = 0;
};

Table& Bitmaps() {
  static Table table;
  return table;
}

}  // namespace

HBITMAP AddBitmap(Bitmap bitmap) { return Bitmaps().Add(std::move(bitmap)); }

Bitmap* BitmapFromHandle(HBITMAP bitmap) { return Bitmaps().Find(bitmap); }

HBITMAP CreateBitmap(int width, int height, int planes, int bitsPixel, const void* bits) {
  auto bitmap = Bitmap::Create(width, height, planes, bitsPixel);
  if (!bitmap) return {};
  // Without bits the bitmap stays all zero, which is black when monochrome. Otherwise the caller's
  // buffer must hold the full ByteSizeFor size, padded rows included, since its length is unknown
  // here.
  if (bits != nullptr) std::memcpy(bitmap->Bits().data(), bits, bitmap->Bits().size());
  return AddBitmap(std::move(*bitmap));
}

HBITMAP CreateBitmap(int width, int height, int planes, int bitsPixel, std::span<const std::uint8_t> bits) {
  const auto size = Bitmap::ByteSizeFor(width, height, planes, bitsPixel);
  // Bytes beyond the needed size are ignored; too few give an empty handle.
  if (!size || bits.size() < *size) return {};
  return CreateBitmap(width, height, planes, bitsPixel, bits.data());
}

std::int32_t GetBitmapBits(HBITMAP bitmap, std::int32_t count, void* buffer) {
  const Bitmap* b = BitmapFromHandle(bitmap);
  if (b == nullptr || buffer == nullptr || count <= 0) return 0;
  // A count below the bitmap's size copies just the leading bytes, even if it ends inside a row.
  const std::size_t n = std::min(b->Bits().size(), static_cast<std::size_t>(count));
  std::memcpy(buffer, b->Bits().data(), n);
  return static_cast<std::int32_t>(n);
}

int GetObject(HBITMAP bitmap, int size, BITMAP* out) {
  const Bitmap* b = BitmapFromHandle(bitmap);
  if (b == nullptr || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
  *out = BITMAP{};
  out->bmWidth = b->Width();
  out->bmHeight = b->Height();
  out->bmWidthBytes = static_cast<std::int32_t>(b->RowBytes());
  out->bmPlanes = static_cast<std::uint8_t>(b->Planes());
  out->bmBitsPixel = static_cast<std::uint8_t>(b->BitsPixel());
  return static_cast<int>(sizeof(BITMAP));
}

bool DeleteObject(HBITMAP bitmap) { return Bitmaps().Remove(bitmap); }

// The same handle for both sides yields the same Bitmap address, which is how Stretch notices the
// overlap and works from a copy.
bool BitBlt(HBITMAP dst, int x, int y, int width, int height, HBITMAP src, int xSrc, int ySrc, std::uint32_t rop) {
  Bitmap* d = BitmapFromHandle(dst);
  const Bitmap* s = BitmapFromHandle(src);
  return d != nullptr && s != nullptr && BitBlt(*d, x, y, width, height, *s, xSrc, ySrc, rop);
}

bool StretchBlt(HBITMAP dst, int xDst, int yDst, int wDst, int hDst, HBITMAP src, int xSrc, int ySrc, int wSrc,
                int hSrc, std::uint32_t rop) {
  Bitmap* d = BitmapFromHandle(dst);
  const Bitmap* s = BitmapFromHandle(src);
  return d != nullptr && s != nullptr && StretchBlt(*d, xDst, yDst, wDst, hDst, *s, xSrc, ySrc, wSrc, hSrc, rop);
}

}  // namespace win
