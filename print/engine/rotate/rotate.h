// Turning monochrome bitmaps by whole quarter turns before they are sent to
// a printer. Quarter turns transpose the bits in 16 x 16-pixel blocks; a
// half turn is a mirrored stretch; no turn is a copy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/bitmap/bitmap.h"

// The rows a transpose works on: row y starts at byte y * rowBytes, pixel x
// lies in byte x / 8 at bit 7 - x % 8; rowBytes is ((width + 15) / 16) * 2.
struct BitImage {
  std::span<std::uint8_t> bits;  // at least rowBytes * height bytes
  std::uint16_t rowBytes = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// Writes target from source turned by turns (1: a quarter turn counter-
// clockwise, target (X, Y) = source (W - 1 - Y, X); 3: clockwise, target
// (X, Y) = source (Y, H - 1 - X)). The padding bits of every target row come
// out 0. Answers 0, writing nothing, unless turns is 1 or 3, the target is
// the source's size transposed, neither is empty, each row holds its width
// each buffer holds its rows and the source's padding is less than a word.
int RotateBits(const BitImage& source, const BitImage& target, int turns);

// Turns are reduced with a true modulo 4 (-1 is 3, 6 is 2, any count works).
int NormalizeTurns(int turns);

// The source turned, always a new bitmap (a copy for no turn); nothing when
// the source is not monochrome.
std::optional<win::Bitmap> RotateBitmap(const win::Bitmap& source, int turns);

// The same on a handle. With consume set the source is used up: the caller
// gets the source itself for no turn, else a new bitmap while the source is
// deleted. With consume clear the source stays with the caller and the
// result is always a new bitmap. When no bitmap can be made (a bad handle,
// a source that is not monochrome) the source is returned unchanged, also
// with consume set; for a bad handle that is the bad handle.
win::HBITMAP RotateBitmap(win::HBITMAP source, int turns, bool consume);
