/*
 * Checks the sending, recall and delete of graphic forms against a fake driver. Each test sets the
 * capability answers, builds data, form and placement records in a page list, calls one of the
 * download functions and compares the captured requests with a picture worked out separately. The
 * capture has to happen while a request runs, because the name, rows, chunks and bitmap handle it
 * points at belong to the sender and may be gone afterwards. Where a test makes several calls, the
 * captured list is emptied between them.
 */
#include <gtest/gtest.h>

#include "testing/command/command.h"
#include "testing/netpbm/netpbm.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/bitmap/bitmap.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/engine/download/download.h"
#include "print/engine/rotate/rotate.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the driver saw of one graphic request, copied while it ran.
struct Seen {
  std::uint16_t number = 0;
  // A plain copy of the record: its pointers are only good during the request, so tests read the
  // name and bytes from the copies below.
  GraphicRequest request;
  std::string name;
  Bytes bytes;  // the row, the PCX chunk
  int bitmapWidth = 0, bitmapHeight = 0;
  // Holds its own pixels, since the handle no longer resolves once the download has returned.
  std::optional<win::Bitmap> bitmap;  // DRV_DRAW_BITMAP
};

// Loads a driver and records in seen_ every request below CAP_FIRST that carries arguments. The
// hook reads those arguments as a GraphicRequest without a check, so a test here may only cause
// graphic requests while the hook is in place.
class DownloadTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Loading comes before the hook is set: it sends DRV_OPEN and the font enumeration, whose
    // argument records are not GraphicRequests.
    driver_ = Load();
    fake().requests.clear();
    fake().hook = [this](RequestBlock& b, std::int32_t&) {
      if (b.number < CAP_FIRST && b.args) Capture(b.number, *static_cast<GraphicRequest*>(b.args));
      return false;
    };
  }
  void TearDown() override {
    // The hook captures this fixture, and releasing the driver can send more requests, so it is
    // removed first.
    fake().hook = nullptr;
    sPrinterDriver::Release(driver_);
    HostTest::TearDown();
  }

  // A store row comes in two shapes: with a chunk it is PCX data of chunkLength bytes, without one
  // it is a bitmap row of rowBytes bytes. The begin and end requests leave bytes empty.
  void Capture(std::uint16_t number, const GraphicRequest& r) {
    Seen s;
    s.number = number;
    s.request = r;
    s.name = r.name ? r.name : "";
    if (number == DRV_GRAPHIC_STORE_ROW && r.chunk) s.bytes.assign(r.chunk, r.chunk + r.chunkLength);
    if (number == DRV_GRAPHIC_STORE_ROW && !r.chunk && r.bits) s.bytes.assign(r.bits, r.bits + r.rowBytes);
    // In this request recordId carries the bitmap's handle, not the id of a record.
    if (number == DRV_DRAW_BITMAP)
      if (const win::Bitmap* bm = win::BitmapFromHandle(win::HBITMAP{static_cast<std::uint16_t>(r.recordId)}))
        s.bitmap = *bm;
    seen_.push_back(std::move(s));
  }

  // Sets the five answers that choose the way a graphic is sent. Calling it again replaces all
  // five, so no answer is left over from an earlier case.
  void Caps(int draws, int rows, int pcx, int stored = 0, int recall = 0) {
    fake().answers[CAP_DRAWS_BITMAPS] = draws;
    fake().answers[CAP_GRAPHIC_DOWNLOAD] = rows;
    fake().answers[CAP_GRAPHIC_FILE] = pcx;
    fake().answers[CAP_GRAPHICS_STORED] = stored;
    fake().answers[CAP_RECALL_MODE] = recall;
  }

  std::vector<std::uint16_t> Numbers() const {
    std::vector<std::uint16_t> n;
    for (const Seen& s : seen_) n.push_back(s.number);
    return n;
  }

  // A data record of the picture and a form of it; ids from 1 unless the
  // list already holds records.
  GraphicFormRecord& Form(const win::Bitmap& picture, int width, int height, int rotation = 0) {
    // In an empty list the data record gets id 1 and the form id 2, which is why several tests
    // expect the name "2". The data reference is still used after the second Add, so the list has
    // to keep its records in place as it grows.
    auto& data = list_.Add<GraphicDataRecord>();
    data.width = static_cast<std::uint16_t>(picture.Width());
    data.height = static_cast<std::uint16_t>(picture.Height());
    data.bytesPerRow = static_cast<std::uint16_t>(picture.RowBytes());
    data.bits.assign(picture.Bits().begin(), picture.Bits().end());
    auto& form = list_.Add<GraphicFormRecord>();
    form.dataRecordId = data.Id();
    form.rotation = static_cast<std::uint16_t>(rotation);
    form.width = static_cast<std::int16_t>(width);
    form.height = static_cast<std::int16_t>(height);
    // The new form counts as one user of the data record.
    ++data.useCount;
    return form;
  }
  GraphicPlaceRecord& Place(const GraphicFormRecord& form, int x, int y) {
    auto& p = list_.Add<GraphicPlaceRecord>();
    p.formRecordId = form.Id();
    p.x = x;
    p.y = y;
    return p;
  }

  sPrinterDriver* driver_ = nullptr;
  PageRecordList list_;
  std::vector<Seen> seen_;
};

