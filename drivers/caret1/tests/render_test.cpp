// The driver's labels checked by independent tools: the ZPL renderer draws a
// sample label of each printer variant, zbarimg decodes its bar codes, and a
// downloaded graphic's ~DG payload, rebuilt into a PBM, is the bitmap that
// was sent (made by zint, decoded again by zbarimg).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "protocol/symbology.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"
#include "testing/zpl/zpl_check.h"

namespace {

namespace fs = std::filesystem;
using drivertest::BarcodeCase;
using testing_support::Picture;

class Render : public drivertest::DriverTest {
 protected:
  Render() : DriverTest("caret1lbl.so") {}
  void SetUp() override {
    DriverTest::SetUp();
    const std::string missing = testing_support::MissingZplTool();
    ASSERT_EQ(missing, "") << missing << " is missing: run scripts/setup";
  }

  // A bar code of 3-dot modules whose bars are 3/4 inch high, half an inch
  // in from the left.
  std::string Code(int dpi, std::int16_t symbology, const char* data, int y) {
    BarcodeCase c;
    c.symbology = symbology;
    c.data = data;
    c.x = dpi / 2;
    c.y = y;
    c.height = static_cast<std::int16_t>(dpi * 3 / 4);
    return Barcode(c);
  }

  // The pictures and files of a test.
  testing_support::TempWindowsDir work;
  const fs::path& dir = work.path();
};

TEST_F(Render, SampleLabelOfEachVariantDrawsAndItsBarcodesDecode) {
  const struct {
    const char* variant;
    int dpi, dpmm;
  } variants[] = {{"Z-130", 203, 8}, {"Z-130RS", 152, 6}, {"Z-220", 203, 8}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.variant);
    host.Close();
    Open("Zebra Model 130/220", {{"Zebra Model Number:", v.variant}}, {0, 0, 4000, 8000});
    JobStart();
    host.TakeOutput();  // the job header is no label: the renderer's copy leaves it out
    geometry.requestedLength = 8000;
    Label(1);
    std::string zpl = host.TakeOutput();
    const int dpi = v.dpi;
    // "18 X 10" three cells high and wide.
    zpl += Text("AB12", 3, dpi, 2 * dpi, dpi * 315 / 1000 + 1, dpi * 174 / 1000 + 1);
    zpl += Bar({dpi, dpi, 2 * dpi, dpi + 9, 0, 0, 100, kVariableImage});
    zpl += Code(dpi, sym::kCode128B, "VTX-1234", 3 * dpi);
    zpl += Code(dpi, sym::kCode39, "CODE39", 9 * dpi / 2);
    zpl += Code(dpi, sym::kEan13, "123456789012", 6 * dpi);
    zpl += Code(dpi, sym::kInterleaved25, "1234567890", 15 * dpi / 2);
    LabelEnd();
    zpl += host.TakeOutput();

    const fs::path png = dir / (std::string(v.variant) + ".png");
    ASSERT_EQ(testing_support::RenderZpl(zpl, png, 101.6, 203.2, v.dpmm), "") << zpl;
    const std::string decoded = testing_support::DecodeBarcodes(png);
    for (const char* line : {"CODE-128:VTX-1234", "CODE-39:CODE39", "EAN-13:1234567890128", "I2/5:1234567890"}) {
      EXPECT_NE(decoded.find(line), std::string::npos) << line << " in\n" << decoded;
    }

    // The bar lands where its command puts it: an inch long, 10 dots high,
    // an inch in from the left and the top.
    const Picture page = testing_support::ReadPng(png);
    ASSERT_GT(page.width, 3 * dpi);
    EXPECT_TRUE(page.Dark(dpi + 2, dpi + 2));
    EXPECT_TRUE(page.Dark(2 * dpi - 2, dpi + 7));
    EXPECT_FALSE(page.Dark(dpi + 2, dpi - 4));
    EXPECT_FALSE(page.Dark(dpi + 2, dpi + 13));
    EXPECT_FALSE(page.Dark(dpi - 4, dpi + 2));
    // The text's cells stand on its base line at two inches.
    int inked = 0, above = 0;
    for (int x = dpi; x < dpi + 120; ++x) {
      for (int y = 2 * dpi - 42; y < 2 * dpi; ++y) inked += page.Dark(x, y);
      for (int y = 2 * dpi - 80; y < 2 * dpi - 50; ++y) above += page.Dark(x, y);
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(above, 0);
  }
}

TEST_F(Render, DownloadedGraphicIsTheBitmapSent) {
  const fs::path zintPng = dir / "ean.png", zintPbm = dir / "ean.pbm";
  ASSERT_EQ(testing_support::RunTool(
                {"zint", "-b", "13", "-d", "501234567890", "--filetype=png", "-o", zintPng.string()}, false)
                .exitCode,
            0)
      << "zint is missing: run scripts/setup";
  testing_support::RunTool(
      {"sh", "-c", "pngtopnm '" + zintPng.string() + "' | ppmtopgm | pgmtopbm -threshold > '" + zintPbm.string() + "'"},
      false);
  const Picture sent = testing_support::ReadNetpbm(testing_support::ReadFileText(zintPbm));
  ASSERT_GT(sent.width, 100);
  const std::vector<std::uint8_t> rows = sent.Rows();

  Open("Zebra Model 130");
  JobStart();
  GraphicRequest g;
  g.width = static_cast<std::int16_t>(sent.width);
  g.height = static_cast<std::int16_t>(sent.height);
  g.rowBytes = static_cast<std::int16_t>(sent.RowBytes());
  g.name = "4.F";
  const std::string out = StoreGraphic(g, rows, sent.RowBytes());

  const testing_support::ZplDownload d = testing_support::FindDownload(out, "4FAAAAAA");
  ASSERT_EQ(d.rowBytes, sent.RowBytes()) << out.substr(0, 40);
  ASSERT_EQ(d.rows, sent.height);
  EXPECT_EQ(d.bits, rows);
  const fs::path rebuilt = dir / "payload.pbm";
  std::ofstream(rebuilt, std::ios::binary) << d.Pbm();
  const std::string decoded = testing_support::DecodeBarcodes(rebuilt);
  EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
}

}  // namespace
