// Bar-code bitmaps: every symbol printed at its real size reads back with
// zbarimg (and ZXingReader) to the data given; MSI and Postnet against zint's
// modules; the unit, row and size rules of the renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "print/fielddata/render/render.h"
#include "print/fielddata/symbology/symbology.h"
#include "testing/barcodecheck/barcode_reference.h"
#include "testing/barcodecheck/render_check.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

struct SpecRow {
  int16_t symbology;
  int16_t moduleWidth;
  int32_t options;  // ratio and add-on bits
  int16_t checkDigitMode;
  int16_t textMode = 0;
  int32_t rotationCaps = 1;
  int16_t height = 60;
};

BarcodeSpec MakeSpec(const SpecRow& r) {
  BarcodeSpec desc;
  desc.symbology = r.symbology;
  desc.moduleWidth = r.moduleWidth;
  desc.options = r.options;
  desc.checkDigitMode = r.checkDigitMode;
  desc.textMode = r.textMode;
  desc.rotationCaps = r.rotationCaps;
  desc.height = r.height;
  desc.textFont.style = 0;
  return desc;
}

struct Drawn {
  int16_t status = 0;
  BarcodeRenderContext context;
  std::optional<win::Bitmap> bitmap;
};

// Prepares and draws without a driver: one dot per thousandth of an inch.
Drawn Draw(const SpecRow& r, const std::string& data, sPrinterDriver* driver = nullptr) {
  Drawn d;
  BarcodeSpec desc = MakeSpec(r);
  zString text(data);
  d.status = PrepareBarcode(desc, driver, "", text, d.context);
  win::UniqueBitmap handle = BarcodeToBitmap(d.context);
  if (win::Bitmap* b = win::BitmapFromHandle(handle.Get())) d.bitmap = *b;
  return d;
}

constexpr int32_t k2 = BarcodeSpec::kRatio2;
constexpr int32_t k25 = BarcodeSpec::kRatio25;
constexpr int32_t k3 = BarcodeSpec::kRatio3;
constexpr int32_t kAdd2 = BarcodeSpec::kAddOn2;
constexpr int32_t kAdd5 = BarcodeSpec::kAddOn5;

struct DecodeRow {
  int no;
  SpecRow desc;
  std::string data;
  std::string zbar;   // what zbarimg reads
  std::string zxing;  // what ZXingReader reads; empty: not asked
};

// zbarimg reports UPC-A and UPC-E as EAN-13, an add-on on a line before the
// main digits, Codabar with its start and stop, Extended 39 as its Code 39
// pairs; it reads no UPC-E of number system 1. ZXingReader strips Codabar's
// start and stop.
const DecodeRow kDecodeRows[] = {
    {1, {0, 2, 0, 1}, "01234567890", "0012345678905", "012345678905"},
    {2, {0, 3, kAdd2, 1}, "0123456789012", "12\n0012345678905", ""},
    {3, {0, 2, kAdd5, 1}, "0123456789012345", "12345\n0012345678905", ""},
    {4, {3, 2, 0, 1}, "123456", "", "11234562"},
    {5, {4, 2, 0, 1}, "01200000345", "0012000003455", "01234505"},
    {6, {5, 3, 0, 1}, "123450", "0012000003455", "01234505"},
    {7, {6, 2, 0, 1}, "590123412345", "5901234123457", "5901234123457"},
    {8, {6, 2, kAdd5, 1}, "59012341234512345", "12345\n5901234123457", ""},
    {9, {7, 2, 0, 1}, "9638507", "96385074", "96385074"},
    {10, {7, 2, kAdd2, 1}, "963850712", "12\n96385074", ""},
    {11, {8, 2, 0, 7}, "ab1234cd", "ab1234cd", "ab1234cd"},
    {12, {9, 1, 0, 7}, "HELLO 128", "HELLO 128", "HELLO 128"},
    {13, {10, 3, 0, 7}, "Hello", "Hello", "Hello"},
    {14, {11, 2, 0, 7}, "123456", "123456", "123456"},
    {15, {12, 2, k25, 4}, "A40156B", "A40156+B", ""},
    {16, {12, 3, k2, 0}, "123", "A123A", "123"},
    {17, {13, 2, k25, 1}, "1234567890", "012345678905", "012345678905"},
    {18, {13, 3, k2, 0}, "123456", "123456", "123456"},
    {19, {14, 2, k25, 5}, "CODE39", "CODE39W", ""},
    {20, {14, 4, k3, 0}, "HELLO-39", "HELLO-39", "HELLO-39"},
    {21, {15, 3, k2, 0}, "Code 39", "C+O+D+E 39", ""},
    {22, {16, 2, 0, 11}, "TEST93", "TEST93", "TEST93"},
    {23, {17, 2, 0, 11}, "Code 93", "Code 93", "Code 93"},
    {24, {19, 2, k25, 5}, "A123BJC5D6E71", "+A123BJC5D6E71G", "+A123BJC5D6E71G"},
    {25, {20, 2, 0, 10}, "12345678901234567", "123456789012345675", ""},
};