// A pattern of period three that moves from row to row: row 0 starts 0 1 1 0, row 1 starts 1 0 1
// 1. A picture shifted by one row or column therefore differs from the expected one.
win::Bitmap Picture(int w, int h) {
  win::Bitmap b = *win::Bitmap::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, (x + 2 * y) % 3 != 0);
  return b;
}

// The leftmost pixel is the top bit of a byte: x = 9 is byte 1, mask 0x40.
bool RowBit(const Bytes& row, int x) { return row[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8)); }

TEST_F(DownloadTest, RowsAreTurnedStretchedInvertedWithPaddingCleared) {
  Caps(0, 1, 0);
  // 5 x 3 turned a quarter (3 x 5), doubled to 6 x 10, then shown 17 wide:
  // the form's size is what is sent.
  const win::Bitmap pic = Picture(5, 3);
  GraphicFormRecord& form = Form(pic, 17, 10, 1);
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, form), 1);
  // One begin, ten rows and one end.
  ASSERT_EQ(seen_.size(), 12u);
  EXPECT_EQ(seen_.front().number, DRV_GRAPHIC_STORE_BEGIN);
  EXPECT_EQ(seen_.back().number, DRV_GRAPHIC_STORE_END);
  const GraphicRequest& begin = seen_.front().request;
  EXPECT_EQ(begin.width, 17);
  EXPECT_EQ(begin.height, 10);
  // Rows are padded to whole 16-bit words: (17 + 15) / 16 * 2 = 4 bytes.
  EXPECT_EQ(begin.rowBytes, 4);
  EXPECT_EQ(begin.x1, 17);
  EXPECT_EQ(begin.y1, 10);
  EXPECT_EQ(seen_.front().name, "2");
  const win::Bitmap turned = *RotateBitmap(pic, 1);
  win::Bitmap expect = *win::Bitmap::Create(17, 10);
  // NOTSRCCOPY inverts while it stretches, so a clear pixel of the picture becomes a set bit, a
  // printed dot.
  win::StretchBlt(expect, 0, 0, 17, 10, turned, 0, 0, 3, 5, win::NOTSRCCOPY);
  for (int r = 0; r < 10; ++r) {
    const Seen& row = seen_[static_cast<std::size_t>(r) + 1];
    ASSERT_EQ(row.number, DRV_GRAPHIC_STORE_ROW);
    EXPECT_EQ(row.request.rowY, r);  // no placement: rows from 0
    ASSERT_EQ(row.bytes.size(), 4u);
    for (int x = 0; x < 17; ++x) EXPECT_EQ(RowBit(row.bytes, x), expect.Pixel(x, r)) << r << "," << x;
    // Of the last word only the first pixel may be set.
    EXPECT_EQ(row.bytes[2] & 0x7F, 0);
    EXPECT_EQ(row.bytes[3], 0);
  }
}

