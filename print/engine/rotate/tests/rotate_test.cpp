#include <gtest/gtest.h>

#include "testing/command/command.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "print/engine/rotate/rotate.h"

namespace {

win::Bitmap Pattern(int w, int h, unsigned seed) {
  win::Bitmap b = *win::Bitmap::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, ((x * 7 + y * 13 + seed) * 2654435761u >> 13) & 1);
  return b;
}

// The source pixel that lands on target (X, Y) for each turn.
bool Expected(const win::Bitmap& s, int turns, int X, int Y) {
  const int w = s.Width(), h = s.Height();
  switch (turns) {
    case 0: return s.Pixel(X, Y);
    case 1: return s.Pixel(w - 1 - Y, X);
    case 2: return s.Pixel(w - 1 - X, h - 1 - Y);
    default: return s.Pixel(Y, h - 1 - X);
  }
}

// Bits past the width of every row.
bool PaddingClear(const win::Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    const auto row = b.Row(y);
    for (std::size_t bit = static_cast<std::size_t>(b.Width()); bit < row.size() * 8; ++bit)
      if (row[bit / 8] & (0x80 >> (bit % 8))) return false;
  }
  return true;
}

TEST(RotateBitmap, EverySizeUpTo40ForTurnsMinus1To6) {
  for (int w = 1; w <= 40; ++w) {
    for (int h = 1; h <= 40; ++h) {
      win::Bitmap src = Pattern(w, h, static_cast<unsigned>(w * 41 + h));
      // Set padding bits in the source: they must not reach the target.
      for (int y = 0; y < h; ++y) {
        auto row = src.Row(y);
        for (std::size_t bit = static_cast<std::size_t>(w); bit < row.size() * 8; ++bit)
          row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (0x80 >> (bit % 8)));
      }
      for (int turns = -1; turns <= 6; ++turns) {
        const int t = ((turns % 4) + 4) % 4;
        const auto out = RotateBitmap(src, turns);
        ASSERT_TRUE(out) << w << "x" << h << " turns " << turns;
        ASSERT_EQ(out->Width(), t % 2 ? h : w);
        ASSERT_EQ(out->Height(), t % 2 ? w : h);
        int wrong = 0;
        for (int Y = 0; Y < out->Height(); ++Y)
          for (int X = 0; X < out->Width(); ++X) wrong += out->Pixel(X, Y) != Expected(src, t, X, Y);
        ASSERT_EQ(wrong, 0) << w << "x" << h << " turns " << turns;
        ASSERT_TRUE(PaddingClear(*out)) << w << "x" << h << " turns " << turns;
      }
    }
  }
}

TEST(RotateBitmap, TurnCountsReduceWithATrueModulo) {
  for (const auto& [turns, reduced] : std::initializer_list<std::pair<int, int>>{
           {0, 0}, {4, 0}, {-1, 3}, {5, 1}, {6, 2}, {-4, 0}, {-257, 3}, {-1000001, 3}, {1000002, 2}})
    EXPECT_EQ(NormalizeTurns(turns), reduced) << turns;
}

TEST(RotateBitmap, ConsumeFlagDecidesWhoOwnsTheSource) {
  const win::Bitmap picture = Pattern(20, 3, 5);
  // No turn, consumed: the very handle comes back.
  win::HBITMAP src = win::AddBitmap(picture);
  EXPECT_EQ(RotateBitmap(src, 4, true), src);
  // No turn, kept: a distinct copy with equal pixels.
  win::HBITMAP copy = RotateBitmap(src, 0, false);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy == src);
  EXPECT_EQ(*win::BitmapFromHandle(copy), picture);
  // A quarter turn, consumed: the source is deleted.
  win::HBITMAP turned = RotateBitmap(src, 1, true);
  ASSERT_TRUE(turned);
  EXPECT_EQ(win::BitmapFromHandle(src), nullptr);
  EXPECT_EQ(win::BitmapFromHandle(turned)->Width(), 3);
  // A half turn, kept: both exist.
  win::HBITMAP half = RotateBitmap(copy, 2, false);
  EXPECT_NE(win::BitmapFromHandle(copy), nullptr);
  EXPECT_NE(win::BitmapFromHandle(half), nullptr);
  // A bad handle comes back as it is.
  EXPECT_FALSE(RotateBitmap(win::HBITMAP{}, 1, true));
  for (win::HBITMAP h : {copy, turned, half}) win::DeleteObject(h);
}

TEST(RotateBits, RefusesMismatchedRecords) {
  std::vector<std::uint8_t> a(2 * 3, 0), b(2 * 20, 0);
  const BitImage src{a, 2, 16, 3}, dst{b, 2, 3, 16};
  EXPECT_EQ(RotateBits(src, dst, 1), 1);
  EXPECT_EQ(RotateBits(src, dst, 2), 0);
  EXPECT_EQ(RotateBits(src, BitImage{b, 2, 4, 16}, 3), 0);                      // target width is not the height
  EXPECT_EQ(RotateBits(BitImage{a, 0, 16, 3}, dst, 1), 0);                      // rows shorter than the width
  EXPECT_EQ(RotateBits(BitImage{a, 2, 16, 0}, BitImage{b, 2, 0, 16}, 1), 0);    // empty
  EXPECT_EQ(RotateBits(BitImage{std::span(a).first(4), 2, 16, 3}, dst, 1), 0);  // buffer short
  EXPECT_EQ(RotateBits(BitImage{std::span(a), 4, 16, 1}, BitImage{b, 2, 1, 16}, 1), 0);  // a padding word
}

// netpbm's pamflip turns the same picture: -r90 is a quarter turn
// counter-clockwise, -r270 clockwise.
std::string Pbm(const win::Bitmap& b) {
  std::ostringstream out;
  out << "P1\n" << b.Width() << " " << b.Height() << "\n";
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) out << (b.Pixel(x, y) ? "0 " : "1 ");
    out << "\n";
  }
  return out.str();
}

std::string RunCommand(const std::string& command) { return testing_support::RunCommand(command).output; }

TEST(RotateBitmap, AgreesWithPamflip) {
  const win::Bitmap src = Pattern(20, 3, 9);
  const std::string path = ::testing::TempDir() + "/rotate.pbm";
  std::ofstream(path) << Pbm(src);
  for (const auto& [turns, flip] :
       std::initializer_list<std::pair<int, const char*>>{{1, "-r90"}, {2, "-r180"}, {3, "-r270"}}) {
    const std::string theirs = RunCommand(std::string("pamflip ") + flip + " " + path + " | pnmtoplainpnm");
    const std::string ours = RunCommand("echo '" + Pbm(*RotateBitmap(src, turns)) + "' | pnmtoplainpnm");
    ASSERT_FALSE(theirs.empty()) << "netpbm is needed";
    EXPECT_EQ(ours, theirs) << flip;
  }
}

}  // namespace
