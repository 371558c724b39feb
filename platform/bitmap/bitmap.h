// Monochrome bitmaps as the Windows bitmap functions hand them out, and the
// handle table that the program and the driver libraries share (this lives
// in vtxshared, so there is one table per process).
//
// Layout: rows top first, each row RowBytes() = ((width * bitsPixel + 15) /
// 16) * 2 bytes (whole 16-bit words), height * RowBytes() * planes bytes in
// all; in a monochrome row pixel x is bit 7 - x % 8 of byte x / 8 (the most significant
// bit is leftmost) and a set bit is white. Bits past the width (the padding
// at a row's end) are kept as stored and never read or written by drawing.
//
// Only monochrome bitmaps (1 plane, 1 bit per pixel) are drawn on; a bitmap
// of other planes or bits per pixel only keeps its bytes (design files store
// such bitmaps) for GetObject and GetBitmapBits.
//
// There are no device contexts: BitBlt and StretchBlt draw from one bitmap
// into another directly.
//
// StretchBlt's pixel rule (nearest pixel; when shrinking, black wins), which
// reaches printer bytes:
// - Each axis is mapped on its own. With n source and m destination pixels
//   along the axis (the absolute extents), destination step j (0 <= j < m)
//   is filled from the source steps
//     m >= n (same size or growing): i = floor((2j + 1) * n / (2m)), the
//       source pixel under the centre of destination pixel j;
//     m < n (shrinking): every i with floor((2i + 1) * m / (2n)) = j, the
//       source pixels whose centres lie nearest to destination pixel j (one
//       or more for every j).
// - A destination pixel is white only when every source pixel it is filled
//   from (across both axes) is white, so a one-pixel black line survives any
//   reduction (the BLACKONWHITE stretch mode). The raster operation then
//   applies to that value: SRCCOPY keeps it, NOTSRCCOPY inverts it.
// - Step s of an extent e from origin o is pixel o + s when e > 0 and o - s
//   when e < 0. Source origin (W-1, H-1) with extents (-W, -H) onto (0, 0, W,
//   H) is therefore the half turn: target (X, Y) = source (W-1-X, H-1-Y).
// - Destination pixels outside the destination bitmap are clipped; source
//   steps outside the source bitmap refuse the whole call (false, nothing
//   drawn). A zero destination extent draws nothing and succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win {

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;

// Sizes accepted for a bitmap: width and height 1 to 32767 (the range of the
// 16-bit interface), 1 to 32 planes and bits per pixel, at most
// kMaxBitmapBytes of bits.
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 28;

class Bitmap {
 public:
  // A bitmap with every bit 0 (all black); nothing for sizes out of range.
  static std::optional<Bitmap> Create(int width, int height, int planes = 1, int bitsPixel = 1);
  // The bytes of one row of one plane, and of the whole bitmap; nothing for
  // sizes out of range.
  static std::optional<std::size_t> RowBytesFor(int width, int bitsPixel);
  static std::optional<std::size_t> ByteSizeFor(int width, int height, int planes, int bitsPixel);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Planes() const { return planes_; }
  int BitsPixel() const { return bitsPixel_; }
  std::size_t RowBytes() const { return rowBytes_; }
  bool IsMonochrome() const { return planes_ == 1 && bitsPixel_ == 1; }

  std::span<std::uint8_t> Bits() { return bits_; }
  std::span<const std::uint8_t> Bits() const { return bits_; }
  std::span<std::uint8_t> Row(int y);  // monochrome; y must lie inside
  std::span<const std::uint8_t> Row(int y) const;

  // Monochrome pixels, true = white; x and y must lie inside.
  bool Pixel(int x, int y) const;
  void SetPixel(int x, int y, bool white);

  bool operator==(const Bitmap&) const = default;

 private:
  Bitmap(int width, int height, int planes, int bitsPixel, std::size_t rowBytes, std::size_t size);
  int width_ = 0;
  int height_ = 0;
  int planes_ = 1;
  int bitsPixel_ = 1;
  std::size_t rowBytes_ = 0;
  std::vector<std::uint8_t> bits_;
};