TEST_F(DownloadTest, RowsKeepEveryBitOfWholeWords) {
  Caps(0, 1, 0);
  // An all-black picture prints every dot.
  GraphicFormRecord& form = Form(*win::Bitmap::Create(16, 2), 32, 4);
  GraphicPlaceRecord& at = Place(form, 100, 70000 + 40);  // y keeps its low 16 bits
  DownloadGraphic(*driver_, &at, form);
  // Four rows between begin and end; index 1 is the first row and index 4 the last.
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_[1].bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(seen_[1].request.rowX, 100);
  // 70040 - 65536 = 4504, and the last row, three further down, is at 4507.
  EXPECT_EQ(seen_[1].request.rowY, static_cast<std::int16_t>(70040));
  EXPECT_EQ(seen_[4].request.rowY, static_cast<std::int16_t>(70043));
}

// 150 bytes times 1800 rows is 270,000 bytes, more than a 16-bit size or offset can hold, so this
// fails if one creeps into the row arithmetic.
TEST_F(DownloadTest, AFormOver64KBGoesOutRowByRow) {
  Caps(0, 1, 0);
  GraphicFormRecord& form = Form(Picture(30, 40), 1200, 1800);  // 150 bytes x 1800 rows
  DownloadGraphic(*driver_, nullptr, form);
  ASSERT_EQ(seen_.size(), 1802u);
  EXPECT_EQ(seen_.front().request.rowBytes, 150);
  EXPECT_EQ(seen_[1800].request.rowY, 1799);
  for (std::size_t i = 1; i <= 1800; ++i) ASSERT_EQ(seen_[i].bytes.size(), 150u);
}