TEST(BarcodeBitmap, PrintedSymbolsReadBack) {
  for (const DecodeRow& row : kDecodeRows) {
    SCOPED_TRACE("row " + std::to_string(row.no));
    Drawn d = Draw(row.desc, row.data);
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.bitmap);
    const BarcodeRenderContext& c = d.context;
    // The bitmap is the symbol's width in units, and the box its width in
    // dots: every unit prints as a whole number of dots.
    EXPECT_EQ(d.bitmap->Width(), c.widthUnits);
    EXPECT_EQ(int32_t{c.widthUnits} * c.moduleWidth, int32_t{c.widthDots} * c.unitsPerModule);
    const int unit = c.moduleWidth / c.unitsPerModule;
    const win::Bitmap box = StretchToBox(*d.bitmap, c.widthDots, c.barHeight);
    for (int x = 0; x < c.widthDots; ++x) ASSERT_EQ(box.Pixel(x, 0), d.bitmap->Pixel(x / unit, 0)) << x;

    if (!row.zbar.empty()) {
      const ToolResult zbar = ReadWithZbar(box, 12 * c.moduleWidth, {"-Sean2.enable", "-Sean5.enable"});
      ASSERT_TRUE(zbar.ok) << zbar.error;
      EXPECT_EQ(zbar.text, row.zbar);
    }
    if (!row.zxing.empty()) {
      const ToolResult zxing = ReadWithZxing(box, 12 * c.moduleWidth);
      ASSERT_TRUE(zxing.ok) << zxing.error;
      EXPECT_NE(zxing.text.find("Text:       \"" + row.zxing + "\""), std::string::npos) << zxing.text;
    }
  }
}

// Runs of a bar row in units: "b3 s1 ...".
std::vector<int> Runs(const std::string& bars) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < bars.size();) {
    std::size_t j = i;
    while (j < bars.size() && bars[j] == bars[i]) ++j;
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }
  return runs;
}

TEST(BarcodeBitmap, UnitsFollowModuleAndRatio) {
  // Code 39 at 2.5:1 with 2-dot modules: units of 1 dot, 2 to a narrow and
  // 5 to a wide element; at 2:1 with 3-dot modules: units of 3 dots, wide 2.
  struct Case {
    int16_t module;
    int32_t ratio;
    int16_t unitsPerModule;
    int narrow, wide;
  };
  for (const Case& k : {Case{2, k25, 2, 2, 5}, Case{3, k2, 1, 1, 2}, Case{4, k3, 1, 1, 3}}) {
    SCOPED_TRACE(k.module);
    Drawn d = Draw({14, k.module, k.ratio, 0}, "AB");
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.bitmap);
    EXPECT_EQ(d.context.unitsPerModule, k.unitsPerModule);
    for (int run : Runs(RowBars(*d.bitmap, 0))) EXPECT_TRUE(run == k.narrow || run == k.wide) << run;
    // Symbol: start, A, B, stop, 3 wide elements and 6 narrow each, with
    // three narrow gaps; no trailing space.
    EXPECT_EQ(d.bitmap->Width(), 4 * (3 * k.wide + 6 * k.narrow) + 3 * k.narrow);
  }
}

TEST(BarcodeBitmap, MsiMatchesZintModules) {
  // At 2:1 with 1-dot modules a unit is a module, as zint draws MSI.
  struct Case {
    int16_t mode;
    const char* vers;
    std::string data, text;
  };
  for (const Case& k : {Case{2, "--vers=1", "1234567", "12345674"}, Case{8, "--vers=2", "80523", "8052342"}}) {
    SCOPED_TRACE(k.data);
    BarcodeSpec desc = MakeSpec({18, 1, k2, k.mode});
    zString text(k.data);
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, nullptr, "", text, c), 0);
    EXPECT_EQ(text, k.text);  // the check digits go into the caller's text
    EXPECT_EQ(c.data, k.data);
    win::UniqueBitmap handle = BarcodeToBitmap(c);
    ASSERT_TRUE(handle);
    const ZintDump zint = RunZint(47, k.data, {k.vers});
    ASSERT_TRUE(zint.ok) << zint.error;
    EXPECT_EQ(RowBars(*win::BitmapFromHandle(handle.Get()), 0), TrimSpaces(zint.rows[0]));
  }
}

