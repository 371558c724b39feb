// Our own BMP reader: Windows and OS/2 bitmaps of 1, 4, 8 and 24 bits per
// pixel, uncompressed or RLE, reduced to a monochrome bitmap.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "print/design/bitmapfiles/bitmapfiles.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;  // OS/2 1.x
constexpr std::size_t kInfoHeaderSize = 40;  // Windows 3 and later (V4, V5 are longer)
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// White when 0.299 R + 0.587 G + 0.114 B is at least half of 255.
bool IsWhite(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return 299 * r + 587 * g + 114 * b >= 127500; }

struct BmpInfo {
  std::int64_t width = 0;
  std::int64_t height = 0;  // positive
  bool topDown = false;
  std::uint32_t bitsPixel = 0;
  std::uint32_t compression = kRgb;
  std::array<bool, 256> white{};  // the palette reduced to black and white
};

// The bitmap row a file row lands in.
int TargetRow(const BmpInfo& info, std::int64_t fileRow) {
  return static_cast<int>(info.topDown ? fileRow : info.height - 1 - fileRow);
}

bool DecodeRgb(const BmpInfo& info, std::span<const std::uint8_t> data, win::Bitmap& out) {
  const std::int64_t stride = (info.width * info.bitsPixel + 31) / 32 * 4;
  if (stride * info.height > static_cast<std::int64_t>(data.size())) return false;
  for (std::int64_t y = 0; y < info.height; ++y) {
    const auto row = data.subspan(static_cast<std::size_t>(y * stride), static_cast<std::size_t>(stride));
    const int target = TargetRow(info, y);
    for (std::int64_t x = 0; x < info.width; ++x) {
      bool white = false;
      const auto i = static_cast<std::size_t>(x);
      switch (info.bitsPixel) {
        case 1: white = info.white[(row[i / 8] >> (7 - i % 8)) & 1]; break;
        case 4: white = info.white[(row[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F]; break;
        case 8: white = info.white[row[i]]; break;
        default: white = IsWhite(row[i * 3 + 2], row[i * 3 + 1], row[i * 3]); break;
      }
      out.SetPixel(static_cast<int>(x), target, white);
    }
  }
  return true;
}

// White rows with the padding after the width left 0.
void WhitenRows(const BmpInfo& info, win::Bitmap& out) {
  const std::size_t full = static_cast<std::size_t>(info.width) / 8;
  const int rest = static_cast<int>(info.width % 8);
  for (int y = 0; y < out.Height(); ++y) {
    auto row = out.Row(y);
    std::fill(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(full), std::uint8_t{0xFF});
    if (rest) row[full] = static_cast<std::uint8_t>(0xFF00 >> rest);
  }
}

// RLE8 and RLE4. Pixels the stream never sets keep palette colour 0; a run
// past the row's end is cut at the end; the stream may end without its end
// marker.
bool DecodeRle(const BmpInfo& info, std::span<const std::uint8_t> data, win::Bitmap& out) {
  const bool four = info.compression == kRle4;
  if (info.white[0]) WhitenRows(info, out);
  std::int64_t x = 0, y = 0;
  std::size_t at = 0;
  auto put = [&](std::uint32_t index) {
    if (x < info.width && y < info.height)
      out.SetPixel(static_cast<int>(x), TargetRow(info, y), info.white[index & 0xFF]);
    ++x;
  };
  while (at + 1 < data.size() && y < info.height) {
    const std::uint32_t count = data[at];
    const std::uint32_t value = data[at + 1];
    at += 2;
    if (count > 0) {  // encoded run
      for (std::uint32_t n = 0; n < count && x < info.width; ++n)
        put(four ? (n % 2 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (at + 1 >= data.size()) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // absolute run of `value` pixels, padded to a whole word
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (at + bytes > data.size()) return true;  // cut short: keep what came
      for (std::uint32_t n = 0; n < value; ++n) {
        const std::uint32_t b = data[at + (four ? n / 2 : n)];
        put(four ? (n % 2 ? b & 0x0F : b >> 4) : b);
      }
      at += (bytes + 1) / 2 * 2;
    }
  }
  return true;
}

// The info header, or the older core header (whose palette entries are
// three bytes); false for a bitmap of a kind not read.
bool ReadInfoHeader(std::span<const std::uint8_t> header, BmpInfo& info, std::uint32_t& paletteCount,
                    std::size_t& entrySize) {
  std::uint32_t planes = 0;
  if (header.size() == kCoreHeaderSize) {
    info.width = U16(header, 4);
    info.height = U16(header, 6);
    planes = U16(header, 8);
    info.bitsPixel = U16(header, 10);
    entrySize = 3;
  } else {
    info.width = static_cast<std::int32_t>(U32(header, 4));
    const auto height = static_cast<std::int32_t>(U32(header, 8));
    info.topDown = height < 0;
    info.height = std::abs(static_cast<std::int64_t>(height));
    planes = U16(header, 12);
    info.bitsPixel = U16(header, 14);
    info.compression = U32(header, 16);
    paletteCount = U32(header, 32);
  }
  if (planes != 1 || info.width < 1 || info.height < 1 || info.width > win::kMaxBitmapSide ||
      info.height > win::kMaxBitmapSide)
    return false;
  switch (info.bitsPixel) {
    case 1:
    case 4:
    case 8:
    case 24: return true;
    default: return false;
  }
}

// Which palette entries are white. The palette follows the header at start
// and must lie in the file; a shorter one than the header claims is read
// as far as it goes before the pixels.
bool ReadWhites(std::span<const std::uint8_t> file, std::size_t start, std::uint32_t dataOffset, std::size_t entrySize,
                std::uint32_t paletteCount, BmpInfo& info) {
  const std::uint32_t most = 1u << info.bitsPixel;
  if (paletteCount == 0 || paletteCount > most) paletteCount = most;
  const std::size_t end = std::min<std::size_t>(file.size(), std::max<std::size_t>(dataOffset, start));
  const std::size_t available = (end - start) / entrySize;
  if (available == 0) return false;
  for (std::size_t i = 0; i < paletteCount && i < available; ++i) {
    const auto e = file.subspan(start + i * entrySize, 3);
    info.white[i] = IsWhite(e[2], e[1], e[0]);
  }
  return true;
}

}  // namespace

BitmapFileResult LoadBmp(std::span<const std::uint8_t> file) {
  BitmapFileResult r;
  r.opened = true;
  r.error = kGraphicUnreadable;
  if (file.size() < kFileHeaderSize + kCoreHeaderSize || file[0] != 'B' || file[1] != 'M') return r;
  const std::uint32_t dataOffset = U32(file, 10);
  const std::uint32_t headerSize = U32(file, 14);
  if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize) return r;
  if (headerSize > file.size() - kFileHeaderSize) return r;
  const auto header = file.subspan(kFileHeaderSize, headerSize);

  BmpInfo info;
  std::uint32_t paletteCount = 0;
  std::size_t entrySize = 4;
  if (!ReadInfoHeader(header, info, paletteCount, entrySize)) return r;
  const bool rle =
      (info.compression == kRle8 && info.bitsPixel == 8) || (info.compression == kRle4 && info.bitsPixel == 4);
  if (info.compression != kRgb && !rle) return r;
  if (rle && info.topDown) return r;

  if (info.bitsPixel <= 8 && !ReadWhites(file, kFileHeaderSize + headerSize, dataOffset, entrySize, paletteCount, info))
    return r;
  if (dataOffset < kFileHeaderSize + headerSize || dataOffset >= file.size()) return r;
  const auto data = file.subspan(dataOffset);
  // Uncompressed rows must all be there before the bitmap is made.
  if (!rle && (info.width * info.bitsPixel + 31) / 32 * 4 * info.height > static_cast<std::int64_t>(data.size()))
    return r;
  auto bitmap = win::Bitmap::Create(static_cast<int>(info.width), static_cast<int>(info.height));
  if (!bitmap) return r;
  if (!(rle ? DecodeRle(info, data, *bitmap) : DecodeRgb(info, data, *bitmap))) return r;
  r.bitmap = std::move(bitmap);
  r.error = 0;
  return r;
}