// Drawing between bitmap values (the rule above). False when a bitmap is not
// monochrome, the raster operation is neither SRCCOPY nor NOTSRCCOPY, or the
// source rectangle leaves the source. The source may be the destination.
bool BitBlt(Bitmap& dst, int x, int y, int width, int height, const Bitmap& src, int xSrc, int ySrc, std::uint32_t rop);
bool StretchBlt(Bitmap& dst, int xDst, int yDst, int wDst, int hDst, const Bitmap& src, int xSrc, int ySrc, int wSrc,
                int hSrc, std::uint32_t rop);

// A bitmap handle: a small integer into the shared table (0 is no bitmap).
// It fits the 16 bits that request records carry.
struct HBITMAP {
  std::uint16_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(HBITMAP, HBITMAP) = default;
};

// What GetObject reports.
struct BITMAP {
  std::int32_t bmType = 0;
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
  std::int32_t bmWidthBytes = 0;
  std::uint8_t bmPlanes = 0;
  std::uint8_t bmBitsPixel = 0;
  void* bmBits = nullptr;  // always null: the bits come from GetBitmapBits
};

// A bitmap of width x height from bits, which holds Bitmap::ByteSizeFor
// bytes (height * RowBytes * planes); null bits make it all black. The null
// handle for sizes out of range or a full table.
HBITMAP CreateBitmap(int width, int height, int planes, int bitsPixel, const void* bits);
// The same from a span, refused when the span is shorter than that size.
HBITMAP CreateBitmap(int width, int height, int planes, int bitsPixel, std::span<const std::uint8_t> bits);
// Puts a bitmap value into the table; the null handle when it is full.
HBITMAP AddBitmap(Bitmap bitmap);
// The bitmap of a handle, or null for the null handle or a deleted one. The
// pointer is valid until the handle is deleted.
Bitmap* BitmapFromHandle(HBITMAP bitmap);

// Copies min(count, size) bytes of the bitmap's bits into buffer and answers
// that count; 0 for a bad handle, a null buffer or count <= 0.
std::int32_t GetBitmapBits(HBITMAP bitmap, std::int32_t count, void* buffer);
// Fills out (bmType 0, width, height, bytes per row, planes, bits per pixel)
// and answers sizeof(BITMAP); 0 for a bad handle, a null out or a size below
// sizeof(BITMAP).
int GetObject(HBITMAP bitmap, int size, BITMAP* out);
// Frees the bitmap; false for a bad handle.
bool DeleteObject(HBITMAP bitmap);

// Between handles; false also for a bad handle.
bool BitBlt(HBITMAP dst, int x, int y, int width, int height, HBITMAP src, int xSrc, int ySrc, std::uint32_t rop);
bool StretchBlt(HBITMAP dst, int xDst, int yDst, int wDst, int hDst, HBITMAP src, int xSrc, int ySrc, int wSrc,
                int hSrc, std::uint32_t rop);

// Owns a handle: deletes it when destroyed.
class UniqueBitmap {
 public:
  UniqueBitmap() = default;
  explicit UniqueBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  UniqueBitmap(const UniqueBitmap&) = delete;
  UniqueBitmap& operator=(const UniqueBitmap&) = delete;
  UniqueBitmap(UniqueBitmap&& other) noexcept : bitmap_(other.Release()) {}
  UniqueBitmap& operator=(UniqueBitmap&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueBitmap() { Reset(); }

  HBITMAP Get() const { return bitmap_; }
  explicit operator bool() const { return static_cast<bool>(bitmap_); }
  HBITMAP Release() {
    HBITMAP b = bitmap_;
    bitmap_ = {};
    return b;
  }
  void Reset(HBITMAP bitmap = {}) {
    if (bitmap_ && !(bitmap_ == bitmap)) DeleteObject(bitmap_);
    bitmap_ = bitmap;
  }

 private:
  HBITMAP bitmap_;
};

}  // namespace win
