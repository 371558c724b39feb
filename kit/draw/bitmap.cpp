/*
 * Turns the bytes of a BMP file into a zBitmap whose rows run top first. FromBmp checks the
 * header, lets Create judge the size, loads the colour table if there is one and makes sure that
 * all rows lie inside the file before it reads a pixel. The order matters, because Le16, Le32 and
 * PixelAt index the bytes without checking.
 */
#include "kit/draw/bitmap.h"

#include <array>

namespace {

// Also bounds the products below: the widest row takes 98304 bytes, and 32767 such rows still fit
// in 32 unsigned bits.
constexpr int kMaxSide = 32767;

// Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not fit a
// signed int.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

using Palette = std::array<zColour, 256>;

// The colour table of a file of up to 8 bits a pixel, at at; false when it
// runs past the file's end.
bool ReadPalette(std::span<const std::uint8_t> file, std::size_t at, std::uint16_t bits, std::uint32_t count,
                 Palette& palette) {
  const std::uint32_t maxColours = 1u << bits;
  // A count of 0 stands for the full table, 16 colours at 4 bits. The upper cap keeps the loop
  // inside the 256 entries.
  if (count == 0 || count > maxColours) count = maxColours;
  if (at + std::size_t{count} * 4 > file.size()) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t p = at + std::size_t{i} * 4;  // blue, green, red, reserved
    palette[i] = {file[p + 2], file[p + 1], file[p]};
  }
  return true;
}

// Pixel x of the row starting at row.
zColour PixelAt(std::span<const std::uint8_t> file, std::size_t row, std::size_t x, std::uint16_t bits,
                const Palette& palette) {
  // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 is the low half of byte 1; at 1
  // bit, x = 10 is byte 1 shifted right by 5.
  switch (bits) {
    case 24: return {file[row + x * 3 + 2], file[row + x * 3 + 1], file[row + x * 3]};
    case 8: return palette[file[row + x]];
    case 4: return palette[(file[row + x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
    default: return palette[(file[row + x / 8] >> (7 - x % 8)) & 1];
  }
}

}  // namespace

zBitmap::zBitmap(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::optional<zBitmap> zBitmap::Create(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return zBitmap(width, height);
}

std::optional<zBitmap> zBitmap::FromBmp(std::span<const std::uint8_t> file) {
  constexpr std::size_t kFileHeader = 14;
  // 54 bytes cover every fixed offset read below and keep the subtraction of kFileHeader from
  // wrapping.
  if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t dataOffset = Le32(file, 10);
  const std::uint32_t infoSize = Le32(file, 14);
  if (infoSize < 40 || infoSize > file.size() - kFileHeader) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Le32(file, 18));
  const auto rawHeight = static_cast<std::int32_t>(Le32(file, 22));
  const std::uint16_t bits = Le16(file, 28);
  const std::uint32_t compression = Le32(file, 30);
  const std::uint32_t paletteCount = Le32(file, 46);
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return std::nullopt;
  // This value has no positive counterpart in 32 bits, so negating it would overflow.
  if (rawHeight == INT32_MIN) return std::nullopt;
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  std::optional<zBitmap> out = Create(width, height);
  if (!out) return std::nullopt;

  // Starts all black, so a pixel whose index lies past a short colour table reads as black.
  Palette palette{};
  if (bits != 24 && !ReadPalette(file, kFileHeader + infoSize, bits, paletteCount, palette)) return std::nullopt;

  // Rows are padded to whole groups of 4 bytes: 7 pixels of 24 bits are 168 bits, which gives 24
  // bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // The offset is tested first, so the subtraction cannot wrap.
  if (dataOffset > file.size() || rowBytes * static_cast<std::size_t>(height) > file.size() - dataOffset)
    return std::nullopt;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = dataOffset + rowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) out->SetPixel(x, y, PixelAt(file, row, static_cast<std::size_t>(x), bits, palette));
  }
  return out;
}
