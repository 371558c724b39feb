#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A 1-bit PCX header of width x height with the given bytes per line.
Bytes Header(int width, int height, int bytesPerLine, int bitsPixel = 1, int planes = 1) {
  Bytes h(kPcxHeaderSize, 0);
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = static_cast<std::uint8_t>(bitsPixel);
  h[8] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  h[9] = static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF);
  h[10] = static_cast<std::uint8_t>((height - 1) & 0xFF);
  h[11] = static_cast<std::uint8_t>(((height - 1) >> 8) & 0xFF);
  h[65] = static_cast<std::uint8_t>(planes);
  h[66] = static_cast<std::uint8_t>(bytesPerLine & 0xFF);
  h[67] = static_cast<std::uint8_t>((bytesPerLine >> 8) & 0xFF);
  return h;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Netpbm writes odd bytes per line (5 for 37 pixels): rows are word-aligned
// here, and every pixel lands where pcxtoppm puts it.
TEST(LoadPcx, NetpbmFilesLoadPixelForPixel) {
  for (const char* name : {"netpbm37x13.pcx", "netpbm100x40.pcx", "crossline.pcx"}) {
    const BitmapFileResult r = LoadBitmapFile(Data(name));
    ASSERT_TRUE(r.ok()) << name << " error " << r.error;
    EXPECT_EQ(Differences(*r.bitmap, ReadPnm("pcxtoppm " + Data(name))), 0) << name;
  }
  const BitmapFileResult r = LoadBitmapFile(Data("netpbm37x13.pcx"));
  EXPECT_EQ(Differences(*r.bitmap, ReadPnm("ppmtoppm <" + Data("mono37x13.pbm"))), 0);
}

TEST(LoadPcx, RefusesWithTheErrorCodes) {
  Bytes data40k(40 * 1024, 0x00);
  const struct {
    const char* what;
    Bytes file;
    std::int16_t error;
  } cases[] = {
      {"four planes by netpbm", testing_support::ReadFileBytes(Data("netpbm_4plane.pcx")), kPcxNotMonochrome},
      {"8 bits by netpbm", testing_support::ReadFileBytes(Data("netpbm_8bit.pcx")), kPcxNotMonochrome},
      {"4 planes x 1 bit", Cat(Header(8, 1, 1, 1, 4), {0x00}), kPcxNotMonochrome},
      {"9 bits", Cat(Header(8, 1, 1, 9), {0x00}), kPcxBadHeader},
      {"negative bits", Cat(Header(8, 1, 1, 0xFF), {0x00}), kPcxBadHeader},
      {"header cut short", Bytes(127, 10), kPcxBadHeader},
      {"width 0", Cat(Header(0, 1, 2), {0x00}), kPcxBadHeader},
      {"negative width", Cat(Header(-5, 1, 2), {0x00}), kPcxBadHeader},
      {"negative height", Cat(Header(8, -3, 2), {0x00}), kPcxBadHeader},
      {"bytes per line 0", Cat(Header(8, 1, 0), {0x00}), kPcxBadHeader},
      {"negative bytes per line", Cat(Header(8, 1, -2), {0xC1, 0x00}), kPcxBadHeader},
      {"manufacturer 0x80",
       [] {
         Bytes h = Cat(Header(8, 1, 1), {0x00});
         h[0] = 0x80;
         return h;
       }(),
       kPcxBadHeader},
      {"40 KB of data for a small picture", Cat(Header(16, 16, 2), data40k), kPcxTooLarge},
      {"bitmap over 64 KB", Cat(Header(1024, 600, 128), {0x00}), kPcxTooLarge},
      {"bytes per line make it over 64 KB", Cat(Header(8, 600, 120), {0x00}), kPcxTooLarge},
      {"no data", Header(8, 1, 1), kPcxNoData},
  };
  for (const auto& c : cases) {
    const BitmapFileResult r = LoadPcx(c.file);
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_FALSE(r.bitmap) << c.what;
  }
}

