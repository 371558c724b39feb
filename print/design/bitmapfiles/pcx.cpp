// The PCX format: header checks, the run-length decoder and encoder.
#include <algorithm>
#include <cstring>

#include "print/design/bitmapfiles/bitmapfiles.h"

namespace {

// Limits of the PCX loader: the data after the header and the bitmap.
constexpr std::int64_t kMaxPcxFileData = 32767;
// Sizes are compared with >, so a bitmap of exactly 65535 bytes still passes.
constexpr std::int64_t kMaxPcxBitmap = 65535;
// The most data PictureFromPcx takes after the header.
constexpr std::int64_t kMaxPcxImageData = 65535;

// Little-endian and signed: the bytes FB FF give -5. The caller makes sure that at + 1 lies inside
// b.
std::int16_t Int16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

// Keeps the low 16 bits only, so 40000 reads back through Int16At as -25536. out must already
// reach at + 1.
void PutInt16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  const auto v = static_cast<std::uint16_t>(value);
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Word-aligned bytes per bitmap row: (width + 7) / 8 made even.
std::int64_t EvenRowBytes(std::int64_t width) { return ((width + 7) / 8 + 1) / 2 * 2; }

// Decodes height scan lines of bytesPerLine bytes into the rows of a new
// bitmap; each row takes the first bytes of its scan line that fit. Stops
// where the data end. Width, height and bytes per line are positive.
std::optional<win::Bitmap> DecodePicture(std::span<const std::uint8_t> data, int width, int height, int bytesPerLine) {
  auto bitmap = win::Bitmap::Create(width, height);
  if (!bitmap) return std::nullopt;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
  // A scan line can be longer or shorter than a bitmap row: 4 bytes per line for 8 pixels keeps 2,
  // and 12 for 100 pixels fills 12 of the row's 14.
  const std::size_t keep = std::min(line.size(), bitmap->RowBytes());
  // Lives across the rows because a run may start in one scan line and end in a later one.
  PcxRun pending;
  for (int y = 0; y < height; ++y) {
    // Without this, a scan line cut off by the end of the data would show bytes of the line
    // before.
    std::fill(line.begin(), line.end(), std::uint8_t{0});
    const std::ptrdiff_t used = DecodePcxRow(pending, line, data);
    // Copied before the check for the end, so the part of a line that did arrive is kept.
    std::copy_n(line.begin(), keep, bitmap->Row(y).begin());
    if (used < 0) break;
    data = data.subspan(static_cast<std::size_t>(used));
  }
  return bitmap;
}

}  // namespace

std::optional<PcxHeader> ReadPcxHeader(std::span<const std::uint8_t> file) {
  if (file.size() < kPcxHeaderSize) return std::nullopt;
  PcxHeader h;
  h.manufacturer = file[0];
  h.version = file[1];
  h.encoding = file[2];
  h.bitsPerPixel = file[3];
  h.xMin = Int16At(file, 4);
  h.yMin = Int16At(file, 6);
  h.xMax = Int16At(file, 8);
  h.yMax = Int16At(file, 10);
  h.hRes = Int16At(file, 12);
  h.vRes = Int16At(file, 14);
  h.planes = file[65];
  h.bytesPerLine = Int16At(file, 66);
  return h;
}

