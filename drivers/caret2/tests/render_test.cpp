// The driver's labels checked by independent tools: a ZPL renderer
// (zpl-renderer-js, installed in tools/ by scripts/setup) draws a sample
// label, zbarimg decodes its bar codes, and a downloaded graphic's ~DG
// payload, rebuilt into a PBM here, is the bitmap that was sent (made by
// zint, decoded again by zbarimg).
#include <gtest/gtest.h>

#include "testing/command/command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/symbology.h"
#include "testing/driverhost/driver_host.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Picture;
using testing_support::ReadNetpbm;

// The static loads the library on the first call only, so all tests share one handle.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("caret2lbl.so");
  return d;
}

using testing_support::Shell;

using testing_support::HaveTool;

// Gives each test its own scratch directory and its own driver host, while the loaded library is
// shared.
class Render : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so a missing tool is reported as a
  // failure and not skipped.
  void SetUp() override {
    ASSERT_TRUE(Driver());
    for (const char* tool : {"node", "zbarimg", "zint", "pngtopnm", "ppmtopgm", "pgmtopbm"}) {
      ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup";
    }
    ASSERT_TRUE(fs::exists(fs::path(VTX_SOURCE_DIR) / "tools/node_modules/zpl-renderer-js"))
        << "zpl-renderer-js is missing: run scripts/setup";
    // mkdtemp writes the chosen name over the X's, so this must be a writable array; dir is set
    // only once the directory exists.
    char pattern[] = "/tmp/vtx-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The error_code overload reports failure without throwing. If SetUp stopped early, dir is
    // still empty and nothing is removed.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Sends one bar code with fixed height, module width and options, so calls differ only in
  // symbology, data and position. desc and args live on the stack and are valid only until Send
  // returns.
  void Barcode(std::int16_t symbology, const char* data, std::int32_t x, std::int32_t y) {
    BarcodeSpec desc;
    desc.symbology = symbology;
    desc.height = 150;
    desc.moduleWidth = 3;
    desc.options = 12;
    desc.textMode = 1;
    BarcodeArgs args{data, &desc, x, y, 0, 0, 0, kVariableImage};
    host.Send(DRV_BARCODE, &args);
  }

  fs::path dir;
  drivertest::DriverHost host{Driver()};
};

TEST_F(Render, SampleLabelDrawsAndItsBarcodesDecode) {
  ASSERT_EQ(host.Open("Zebra 140"), 1);
  PrintAreaArgs area{0, 0, 4000, 8000};
  host.Send(DRV_SET_PRINT_AREA, &area);
  host.Send(DRV_JOB_START);
  host.TakeOutput();  // the job lines are not a label: the renderer's copy leaves them out
  PageGeometry g;
  g.requestedWidth = 4000;
  g.requestedLength = 8000;
  LabelArgs label{1, 1, 1, &g};
  host.Send(DRV_LABEL_BEGIN, &label);
  FontSpec font;
  font.kind = 2;
  font.index = 2;  // "18 X 10", three cells high and wide
  font.height = 69;
  font.averageWidth = 35;
  TextArgs text{"AB12", &font, 203, 406, 0, 0, 100, 0xFFFF};
  host.Send(DRV_TEXT, &text);
  ShapeArgs bar{203, 203, 406, 213, 0, 0, 100};
  host.Send(DRV_BAR, &bar);
  Barcode(sym::kCode128B, "VTX-1234", 100, 600);
  Barcode(sym::kCode39, "CODE39", 100, 850);
  // Twelve digits go in and thirteen are expected back: the weighted sum is 92, so the check digit
  // is 8.
  Barcode(sym::kEan13, "123456789012", 100, 1100);
  Barcode(sym::kInterleaved25, "1234567890", 100, 1350);
  host.Send(DRV_LABEL_END, &label);
  const std::string zpl = host.TakeOutput();
  ASSERT_NE(zpl.find("^BCN"), std::string::npos);

  const fs::path in = dir / "label.zpl", png = dir / "label.png", pgm = dir / "label.pgm";
  // The temporary stream closes at the end of this statement, so the whole label is on disk before
  // node opens it.
  std::ofstream(in, std::ios::binary) << zpl;
  std::string log;
  // The two sizes are the page request times 0.0254: 4000 gives 101.6 and 8000 gives 203.2, so
  // change them together. Error output joins the log that a failure prints.
  ASSERT_EQ(Shell("node " VTX_SOURCE_DIR "/drivers/caret2/tests/render_zpl.js " VTX_SOURCE_DIR "/tools " + in.string() +
                      " " + png.string() + " 101.6 203.2 8 2>&1",
                  &log),
            0)
      << log;
  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q " + png.string(), &decoded), 0) << decoded;
  // Each line is searched for separately because the order in which zbarimg reports symbols does
  // not matter here.
  for (const char* line : {"CODE-128:VTX-1234", "CODE-39:CODE39", "EAN-13:1234567890128", "I2/5:1234567890"}) {
    EXPECT_NE(decoded.find(line), std::string::npos) << line << " in\n" << decoded;
  }

  // The bar lands where its command puts it: 204 x 10 dots at 203,203.
  ASSERT_EQ(Shell("pngtopnm " + png.string() + " | ppmtopgm > " + pgm.string()), 0);
  const Picture page = ReadNetpbm(testing_support::ReadFileText(pgm));
  // Keeps the columns probed below, at most 404, inside the picture.
  ASSERT_GT(page.width, 500);
  // Two probes sit just inside opposite corners of the bar; the other three sit a few dots above,
  // below and left of it, leaving slack at the edges.
  EXPECT_TRUE(page.Dark(205, 205));
  EXPECT_TRUE(page.Dark(404, 211));
  EXPECT_FALSE(page.Dark(205, 198));
  EXPECT_FALSE(page.Dark(205, 216));
  EXPECT_FALSE(page.Dark(199, 205));
  // The text's cells start at 203,364.
  int inked = 0;
  // The box is four characters of 3 x 10 dots by 3 x 18 dots, so 120 x 54. Counting ink shows that
  // text was drawn there, not that its letters are right.
  for (int y = 364; y < 418; ++y) {
    for (int x = 203; x < 323; ++x) inked += page.Dark(x, y);
  }
  EXPECT_GT(inked, 200);
}