class PostnetTest : public HostTest {};

TEST_F(PostnetTest, BarsAt203DpiMatchZint) {
  fake().answers[CAP_SCALE_X] = 203;
  fake().answers[CAP_SCALE_Y] = 203;
  fake().answers[CAP_DPI_X] = 203;
  sPrinterDriver* driver = Load();
  ASSERT_TRUE(sPrinterDriver::IsValid(driver));
  for (const std::string data : {"12345", "123456789", "12345678901"}) {
    SCOPED_TRACE(data);
    BarcodeSpec desc = MakeSpec({21, 0, 0, 0});
    zString text(data);
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, driver, "", text, c), 0);
    // 0.125 inch bars, short ones 5/12 of them, 12 rows with 5 of short bars.
    EXPECT_EQ(c.barHeight, 24);
    EXPECT_EQ(c.lowHeight, 10);
    EXPECT_EQ(c.bitmapRows, 12);
    EXPECT_EQ(c.textRows, 5);
    win::UniqueBitmap handle = BarcodeToBitmap(c);
    ASSERT_TRUE(handle);
    const win::Bitmap& b = *win::BitmapFromHandle(handle.Get());
    ASSERT_EQ(b.Height(), 12);
    EXPECT_EQ(b.Width(), c.widthDots);
    // Bars 4 dots wide on a pitch of 9 or 10 dots (0.048 inch, the fraction
    // carried): every bar starts at round-down(k * 9.744).
    const std::string top = RowBars(b, 0), bottom = RowBars(b, 11);
    std::string tall, all;
    for (std::size_t k = 0; k * 9744 / 1000 < bottom.size(); ++k) {
      const std::size_t x = k * 9744 / 1000;
      EXPECT_EQ(bottom.substr(x, 4), "1111") << k;
      EXPECT_EQ(bottom.substr(x + 4, (k + 1) * 9744 / 1000 - x - 4).find('1'), std::string::npos) << k;
      tall += top[x];
      all += '1';
    }
    // zint's first row marks the tall bars, one module per bar and space.
    const ZintDump zint = RunZint(40, data);
    ASSERT_TRUE(zint.ok) << zint.error;
    std::string ref;
    for (std::size_t i = 0; i < zint.rows[0].size() && i / 2 < tall.size(); i += 2) ref += zint.rows[0][i];
    EXPECT_EQ(tall, ref);
    EXPECT_EQ(top.size(), b.Width() + 0u);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(RowBars(b, y), top);
    for (int y = 7; y < 12; ++y) EXPECT_EQ(RowBars(b, y), bottom);
  }
  sPrinterDriver::Release(driver);
}

