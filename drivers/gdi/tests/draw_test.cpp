// GDILBL's drawing through its DISPATCH, dot by dot: the page of the print
// document is an image surface without antialiasing, each pixel one dot.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drivers/gdi/gdi.h"
#include "platform/bitmap/bitmap.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/printers/fake_printers.h"
#include "testing/windir/temp_windir.h"

namespace {

using gdi::GdiColour;
using gdi::GdiDriverState;

constexpr GdiColour kWhite{255, 255, 255};
constexpr GdiColour kBlack{0, 0, 0};

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

class GdiDraw : public drivertest::DriverTest {
 protected:
  static constexpr int kSize = 200;
  GdiDraw() : DriverTest("gdilbl.so") {}

  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(host.Open("Printer"), 1);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    Clear();
    State().printer->printingDC = win::CreateImageDC(surface_, 300, 300);
    ASSERT_TRUE(State().printer->printingDC);
  }
  void TearDown() override {
    host.Close();
    cairo_surface_destroy(surface_);
  }

  GdiDriverState& State() { return St<GdiDriverState>(); }

  void Clear(GdiColour c = kWhite) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }

  GdiColour Pixel(int x, int y) {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t v;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  }

  // The dots of a colour, and the box around them.
  int Count(GdiColour c) {
    int n = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) n += Pixel(x, y) == c;
    return n;
  }
  Box Around(GdiColour c) {
    Box b{kSize, kSize, -1, -1};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (Pixel(x, y) == c)
          b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    return b;
  }
  // Every pixel is one of the colours given.
  bool OnlyColours(std::initializer_list<GdiColour> colours) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::find(colours.begin(), colours.end(), Pixel(x, y)) == colours.end()) return false;
    return true;
  }

  std::int32_t Shape(std::uint16_t request, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::int32_t thickness = 0, std::uint16_t colour = 0, std::uint16_t shade = 100) {
    ShapeArgs s{x0, y0, x1, y1, thickness, colour, shade};
    return host.Send(request, &s);
  }

  std::int32_t Text(const char* text, std::int32_t x, std::int32_t y, std::uint16_t rotation, std::uint16_t colour = 0,
                    std::int32_t style = FontSpec::kVariablePitch) {
    font_.SetFaceName("Arial");
    font_.kind = FontSpec::kScalable;
    font_.height = 200;  // 60 dots at 300 dpi
    font_.rotationCaps = 31;
    font_.style = style;
    TextArgs args{text, &font_, x, y, rotation, colour, 100, 0};
    return host.Send(DRV_TEXT, &args);
  }

  testing_support::TempWindowsDir windir_;
  testing_support::FakePrinters printers_{{testing_support::Destination("Printer", {testing_support::Letter()}, 300)}};
  cairo_surface_t* surface_ = nullptr;
  FontSpec font_;
};

TEST_F(GdiDraw, BoxesCoverBothCornerDots) {
  struct Case {
    std::int32_t x0, y0, x1, y1;
    std::uint16_t colour, shade;
    GdiColour fill;
    int dots;
    Box box;
  };
  const Case cases[] = {
      {10, 10, 19, 19, 0, 100, kBlack, 100, {10, 10, 19, 19}},
      {10, 10, 10, 10, 0, 100, kBlack, 1, {10, 10, 10, 10}},
      {30, 5, 30, 44, 0, 100, kBlack, 40, {30, 5, 30, 44}},  // a one-dot rule
      {0, 0, 9, 4, 12, 100, {255, 0, 0}, 50, {0, 0, 9, 4}},
      {0, 0, 9, 4, 7, 100, {192, 192, 192}, 50, {0, 0, 9, 4}},
      {0, 0, 9, 4, 8, 100, {128, 128, 128}, 50, {0, 0, 9, 4}},
      {0, 0, 9, 4, 0, 50, kBlack, 50, {0, 0, 9, 4}},  // half a shade is still the colour
  };
  for (const Case& c : cases) {
    Clear();
    EXPECT_EQ(Shape(DRV_BAR, c.x0, c.y0, c.x1, c.y1, 0, c.colour, c.shade), 1);
    EXPECT_EQ(Count(c.fill), c.dots) << c.x0 << "," << c.y0;
    EXPECT_EQ(Around(c.fill), c.box) << c.x0 << "," << c.y0;
    EXPECT_TRUE(OnlyColours({kWhite, c.fill}));
  }
}

