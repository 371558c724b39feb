// The raster block checked by independent tools: zint draws an EAN-13 as
// the print program would hand a host-drawn bar code over, the driver sends
// it as a raster block, the test lays the block's rows across the label the
// way the printer does and writes them as a PBM, netpbm cuts (and for
// reversed images mirrors) the picture out of it, which equals the bitmap
// sent, and zbarimg reads the bar code in the label the printer prints.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "drivers/bang/tests/raster_fixture.h"
#include "testing/command/command.h"
#include "testing/netpbm/netpbm.h"
#include "testing/windir/temp_windir.h"

namespace {

using testing_support::Picture;
using testing_support::ReadNetpbm;
using testing_support::RunTool;
using namespace bangtest;

// A tool's standard output; a missing or failing tool fails the test.
std::string Output(std::vector<std::string> args) {
  const testing_support::ToolRun run = RunTool(args, false);
  EXPECT_TRUE(run.started && run.exitCode == 0) << args[0] << " did not run: run scripts/setup";
  return run.output;
}

class Checked : public RasterTest {
 protected:
  // A file of the test's scratch folder with the bytes.
  std::string File(const char* name, const std::string& bytes) {
    std::ofstream(scratch_.path() / name, std::ios::binary) << bytes;
    return (scratch_.path() / name).string();
  }
  testing_support::TempWindowsDir scratch_;
};

// The raster's rows across the label as a PBM: each row's bytes from the
// far end of the head, a set bit printed.
std::string LabelPbm(const Raster& r, int rowBytes) {
  std::string pbm = "P4\n" + std::to_string(rowBytes * 8) + " " + std::to_string(r.count) + "\n";
  for (const std::string& row : r.rows) pbm += LabelOrder(row);
  return pbm;
}

std::string Pbm(const Picture& p) {
  const std::vector<std::uint8_t> rows = p.Rows();
  return "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n" +
         std::string(rows.begin(), rows.end());
}

TEST_F(Checked, HostDrawnBarcodeComesBackFromTheRasterAndReads) {
  const std::string png = File("ean.png", "");
  Output({"zint", "-b", "13", "-d", "501234567890", "--filetype=png", "-o", png});
  const Picture sent = ReadNetpbm(Output({"pngtopnm", png}));
  ASSERT_GT(sent.width, 100);
  ASSERT_LT(sent.width, 400);
  ASSERT_NE(sent.width % 8, 0) << "the alignment inside the last byte is part of the check";
  const std::string sentPbm = File("sent.pbm", Pbm(sent));

  // The rows as the print program hands them: word-aligned.
  const std::int16_t rowBytes = GraphicRequest::RowBytesFor(static_cast<std::int16_t>(sent.width));
  const std::vector<std::uint8_t> packed = sent.Rows();
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes) * sent.height, 0);
  for (int y = 0; y < sent.height; ++y)
    std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(y) * sent.RowBytes(), sent.RowBytes(),
                bits.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes);

  // 20 rows below the top offset, 20 dots right of the left offset, on a
  // 2-inch label; the image starts where its last byte ends on a byte.
  const int left = 16 + (8 - sent.width % 8), top = 20;
  for (const char* reverse : {"No", "Yes"}) {
    SCOPED_TRACE(reverse);
    InJob(kBlazer2, {{"Reverse graphic images?", reverse}}, 2000);
    GraphicRequest g = GraphicAt(30, 35, static_cast<std::int16_t>(sent.width), static_cast<std::int16_t>(sent.height));
    const Raster r = ReadRaster(StoreGraphic(g, bits, rowBytes), 52);
    ASSERT_TRUE(r.valid);
    ASSERT_EQ(r.count, top + sent.height);
    const std::string label = File("label.pbm", LabelPbm(r, 52));
    std::string cut = Output({"pnmcut", "-left", std::to_string(left), "-top", std::to_string(top), "-width",
                              std::to_string(sent.width), "-height", std::to_string(sent.height), label});
    if (std::string(reverse) == "Yes") cut = Output({"pamflip", "-lr", File("cut.pbm", cut)});
    EXPECT_EQ(Output({"pnmtoplainpnm", File("cut.pbm", cut)}), Output({"pnmtoplainpnm", sentPbm}))
        << "the picture sent, where the printer lays it";

    // Everything else in the block is blank: the rows above, the pads.
    const Picture whole = ReadNetpbm(LabelPbm(r, 52));
    ASSERT_EQ(whole.width, 416);
    int stray = 0;
    for (int y = 0; y < whole.height; ++y)
      for (int x = 0; x < whole.width; ++x)
        if (whole.Dark(x, y) && (y < top || x < left || x >= left + sent.width)) ++stray;
    EXPECT_EQ(stray, 0);

    if (std::string(reverse) == "No") {
      const std::string decoded = Output({"zbarimg", "--nodbus", "-q", label});
      EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
    }
  }
}

}  // namespace
