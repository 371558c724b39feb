/*
 * Exercises the bitmap interface as its callers see it: byte layout, the handle table, and drawing
 * by BitBlt and StretchBlt. Small bitmaps are written and compared as rows of text, with
 * FromPicture and ToPicture converting between text and pixels. StretchBlt is held against three
 * independent answers: hand-drawn expectations, the Reference routine that computes the same rule
 * by another route, and the netpbm command line tools. The handle table is shared by all tests in
 * the process, so each test must free what it creates; the test that fills the table counts on
 * finding every slot free.
 */
#include "platform/bitmap/bitmap.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "testing/netpbm/netpbm.h"

namespace fs = std::filesystem;

namespace {

using Picture = std::vector<std::string>;  // rows top first; '#' black, '.' white

// A monochrome bitmap of the picture. Padding bits are set (white) unless
// told otherwise, so a drawing that read them would show it.
win::Bitmap FromPicture(const Picture& p, bool padding = true) {
  // The first row sets the width, so every row must be as long as it, and at() throws on a picture
  // without rows.
  auto b = win::Bitmap::Create(static_cast<int>(p.at(0).size()), static_cast<int>(p.size()));
  EXPECT_TRUE(b);
  // The fill sets every bit of the bitmap, so it has to come before the pixels are drawn;
  // afterwards only the padding still holds it.
  if (padding) std::fill(b->Bits().begin(), b->Bits().end(), std::uint8_t{0xFF});
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) b->SetPixel(x, y, p[y][x] != '#');
  return *b;
}

// Starts from an all-white picture and marks the black pixels, so padding never shows in the text;
// PaddingBits reports that separately.
Picture ToPicture(const win::Bitmap& b) {
  Picture p(b.Height(), std::string(b.Width(), '.'));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (!b.Pixel(x, y)) p[y][x] = '#';
  return p;
}

// The padding bits of every row (after the width) as a string of '0'/'1'.
std::string PaddingBits(const win::Bitmap& b) {
  // Counts on from the width to the end of the row in bits: 20 pixels in a 4-byte row give 12
  // characters a row, and a width that is a multiple of 16 gives none.
  std::string s;
  for (int y = 0; y < b.Height(); ++y)
    for (std::size_t x = b.Width(); x < b.RowBytes() * 8; ++x) s += ((b.Row(y)[x / 8] >> (7 - x % 8)) & 1) ? '1' : '0';
  return s;
}

TEST(BitmapLayout, RowsAreWholeWordsMostSignificantBitFirst) {
  // 20 pixels: 4 bytes per row. Row 0: pixel 0 black, pixel 9 black, rest
  // white; row 1 all black but pixel 19.
  const std::vector<std::uint8_t> bits = {0x7F, 0xBF, 0xF0, 0x00,   // row 0 (12 padding bits)
                                          0x00, 0x00, 0x10, 0x00};  // row 1
  // The vector is passed as a span, which selects the overload that checks the length; here 2 rows
  // of 4 bytes match the 8 given.
  win::UniqueBitmap h(win::CreateBitmap(20, 2, 1, 1, std::span(bits)));
  ASSERT_TRUE(h);
  win::BITMAP bm;
  ASSERT_EQ(win::GetObject(h.Get(), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmType, 0);
  EXPECT_EQ(bm.bmWidth, 20);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmWidthBytes, 4);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(ToPicture(*win::BitmapFromHandle(h.Get())), (Picture{"#........#..........", "###################."}));

  // SetPixel touches exactly its bit.
  win::Bitmap b = *win::BitmapFromHandle(h.Get());
  // This works on a copy, so the bitmap in the table keeps its bits. Pixel 9 is bit 6 of byte 1,
  // turning 0xBF into 0xFF; pixel 15 is bit 0 of byte 1, turning 0x00 into 0x01.
  b.SetPixel(9, 0, true);
  b.SetPixel(15, 1, true);
  EXPECT_EQ(b.Row(0)[1], 0xFF);
  EXPECT_EQ(b.Row(1)[1], 0x01);
}