TEST_F(GdiDraw, BelowHalfAShadeDrawsWhite) {
  // Each drawing in shade 100 on white, then in its shade on black: the
  // same dots, white.
  struct Case {
    const char* what;
    std::uint16_t shade;
    std::function<void(std::uint16_t shade)> draw;
  };
  const Case cases[] = {
      {"box", 49, [&](std::uint16_t shade) { Shape(DRV_BAR, 10, 10, 19, 19, 0, 0, shade); }},
      {"line", 0, [&](std::uint16_t shade) { Shape(DRV_LINE, 40, 40, 60, 70, 1, 12, shade); }},
      {"text", 20,
       [&](std::uint16_t shade) {
         font_.SetFaceName("Arial");
         font_.height = 200;
         font_.rotationCaps = 31;
         TextArgs args{"Hg", &font_, 100, 150, 0, 0, shade, 0};
         host.Send(DRV_TEXT, &args);
       }},
  };
  for (const Case& c : cases) {
    Clear();
    c.draw(100);
    const int dots = Count(kBlack) + Count({255, 0, 0});
    const Box box = Around(Pixel(0, 0) == kWhite && Count(kBlack) == 0 ? GdiColour{255, 0, 0} : kBlack);
    ASSERT_GT(dots, 0) << c.what;
    Clear(kBlack);
    c.draw(c.shade);
    EXPECT_EQ(Count(kWhite), dots) << c.what;
    EXPECT_EQ(Around(kWhite), box) << c.what;
  }
}

TEST_F(GdiDraw, SlantedLinesWithThePensThickness) {
  // A pen of 0 or 1 is one dot: a diagonal has exactly one dot a row, both
  // ends drawn.
  for (std::int32_t pen : {0, 1}) {
    Clear();
    EXPECT_EQ(Shape(DRV_LINE, 10, 10, 30, 30, pen), 1);
    EXPECT_EQ(Count(kBlack), 21) << pen;
    EXPECT_EQ(Around(kBlack), (Box{10, 10, 30, 30})) << pen;
    for (int y = 10; y <= 30; ++y) EXPECT_EQ(Pixel(y, y), kBlack) << pen << " at " << y;
  }
  // Backwards and steep: still one dot a row from end to end.
  Clear();
  Shape(DRV_LINE, 50, 90, 40, 10, 0);
  EXPECT_EQ(Around(kBlack), (Box{40, 10, 50, 90}));
  for (int y = 10; y <= 90; ++y) {
    int dots = 0;
    for (int x = 0; x < kSize; ++x) dots += Pixel(x, y) == kBlack;
    EXPECT_EQ(dots, 1) << y;
  }
  // A pen of 9 dots: across the line 9 dots, with round ends.
  Clear();
  Shape(DRV_LINE, 50, 100, 150, 101, 9);
  EXPECT_EQ(Around(kBlack), (Box{46, 96, 154, 105}));
  int across = 0;
  for (int y = 0; y < kSize; ++y) across += Pixel(100, y) == kBlack;
  EXPECT_EQ(across, 9);
  // Axis-parallel lines are the print program's: it draws them as bars,
  // which cover both corner dots (one dot more than the pen).
  Clear();
  Shape(DRV_LINE, 10, 50, 60, 50, 3);
  EXPECT_EQ(Around(kBlack), (Box{9, 49, 62, 52}));
}

TEST_F(GdiDraw, WhiteTextOnBlackLeavesTheBlackAround) {
  Shape(DRV_BAR, 0, 0, 199, 199, 0, 0, 100);
  Text("HI", 20, 100, 0, 15);
  const Box white = Around(kWhite);
  EXPECT_GT(Count(kWhite), 200);
  // Only the glyphs are white: the text's background stays black.
  EXPECT_GE(white.left, 20);
  EXPECT_LE(white.bottom, 100);
  EXPECT_EQ(Pixel(white.left + 10, white.top), kBlack) << "between the H's stems";
  EXPECT_TRUE(OnlyColours({kWhite, kBlack}));
}

TEST_F(GdiDraw, TextStandsOnItsBaseLineInEachRotation) {
  // "HH" at (100, 100): an H of 60-dot cells has a cap height of about 39
  // dots; the two run about 73 dots along the base line, the first from
  // about 4 dots after the reference point. Rotations turn
  // counter-clockwise on the page.
  struct Case {
    std::uint16_t rotation;
    // Where the ink lies from the reference point: the box's sides as
    // offsets, the long side along the text.
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {0, 4, -38, 72, -1},    // right of it, above the base line
      {1, -38, -72, -1, -4},  // running up, the glyphs' tops to the left
      {2, -72, 0, -4, 38},    // running left, upside down below
      {3, 0, 4, 38, 72},      // running down, the tops to the right
  };
  for (const Case& c : cases) {
    Clear();
    EXPECT_EQ(Text("HH", 100, 100, c.rotation), 1);
    const Box ink = Around(kBlack);
    SCOPED_TRACE("rotation " + std::to_string(c.rotation));
    EXPECT_NEAR(ink.left - 100, c.left, 2);
    EXPECT_NEAR(ink.top - 100, c.top, 2);
    EXPECT_NEAR(ink.right - 100, c.right, 2);
    EXPECT_NEAR(ink.bottom - 100, c.bottom, 2);
    EXPECT_TRUE(OnlyColours({kWhite, kBlack})) << "no antialiasing";
  }
}

