// The one reader of netpbm pictures for tests that check output with netpbm
// or hand it pictures made by other tools: plain and raw PBM, PGM and PPM.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top first

  bool empty() const { return rgb.empty(); }
  bool White(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return 299 * p[0] + 587 * p[1] + 114 * p[2] >= 127500;
  }
  bool Dark(int x, int y) const { return !White(x, y); }
  int RowBytes() const { return (width + 7) / 8; }
  // Rows of RowBytes() bytes, most significant bit first, a dark pixel set:
  // the bitmap rows the driver protocol carries.
  std::vector<std::uint8_t> Rows() const {
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(RowBytes()) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Dark(x, y)) bits[static_cast<std::size_t>(y) * RowBytes() + x / 8] |= 0x80 >> (x % 8);
    return bits;
  }
};

namespace netpbm_detail {

// Reads the next header number, skipping blanks and comments; -1 at the end.
inline long Number(std::string_view data, std::size_t& at) {
  for (;;) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
      continue;
    }
    break;
  }
  if (at >= data.size() || !std::isdigit(static_cast<unsigned char>(data[at]))) return -1;
  long v = 0;
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) && v < 1'000'000)
    v = v * 10 + (data[at++] - '0');
  return v;
}

// What the header tells of the pixels after it.
struct Header {
  int kind = 0;  // the digit after 'P'
  long width = 0, height = 0, maxval = 0;
  bool raw = false;  // binary samples (P4 to P6)
  int channels = 1;
  int sampleBytes = 1;
};

// One sample of a grey map or pixmap at pos, -1 when the data ends there.
inline long Sample(std::string_view data, const Header& h, std::size_t& pos) {
  if (!h.raw) return Number(data, pos);
  if (pos + static_cast<std::size_t>(h.sampleBytes) > data.size()) return -1;
  long v = static_cast<unsigned char>(data[pos++]);
  if (h.sampleBytes == 2) v = v << 8 | static_cast<unsigned char>(data[pos++]);
  return v;
}

// Pixel x, y of a bitmap (P1 or P4), a set bit black; false when the data
// ends first.
inline bool BitPixel(std::string_view data, const Header& h, std::size_t& at, long x, long y, std::uint8_t* value) {
  long bit;
  if (h.kind == 4) {
    const std::size_t byte = at + static_cast<std::size_t>(y * ((h.width + 7) / 8) + x / 8);
    if (byte >= data.size()) return false;
    bit = (static_cast<unsigned char>(data[byte]) >> (7 - x % 8)) & 1;
  } else {
    while (at < data.size() && !std::isdigit(static_cast<unsigned char>(data[at]))) ++at;
    if (at >= data.size()) return false;
    bit = data[at++] - '0';
  }
  value[0] = value[1] = value[2] = bit ? 0 : 255;
  return true;
}

// The next pixel of a grey map or pixmap, scaled to 8 bits; false when the
// data ends first.
inline bool SampledPixel(std::string_view data, const Header& h, std::size_t& at, std::uint8_t* value) {
  for (int c = 0; c < h.channels; ++c) {
    const long v = Sample(data, h, at);
    if (v < 0) return false;
    value[c] = static_cast<std::uint8_t>(v * 255 / h.maxval);
  }
  if (h.channels == 1) value[1] = value[2] = value[0];
  return true;
}

}  // namespace netpbm_detail

// The picture, or an empty one when the bytes are no netpbm picture this
// reader takes (a missing tool then fails the comparison).
inline Picture ReadNetpbm(std::string_view data) {
  using netpbm_detail::Number;
  if (data.size() < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '6') return {};
  netpbm_detail::Header hd;
  hd.kind = data[1] - '0';
  std::size_t at = 2;
  const bool bitmap = hd.kind == 1 || hd.kind == 4;
  hd.width = Number(data, at);
  hd.height = Number(data, at);
  const long w = hd.width, h = hd.height;
  hd.maxval = bitmap ? 1 : Number(data, at);
  if (w <= 0 || h <= 0 || hd.maxval <= 0 || hd.maxval > 65535 || w * h > 100'000'000) return {};
  hd.raw = hd.kind >= 4;
  if (hd.raw) ++at;  // the single blank after the header
  hd.channels = hd.kind == 3 || hd.kind == 6 ? 3 : 1;
  hd.sampleBytes = hd.maxval > 255 ? 2 : 1;
  Picture pic;
  pic.width = static_cast<int>(w);
  pic.height = static_cast<int>(h);
  pic.rgb.resize(static_cast<std::size_t>(w * h) * 3);
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      std::uint8_t* p = &pic.rgb[static_cast<std::size_t>(y * w + x) * 3];
      const bool read =
          bitmap ? netpbm_detail::BitPixel(data, hd, at, x, y, p) : netpbm_detail::SampledPixel(data, hd, at, p);
      if (!read) return {};
    }
  }
  return pic;
}

}  // namespace testing_support
