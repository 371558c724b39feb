// Colour bitmaps as resources hold them (the program's button strips and
// icons), and the memory drawing surface a window copies them from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kit/draw/paint.h"

class zBitmap {
 public:
  // Every pixel black; nothing for a side outside 1 to 32767.
  static std::optional<zBitmap> Create(int width, int height);
  // An uncompressed BMP file (Windows header of 40 bytes or more) of 1, 4,
  // 8 or 24 bits per pixel, bottom-up or top-down; nothing for anything
  // else, or when the file is shorter than its header says.
  static std::optional<zBitmap> FromBmp(std::span<const std::uint8_t> file);

  int Width() const { return width_; }
  int Height() const { return height_; }
  zSize Size() const { return {width_, height_}; }
  // x and y must lie inside.
  zColour Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, zColour c) { pixels_[Index(x, y)] = c; }
  // Rows top first.
  std::span<const zColour> Pixels() const { return pixels_; }

  friend bool operator==(const zBitmap&, const zBitmap&) = default;

 private:
  zBitmap(int width, int height);
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<zColour> pixels_;
};

// A memory drawing surface: it holds a bitmap and copies parts of it into a
// window's paint.
class zMemoryDC {
 public:
  explicit zMemoryDC(zBitmap bitmap) : bitmap_(std::move(bitmap)) {}
  const zBitmap& Bitmap() const { return bitmap_; }
  // The part from onto (x, y), at its own size.
  void CopyTo(zPaintContext& pc, const zRect& from, int x, int y) const {
    pc.DrawBitmap(bitmap_, from, {x, y, from.width, from.height});
  }

 private:
  zBitmap bitmap_;
};