// At every resolution (bars of a few dots up to 48) each bar is 0.02 inch
// wide and bar k starts within a dot of k * 0.048 inch; the spaces fill the
// row to the byte, and swapping the colours inverts it.
TEST(PostnetBars, BarsAtEveryResolution) {
  ASSERT_EQ(EncodeBarcode("123456789", kFamilyPostnet, 0), 0);
  const ModuleRow modules = BarcodeEncoder().ModuleBuffer;
  for (const int32_t dpi : {100, 203, 300, 600, 1200, 1300, 2400}) {
    const int32_t width = PostnetBars(1, 0, dpi, modules, {}, 1);
    // The pitch in thousandths of a dot, to within the carried fraction.
    const int32_t pitch = int32_t{modules.count} * dpi * 48 / 1000;
    EXPECT_NEAR(width, pitch, 1) << dpi;
    for (const int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, mode " << mode);
      const std::size_t bytes = static_cast<std::size_t>(width + 7) / 8;
      std::vector<uint8_t> row(bytes + 2, 0x5A), inverse(bytes + 2, 0x5A);
      ASSERT_EQ(PostnetBars(1, 0, dpi, modules, row, mode), width);
      ASSERT_EQ(PostnetBars(0, 1, dpi, modules, inverse, mode), width);
      const auto black = [&](int64_t x) { return (row[x / 8] >> (7 - x % 8) & 1) == 0; };
      std::size_t bar = 0;
      int64_t previous = -1;
      for (int64_t x = 0; x < static_cast<int64_t>(bytes) * 8; ++x) {
        if (!black(x) || (x > 0 && black(x - 1))) continue;
        int64_t end = x;
        while (end < width && black(end)) ++end;
        EXPECT_EQ(end - x, dpi * 2 / 100) << x;
        // Bars stand for modules in order; mode 0 leaves the short ones out.
        while (bar < modules.count && mode == 0 && !modules.At(bar)) ++bar;
        ASSERT_LT(bar, modules.count);
        const int64_t expected = static_cast<int64_t>(bar) * dpi * 48 / 1000;
        EXPECT_LE(std::abs(x - expected), 1) << "bar " << bar;
        EXPECT_GT(x, previous);
        previous = x;
        ++bar;
      }
      while (bar < modules.count && mode == 0 && !modules.At(bar)) ++bar;
      EXPECT_EQ(bar, modules.count);
      for (std::size_t i = 0; i < bytes; ++i) EXPECT_EQ(inverse[i], static_cast<uint8_t>(~row[i])) << i;
      // Nothing past the width's last byte is touched.
      EXPECT_EQ(row[bytes], 0x5A);
      EXPECT_EQ(inverse[bytes + 1], 0x5A);
    }
  }
}

TEST(BarcodeBitmap, CodabarCheckGoesBeforeTheStop) {
  struct Case {
    std::string data;
    int16_t mode;
    std::string text;
  };
  // Mod 16 of A123A is 6 (1 + 2 + 3 + 16 + 16 = 38, 48 - 38 = 10: '-').
  for (const Case& k : {Case{"123", 4, "123"}, Case{"B123C", 4, "B123"}, Case{"123", 0, "123"}}) {
    SCOPED_TRACE(k.data);
    BarcodeSpec desc = MakeSpec({12, 2, k25, k.mode});
    zString text(k.data);
    BarcodeRenderContext c;
    ASSERT_EQ(PrepareBarcode(desc, nullptr, "", text, c), 0);
    if (k.mode == 0) {
      EXPECT_EQ(text, k.data);
    } else {
      ASSERT_NE(c.checkChar, 0);
      const char check = static_cast<char>(c.checkChar);
      EXPECT_EQ(text, k.data.back() == 'C' ? "B123" + std::string(1, check) + "C" : "123" + std::string(1, check));
    }
    EXPECT_EQ(c.data, k.data);
  }
}

TEST(BarcodeBitmap, RowsOfTextSetIntoTheBars) {
  // UPC-A, text below in the bars: the last rows show only the guards (and
  // the number-system digit's bars), the add-on's first rows leave room for
  // its digits. The top row still scans.
  Drawn d = Draw({0, 2, kAdd5, 1, 1, 1 | BarcodeSpec::kTextBelowInBars, 100}, "0123456789012345");
  ASSERT_EQ(d.status, 0);
  ASSERT_TRUE(d.bitmap);
  const BarcodeRenderContext& c = d.context;
  const win::Bitmap& b = *d.bitmap;
  ASSERT_GT(c.textRows, 0);
  ASSERT_LT(c.textRows, c.bitmapRows);
  EXPECT_EQ(b.Height(), c.bitmapRows);
  const std::string full = RowBars(b, c.bitmapRows - c.textRows - 1);
  const std::string low = RowBars(b, c.bitmapRows - 1);
  const std::string high = RowBars(b, 0);
  const int addOnStart = c.widthUnits - c.addOnUnits;
  for (int x = 0; x < c.widthUnits; ++x) {
    const bool leftDigits = x >= 10 && x < 45, rightDigits = x >= 50 && x < 85;
    EXPECT_EQ(low[x], leftDigits || rightDigits ? '0' : full[x]) << x;
    EXPECT_EQ(high[x], x >= addOnStart ? '0' : full[x]) << x;
  }
  const win::Bitmap box = StretchToBox(b, c.widthDots, c.barHeight);
  const ToolResult zbar = ReadWithZbar(box, 24, {"-Sean5.enable"});
  ASSERT_TRUE(zbar.ok) << zbar.error;
  EXPECT_EQ(zbar.text.substr(zbar.text.find('\n') + 1), "0012345678905");
}