TEST(BitmapLayout, RowBytesAndSizes) {
  struct Row {
    int width, height, planes, bpp;
    int widthBytes;    // (width * bpp + 15) / 16 * 2
    std::size_t size;  // height * widthBytes * planes
  };
  // Widths on both sides of a word boundary, then several planes and deeper pixels. For 17 x 3
  // with 4 planes: (17 + 15) / 16 * 2 = 4 bytes a row, times 3 rows and 4 planes is 48. For 3
  // pixels of 8 bits: (24 + 15) / 16 * 2 = 4.
  const std::vector<Row> rows = {
      {1, 1, 1, 1, 2, 2},  {16, 1, 1, 1, 2, 2}, {17, 3, 1, 1, 4, 12},         {20, 2, 1, 1, 4, 8},
      {32, 1, 1, 1, 4, 4}, {33, 1, 1, 1, 6, 6}, {17, 3, 4, 1, 4, 48},         {3, 2, 1, 8, 4, 8},
      {1, 1, 1, 24, 4, 4}, {5, 1, 1, 4, 4, 4},  {32767, 1, 1, 1, 4096, 4096},
  };
  for (const auto& r : rows) {
    // The pointer form reads exactly size bytes (AddressSanitizer checks it).
    std::vector<std::uint8_t> bits(r.size);
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a copy that is
    // shifted or has rows swapped does not compare equal in these small bitmaps.
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 7 + 1);
    win::UniqueBitmap h(win::CreateBitmap(r.width, r.height, r.planes, r.bpp, bits.data()));
    ASSERT_TRUE(h) << r.width << "x" << r.height;
    win::BITMAP bm;
    ASSERT_NE(win::GetObject(h.Get(), sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidthBytes, r.widthBytes) << r.width << " bpp " << r.bpp;
    EXPECT_EQ(bm.bmPlanes, r.planes);
    EXPECT_EQ(bm.bmBitsPixel, r.bpp);
    // The buffer is 4 bytes larger than the bits and its full size is passed as the count, so the
    // answer must be cut down to the bitmap's size and the marker bytes must survive.
    std::vector<std::uint8_t> back(r.size + 4, 0xEE);
    EXPECT_EQ(win::GetBitmapBits(h.Get(), static_cast<std::int32_t>(back.size()), back.data()),
              static_cast<std::int32_t>(r.size));
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), back.begin()));
    EXPECT_EQ(back[r.size], 0xEE);  // nothing past the bits

    // The span form wants the whole size.
    EXPECT_TRUE(win::UniqueBitmap(win::CreateBitmap(r.width, r.height, r.planes, r.bpp, std::span(bits))));
    // One byte short is already refused. The expected result is the null handle, so there is
    // nothing to free.
    EXPECT_FALSE(win::CreateBitmap(r.width, r.height, r.planes, r.bpp, std::span(bits).first(r.size - 1)));
  }
}

TEST(BitmapLayout, RefusesNonsenseSizes) {
  struct Row {
    int width, height, planes, bpp;
  };
  // Each limit is broken on its own, just past its edge where it has one. The last two rows keep
  // every single number in range and are refused only by the total: 32767 pixels of 8 bits take
  // 32768 bytes a row, which times 32767 rows is far above kMaxBitmapBytes.
  const std::vector<Row> rows = {
      {0, 1, 1, 1},
      {1, 0, 1, 1},
      {-1, 1, 1, 1},
      {1, -5, 1, 1},
      {32768, 1, 1, 1},
      {1, 32768, 1, 1},
      {1, 1, 0, 1},
      {1, 1, 1, 0},
      {1, 1, 33, 1},
      {1, 1, 1, 33},
      {-2147483647 - 1, 1, 1, 1},
      {32767, 32767, 32, 1},  // 4 GiB of bits
      {32767, 32767, 1, 8},   // 1 GiB
  };
  for (const auto& r : rows) {
    EXPECT_FALSE(win::CreateBitmap(r.width, r.height, r.planes, r.bpp, nullptr))
        << r.width << "x" << r.height << " planes " << r.planes << " bpp " << r.bpp;
    EXPECT_FALSE(win::Bitmap::Create(r.width, r.height, r.planes, r.bpp));
  }
}

TEST(BitmapHandles, GetBitmapBitsGetObjectAndDelete) {
  const std::vector<std::uint8_t> bits = {1, 2, 3, 4, 5, 6};
  // Nine pixels need 2 bytes a row, so 3 rows use exactly the 6 bytes. The handle is kept bare,
  // without an owner, because the test deletes it itself and then goes on using the dead value.
  const win::HBITMAP h = win::CreateBitmap(9, 3, 1, 1, bits.data());
  ASSERT_TRUE(h);
  std::vector<std::uint8_t> buf(8, 0);
  struct Row {
    std::int32_t count;
    std::int32_t copied;
  };
  // The counts cover the exact size, more than the size, less than the size, and nothing or
  // negative, where nothing may be written.
  for (const Row& r : std::vector<Row>{{6, 6}, {8, 6}, {4, 4}, {1, 1}, {0, 0}, {-1, 0}}) {
    std::fill(buf.begin(), buf.end(), std::uint8_t{0});
    EXPECT_EQ(win::GetBitmapBits(h, r.count, buf.data()), r.copied) << r.count;
    EXPECT_TRUE(std::equal(bits.begin(), bits.begin() + r.copied, buf.begin()));
    // The source bytes are all nonzero, so a single byte copied too many would replace this zero.
    // The buffer has 8 bytes to keep the index valid when all 6 are copied.
    EXPECT_EQ(buf[r.copied], 0);
  }
  EXPECT_EQ(win::GetBitmapBits(h, 6, nullptr), 0);
  win::BITMAP bm;
  // A size one byte too small is refused outright; the structure is not filled in part.
  EXPECT_EQ(win::GetObject(h, sizeof bm - 1, &bm), 0);
  EXPECT_EQ(win::GetObject(h, sizeof bm, nullptr), 0);

  // A null bits pointer gives a black bitmap.
  win::UniqueBitmap black(win::CreateBitmap(9, 3, 1, 1, nullptr));
  ASSERT_TRUE(black);
  EXPECT_EQ(ToPicture(*win::BitmapFromHandle(black.Get())), Picture(3, "#########"));

  // From here on h is stale. No bitmap may be created between the delete and the checks below, or
  // the slot could be in use again and the handle would be good once more.
  EXPECT_TRUE(win::DeleteObject(h));
  EXPECT_FALSE(win::DeleteObject(h));
  EXPECT_EQ(win::GetBitmapBits(h, 6, buf.data()), 0);
  EXPECT_EQ(win::GetObject(h, sizeof bm, &bm), 0);
  EXPECT_EQ(win::BitmapFromHandle(h), nullptr);
  EXPECT_FALSE(win::DeleteObject(win::HBITMAP{}));
  EXPECT_FALSE(win::DeleteObject(win::HBITMAP{65535}));
  EXPECT_EQ(win::GetObject(win::HBITMAP{}, sizeof bm, &bm), 0);
}

