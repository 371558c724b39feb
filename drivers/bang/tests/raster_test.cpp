// The Blazer raster block through DISPATCH: its header, the blank rows down
// to the graphic, each row's bytes beside the image, the bit order and
// mirror of the rows, the cuts at the label's and the head's edges, and one
// graphic a label. Positions are sent in dots at 100 dpi: (10, 15) lies at
// the offsets, and a 1-inch label holds 85 rows below the top offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/bang/tests/raster_fixture.h"

namespace {

using drivertest::Readable;
using namespace bangtest;

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

class Rasters : public RasterTest {};

// The 4.25-inch head at 100 dpi: rows of 52 bytes. A graphic 100 dots wide
// and 50 rows high, 20 rows below the top offset and 80 dots right of the
// left offset.
TEST_F(Rasters, HeaderBlankRowsAndPadsOfTheWorkedExample) {
  InJob(kBlazer2);
  std::vector<std::uint8_t> row(13, 0xFF);
  row[12] = 0xF0;
  const std::string out = Download(GraphicAt(90, 35, 100, 50), {row});
  ASSERT_EQ(out.substr(0, 6), Bytes({0x23, 100, 0x00, 0x46, 0x00, 0x01}));
  const Raster r = ReadRaster(out, 52);
  ASSERT_TRUE(r.valid) << out.size();
  ASSERT_EQ(r.count, 70);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.rows[static_cast<std::size_t>(i)], Zeros(52)) << i;
  // 29 zero bytes, the 13 image bytes (right-aligned and in the printer's
  // order), 10 zero bytes.
  const std::string image = Zeros(29) + std::string(12, '\xFF') + "\x0F" + Zeros(10);
  for (int i = 20; i < 70; ++i) EXPECT_EQ(r.rows[static_cast<std::size_t>(i)], image) << i;
  // Across the label: 84 blank dots, then the image's 100.
  EXPECT_EQ(LabelOrder(image), Zeros(10) + "\x0F" + std::string(12, '\xFF') + Zeros(29));

  Label(1);
  EXPECT_EQ(host.TakeOutput(), "! 0 100 85 1\r\nW 416\r\nP 100\r\n") << "the label follows its raster block";
}

TEST_F(Rasters, RowsAreBitReversedAndMirroredUnlessImagesAreReversed) {
  struct Row {
    const char* reverse;
    std::int16_t width;
    std::vector<std::uint8_t> bits;
    std::string sent;
  } rows[] = {
      // Eight dots: the bit reversal and the mirror cancel out.
      {"No", 8, {0xC1}, Bytes({0xC1})},
      {"Yes", 8, {0xC1}, Bytes({0x83})},
      {"No", 16, {0xF0, 0x01}, Bytes({0x01, 0xF0})},
      {"Yes", 16, {0xF0, 0x01}, Bytes({0x0F, 0x80})},
      // Twelve dots end on the byte's edge: shifted right by four.
      {"No", 12, {0xAB, 0xC0}, Bytes({0xBC, 0x0A})},
      {"Yes", 12, {0xAB, 0xC0}, Bytes({0xD5, 0x03})},
      {"No", 1, {0x80}, Bytes({0x01})},
  };
  for (const Row& r : rows) {
    InJob(kBlazer2, {{"Reverse graphic images?", r.reverse}});
    const Raster raster = ReadRaster(Download(GraphicAt(10, 15, r.width, 1), {r.bits}), 52);
    ASSERT_TRUE(raster.valid) << r.reverse << " " << r.width;
    ASSERT_EQ(raster.count, 1);
    EXPECT_EQ(Readable(raster.rows[0]), Readable(Zeros(52 - r.sent.size()) + r.sent)) << r.reverse << " " << r.width;
  }
}

// Rows above the top offset and below the label's end are dropped; the
// header counts the rows that are sent.
TEST_F(Rasters, GraphicsAreCutAtTheLabelsEdges) {
  struct Row {
    std::int16_t y, height;
    int count;       // the header's rows, 0 for no block at all
    int blank;       // rows before the first image row
    int firstImage;  // the graphic's row that comes first
  } rows[] = {
      {95, 50, 85, 80, 0},  // 80 rows down: 5 rows on the label
      {5, 50, 40, 0, 10},   // 10 rows above the top offset
      {15, 85, 85, 0, 0},   // exactly the label
      {100, 10, 0, 0, 0},   // below the label
      {0, 10, 0, 0, 0},     // wholly above the top offset
  };
  for (const Row& r : rows) {
    InJob(kBlazer2);
    std::vector<std::vector<std::uint8_t>> bits;
    bits.reserve(static_cast<std::size_t>(r.height));
    for (int y = 0; y < r.height; ++y) bits.push_back({static_cast<std::uint8_t>(y + 1)});
    const std::string out = Download(GraphicAt(10, r.y, 8, r.height), bits);
    if (r.count == 0) {
      EXPECT_EQ(out, "") << r.y;
      continue;
    }
    const Raster raster = ReadRaster(out, 52);
    ASSERT_TRUE(raster.valid) << r.y << " " << out.size();
    ASSERT_EQ(raster.count, r.count) << r.y;
    for (int i = 0; i < r.count; ++i) {
      const std::string& row = raster.rows[static_cast<std::size_t>(i)];
      const int expected = i < r.blank ? 0 : r.firstImage + (i - r.blank) + 1;
      EXPECT_EQ(row, Zeros(51) + static_cast<char>(expected)) << r.y << " row " << i;
    }
  }
}