TEST_F(Render, DownloadedGraphicIsTheBitmapSent) {
  const fs::path zintPng = dir / "ean.png", zintPbm = dir / "ean.pbm";
  // The -threshold option cuts at a fixed grey level; pgmtopbm's default dithering could break up
  // the bars.
  ASSERT_EQ(Shell("zint -b 13 -d 501234567890 --filetype=png -o " + zintPng.string() + " >/dev/null && pngtopnm " +
                  zintPng.string() + " | ppmtopgm | pgmtopbm -threshold > " + zintPbm.string()),
            0);
  const Picture sent = ReadNetpbm(testing_support::ReadFileText(zintPbm));
  const std::vector<std::uint8_t> sentRows = sent.Rows();
  ASSERT_GT(sent.width, 100);

  ASSERT_EQ(host.Open("Zebra 140"), 1);
  host.Send(DRV_JOB_START);
  // Drops the job's opening lines so that the ~DG header is the first line read below.
  host.TakeOutput();
  GraphicRequest g;
  g.width = static_cast<std::int16_t>(sent.width);
  g.height = static_cast<std::int16_t>(sent.height);
  g.rowBytes = static_cast<std::int16_t>(sent.RowBytes());
  g.name = "2";
  // One request serves the begin, row and end calls; only bits and rowY change between rows.
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int y = 0; y < sent.height; ++y) {
    g.bits = sentRows.data() + static_cast<std::size_t>(y) * sent.RowBytes();
    g.rowY = static_cast<std::int16_t>(y);
    host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  const std::string out = host.TakeOutput();

  // ~DG<name>,<total bytes>,<bytes per row>, then one hex line per row.
  std::istringstream lines(out);
  std::string header;
  std::getline(lines, header);
  ASSERT_EQ(header.rfind("~DG2AAAAAAA,", 0), 0u) << header;
  // The prefix is 12 characters, ~DG plus the name padded to eight with A and a comma. The total
  // therefore fills columns 12 to 16, and the row size starts at 18, after another comma.
  const long total = std::stol(header.substr(12, 5));
  const int rowBytes = std::stoi(header.substr(18, 3));
  ASSERT_EQ(rowBytes, sent.RowBytes());
  ASSERT_EQ(total, static_cast<long>(rowBytes) * sent.height);
  // The width is given in whole bytes, so padding bits count as pixels and the payload can follow
  // the P4 header unchanged.
  std::string pbm = "P4\n" + std::to_string(rowBytes * 8) + " " + std::to_string(sent.height) + "\n";
  std::vector<std::uint8_t> payload;
  for (int y = 0; y < sent.height; ++y) {
    std::string row;
    ASSERT_TRUE(std::getline(lines, row));
    if (!row.empty() && row.back() == '\r') row.pop_back();
    // Checking the length first keeps substr and stoi below within the row; every two hex digits
    // make one byte, so "5A" becomes 0x5A.
    ASSERT_EQ(static_cast<int>(row.size()), 2 * rowBytes) << "row " << y;
    for (int i = 0; i < rowBytes; ++i) {
      payload.push_back(static_cast<std::uint8_t>(std::stoi(row.substr(2 * i, 2), nullptr, 16)));
    }
  }
  // Compares every byte, padding included. A mismatch does not stop the test, so the decode below
  // still runs and shows whether the symbol remained readable.
  EXPECT_EQ(payload, sentRows);
  pbm.append(payload.begin(), payload.end());
  const fs::path rebuilt = dir / "payload.pbm";
  std::ofstream(rebuilt, std::ios::binary) << pbm;
  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q " + rebuilt.string(), &decoded), 0) << decoded;
  EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
}

}  // namespace
