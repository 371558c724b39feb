#include "print/engine/rotate/rotate.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// One block: 16 rows of 16 pixels, pixel 0 of a row in bit 15.
using Block = std::array<std::uint16_t, 16>;

std::uint16_t WordAt(const BitImage& image, std::size_t row, std::size_t column) {
  const std::size_t at = row * image.rowBytes + column * 2;
  return static_cast<std::uint16_t>((image.bits[at] << 8) | image.bits[at + 1]);
}

void PutWord(const BitImage& image, std::size_t row, std::size_t column, std::uint16_t word) {
  const std::size_t at = row * image.rowBytes + column * 2;
  image.bits[at] = static_cast<std::uint8_t>(word >> 8);
  image.bits[at + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

// Block row k = source row firstRow + k at word column j; rows outside the
// source are 0.
void LoadBlock(const BitImage& source, Block& block, long firstRow, std::size_t j) {
  for (long k = 0; k < 16; ++k) {
    const long y = firstRow + k;
    block[static_cast<std::size_t>(k)] =
        y < 0 || y >= source.height ? 0 : WordAt(source, static_cast<std::size_t>(y), j);
  }
}

// Takes the next column of the block (the top bit of every block word) as
// one word, block row 0 in bit 15 (reversed: in bit 0), and moves the block
// on by one column.
inline std::uint16_t NextColumn(Block& block, bool reversed) {
  std::uint32_t word = 0;
  for (int k = 0; k < 16; ++k) {
    const std::uint32_t bit = block[static_cast<std::size_t>(k)] >> 15;
    word |= reversed ? bit << k : bit << (15 - k);
    block[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(block[static_cast<std::size_t>(k)] << 1);
  }
  return static_cast<std::uint16_t>(word);
}

// Quarter turn counter-clockwise: the block's columns become target rows
// from the bottom of the block's band upwards, at target word column c.
void StoreBlockLeft(const BitImage& target, Block& block, std::size_t c, long top, int rows) {
  for (int e = 0; e < rows; ++e) PutWord(target, static_cast<std::size_t>(top - e), c, NextColumn(block, false));
}

// Quarter turn clockwise: the block's columns become target rows downwards
// from the band's first row, mirrored across the block.
void StoreBlockRight(const BitImage& target, Block& block, std::size_t c, std::size_t first, int rows) {
  for (int e = 0; e < rows; ++e) PutWord(target, first + static_cast<std::size_t>(e), c, NextColumn(block, true));
}

bool Holds(const BitImage& image) {
  return std::size_t{image.rowBytes} * 8 >= image.width && image.rowBytes % 2 == 0 &&
         image.bits.size() >= std::size_t{image.rowBytes} * image.height;
}

}  // namespace

int NormalizeTurns(int turns) { return ((turns % 4) + 4) % 4; }

int RotateBits(const BitImage& source, const BitImage& target, int turns) {
  if (target.height != source.width || target.width != source.height || (turns != 1 && turns != 3) || !Holds(source) ||
      !Holds(target) || source.width == 0 || source.height == 0)
    return 0;
  const std::size_t ws = source.rowBytes / 2;
  const std::size_t wd = target.rowBytes / 2;
  const int ps = source.rowBytes * 8 - source.width;
  const int pd = target.rowBytes * 8 - target.width;
  // Target padding then comes from block rows outside the source.
  const long shift = turns == 3 ? pd : 0;
  // A source row with a whole word of padding would place target rows
  // above the first one.
  if (ps >= 16) return 0;
  Block block;
  for (std::size_t i = 0; i < wd; ++i) {
    for (std::size_t j = 0; j < ws; ++j) {
      LoadBlock(source, block, static_cast<long>(i * 16) - shift, j);
      const bool last = j == ws - 1;
      if (turns == 1) {
        const std::size_t a = ws - 1 - j;
        StoreBlockLeft(target, block, i, static_cast<long>(a * 16) + 15 - ps, last ? 16 - ps : 16);
      } else {
        StoreBlockRight(target, block, wd - 1 - i, j * 16, last ? 16 - ps : 16);
      }
    }
  }
  return 1;
}

std::optional<win::Bitmap> RotateBitmap(const win::Bitmap& source, int turns) {
  if (!source.IsMonochrome()) return std::nullopt;
  const int w = source.Width();
  const int h = source.Height();
  switch (NormalizeTurns(turns)) {
    case 0: {
      auto copy = win::Bitmap::Create(w, h);
      if (!copy || !win::BitBlt(*copy, 0, 0, w, h, source, 0, 0, win::SRCCOPY)) return std::nullopt;
      return copy;
    }
    case 2: {
      auto turned = win::Bitmap::Create(w, h);
      if (!turned || !win::StretchBlt(*turned, 0, 0, w, h, source, w - 1, h - 1, -w, -h, win::SRCCOPY))
        return std::nullopt;
      return turned;
    }
    default: {
      auto turned = win::Bitmap::Create(h, w);
      if (!turned) return std::nullopt;
      // RotateBits reads the source only; the record's span is mutable.
      std::vector<std::uint8_t> bits(source.Bits().begin(), source.Bits().end());
      const BitImage from{bits, static_cast<std::uint16_t>(source.RowBytes()), static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(h)};
      const BitImage to{turned->Bits(), static_cast<std::uint16_t>(turned->RowBytes()), static_cast<std::uint16_t>(h),
                        static_cast<std::uint16_t>(w)};
      if (!RotateBits(from, to, NormalizeTurns(turns))) return std::nullopt;
      return turned;
    }
  }
}

win::HBITMAP RotateBitmap(win::HBITMAP source, int turns, bool consume) {
  const win::Bitmap* s = win::BitmapFromHandle(source);
  if (!s) return source;
  if (consume && NormalizeTurns(turns) == 0) return source;
  auto turned = RotateBitmap(*s, turns);
  if (!turned) return source;
  const win::HBITMAP result = win::AddBitmap(std::move(*turned));
  if (!result) return source;
  if (consume) win::DeleteObject(source);
  return result;
}