TEST_F(Rasters, ImagesLieTheirOffsetFromTheFarEndAndAreCutAtTheHead) {
  struct Row {
    std::int16_t x, width;
    std::string row;
  } rows[] = {
      {10, 8, Zeros(51) + "\xFF"},
      {27, 8, Zeros(49) + "\xFF" + Zeros(2)},  // 17 dots in: two whole bytes
      {0, 8, Zeros(51) + "\xFF"},              // before the left offset: at 0
      // 500 dots from 80 dots in: the 42 bytes nearest the left offset stay.
      {90, 500, std::string(41, '\xFF') + "\x0F" + Zeros(10)},
      {10, 416, std::string(52, '\xFF')},
  };
  for (const Row& r : rows) {
    InJob(kBlazer2);
    const std::vector<std::uint8_t> bits(static_cast<std::size_t>(r.width + 7) / 8, 0xFF);
    std::vector<std::uint8_t> masked = bits;
    if (r.width % 8) masked.back() = static_cast<std::uint8_t>(0xFF << (8 - r.width % 8));
    const Raster raster = ReadRaster(Download(GraphicAt(r.x, 15, r.width, 2), {masked}), 52);
    ASSERT_TRUE(raster.valid) << r.x << " " << r.width;
    ASSERT_EQ(raster.count, 2);
    EXPECT_EQ(Readable(raster.rows[1]), Readable(r.row)) << r.x << " " << r.width;
  }
}

// The printer takes one raster block a label: a second graphic before the
// label's end is refused and writes nothing.
TEST_F(Rasters, OneGraphicALabel) {
  InJob(kBlazer2);
  GraphicRequest g = GraphicAt(10, 15, 8, 2);
  const std::uint8_t bits[4] = {0x80, 0, 0x80, 0};
  g.bits = bits;
  EXPECT_EQ(host.Send(DRV_GRAPHIC_STORE_BEGIN, &g), 0);
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(host.TakeOutput().size(), 6u + 2 * 52);
  EXPECT_EQ(host.Send(DRV_GRAPHIC_STORE_BEGIN, &g), -1);
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(host.TakeOutput(), "") << "the second graphic";
  Label(1);
  LabelEnd();
  host.TakeOutput();
  EXPECT_EQ(host.Send(DRV_GRAPHIC_STORE_BEGIN, &g), 0) << "the next label's graphic";
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(host.TakeOutput().size(), 6u + 2 * 52);

  // A graphic with nothing on the label leaves the label's block free.
  Label(2);
  LabelEnd();
  host.TakeOutput();
  GraphicRequest below = GraphicAt(10, 200, 8, 2);
  EXPECT_EQ(host.Send(DRV_GRAPHIC_STORE_BEGIN, &below), 0);
  host.Send(DRV_GRAPHIC_STORE_END, &below);
  EXPECT_EQ(Download(g, {{0x80}}).size(), 6u + 2 * 52);
}

TEST_F(Rasters, RowsTheProgramDidNotSendGoOutBlank) {
  InJob(kBlazer2);
  GraphicRequest g = GraphicAt(10, 15, 8, 5);
  const std::uint8_t bits[2] = {0x80, 0};
  g.bits = bits;
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  const Raster r = ReadRaster(host.TakeOutput(), 52);
  ASSERT_TRUE(r.valid);
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.rows[1], Zeros(51) + "\x80");
  EXPECT_EQ(r.rows[2], Zeros(52));
  EXPECT_EQ(r.rows[4], Zeros(52));
}

TEST_F(Rasters, NothingIsWrittenWithoutGraphicsOrInsideALabel) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
  } rows[] = {{kBlazer1, {}}, {kBlazer2, {{"Use Graphics:", "No"}}}};
  for (const Row& r : rows) {
    InJob(r.model, r.options);
    EXPECT_EQ(Download(GraphicAt(10, 15, 8, 2), {{0xFF}}), "") << r.model;
  }
  InJob(kUpwriter);
  Label(1);
  host.TakeOutput();
  GraphicRequest g = GraphicAt(10, 15, 8, 2);
  EXPECT_EQ(host.Send(DRV_GRAPHIC_RECALL, &g), 0);
  EXPECT_EQ(host.Send(DRV_GRAPHIC_DELETE, &g), 0);
  EXPECT_EQ(host.TakeOutput(), "") << "a recall or a delete in a label";
}

TEST_F(Rasters, TheWidestHeadAt200DpiTakesRowsOf216Bytes) {
  InJob(kBlazer2, {{"Print Head Width:", "8.5\""}, {"Dots Per Inch:", "200"}, {"Dot Time (%):", "255"}});
  // At 200 dpi the offsets lie at (20, 30) and a 1-inch label has 170 rows.
  const std::string out = Download(GraphicAt(20, 32, 8, 3), {{0xFF}});
  const Raster r = ReadRaster(out, 216);
  ASSERT_TRUE(r.valid) << out.size();
  EXPECT_EQ(r.dotTime, 255);
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.rows[1], Zeros(216));
  EXPECT_EQ(r.rows[2], Zeros(215) + "\xFF");

  InJob(kBlazer2, {{"Dots Per Inch:", "200"}});
  EXPECT_EQ(ReadRaster(Download(GraphicAt(20, 30, 8, 170), {{0xFF}}), 104).count, 170) << "the whole label";
}

}  // namespace
