#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/bitmapfiles/tests/pnm.h"
#include "testing/files/files.h"

namespace {

using pnmtest::Data;
using pnmtest::Differences;
using pnmtest::ReadPnm;
using Bytes = std::vector<std::uint8_t>;

// Each file against netpbm's own reading of it and against the picture it
// was made from, reduced by luminance; the colour picture holds greys of
// luminance 127 and 128 on either side of the threshold.
TEST(LoadBmp, FilesLoadPixelForPixel) {
  const struct {
    const char* file;
    const char* source;
  } cases[] = {
      {"netpbm37x13_1bit.bmp", "mono37x13.pbm"},
      {"netpbm_4bit.bmp", "colour23x9.ppm"},
      {"netpbm_8bit.bmp", "colour23x9.ppm"},
      {"netpbm_24bit.bmp", "colour23x9.ppm"},
      {"netpbm_os2_8bit.bmp", "colour23x9.ppm"},
      {"rle8.bmp", "colour23x9.ppm"},
      {"rle4.bmp", "colour23x9.ppm"},
  };
  for (const auto& c : cases) {
    const BitmapFileResult r = LoadBitmapFile(Data(c.file));
    ASSERT_TRUE(r.ok()) << c.file;
    EXPECT_EQ(Differences(*r.bitmap, ReadPnm("bmptopnm " + Data(c.file))), 0) << c.file;
    EXPECT_EQ(Differences(*r.bitmap, ReadPnm(std::string("ppmtoppm <") + Data(c.source))), 0) << c.file;
  }
  // The threshold itself: row 1 starts with grey 128 (white), row 6 with
  // grey 127 (black).
  const BitmapFileResult r = LoadBitmapFile(Data("netpbm_24bit.bmp"));
  EXPECT_TRUE(r.bitmap->Pixel(0, 1));
  EXPECT_FALSE(r.bitmap->Pixel(0, 6));
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(LoadBmp, RefusesDamagedHeaders) {
  const Bytes good = testing_support::ReadFileBytes(Data("netpbm_8bit.bmp"));
  ASSERT_TRUE(LoadBmp(good).ok());
  auto with = [&](std::size_t at, std::uint32_t v, int width = 4) {
    Bytes b = good;
    if (width == 2) {
      b[at] = static_cast<std::uint8_t>(v);
      b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    } else {
      Put32(b, at, v);
    }
    return b;
  };
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"not BM", with(0, 0x4D41, 2)},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 30)},
      {"pixels cut short", Bytes(good.begin(), good.end() - 10)},
      {"header size 20", with(14, 20)},
      {"header size past the file", with(14, 0x7FFFFFF0)},
      {"width 0", with(18, 0)},
      {"negative width", with(18, 0xFFFFFFF0)},
      {"huge width", with(18, 40000)},
      {"height 0", with(22, 0)},
      {"huge height", with(22, 0x80000000)},
      {"planes 2", with(26, 2, 2)},
      {"16 bits", with(28, 16, 2)},
      {"bit fields", with(30, 3)},
      {"RLE4 on 8 bits", with(30, 2)},
      {"pixel offset past the end", with(10, 0x7FFFFFFF)},
      {"pixel offset inside the header", with(10, 20)},
      {"empty file", {}},
  };
  for (const auto& c : cases) {
    const BitmapFileResult r = LoadBmp(c.file);
    EXPECT_EQ(r.error, kGraphicUnreadable) << c.what;
    EXPECT_FALSE(r.bitmap) << c.what;
  }
  // A palette count above 256 is taken as 256; top-down rows load upside up.
  EXPECT_TRUE(LoadBmp(with(46, 100000)).ok());
  const BitmapFileResult up = LoadBmp(good);
  const BitmapFileResult down = LoadBmp(with(22, static_cast<std::uint32_t>(-9)));
  ASSERT_TRUE(down.ok());
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 23; ++x) EXPECT_EQ(down.bitmap->Pixel(x, y), up.bitmap->Pixel(x, 8 - y));
  EXPECT_EQ(LoadBitmapFile(Data("absent.bmp")).error, kGraphicUnreadable);
}

TEST(LoadBmp, RleStreamsThatEndEarlyOrSkip) {
  Bytes rle = testing_support::ReadFileBytes(Data("rle8.bmp"));
  const std::uint32_t offset = rle[10] | (rle[11] << 8);
  // Cut in the middle of the pixels: what came is kept.
  EXPECT_TRUE(LoadBmp(Bytes(rle.begin(), rle.begin() + offset + 7)).ok());
  // A delta far past the picture and a run past the row's end are cut off.
  Bytes skip(rle.begin(), rle.begin() + offset);
  for (std::uint8_t b : {0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0x01}) skip.push_back(b);
  const BitmapFileResult r = LoadBmp(skip);
  ASSERT_TRUE(r.ok());
  // Colour 0 is black: the skipped picture stays black.
  EXPECT_FALSE(r.bitmap->Pixel(0, 8));
  // With a white colour 0 it is white, and the row padding stays 0.
  skip[54] = skip[55] = skip[56] = 0xFF;
  const BitmapFileResult w = LoadBmp(skip);
  ASSERT_TRUE(w.ok());
  EXPECT_TRUE(w.bitmap->Pixel(0, 8));
  EXPECT_TRUE(w.bitmap->Pixel(22, 0));
  EXPECT_EQ(w.bitmap->Row(0)[2], 0xFE);
  EXPECT_EQ(w.bitmap->Row(0)[3], 0x00);
}

}  // namespace
