#include "kit/draw/bitmap.h"

#include <array>

namespace {

constexpr int kMaxSide = 32767;

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

zBitmap::zBitmap(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::optional<zBitmap> zBitmap::Create(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return zBitmap(width, height);
}

std::optional<zBitmap> zBitmap::FromBmp(std::span<const std::uint8_t> file) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t dataOffset = Le32(file, 10);
  const std::uint32_t infoSize = Le32(file, 14);
  if (infoSize < 40 || infoSize > file.size() - kFileHeader) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Le32(file, 18));
  const auto rawHeight = static_cast<std::int32_t>(Le32(file, 22));
  const std::uint16_t bits = Le16(file, 28);
  const std::uint32_t compression = Le32(file, 30);
  std::uint32_t paletteCount = Le32(file, 46);
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return std::nullopt;
  if (rawHeight == INT32_MIN) return std::nullopt;
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  std::optional<zBitmap> out = Create(width, height);
  if (!out) return std::nullopt;

  std::array<zColour, 256> palette{};
  if (bits != 24) {
    const std::uint32_t maxColours = 1u << bits;
    if (paletteCount == 0 || paletteCount > maxColours) paletteCount = maxColours;
    const std::size_t at = kFileHeader + infoSize;
    if (at + std::size_t{paletteCount} * 4 > file.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < paletteCount; ++i) {
      const std::size_t p = at + std::size_t{i} * 4;  // blue, green, red, reserved
      palette[i] = {file[p + 2], file[p + 1], file[p]};
    }
  }

  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  if (dataOffset > file.size() || rowBytes * static_cast<std::size_t>(height) > file.size() - dataOffset)
    return std::nullopt;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = dataOffset + rowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      zColour c;
      switch (bits) {
        case 24:
          c = {file[row + ux * 3 + 2], file[row + ux * 3 + 1], file[row + ux * 3]};
          break;
        case 8:
          c = palette[file[row + ux]];
          break;
        case 4:
          c = palette[(file[row + ux / 2] >> (ux % 2 ? 0 : 4)) & 0x0F];
          break;
        default:
          c = palette[(file[row + ux / 8] >> (7 - ux % 8)) & 1];
          break;
      }
      out->SetPixel(x, y, c);
    }
  }
  return out;
}