// Returns the source bytes taken, 0 when the pending run alone fills the row, or -2 when the
// source ends first. With C5 FF 12 and rows of 3, the first call writes three FF, leaves a count
// of 2 and returns 2; the next writes those two, then 12, and returns 1.
std::ptrdiff_t DecodePcxRow(PcxRun& pending, std::span<std::uint8_t> row, std::span<const std::uint8_t> source) {
  std::size_t written = 0;
  if (row.empty()) return 0;
  while (pending.count > 0) {
    row[written++] = pending.value;
    --pending.count;
    if (written == row.size()) return 0;
  }
  std::size_t taken = 0;
  for (;;) {
    if (taken >= source.size()) return -2;
    const std::uint8_t b = source[taken++];
    int count = 1;
    std::uint8_t value = b;
    // Two set top bits mark a run whose low six bits are the count, 0 to 63. A count of 0 still
    // takes its value byte but writes nothing.
    if ((b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      if (taken >= source.size()) return -2;
      value = source[taken++];
    }
    while (count > 0) {
      row[written++] = value;
      --count;
      // Tested after every write, which keeps written inside the row; the row must not be empty on
      // entry.
      if (written == row.size()) {
        pending = {value, count};
        return static_cast<std::ptrdiff_t>(taken);
      }
    }
  }
}

BitmapFileResult LoadPcx(std::span<const std::uint8_t> file) {
  BitmapFileResult r;
  r.opened = true;
  const auto h = ReadPcxHeader(file);
  const int width = h ? h->Width() : 0;
  const int height = h ? h->Height() : 0;
  // Read as signed, so 0xFF counts as -1 and is a bad header, while 8 bits passes on to the
  // monochrome check.
  const auto bpp = h ? static_cast<std::int8_t>(h->bitsPerPixel) : 0;
  // A size below 1 or bytes per line below 1 would run the decoder past the
  // bitmap: refused with the unusable header.
  if (!h || width <= 0 || height <= 0 || bpp > 8 || bpp < 0 || static_cast<std::int8_t>(h->manufacturer) < 0 ||
      h->bytesPerLine <= 0) {
    r.error = kPcxBadHeader;
    return r;
  }
  if (h->bitsPerPixel != 1 || h->planes != 1) {
    r.error = kPcxNotMonochrome;
    return r;
  }
  // The longer of row and scan line counts: 8 x 600 with 120 bytes per line is 72000 and refused,
  // though its rows need only 1200.
  const std::int64_t bitmapBytes = std::max<std::int64_t>(EvenRowBytes(width), h->bytesPerLine) * height;
  const std::int64_t dataBytes = static_cast<std::int64_t>(file.size()) - std::int64_t{kPcxHeaderSize};
  if (dataBytes > kMaxPcxFileData || bitmapBytes > kMaxPcxBitmap) {
    r.error = kPcxTooLarge;
    return r;
  }
  if (dataBytes <= 0) {
    r.error = kPcxNoData;
    return r;
  }
  r.bitmap = DecodePicture(file.subspan(kPcxHeaderSize), width, height, h->bytesPerLine);
  if (!r.bitmap) r.error = kPcxTooLarge;
  return r;
}

std::optional<win::Bitmap> PictureFromPcx(std::span<const std::uint8_t> data) {
  // The size first: the header is read only when it is there.
  if (data.size() < kPcxHeaderSize || static_cast<std::int64_t>(data.size() - kPcxHeaderSize) > kMaxPcxImageData)
    return std::nullopt;
  const auto h = ReadPcxHeader(data);
  const int width = h->Width();
  const int height = h->Height();
  const auto bpp = static_cast<std::int8_t>(h->bitsPerPixel);
  if (width <= 0 || height <= 0 || bpp != 1 || h->planes != 1 || static_cast<std::int8_t>(h->manufacturer) < 0 ||
      h->bytesPerLine <= 0)
    return std::nullopt;
  // Only the bitmap's own rows count here, not the header's bytes per line as in LoadPcx.
  if (EvenRowBytes(width) * height > kMaxPcxBitmap) return std::nullopt;
  return DecodePicture(data.subspan(kPcxHeaderSize), width, height, h->bytesPerLine);
}

std::optional<std::vector<std::uint8_t>> BitmapToPcx(const win::Bitmap& bitmap) {
  if (!bitmap.IsMonochrome()) return std::nullopt;
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  // Not word-aligned: 17 pixels give 3 bytes per line, and the row's padding byte is not written.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<std::uint8_t> out(kPcxHeaderSize, 0);
  out[0] = 10;
  out[1] = 2;
  out[2] = 1;
  out[3] = 1;
  PutInt16(out, 8, width - 1);
  PutInt16(out, 10, height - 1);
  PutInt16(out, 12, width);
  PutInt16(out, 14, height);
  // Palette colour 0 black, colour 1 white.
  out[19] = out[20] = out[21] = 255;
  out[65] = 1;
  PutInt16(out, 66, static_cast<int>(rowBytes));
  for (int y = 0; y < height; ++y) {
    const auto row = bitmap.Row(y);
    // Runs start afresh in each row, so none crosses a line end.
    for (std::size_t j = 0; j < rowBytes;) {
      const std::uint8_t v = row[j];
      std::size_t run = 1;
      while (run < 63 && j + run < rowBytes && row[j + run] == v) ++run;
      const auto inverted = static_cast<std::uint8_t>(~v);
      // A lone byte of 0xC0 or more would read as a run marker, so 0x3F, inverted to 0xC0, goes
      // out as C1 C0.
      if (run == 1 && inverted < 0xC0) {
        out.push_back(inverted);
      } else {
        out.push_back(static_cast<std::uint8_t>(0xC0 + run));
        out.push_back(inverted);
      }
      if (out.size() > kMaxPcxStream) return std::nullopt;
      j += run;
    }
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> BitmapToPcx(win::HBITMAP bitmap) {
  const win::Bitmap* b = win::BitmapFromHandle(bitmap);
  if (!b) return std::nullopt;
  return BitmapToPcx(*b);
}