TEST(BarcodeBitmap, TextBandNeverPassesTheBars) {
  // A bar height below the text band: the band is cut to the bars.
  Drawn d = Draw({6, 4, 0, 1, 2, 1 | BarcodeSpec::kTextAboveInBars, 20}, "590123412345");
  ASSERT_EQ(d.status, 0);
  ASSERT_TRUE(d.bitmap);
  EXPECT_LE(d.context.textRows, d.context.bitmapRows);
  EXPECT_EQ(d.bitmap->Height(), d.context.bitmapRows);
}

TEST(BarcodeBitmap, RowCountAndSizeLimit) {
  const std::string data(80, 'x');
  // No text: one row. Text below the bars: still one row, all rows alike.
  for (int16_t textMode : {0, 1}) {
    Drawn d = Draw({8, 1, 0, 7, textMode, 1, 601}, data);
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.bitmap);
    EXPECT_EQ(d.bitmap->Height(), 1);
    EXPECT_EQ(d.context.bitmapRows, 1);
  }
  // Text set into the bars: 601 rows of 116 bytes pass 64 KB, which the
  // context reports; a printer's own bar code still gets its size.
  Drawn d = Draw({8, 1, 0, 7, 1, 1 | BarcodeSpec::kTextBelowInBars, 601}, data);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.context.bitmapRows, 601);
  EXPECT_EQ(BarcodeBitmapBytes(d.context), 601u * 116u);
  EXPECT_TRUE(BarcodeBitmapTooLarge(d.context));
  EXPECT_FALSE(d.bitmap);
  // Bars of 600 dots share a divisor with the text band: 50 rows fit.
  Drawn fits = Draw({8, 1, 0, 7, 1, 1 | BarcodeSpec::kTextBelowInBars, 600}, std::string(73, 'x'));
  EXPECT_EQ(fits.context.bitmapRows, 50);
  EXPECT_FALSE(BarcodeBitmapTooLarge(fits.context));
  EXPECT_TRUE(fits.bitmap);
  // A symbol wider than 32767 dots cannot be placed.
  EXPECT_EQ(Draw({14, 200, k3, 0}, std::string(80, 'Z')).status, kRenderTooLarge);
}

TEST(BarcodeBitmap, RefusalsAndEmptyData) {
  EXPECT_EQ(Draw({1, 2, 0, 1}, "01234567890").status, kRenderSymbologyRefused);
  EXPECT_EQ(Draw({22, 2, 0, 1}, "01234567890").context.family, -1);
  EXPECT_EQ(Draw({0, 2, 0, 1}, "012345678901").status, kRenderDataRefused);
  Drawn empty = Draw({14, 2, 0, 0}, "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.context.status, kRenderEmpty);
  EXPECT_FALSE(empty.bitmap);
}

TEST(BarcodeBitmap, UpceFromElevenDigitsKeepsItsData) {
  Drawn d = Draw({4, 2, 0, 1, 1}, "01200000345");
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.context.data, "01200000345");
  EXPECT_EQ(d.context.lineText[1], "123450");
  EXPECT_TRUE(d.bitmap);
}

TEST(BarcodeBitmap, PixelSpansAgainstOnePixelAtATime) {
  // Every start and length over three bytes, both colours, from both fills.
  for (int colour : {0, 1}) {
    for (int32_t start = -2; start < 26; ++start) {
      for (int32_t count = 0; count < 26; ++count) {
        std::vector<uint8_t> row(3, colour ? 0x00 : 0xFF), expect = row;
        FillBitSpan(colour, start, count, row);
        for (int32_t x = std::max(start, 0); x < std::min(start + count, 24); ++x) {
          const auto mask = static_cast<uint8_t>(0x80u >> (x % 8));
          expect[static_cast<std::size_t>(x / 8)] =
              static_cast<uint8_t>(colour ? expect[x / 8] | mask : expect[x / 8] & ~mask);
        }
        ASSERT_EQ(row, expect) << colour << " " << start << " " << count;
      }
    }
  }
  // Packed runs, most significant bit first, stored as each byte fills.
  std::vector<uint8_t> row(2, 0xAA);
  PixelWriter out{row};
  out.EmitPixels(0, 3);
  out.EmitPixels(1, 6);
  out.EmitPixels(0, 1);
  EXPECT_EQ(out.bits, 10u);
  EXPECT_EQ(row[1], 0xAA);
  out.EmitPixels(0, 6);
  EXPECT_EQ(row[0], 0x1F);
  EXPECT_EQ(row[1], 0x80);
}

}  // namespace
