// A downloaded graphic checked by independent tools: zint draws an EAN-13,
// the driver downloads it as the print program hands bitmap rows over, the
// hex rows read back in the order sent make a PBM that netpbm's pamflip
// turns back into the bitmap sent (padded to whole bytes), and zbarimg reads
// the bar code in what the printer prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/stx/tests/stx_fixture.h"
#include "testing/command/command.h"
#include "testing/netpbm/netpbm.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;
using testing_support::ReadNetpbm;
using testing_support::RunTool;

class StxGraphics : public stxtest::Stx {
 protected:
  // Runs a tool; its standard output, or a failure when it is missing or fails.
  std::string Tool(std::vector<std::string> args) {
    const std::string name = args[0];
    const testing_support::ToolRun run = RunTool(std::move(args), false);
    EXPECT_TRUE(run.started) << name << " is missing: run scripts/setup";
    EXPECT_EQ(run.exitCode, 0) << name;
    return run.output;
  }
  fs::path Write(const char* name, const std::string& bytes) {
    fs::path file = scratch_.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // A fresh folder for the pictures, gone with the test.
  testing_support::TempWindowsDir scratch_;
};

std::string Pbm(const Picture& p) {
  const std::vector<std::uint8_t> rows = p.Rows();
  return "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n" +
         std::string(rows.begin(), rows.end());
}

// The hex rows of a download as a PBM, in the order they were sent: each
// row "\r\n80" with its byte count, then the bytes.
std::string DownloadAsPbm(const std::string& out, int height) {
  const std::string header = stxtest::X + "XCG\r\n" + stxtest::X + "ICF";
  if (out.rfind(header, 0) != 0) return {};
  std::size_t at = out.find("\r\n", header.size()) + 2;
  std::vector<std::uint8_t> bits;
  int bytesPerRow = -1;
  for (int y = 0; y < height; ++y) {
    if (out.compare(at, 4, "\r\n80") != 0) return {};
    const int n = std::stoi(out.substr(at + 4, 2), nullptr, 16);
    if (bytesPerRow >= 0 && n != bytesPerRow) return {};
    bytesPerRow = n;
    at += 6;
    for (int i = 0; i < n; ++i, at += 2)
      bits.push_back(static_cast<std::uint8_t>(std::stoi(out.substr(at, 2), nullptr, 16)));
  }
  if (out.substr(at) != "\r\nFFFF\r\n") return {};
  std::string pbm = "P4\n" + std::to_string(bytesPerRow * 8) + " " + std::to_string(height) + "\n";
  pbm.append(bits.begin(), bits.end());
  return pbm;
}

TEST_F(StxGraphics, DownloadedRowsAreTheBitmapMirroredAndTheBarCodeReads) {
  const fs::path png = scratch_.path() / "ean.png";
  Tool({"zint", "-b", "13", "-d", "501234567890", "--filetype=png", "-o", png.string()});
  const Picture sent = ReadNetpbm(Tool({"pngtopnm", png.string()}));
  ASSERT_GT(sent.width, 100);
  ASSERT_NE(sent.width % 8, 0) << "the padding is part of the check";

  // Rows as the print program hands them over: whole 16-bit words.
  const int rowBytes = GraphicRequest::RowBytesFor(static_cast<std::int16_t>(sent.width));
  const std::vector<std::uint8_t> packed = sent.Rows();
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes) * sent.height, 0);
  for (int y = 0; y < sent.height; ++y) {
    std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(y) * sent.RowBytes(), sent.RowBytes(),
                rows.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes);
  }
  Open(stxtest::kClass1);
  JobStart();
  GraphicRequest g;
  g.width = static_cast<std::int16_t>(sent.width);
  g.height = static_cast<std::int16_t>(sent.height);
  g.rowBytes = static_cast<std::int16_t>(rowBytes);
  g.name = "2f";
  const std::string pbm = DownloadAsPbm(StoreGraphic(g, rows, rowBytes), sent.height);
  ASSERT_FALSE(pbm.empty());

  const int pad = (sent.width + 7) / 8 * 8 - sent.width;
  const fs::path padded = Write(
      "padded.pbm", Tool({"pnmpad", "-white", "-right=" + std::to_string(pad), Write("sent.pbm", Pbm(sent)).string()}));
  const Picture expected = ReadNetpbm(Tool({"pamflip", "-lr", padded.string()}));
  const Picture got = ReadNetpbm(pbm);
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  EXPECT_EQ(got.Rows(), expected.Rows());

  // The printer lays each row out from its other side: turned back, the
  // bars are the bar code sent.
  const fs::path printed = Write("printed.pbm", Tool({"pamflip", "-lr", Write("received.pbm", pbm).string()}));
  const std::string decoded = Tool({"zbarimg", "--nodbus", "-q", printed.string()});
  EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
}

}  // namespace
