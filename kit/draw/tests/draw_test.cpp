/*
 * Checks the BMP reader against files written by ImageMagick and against input it must refuse,
 * then checks what the memory surface hands to a paint context. The first test needs the convert
 * command and a writable temporary directory. It builds a picture whose pixels it knows, has it
 * converted at each bit depth and compares the result pixel by pixel.
 */
#include "kit/draw/bitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which the size check in the test then
// catches.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 7 x 5 picture of n colours, as a PPM file.
std::vector<std::uint8_t> Picture(int n, std::vector<zColour>& pixels) {
  const std::string header = "P6\n7 5\n255\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  pixels.clear();
  for (int i = 0; i < 35; ++i) {
    // Colours repeat after n pixels. Multiplying by the odd number 37 keeps the red values of
    // different k below 256 distinct, so no two of the n colours coincide.
    const int k = i % n;
    zColour c{static_cast<std::uint8_t>(k * 37), static_cast<std::uint8_t>(k * 91 % 256),
              static_cast<std::uint8_t>(k * 53 % 256)};
    pixels.push_back(c);
    out.insert(out.end(), {c.r, c.g, c.b});
  }
  return out;
}

struct BmpCase {
  int colours;
  const char* type;  // ImageMagick's -type
  int bits;
};

// ImageMagick writes the files; our reader must see its pixels.
TEST(BitmapTest, ReadsTheBmpFilesImageMagickWrites) {
  const fs::path dir = fs::temp_directory_path() / ("vtx-draw-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The picture has only 35 pixels, so asking for 100 colours yields 35, too many for 4 bits and
  // hence 8. The last case is the same picture, with TrueColor forcing 24 bits.
  const BmpCase cases[] = {{2, "Palette", 1}, {9, "Palette", 4}, {100, "Palette", 8}, {35, "TrueColor", 24}};
  for (const BmpCase& c : cases) {
    std::vector<zColour> pixels;
    const std::vector<std::uint8_t> ppm = Picture(c.colours, pixels);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before convert opens it.
    std::ofstream(dir / "in.ppm", std::ios::binary)
        .write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
    // BMP3 asks for the Windows version 3 header, and compression is off because the reader takes
    // only uncompressed files.
    const std::string cmd = "convert '" + (dir / "in.ppm").string() + "' -compress none -type " + c.type + " BMP3:'" +
                            (dir / "out.bmp").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::uint8_t> bmp = ReadAll(dir / "out.bmp");
    // Makes the depth field at offset 28 exist before it is read.
    ASSERT_GT(bmp.size(), 30u);
    ASSERT_EQ(bmp[28], c.bits) << "ImageMagick chose another depth";
    std::optional<zBitmap> b = zBitmap::FromBmp(bmp);
    ASSERT_TRUE(b) << c.bits;
    ASSERT_EQ(b->Size(), (zSize{7, 5}));
    for (int i = 0; i < 35; ++i)
      EXPECT_EQ(b->Pixel(i % 7, i / 7), pixels[static_cast<std::size_t>(i)]) << c.bits << " " << i;

    if (c.bits == 24) {
      // The same rows stored top first, with a negative height.
      const std::size_t offset = bmp[10] | bmp[11] << 8;
      // 21 bytes of pixels and 3 of padding.
      const std::size_t row = 7 * 3 + 3;
      std::vector<std::uint8_t> topDown(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(offset));
      // The file holds its bottom row first, so copying its rows from last to first puts the top
      // row first.
      for (int y = 4; y >= 0; --y) {
        auto from = bmp.begin() + static_cast<std::ptrdiff_t>(offset + row * static_cast<std::size_t>(y));
        topDown.insert(topDown.end(), from, from + static_cast<std::ptrdiff_t>(row));
      }
      // Written low byte first over the height field: FB FF FF FF.
      const std::int32_t negative = -5;
      for (int k = 0; k < 4; ++k)
        topDown[22 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(negative) >> (8 * k));
      std::optional<zBitmap> t = zBitmap::FromBmp(topDown);
      ASSERT_TRUE(t);
      EXPECT_EQ(*t, *b);
      // Cut short: refused.
      bmp.resize(bmp.size() - 1);
      EXPECT_FALSE(zBitmap::FromBmp(bmp));
    }
  }
  fs::remove_all(dir);
}

TEST(BitmapTest, RefusesWhatItCannotRead) {
  EXPECT_FALSE(zBitmap::FromBmp({}));
  // Long enough to pass the length check, so the missing signature is what gets it refused.
  std::vector<std::uint8_t> junk(60, 0);
  EXPECT_FALSE(zBitmap::FromBmp(junk));
  junk[0] = 'B';
  junk[1] = 'M';
  junk[14] = 40;
  junk[18] = 1;  // 1 x 1
  junk[22] = 1;
  junk[28] = 24;
  // With the other fields valid for a 1 x 1 picture and 60 bytes enough to hold it, compression
  // alone causes the refusal.
  junk[30] = 1;  // RLE8: not taken
  EXPECT_FALSE(zBitmap::FromBmp(junk));
  EXPECT_FALSE(zBitmap::Create(0, 5));
  EXPECT_FALSE(zBitmap::Create(32768, 1));
  ASSERT_TRUE(zBitmap::Create(2, 3));
}

// Records what a paint draws.
class Recorder : public zPaintContext {
 public:
  zRect PaintArea() const override { return {}; }
  void FillRect(const zRect&, zColour) override {}
  zSize TextExtent(std::string_view) override { return {}; }
  void TextOut(int, int, std::string_view, bool) override {}
  void DrawBitmap(const zBitmap& b, const zRect& from, const zRect& to) override {
    // Keeps the address, not a copy, so the test can tell that the surface passed its own bitmap;
    // it is good only while that surface lives.
    source = &b;
    this->from = from;
    this->to = to;
  }
  void DrawMonoBitmap(const win::Bitmap&, const zRect&, const zRect&) override {}
  const zBitmap* source = nullptr;
  zRect from, to;
};

TEST(BitmapTest, MemorySurfaceCopiesAPartAtItsOwnSize) {
  zMemoryDC dc(*zBitmap::Create(90, 120));
  Recorder r;
  // Takes the third strip of 30 rows from a bitmap 120 high; only the position changes on the way
  // to the target.
  dc.CopyTo(r, {0, 60, 90, 30}, 10, 10);
  EXPECT_EQ(r.source, &dc.Bitmap());
  EXPECT_EQ(r.from, (zRect{0, 60, 90, 30}));
  EXPECT_EQ(r.to, (zRect{10, 10, 90, 30}));
  // The setters answer what they replaced.
  EXPECT_EQ(r.SetTextColour(kWhite), kBlack);
  EXPECT_EQ(r.SetBackColour(kLightGrey), kWhite);
  zFont big(zFontDescription{"Arial", 50, 0, 900});
  EXPECT_EQ(r.SelectFont(big), zFont());
  // Getting big back also proves that the call before really selected it.
  EXPECT_EQ(r.SelectFont(zFont()), big);
}

}  // namespace