TEST_F(GdiDraw, UnderlineAndStrikeOutFromTheFace) {
  Text("HH", 20, 100, 0);
  const Box plain = Around(kBlack);
  // A column between the two H's that the glyphs leave empty.
  int gap = -1;
  for (int x = plain.left + 5; x < plain.right - 5 && gap < 0; ++x) {
    bool ink = false;
    for (int y = plain.top; y <= plain.bottom; ++y) ink = ink || Pixel(x, y) == kBlack;
    if (!ink) gap = x;
  }
  ASSERT_GT(gap, 0);
  auto column = [&](int x) {
    std::vector<int> rows;
    for (int y = 0; y < kSize; ++y)
      if (Pixel(x, y) == kBlack) rows.push_back(y);
    return rows;
  };
  // Liberation Sans's underline: about 3 dots thick, 3 to 7 under the base
  // line, across the gap too.
  Clear();
  Text("HH", 20, 100, 0, 0, FontSpec::kVariablePitch | FontSpec::kUnderline);
  std::vector<int> rows = column(gap);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), 102);
  EXPECT_LE(rows.back(), 108);
  EXPECT_LE(rows.size(), 5u);
  // The strike-out: through the H's middle, about a fifth of the cap height
  // above half of it.
  Clear();
  Text("HH", 20, 100, 0, 0, FontSpec::kVariablePitch | FontSpec::kStrikeOut);
  rows = column(gap);
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(rows.front(), plain.top + 5);
  EXPECT_LT(rows.back(), plain.bottom - 5);
  EXPECT_EQ(Around(kBlack).top, plain.top);
  EXPECT_EQ(Around(kBlack).bottom, plain.bottom) << "the stroke stays inside the glyphs' height";
}

TEST_F(GdiDraw, BitmapsStretchToTheNearestDot) {
  // A 3 x 2 bitmap (a set bit a printed dot) drawn at (10, 20) as 7 x 5.
  const int pattern[2][3] = {{1, 0, 1}, {0, 1, 1}};
  win::Bitmap source = *win::Bitmap::Create(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, pattern[y][x] == 1);
  // The program's own nearest-dot rule gives the expected dots.
  win::Bitmap expected = *win::Bitmap::Create(7, 5);
  ASSERT_TRUE(win::StretchBlt(expected, 0, 0, 7, 5, source, 0, 0, 3, 2, win::SRCCOPY));

  struct Case {
    std::int16_t colour;
    GdiColour set;
  };
  for (const Case& c : {Case{0, kBlack}, Case{12, {255, 0, 0}}, Case{7, {192, 192, 192}}}) {
    Clear({0, 0, 255});  // what lies beneath
    win::HBITMAP handle = win::AddBitmap(source);
    GraphicRequest g;
    g.x0 = 10;
    g.y0 = 20;
    g.width = 7;
    g.height = 5;
    g.colour = c.colour;
    g.recordId = handle.value;
    EXPECT_EQ(host.Send(DRV_DRAW_BITMAP, &g), 1);
    win::DeleteObject(handle);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Pixel(10 + x, 20 + y), expected.Pixel(x, y) ? c.set : kWhite) << x << "," << y;
    // Nothing outside the request's rectangle, nothing in between.
    EXPECT_EQ(Count(c.set) + Count(kWhite), 35);
  }
  // An unknown handle draws nothing.
  Clear();
  GraphicRequest none;
  none.width = none.height = 10;
  none.recordId = 0x7FFF;
  EXPECT_EQ(host.Send(DRV_DRAW_BITMAP, &none), 1);
  EXPECT_EQ(Count(kWhite), kSize * kSize);
}

TEST_F(GdiDraw, ColoursOfTheSixteenCodes) {
  const GdiColour table[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                               {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                               {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                               {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  for (std::uint16_t code = 0; code < 16; ++code) {
    Clear({1, 2, 3});
    Shape(DRV_BAR, 0, 0, 0, 0, 0, code);
    EXPECT_EQ(Pixel(0, 0), table[code]) << code;
  }
}

TEST_F(GdiDraw, OutsideADocumentNothingIsDrawn) {
  State().printer->printingDC.reset();
  EXPECT_EQ(Shape(DRV_BAR, 0, 0, 10, 10), 1);
  EXPECT_EQ(Shape(DRV_LINE, 0, 0, 10, 10), 1);
  EXPECT_EQ(Text("H", 10, 10, 0), 1);
  GraphicRequest g;
  g.width = g.height = 1;
  EXPECT_EQ(host.Send(DRV_DRAW_BITMAP, &g), 1);
  EXPECT_EQ(Count(kWhite), kSize * kSize);
}

}  // namespace