TEST(LoadPcx, RowsTakeTheHeaderBytesPerLine) {
  // 100 x 40 with 14 bytes per line: each scan line is 14 bytes.
  Bytes stream;
  for (int y = 0; y < 40; ++y)
    for (int i = 0; i < 14; ++i) stream.push_back(static_cast<std::uint8_t>((y * 14 + i) & 0x3F));
  BitmapFileResult r = LoadPcx(Cat(Header(100, 40, 14), stream));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.bitmap->RowBytes(), 14u);
  EXPECT_EQ(r.bitmap->Bits().size(), 560u);
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), r.bitmap->Bits().begin()));

  // 12 bytes per line for 100 pixels: each row gets 12, its last 2 stay clear.
  stream.assign(40 * 12, 0x3F);
  r = LoadPcx(Cat(Header(100, 40, 12), stream));
  ASSERT_TRUE(r.ok());
  for (int y = 0; y < 40; ++y) {
    const auto row = r.bitmap->Row(y);
    EXPECT_EQ(row[11], 0x3F);
    EXPECT_EQ(row[12], 0);
    EXPECT_EQ(row[13], 0);
  }

  // More bytes per line than a row holds: each row keeps the first ones of
  // its own scan line.
  r = LoadPcx(Cat(Header(8, 2, 4), {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Bytes(r.bitmap->Bits().begin(), r.bitmap->Bits().end()), (Bytes{1, 2, 5, 6}));

  // Data ending inside scan line 10 (of 2 bytes): what came is kept, the
  // rest stays clear, and the graphic still loads.
  stream.assign(10 * 2 + 1, 0x2A);
  r = LoadPcx(Cat(Header(16, 20, 2), stream));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.bitmap->Row(9)[1], 0x2A);
  EXPECT_EQ(r.bitmap->Row(10)[0], 0x2A);
  EXPECT_EQ(r.bitmap->Row(10)[1], 0);
  EXPECT_EQ(r.bitmap->Row(19)[0], 0);
}

TEST(DecodePcxRow, CarriesRunsAndStopsAtTheLineEnd) {
  // C5 FF across a scan-line end after 3 bytes.
  const Bytes src = {0xC5, 0xFF, 0x12};
  PcxRun pending;
  Bytes row(3, 0);
  EXPECT_EQ(DecodePcxRow(pending, row, src), 2);
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(pending.count, 2);
  EXPECT_EQ(DecodePcxRow(pending, row, std::span(src).subspan(2)), 1);
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF, 0x12}));

  // The source ends inside the line, also between a run byte and its value.
  pending = {};
  row.assign(3, 0);
  EXPECT_EQ(DecodePcxRow(pending, row, Bytes{0x01, 0xC3}), -2);
  EXPECT_EQ(row, (Bytes{0x01, 0, 0}));
  // A count of 0 writes nothing; bytes per line 0 writes nothing.
  pending = {};
  EXPECT_EQ(DecodePcxRow(pending, row, Bytes{0xC0, 0x55, 0x07, 0x08, 0x09}), 5);
  EXPECT_EQ(row, (Bytes{0x07, 0x08, 0x09}));
  Bytes none;
  EXPECT_EQ(DecodePcxRow(pending, none, Bytes{0x01}), 0);
}

win::Bitmap MakeBitmap(int width, int height, std::initializer_list<std::uint8_t> row) {
  win::Bitmap b = *win::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) std::copy(row.begin(), row.end(), b.Row(y).begin());
  return b;
}

TEST(BitmapToPcx, WritesTheHeaderAndInvertedRuns) {
  const struct {
    const char* what;
    win::Bitmap bitmap;
    int bytesPerLine;
    Bytes data;
  } cases[] = {
      {"16 x 1 white", MakeBitmap(16, 1, {0xFF, 0xFF}), 2, {0xC2, 0x00}},
      {"a lone 0x3F", MakeBitmap(16, 1, {0x3F, 0x00}), 2, {0xC1, 0xC0, 0xC1, 0xFF}},
      {"17 wide: 3 bytes per line", MakeBitmap(17, 1, {0x00, 0x00, 0x7F, 0x00}), 3, {0xC2, 0xFF, 0x80}},
      {"runs stay in their row", MakeBitmap(8, 2, {0xF0, 0x00}), 1, {0x0F, 0x0F}},
  };
  for (const auto& c : cases) {
    const auto pcx = BitmapToPcx(c.bitmap);
    ASSERT_TRUE(pcx) << c.what;
    const auto h = ReadPcxHeader(*pcx);
    EXPECT_EQ(h->bytesPerLine, c.bytesPerLine) << c.what;
    EXPECT_EQ(h->xMax, c.bitmap.Width() - 1) << c.what;
    EXPECT_EQ(h->yMax, c.bitmap.Height() - 1) << c.what;
    EXPECT_EQ(h->hRes, c.bitmap.Width()) << c.what;
    EXPECT_EQ(h->vRes, c.bitmap.Height()) << c.what;
    EXPECT_EQ((*pcx)[1], 2);
    EXPECT_EQ((*pcx)[65], 1);
    EXPECT_EQ(Bytes(pcx->begin() + 128, pcx->end()), c.data) << c.what;
  }
  // 100 equal bytes: a run of 63 and one of 37.
  win::Bitmap wide = *win::Bitmap::Create(800, 1);
  const auto pcx = BitmapToPcx(wide);
  EXPECT_EQ(Bytes(pcx->begin() + 128, pcx->end()), (Bytes{0xC0 + 63, 0xFF, 0xC0 + 37, 0xFF}));
}