// The temporary stream is destroyed at the end of its statement, so the file is written and closed
// before the path is returned to the command that reads it.
std::string WriteTemp(const Bytes& bytes, const char* name) {
  std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string RunCommand(const std::string& command) { return testing_support::RunCommand(command).output; }

TEST_F(DownloadTest, PcxGoesOutIn128ByteChunksAndDecodesWithNetpbm) {
  Caps(0, 0, 1);
  const win::Bitmap pic = Picture(45, 30);
  GraphicFormRecord& form = Form(pic, 45, 30, 2);
  DownloadGraphic(*driver_, nullptr, form);
  ASSERT_GE(seen_.size(), 3u);
  const GraphicRequest& begin = seen_.front().request;
  EXPECT_EQ(seen_.front().number, DRV_GRAPHIC_STORE_BEGIN);
  // The begin request announces the length of the whole stream but carries no data yet.
  EXPECT_EQ(begin.chunk, nullptr);
  EXPECT_EQ(begin.chunkLength, 0);
  const std::size_t length = begin.pcxLength;
  // Rounded up: a stream of 300 bytes takes (300 + 127) / 128 = 3 chunks, of 128, 128 and 44
  // bytes.
  const std::size_t chunks = (length + 127) / 128;
  ASSERT_EQ(seen_.size(), chunks + 2);
  EXPECT_EQ(seen_.back().number, DRV_GRAPHIC_STORE_END);
  Bytes stream;
  for (std::size_t i = 1; i <= chunks; ++i) {
    EXPECT_EQ(seen_[i].bytes.size(), i < chunks ? 128u : length - 128 * (chunks - 1));
    stream.insert(stream.end(), seen_[i].bytes.begin(), seen_[i].bytes.end());
  }
  ASSERT_EQ(stream.size(), length);
  // netpbm shows the printed dots black: the picture turned half way round.
  const testing_support::Picture ppm =
      testing_support::ReadNetpbm(RunCommand("pcxtoppm " + WriteTemp(stream, "download.pcx")));
  ASSERT_FALSE(ppm.empty()) << "netpbm is needed";
  ASSERT_EQ(ppm.width, 45);
  ASSERT_EQ(ppm.height, 30);
  int wrong = 0;
  // After a half turn the pixel at (x, y) comes from (44 - x, 29 - y). A set pixel of the picture
  // is white and is not printed, so both sides agree when nothing is wrong.
  for (int y = 0; y < ppm.height; ++y)
    for (int x = 0; x < ppm.width; ++x) wrong += ppm.White(x, y) != pic.Pixel(44 - x, 29 - y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(DownloadTest, PcxOfAFormOver64KBIsSentWholeOrNotAtAll) {
  Caps(0, 0, 1);
  // Large and plain: compresses far below the 16-bit length.
  GraphicFormRecord& plain = Form(*win::Bitmap::Create(8, 8), 1600, 1000);  // 200,000 bytes of bits
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, plain), 1);
  ASSERT_FALSE(seen_.empty());
  EXPECT_GT(seen_.front().request.pcxLength, 128u);
  EXPECT_EQ(seen_.size(), (seen_.front().request.pcxLength + 127u) / 128u + 2);
  // A fine pattern whose stream would pass 65535 bytes: nothing is sent.
  seen_.clear();
  // The bytes of a row alternate between 0xFF and 0x80, so run-length coding finds no two equal
  // neighbours. At 200 bytes times 400 rows the stream needs at least 80,000 bytes.
  win::Bitmap fine = *win::Bitmap::Create(1600, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 1600; ++x) fine.SetPixel(x, y, (x / 8 + y) % 2 == 0 || x % 8 == 0);
  GraphicFormRecord& busy = Form(fine, 1600, 400);
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, busy), 0);
  // Not even a begin request may go out, so the length has to be known before the first send.
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DownloadTest, DrawingDriverGetsThePictureNeverEnlarged) {
  // All three ways are on offer, and drawing takes precedence over rows and PCX.
  Caps(1, 1, 1);
  // Data record 1 and form 2 on ids from 25: the form's id is 26, "1a".
  for (int i = 0; i < 24; ++i) list_.Add<GraphicPlaceRecord>();
  const win::Bitmap pic = Picture(9, 4);
  GraphicFormRecord& form = Form(pic, 8, 18, 1);  // the turned picture is 4 x 9
  GraphicPlaceRecord& at = Place(form, 12, 34);
  EXPECT_EQ(DownloadGraphic(*driver_, &at, form), 1);
  ASSERT_EQ(Numbers(), (std::vector<std::uint16_t>{DRV_DRAW_BITMAP}));
  const Seen& s = seen_[0];
  EXPECT_EQ(s.name, "1a");
  // The request names the form's size, 8 x 18, while the bitmap stays 4 x 9: enlarging is left to
  // the driver.
  EXPECT_EQ(s.request.width, 8);
  EXPECT_EQ(s.request.height, 18);
  EXPECT_EQ(s.request.x0, 12);
  EXPECT_EQ(s.request.y0, 34);
  ASSERT_TRUE(s.bitmap);
  EXPECT_EQ(s.bitmap->Width(), 4);
  EXPECT_EQ(s.bitmap->Height(), 9);
  const win::Bitmap turned = *RotateBitmap(pic, 1);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_NE(s.bitmap->Pixel(x, y), turned.Pixel(x, y));
  // The handle was deleted after the request.
  EXPECT_EQ(win::BitmapFromHandle(win::HBITMAP{static_cast<std::uint16_t>(s.request.recordId)}), nullptr);
}