TEST(BitmapHandles, TableOfSixteenBitHandles) {
  // Up to 65535 live bitmaps; a deleted handle is not the next one given.
  std::vector<win::HBITMAP> handles;
  // 16 bits give 65536 values and 0 is the null handle, which leaves 65535. The loop reaches that
  // number only if no other bitmap is alive in the process.
  for (int i = 0; i < 65535; ++i) {
    const win::HBITMAP h = win::CreateBitmap(1, 1, 1, 1, nullptr);
    ASSERT_TRUE(h) << i;
    handles.push_back(h);
  }
  EXPECT_FALSE(win::CreateBitmap(1, 1, 1, 1, nullptr));  // full
  ASSERT_TRUE(win::DeleteObject(handles[10]));
  const win::HBITMAP again = win::CreateBitmap(2, 2, 1, 1, nullptr);
  EXPECT_EQ(again, handles[10]);  // the only free slot
  // The reused slot has the same value as handles[10], so this loop also frees the bitmap held in
  // again, and every delete succeeds.
  for (const win::HBITMAP h : handles) EXPECT_TRUE(win::DeleteObject(h));

  // Now the table has many free slots, and a handle just deleted must not come straight back, so
  // that a caller still holding it does not at once reach somebody else's bitmap.
  const win::HBITMAP a = win::CreateBitmap(1, 1, 1, 1, nullptr);
  ASSERT_TRUE(win::DeleteObject(a));
  const win::HBITMAP b = win::CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_NE(a, b);
  win::DeleteObject(b);

  win::UniqueBitmap owner(win::CreateBitmap(1, 1, 1, 1, nullptr));
  const win::HBITMAP held = owner.Get();
  // Moving empties the source through Release, so only moved will delete the handle; two owners of
  // one value would delete it twice.
  win::UniqueBitmap moved = std::move(owner);
  EXPECT_EQ(moved.Get(), held);
  moved.Reset();
  EXPECT_EQ(win::BitmapFromHandle(held), nullptr);
}