TEST(BitmapToPcx, RefusesAStreamLongerThanItsLengthField) {
  // Alternating bytes 0x00/0x3F cost four bytes of PCX for two of bitmap.
  win::Bitmap b = *win::Bitmap::Create(1600, 220);  // 44,000 bytes of bits
  for (std::size_t i = 0; i < b.Bits().size(); ++i) b.Bits()[i] = i % 2 ? 0x3F : 0x00;
  EXPECT_FALSE(BitmapToPcx(b));
  // Over 64 KB of bits that compress well still go.
  win::Bitmap plain = *win::Bitmap::Create(4000, 200);  // 100,000 bytes
  const auto pcx = BitmapToPcx(plain);
  ASSERT_TRUE(pcx);
  EXPECT_LE(pcx->size(), kMaxPcxStream);
  EXPECT_FALSE(BitmapToPcx(win::HBITMAP{}));
}

TEST(BitmapToPcx, DecodesWithPcxtoppmAndImageFromPcx) {
  // Odd widths, one at a multiple of 8 plus 1 (bytes per line 3, odd).
  for (int width : {1, 7, 17, 37, 64}) {
    win::Bitmap b = *win::Bitmap::Create(width, 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < width; ++x) b.SetPixel(x, y, (x * 5 + y * 3) % 4 == 0 || y == 4);
    const auto pcx = BitmapToPcx(b);
    ASSERT_TRUE(pcx);
    const std::string path = ::testing::TempDir() + "/topcx.pcx";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx->data()), static_cast<std::streamsize>(pcx->size()));
    // The writer inverts: netpbm shows the negative of the bitmap.
    const auto pic = ReadPnm("pcxtoppm " + path);
    ASSERT_EQ(pic.width, width);
    ASSERT_EQ(pic.height, 9);
    long wrong = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < width; ++x) wrong += pic.White(x, y) == b.Pixel(x, y);
    EXPECT_EQ(wrong, 0) << width;

    // PictureFromPcx decodes with the header's bytes per line, so it gives
    // back the negative, also for odd bytes per line.
    const auto back = PictureFromPcx(*pcx);
    ASSERT_TRUE(back) << width;
    wrong = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < width; ++x) wrong += back->Pixel(x, y) == b.Pixel(x, y);
    EXPECT_EQ(wrong, 0) << width;
  }
}

TEST(PictureFromPcx, RefusesBeforeReadingWhatIsNotThere) {
  const Bytes ok = Cat(Header(8, 1, 1), {0x55});
  EXPECT_TRUE(PictureFromPcx(ok));
  // The size is checked before the header is read (ASan watches the copy).
  const Bytes shortCopy(ok.begin(), ok.begin() + 100);
  EXPECT_FALSE(PictureFromPcx(shortCopy));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(8, 1, 1), Bytes(65536, 0x01))));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(8, 1, 1, 1, 4), {0x55})));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(8, 1, 1, 8), {0x55})));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(8, 1, -1), {0x55})));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(0, 1, 1), {0x55})));
  EXPECT_FALSE(PictureFromPcx(Cat(Header(1024, 600, 128), {0x55})));
}

TEST(LoadBitmapFile, ChoosesByExtensionInAnyCase) {
  const std::string dir = ::testing::TempDir();
  const Bytes pcx = testing_support::ReadFileBytes(Data("netpbm37x13.pcx"));
  for (const char* name : {"/Logo.PCX", "/logo.pcx", "/logo.Pcx"}) {
    std::ofstream(dir + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    EXPECT_TRUE(LoadBitmapFile(dir + name).ok()) << name;
  }
  const BitmapFileResult other = LoadBitmapFile(dir + "/logo.gif");
  EXPECT_EQ(other.error, kGraphicUnreadable);
  EXPECT_EQ(LoadBitmapFile("px").error, kGraphicUnreadable);
  const BitmapFileResult missing = LoadBitmapFile(dir + "/absent.pcx");
  EXPECT_EQ(missing.error, kGraphicUnreadable);
  EXPECT_FALSE(missing.opened);
  // A folder or a FIFO is not opened (reading a FIFO would block).
  EXPECT_FALSE(LoadBitmapFile(dir + "/").opened);
  const std::string fifo = dir + "/pipe.pcx";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LoadBitmapFile(fifo).opened);
  ::unlink(fifo.c_str());
}

}  // namespace