TEST_F(DownloadTest, NothingForADriverWithoutGraphicsOrBrokenData) {
  Caps(0, 0, 0);
  GraphicFormRecord& form = Form(Picture(8, 8), 8, 8);
  // A driver that takes no graphics is not a failure, so the answer is 1 with nothing sent.
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, form), 1);
  EXPECT_TRUE(seen_.empty());
  Caps(0, 1, 1);
  // A data record whose bytes per row or bits do not match its size.
  auto* data = FindGraphicData(form);
  // Eight pixels take one 16-bit word, so a row needs 2 bytes.
  data->bytesPerRow = 1;
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, form), 0);
  data->bytesPerRow = 2;
  // Eight rows of 2 bytes need 16 bytes of bits.
  data->bits.resize(5);
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, form), 0);
  // No record in the list has this id.
  form.dataRecordId = 99;
  EXPECT_EQ(DownloadGraphic(*driver_, nullptr, form), 0);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DownloadTest, RecallAndDeleteFollowTheStoreCapabilities) {
  // A driver that stores graphics handles the delete itself.
  fake().answers[DRV_GRAPHIC_DELETE] = 1;
  GraphicFormRecord& form = Form(Picture(8, 2), 8, 2);
  GraphicPlaceRecord& at = Place(form, 5, 6);
  const struct {
    int stored, recall, rows, pcx;
    std::vector<std::uint16_t> recallSends, deleteSends;
  } cases[] = {
      {1, 0, 1, 0, {DRV_GRAPHIC_RECALL}, {DRV_GRAPHIC_DELETE}},
      // Stored, but only as PCX: no delete.
      {1, 0, 0, 1, {DRV_GRAPHIC_RECALL}, {}},
      // Not stored, recall mode 3: the whole graphic again at its place.
      {0, 3, 1, 0, {DRV_GRAPHIC_STORE_BEGIN, DRV_GRAPHIC_STORE_ROW, DRV_GRAPHIC_STORE_ROW, DRV_GRAPHIC_STORE_END}, {}},
      {0, 0, 1, 0, {}, {}},
  };
  // The requests of each case are compared as a whole sequence, so an extra or reordered request
  // fails too.
  for (const auto& c : cases) {
    Caps(0, c.rows, c.pcx, c.stored, c.recall);
    seen_.clear();
    EXPECT_EQ(SendGraphicRecall(*driver_, at), 1);
    EXPECT_EQ(Numbers(), c.recallSends) << c.stored << c.recall;
    for (const Seen& s : seen_) {
      EXPECT_EQ(s.name, "2");
      EXPECT_EQ(s.request.x0, 5);
    }
    if (!seen_.empty() && seen_[0].number == DRV_GRAPHIC_STORE_BEGIN) {
      // Index 2 is the second row, one below the placement's y of 6.
      EXPECT_EQ(seen_[2].request.rowY, 7);
    }
    seen_.clear();
    // Without a placement the delete goes out with position 0, as checked below.
    EXPECT_EQ(DeleteStoredGraphic(*driver_, nullptr, form), 1);
    EXPECT_EQ(Numbers(), c.deleteSends) << c.stored << c.recall;
    for (const Seen& s : seen_) EXPECT_EQ(s.request.x0, 0);
  }
}

TEST(GraphicRequestArgs, BuiltFromTheFormAndPlacement) {
  PageRecordList list;
  auto& form = list.Add<GraphicFormRecord>();
  form.width = -17;
  form.height = 40;
  auto& at = list.Add<GraphicPlaceRecord>();
  // Coordinates keep their low 16 bits: 0x12345 becomes 0x2345.
  at.x = 0x12345;
  at.y = -3;
  GraphicRequestArgs args(form, &at);
  const GraphicRequest& r = args.Request();
  EXPECT_EQ(r.x0, 0x2345);
  EXPECT_EQ(r.rowX, 0x2345);
  EXPECT_EQ(r.y0, -3);
  // The far corner is origin plus size, so a negative width puts x1 to the left of x0.
  EXPECT_EQ(r.x1, 0x2345 - 17);
  EXPECT_EQ(r.y1, 37);
  EXPECT_EQ(r.width, -17);
  EXPECT_EQ(r.rowBytes, 0);  // (-17 + 15) / 16 * 2 in signed division
  EXPECT_EQ(r.colour, 0);
  EXPECT_EQ(r.shade, 100);
  EXPECT_EQ(r.recordId, 1);
  EXPECT_STREQ(r.name, "1");
  // Without a placement the origin is (0, 0) and the far corner equals the form's size.
  GraphicRequestArgs none(form, nullptr);
  EXPECT_EQ(none.Request().x0, 0);
  EXPECT_EQ(none.Request().y1, 40);
}

}  // namespace