TEST(BitmapHandles, OneTableForProgramAndLibraries) {
  // RTLD_NOW resolves the library's functions at load time, so a missing one fails here with a
  // message from dlerror and not in the middle of a call.
  void* client = dlopen(VTX_BITMAP_CLIENT, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(client, nullptr) << dlerror();
  // The functions have C linkage, so nothing checks these casts: the pointer types must be kept in
  // step by hand with ClientWidth and ClientCreate.
  auto width = reinterpret_cast<int (*)(std::uint16_t)>(dlsym(client, "ClientWidth"));
  auto create = reinterpret_cast<std::uint16_t (*)(int, int)>(dlsym(client, "ClientCreate"));
  ASSERT_TRUE(width && create);

  win::UniqueBitmap ours(win::CreateBitmap(23, 5, 1, 1, nullptr));
  EXPECT_EQ(width(ours.Get().value), 23);  // the library sees the program's bitmap
  // A bitmap made by the library is owned and later deleted by the program, which works only
  // because both use the same table.
  win::UniqueBitmap theirs(win::HBITMAP{create(41, 2)});
  win::BITMAP bm;
  ASSERT_NE(win::GetObject(theirs.Get(), sizeof bm, &bm), 0);  // and the other way round
  EXPECT_EQ(bm.bmWidth, 41);
  EXPECT_NE(theirs.Get(), ours.Get());
  // The two owners delete their bitmaps after this, at the end of the test. That is fine because
  // the bitmaps live in the shared table and not in the client library.
  dlclose(client);
}

// One StretchBlt call with its pictures before and after. A zero width stands for the whole bitmap
// and makes the height of that rectangle ignored too, so a row cannot describe an empty rectangle;
// the Refusals test covers those.
struct StretchRow {
  const char* what;
  Picture src;
  int xs, ys, ws, hs;  // source rectangle; ws = 0 means the whole source
  Picture dst;         // the destination before
  int xd, yd, wd, hd;  // destination rectangle; wd = 0 means the whole destination
  std::uint32_t rop;
  Picture expected;
};

TEST(Stretch, PixelRule) {
  using win::NOTSRCCOPY;
  using win::SRCCOPY;
  // Expected pictures follow from the step formulas. Growing 3 to 4 takes floor((2j + 1) * 3 / 8)
  // = 0, 1, 1, 2, so "#.#" becomes "#..#". Shrinking 4 to 2 sends source i to floor((2i + 1) * 2 /
  // 8) = 0, 0, 1, 1, so each target covers two sources and one black among them makes it black.
  const std::vector<StretchRow> rows = {
      {"copy", {"#.", ".#"}, 0, 0, 0, 0, {"..", ".."}, 0, 0, 0, 0, SRCCOPY, {"#.", ".#"}},
      {"invert", {"#..", ".#."}, 0, 0, 0, 0, {"...", "..."}, 0, 0, 0, 0, NOTSRCCOPY, {".##", "#.#"}},
      {"grow x2", {"#.", ".#"}, 0, 0, 0, 0, Picture(4, "...."), 0, 0, 0, 0, SRCCOPY, {"##..", "##..", "..##", "..##"}},
      // Centre sampling: for 2 -> 3 the middle centre lies on the boundary
      // (1.5 * 2 / 3 = 1.0) and takes the right pixel.
      {"grow 2 to 3", {"#."}, 0, 0, 0, 0, {"..."}, 0, 0, 0, 0, SRCCOPY, {"#.."}},
      {"grow 3 to 4", {"#.#"}, 0, 0, 0, 0, {"...."}, 0, 0, 0, 0, SRCCOPY, {"#..#"}},
      {"grow 3 to 8", {"#.#"}, 0, 0, 0, 0, {"........"}, 0, 0, 0, 0, SRCCOPY, {"###..###"}},
      {"grow 1 to 5 both ways", {"#"}, 0, 0, 0, 0, Picture(2, "....."), 0, 0, 0, 0, SRCCOPY, Picture(2, "#####")},
      // Shrinking: black wins.
      {"shrink 2 to 1, black wins", {".#", ".."}, 0, 0, 0, 0, {"."}, 0, 0, 0, 0, SRCCOPY, {"#"}},
      {"shrink 2 to 1, all white", {"..", ".."}, 0, 0, 0, 0, {"#"}, 0, 0, 0, 0, SRCCOPY, {"."}},
      {"shrink 4 to 2", {".#..", "...#"}, 0, 0, 0, 0, {".."}, 0, 0, 0, 0, SRCCOPY, {"##"}},
      // 3 -> 2: source 0 lands on 0, sources 1 and 2 on 1.
      {"shrink 3 to 2, left", {"#.."}, 0, 0, 0, 0, {".."}, 0, 0, 0, 0, SRCCOPY, {"#."}},
      {"shrink 3 to 2, middle", {".#."}, 0, 0, 0, 0, {".."}, 0, 0, 0, 0, SRCCOPY, {".#"}},
      {"shrink 3 to 2, right", {"..#"}, 0, 0, 0, 0, {".."}, 0, 0, 0, 0, SRCCOPY, {".#"}},
      // A one-pixel line survives a reduction; inverted it becomes a dot row.
      {"thin line kept", {".....", "#####", ".....", "....."}, 0, 0, 0, 0, {"..."}, 0, 0, 0, 0, SRCCOPY, {"###"}},
      {"thin line printed", {".....", "#####", ".....", "....."}, 0, 0, 0, 0, {"###"}, 0, 0, 0, 0, NOTSRCCOPY, {"..."}},
      {"grow x, shrink y",
       {"#.", "..", ".#", ".."},
       0,
       0,
       0,
       0,
       Picture(2, "...."),
       0,
       0,
       0,
       0,
       SRCCOPY,
       {"##..", "..##"}},
      // Negative source extents from the far corner: the half turn.
      {"half turn", {"#..", "##.", "..."}, 2, 2, -3, -3, Picture(3, "..."), 0, 0, 3, 3, SRCCOPY, {"...", ".##", "..#"}},
      {"mirror x", {"#..", ".#."}, 2, 0, -3, 2, Picture(2, "..."), 0, 0, 3, 2, SRCCOPY, {"..#", ".#."}},
      {"mirror by destination", {"#..", ".#."}, 0, 0, 3, 2, Picture(2, "..."), 2, 0, -3, 2, SRCCOPY, {"..#", ".#."}},
      {"both negative: no mirror",
       {"#..", ".#."},
       2,
       1,
       -3,
       -2,
       Picture(2, "..."),
       2,
       1,
       -3,
       -2,
       SRCCOPY,
       {"#..", ".#."}},
      {"half turn, inverted", {"#.", ".."}, 1, 1, -2, -2, Picture(2, "##"), 0, 0, 2, 2, NOTSRCCOPY, {"##", "#."}},
      {"mirror and grow", {"#."}, 1, 0, -2, 1, {"...."}, 0, 0, 4, 1, SRCCOPY, {"..##"}},
      // Part of a source into part of a destination; the rest stays.
      {"sub-rectangles",
       {"#..#", "#.##", "#..#"},
       1,
       1,
       2,
       1,
       Picture(3, "....."),
       1,
       1,
       3,
       1,
       SRCCOPY,
       {".....", "..##.", "....."}},
      // Clipped at the destination's edges.
      {"clip left top", {"#.", ".."}, 0, 0, 0, 0, Picture(2, "###"), -1, -1, 2, 2, SRCCOPY, {".##", "###"}},
      {"clip right", {"#..."}, 0, 0, 0, 0, {"###"}, 1, 0, 4, 1, SRCCOPY, {"##."}},
      {"clip mirrored", {"#..."}, 3, 0, -4, 1, {"###"}, 0, 0, 4, 1, SRCCOPY, {"..."}},
  };
  for (const auto& r : rows) {
    const win::Bitmap src = FromPicture(r.src);
    // Source padding is set and destination padding is clear, so the padding check at the end of
    // the loop catches source padding carried across as well as stray writes past the width.
    win::Bitmap dst = FromPicture(r.dst, false);
    const int ws = r.ws ? r.ws : src.Width();
    const int hs = r.ws ? r.hs : src.Height();
    const int wd = r.wd ? r.wd : dst.Width();
    const int hd = r.wd ? r.hd : dst.Height();
    ASSERT_TRUE(win::StretchBlt(dst, r.xd, r.yd, wd, hd, src, r.xs, r.ys, ws, hs, r.rop)) << r.what;
    EXPECT_EQ(ToPicture(dst), r.expected) << r.what;
    EXPECT_EQ(PaddingBits(dst), std::string(PaddingBits(dst).size(), '0')) << r.what;
  }
}

TEST(Stretch, WidthsPastWordsKeepPadding) {
  // 17 and 31 pixels wide: the last word of a row is partly padding.
  for (const int width : {17, 31, 33}) {
    // Black pixels sit at both ends of the top row and at column 16, the first pixel of the second
    // word. For width 17 that column is also the last one before 15 padding bits.
    Picture src(3, std::string(width, '.'));
    src[0][0] = src[0][width - 1] = '#';
    src[2][16] = '#';
    win::Bitmap from = FromPicture(src);  // source padding set
    // A new bitmap has every bit 0, so its padding must still read as zeros after an inverting
    // draw, which turns black into set bits.
    auto to = win::Bitmap::Create(width, 3);
    ASSERT_TRUE(to);
    ASSERT_TRUE(win::StretchBlt(*to, 0, 0, width, 3, from, 0, 0, width, 3, win::NOTSRCCOPY));
    Picture inverted = src;
    for (auto& row : inverted)
      for (char& c : row) c = c == '#' ? '.' : '#';
    EXPECT_EQ(ToPicture(*to), inverted) << width;
    EXPECT_EQ(PaddingBits(*to), std::string(PaddingBits(*to).size(), '0')) << width;

    // Padding set in the destination stays set.
    std::fill(to->Bits().begin(), to->Bits().end(), std::uint8_t{0xFF});
    // Everything was just made white, so black pixels can only come from this half turn. Target
    // column X reads source column width - 1 - X, which puts source column 16 at width - 17, and
    // source row 2 at row 0.
    ASSERT_TRUE(win::StretchBlt(*to, 0, 0, width, 3, from, width - 1, 2, -width, -3, win::SRCCOPY));
    EXPECT_EQ(PaddingBits(*to), std::string(PaddingBits(*to).size(), '1')) << width;
    EXPECT_FALSE(to->Pixel(0, 2));           // source (width-1, 0)
    EXPECT_FALSE(to->Pixel(width - 17, 0));  // source (16, 2)
  }
}

TEST(Stretch, Refusals) {
  win::Bitmap src = FromPicture({"#.", ".#"});
  win::Bitmap dst = FromPicture({"..", ".."}, false);
  const win::Bitmap before = dst;
  struct Row {
    const char* what;
    int xd, yd, wd, hd, xs, ys, ws, hs;
    std::uint32_t rop;
    bool ok;
  };
  // A rectangle is judged by the pixels it walks: from x = 1 with extent 2 it needs column 2 of a
  // 2-wide source, and from x = 0 with extent -2 it needs column -1. The destination may lie
  // anywhere. In the huge case twice the extent no longer fits an int, and only the first two
  // columns and rows are visible.
  const std::vector<Row> rows = {
      {"other raster operation", 0, 0, 2, 2, 0, 0, 2, 2, 0x00EE0086, false},
      {"source past the right", 0, 0, 2, 2, 1, 0, 2, 2, win::SRCCOPY, false},
      {"source before the left", 0, 0, 2, 2, -1, 0, 2, 2, win::SRCCOPY, false},
      {"mirrored source past the left", 0, 0, 2, 2, 0, 1, -2, -2, win::SRCCOPY, false},
      {"mirrored source past the bottom", 0, 0, 2, 2, 1, 2, -2, -2, win::SRCCOPY, false},
      {"empty source", 0, 0, 2, 2, 0, 0, 0, 2, win::SRCCOPY, false},
      {"empty destination", 0, 0, 0, 2, 0, 0, 2, 2, win::SRCCOPY, true},
      {"all clipped", 5, 5, 2, 2, 0, 0, 2, 2, win::SRCCOPY, true},
      {"huge clipped destination", 0, 0, 2147483647, 2147483647, 0, 0, 2, 2, win::SRCCOPY, true},
  };
  for (const auto& r : rows) {
    // Each row draws on a fresh copy. A refused call must leave it equal to the original in every
    // byte, padding included, so the checks have to come before any drawing.
    win::Bitmap d = before;
    EXPECT_EQ(win::StretchBlt(d, r.xd, r.yd, r.wd, r.hd, src, r.xs, r.ys, r.ws, r.hs, r.rop), r.ok) << r.what;
    if (!r.ok) {
      EXPECT_EQ(d, before) << r.what;
    }
  }
  // A bitmap of 8 bits per pixel can be created but not drawn on or from; it is tried once as
  // destination and once as source.
  auto colour = win::Bitmap::Create(2, 2, 1, 8);
  ASSERT_TRUE(colour);
  EXPECT_FALSE(win::StretchBlt(*colour, 0, 0, 2, 2, src, 0, 0, 2, 2, win::SRCCOPY));
  EXPECT_FALSE(win::BitBlt(dst, 0, 0, 2, 2, *colour, 0, 0, win::SRCCOPY));
  // A negative extent means mirroring to StretchBlt, but BitBlt refuses it.
  EXPECT_FALSE(win::BitBlt(dst, 0, 0, -2, 2, src, 0, 0, win::SRCCOPY));
}

TEST(BitBlt, CopiesThroughHandles) {
  win::UniqueBitmap src(win::AddBitmap(FromPicture({"##.", "...", "#.."})));
  win::UniqueBitmap dst(win::AddBitmap(FromPicture({"....", "....", "....", "...."}, false)));
  ASSERT_TRUE(src && dst);
  ASSERT_TRUE(win::BitBlt(dst.Get(), 1, 1, 3, 3, src.Get(), 0, 0, win::SRCCOPY));
  EXPECT_EQ(ToPicture(*win::BitmapFromHandle(dst.Get())), (Picture{"....", ".##.", "....", ".#.."}));
  // Onto itself, moved right and down by one: the old pixels are read.
  ASSERT_TRUE(win::BitBlt(dst.Get(), 1, 1, 3, 3, dst.Get(), 0, 0, win::SRCCOPY));
  // Source and target overlap. Copying in place from the top left would whiten row 1 before it is
  // read for row 2, and the two black pixels expected here would be lost.
  EXPECT_EQ(ToPicture(*win::BitmapFromHandle(dst.Get())), (Picture{"....", "....", "..##", "...."}));
  // Half turn grown from 3 to 4 (steps 0, 1, 1, 2), inverted.
  ASSERT_TRUE(win::StretchBlt(dst.Get(), 0, 0, 4, 4, src.Get(), 2, 2, -3, -3, win::NOTSRCCOPY));
  // The half turn of the source is "..#", "...", ".##". Steps 0, 1, 1, 2 on both axes make that
  // "...#", "....", "....", ".###", and inverting gives the picture below.
  EXPECT_EQ(ToPicture(*win::BitmapFromHandle(dst.Get())), (Picture{"###.", "####", "####", "#..."}));
  EXPECT_FALSE(win::BitBlt(dst.Get(), 0, 0, 3, 3, win::HBITMAP{}, 0, 0, win::SRCCOPY));
  EXPECT_FALSE(win::StretchBlt(win::HBITMAP{}, 0, 0, 3, 3, src.Get(), 0, 0, 3, 3, win::SRCCOPY));
}

// The rule written the other way round: a shrinking axis sends each source
// step to the destination step nearest its centre, floor((2i + 1) m / (2n)),
// and ANDs it in; a growing axis takes the source step under each
// destination centre.
win::Bitmap Reference(const win::Bitmap& dstBefore, int xd, int yd, int wd, int hd, const win::Bitmap& src, int xs,
                      int ys, int ws, int hs, bool invert) {
  // Only the absolute extents enter the mapping; the signs are applied later, when a step is
  // turned into a pixel. Extents must not be zero and the source rectangle must lie inside the
  // source, because pixels are read unchecked.
  const int m[2] = {std::abs(wd), std::abs(hd)};
  const int n[2] = {std::abs(ws), std::abs(hs)};
  // For each axis: the destination step of every source step (shrinking) or
  // the source step of every destination step (growing).
  std::vector<std::vector<int>> map(2);
  for (int a = 0; a < 2; ++a) {
    const bool grows = m[a] >= n[a];
    const long steps = grows ? m[a] : n[a];
    const long from = grows ? n[a] : m[a];  // the other side's count
    // One formula serves both directions because it always maps the longer side onto the shorter.
    // For 2 to 3 and for 3 to 2 alike it yields 0, 1, 1: source steps when growing, destination
    // steps when shrinking.
    for (long s = 0; s < steps; ++s) map[a].push_back(static_cast<int>((2 * s + 1) * from / (2 * steps)));
  }
  // Holds the whole destination rectangle before clipping, indexed [dy][dx]. Cells start white and
  // are only ever cleared, so the order in which source pixels arrive does not matter.
  std::vector<std::vector<bool>> white(m[1], std::vector<bool>(m[0], true));
  const auto srcPixel = [&](int i, int k) { return src.Pixel(xs + (ws < 0 ? -i : i), ys + (hs < 0 ? -k : k)); };
  // The larger of the two counts is the length of the map on that axis, so each entry is visited
  // once per step of the other axis.
  for (int k = 0; k < std::max(m[1], n[1]); ++k) {
    for (int i = 0; i < std::max(m[0], n[0]); ++i) {
      // (i, k) runs over source steps on shrinking axes, destination steps on
      // growing ones.
      if ((m[0] >= n[0] ? i >= m[0] : i >= n[0]) || (m[1] >= n[1] ? k >= m[1] : k >= n[1])) continue;
      // On a growing axis the loop counter is the destination step and the map gives the source;
      // on a shrinking axis the roles are swapped. The axes are decided separately, so one may
      // grow while the other shrinks.
      const int sx = m[0] >= n[0] ? map[0][i] : i;
      const int dx = m[0] >= n[0] ? i : map[0][i];
      const int sy = m[1] >= n[1] ? map[1][k] : k;
      const int dy = m[1] >= n[1] ? k : map[1][k];
      if (!srcPixel(sx, sy)) white[dy][dx] = false;
    }
  }
  // Starting from the old contents keeps the pixels outside the rectangle and the padding, which
  // the caller compares as well.
  win::Bitmap dst = dstBefore;
  for (int dy = 0; dy < m[1]; ++dy) {
    for (int dx = 0; dx < m[0]; ++dx) {
      const int x = xd + (wd < 0 ? -dx : dx);
      const int y = yd + (hd < 0 ? -dy : dy);
      // Inversion is applied to the finished value, after black has won: a black and a white
      // source pixel reduce to black and are then drawn white. Inverting the source first would
      // give black.
      if (x >= 0 && x < dst.Width() && y >= 0 && y < dst.Height()) dst.SetPixel(x, y, white[dy][dx] != invert);
    }
  }
  return dst;
}

TEST(Stretch, AgreesWithTheRuleWrittenForward) {
  // A fixed seed makes the generator repeat its sequence, so a failing round number can be found
  // again by running the same build.
  std::mt19937 random(5);
  const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 3000; ++round) {
    auto src = win::Bitmap::Create(in(1, 40), in(1, 12));
    auto before = win::Bitmap::Create(in(1, 40), in(1, 12));
    ASSERT_TRUE(src && before);
    // Whole bytes are random, so the padding is random too, and the comparison below fails if
    // either bitmap's padding leaks into the drawing.
    for (auto& byte : src->Bits()) byte = static_cast<std::uint8_t>(random());
    for (auto& byte : before->Bits()) byte = static_cast<std::uint8_t>(random());
    // A source rectangle inside the source, walked either way.
    const int ws0 = in(1, src->Width()), hs0 = in(1, src->Height());
    // The origin is limited by the chosen extent, so the rectangle always fits and StretchBlt has
    // no reason to refuse any round.
    int xs = in(0, src->Width() - ws0), ys = in(0, src->Height() - hs0);
    int ws = ws0, hs = hs0;
    // Reversing the walk must also move the origin to the far end to cover the same pixels: x = 3
    // with extent 4 covers 3 to 6, and becomes x = 6 with extent -4.
    if (in(0, 1)) {
      xs += ws0 - 1;
      ws = -ws0;
    }
    if (in(0, 1)) {
      ys += hs0 - 1;
      hs = -hs0;
    }
    // Any destination rectangle, partly outside the destination too.
    const int wd = in(1, 50) * (in(0, 3) ? 1 : -1);
    const int hd = in(1, 20) * (in(0, 3) ? 1 : -1);
    const int xd = in(-10, before->Width() + 10), yd = in(-5, before->Height() + 5);
    const bool invert = in(0, 1);
    win::Bitmap dst = *before;
    ASSERT_TRUE(win::StretchBlt(dst, xd, yd, wd, hd, *src, xs, ys, ws, hs, invert ? win::NOTSRCCOPY : win::SRCCOPY));
    // Compares whole bitmaps, so pixels outside the rectangle and padding bits must be untouched
    // too. The message gives the rectangles of the failing round.
    EXPECT_EQ(dst, Reference(*before, xd, yd, wd, hd, *src, xs, ys, ws, hs, invert))
        << "round " << round << ": (" << xd << "," << yd << "," << wd << "," << hd << ") from (" << xs << "," << ys
        << "," << ws << "," << hs << ")";
  }
}

// ---- against netpbm ---------------------------------------------------------

// Raw PBM (P4): rows padded to whole bytes, a set bit is black.
std::string ToPbm(const win::Bitmap& b) {
  std::string out = "P4\n" + std::to_string(b.Width()) + " " + std::to_string(b.Height()) + "\n";
  for (int y = 0; y < b.Height(); ++y) {
    // PBM pads to bytes where Bitmap pads to words, so rows cannot be copied as they are: 17
    // pixels take 3 bytes here against 4 there. Zero bytes are white in PBM, so only black pixels
    // are set and the padding stays 0.
    std::string row((b.Width() + 7) / 8, '\0');
    for (int x = 0; x < b.Width(); ++x)
      if (!b.Pixel(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

// Runs a netpbm filter over the bitmap and reads its answer back.
win::Bitmap ThroughNetpbm(const win::Bitmap& b, const std::string& filter) {
  const fs::path dir = fs::temp_directory_path();
  // The process id keeps test processes running side by side from sharing files. Within one
  // process the names repeat, so calls must not overlap.
  const std::string stem = "vtxbitmap" + std::to_string(getpid());
  const fs::path in = dir / (stem + ".in.pbm");
  const fs::path out = dir / (stem + ".out.pbm");
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the command reads it.
  std::ofstream(in, std::ios::binary) << ToPbm(b);
  // Some filters answer in the PAM format; pamtopnm turns that into a plain netpbm format for the
  // reader. The shell reports the status of the last command in the pipe, so the size checks below
  // matter for the filter itself.
  const std::string cmd = filter + " " + in.string() + " | pamtopnm > " + out.string();
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd << " (netpbm is installed by scripts/setup)";
  std::ifstream f(out, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  fs::remove(in);
  fs::remove(out);
  const testing_support::Picture answer = testing_support::ReadNetpbm(data);
  // The sizes are raised to at least 1 so that Create succeeds and there is a bitmap to return
  // even when the answer is empty.
  auto result = win::Bitmap::Create(std::max(answer.width, 1), std::max(answer.height, 1));
  EXPECT_EQ(answer.width, b.Width()) << filter;
  EXPECT_EQ(answer.height, b.Height()) << filter;
  // Failures are recorded without ASSERT, which GoogleTest allows only in functions returning
  // void. The all-black result returned here just lets the caller carry on.
  if (answer.empty()) {
    ADD_FAILURE() << filter << ": no netpbm answer";
    return *result;
  }
  for (int y = 0; y < answer.height; ++y)
    for (int x = 0; x < answer.width; ++x) result->SetPixel(x, y, answer.White(x, y));
  return *result;
}

TEST(Stretch, HalfTurnAndInversionAgreeWithNetpbm) {
  std::mt19937 random(17);
  // Sizes around the word boundary: 16 has no padding, 17 has 15 bits of it and 31 a single bit.
  // The 1 x 1 case is the smallest bitmap there is.
  for (const auto& [w, h] :
       std::vector<std::pair<int, int>>{{1, 1}, {7, 3}, {16, 5}, {17, 4}, {31, 9}, {33, 2}, {40, 40}}) {
    auto src = win::Bitmap::Create(w, h);
    ASSERT_TRUE(src);
    for (auto& byte : src->Bits()) byte = static_cast<std::uint8_t>(random());

    auto turned = win::Bitmap::Create(w, h);
    ASSERT_TRUE(win::StretchBlt(*turned, 0, 0, w, h, *src, w - 1, h - 1, -w, -h, win::SRCCOPY));
    // Pictures are compared and not bitmaps, because the padding does not travel through PBM.
    EXPECT_EQ(ToPicture(*turned), ToPicture(ThroughNetpbm(*src, "pamflip -r180"))) << w << "x" << h;

    auto inverted = win::Bitmap::Create(w, h);
    // Same size on both axes maps every step to itself, so this draw tests the inversion alone.
    ASSERT_TRUE(win::StretchBlt(*inverted, 0, 0, w, h, *src, 0, 0, w, h, win::NOTSRCCOPY));
    EXPECT_EQ(ToPicture(*inverted), ToPicture(ThroughNetpbm(*src, "pnminvert"))) << w << "x" << h;
  }
}

}  // namespace
