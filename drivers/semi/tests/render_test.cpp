// A graphic's "LOGO" payload checked by independent tools: a bar code drawn
// by zint, as the host draws the bar codes a printer does not print itself,
// goes to the driver as bitmap rows; the blocks it comes back in, rebuilt
// into a PBM here, equal the sent bitmap by netpbm's reckoning, and zbarimg
// reads the bar code in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/command/command.h"
#include "testing/driverhost/driver_host.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Picture;
using testing_support::ReadNetpbm;

using testing_support::Shell;

using testing_support::HaveTool;

// Follows a bitmap into the driver as rows and back out as decimal text. The output is cut at CR
// LF, which drops an unfinished last line; ReadLogo then gathers the numbers of the LOGO blocks
// into one Payload, and the test writes them behind a PBM header for outside tools to compare and
// decode. The fixture opens the driver, stops if a tool is missing and keeps its files in a
// temporary directory.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  return lines;
}

// The rows of every "LOGO;<bytes>;<rows>;" block, in order; blocks counts
// them and breaks the segment breaks between them.
struct Payload {
  std::vector<std::uint8_t> bits;
  int rowBytes = 0;
  int rows = 0;
  int blocks = 0;
  int breaks = 0;
  // Cleared by a number outside 0 to 255 or by text after a row's last number. A block that cannot
  // be parsed gives an empty Payload instead, which shows as a block count of 0.
  bool ok = true;
};

Payload ReadLogo(const std::string& bytes) {
  Payload p;
  const std::vector<std::string> lines = Lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A break before the first block belongs to what came earlier and is not counted.
    if (lines[i] == "BRK;\\" && p.blocks > 0) ++p.breaks;
    // The position commands stand before LOGO on the same line, so it is looked for anywhere in
    // the line.
    const std::size_t logo = lines[i].find("LOGO;");
    if (logo == std::string::npos) continue;
    int rowBytes = 0, rows = 0;
    if (std::sscanf(lines[i].c_str() + logo, "LOGO;%d;%d;", &rowBytes, &rows) != 2) return {};
    ++p.blocks;
    p.rowBytes = rowBytes;
    for (int r = 0; r < rows; ++r) {
      // Moves the outer loop's index too, so the search for the next block goes on after this
      // block's rows.
      if (++i >= lines.size()) return {};
      std::size_t at = 0;
      for (int b = 0; b < rowBytes; ++b) {
        const std::size_t semi = lines[i].find(';', at);
        if (semi == std::string::npos) return {};
        const int v = std::stoi(lines[i].substr(at, semi - at));
        if (v < 0 || v > 255) p.ok = false;
        p.bits.push_back(static_cast<std::uint8_t>(v));
        at = semi + 1;
      }
      if (at != lines[i].size()) p.ok = false;
      ++p.rows;
    }
  }
  return p;
}

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open("RJS Thermabar - 5 mil head") == 1) << "the driver library was not built";
    for (const char* tool : {"zint", "zbarimg", "pngtopnm", "ppmtopgm", "pgmtopbm", "pamarith", "pamsumm"}) {
      ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup";
    }
    // mkdtemp writes the directory's name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/vtx-rjs-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp; with an error code, remove_all reports a failed
    // removal there instead of throwing.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  drivertest::DriverHost host{drivertest::LoadDriver("semilbl.so")};
};

TEST_F(Render, LogoBlocksRebuildTheSentBitmap) {
  const fs::path png = dir / "code.png", sentFile = dir / "sent.pbm";
  ASSERT_EQ(
      Shell("zint -b 20 -d 'RJS-0001' --height=80 --filetype=png -o " + png.string() + " >/dev/null && pngtopnm " +
            png.string() + " | ppmtopgm | pgmtopbm -threshold > " + sentFile.string()),
      0);
  const Picture sent = ReadNetpbm(testing_support::ReadFileText(sentFile));
  ASSERT_GT(sent.width, 100);
  // More rows than one segment holds.
  ASSERT_GT(sent.RowBytes() * sent.height, 3000);
  const std::vector<std::uint8_t> rows = sent.Rows();

  host.Send(DRV_JOB_START);
  host.TakeOutput();
  GraphicRequest g;
  g.x0 = g.rowX = 40;
  g.y0 = 60;
  g.width = static_cast<std::int16_t>(sent.width);
  g.height = static_cast<std::int16_t>(sent.height);
  g.rowBytes = static_cast<std::int16_t>(sent.RowBytes());
  g.name = "1";
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int y = 0; y < sent.height; ++y) {
    g.bits = rows.data() + static_cast<std::size_t>(y) * sent.RowBytes();
    g.rowY = static_cast<std::int16_t>(g.y0 + y);
    host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  const Payload p = ReadLogo(host.TakeOutput());
  ASSERT_TRUE(p.ok);
  // A segment takes at most 3000 counted bytes and the picture was checked to be larger, so one
  // block cannot hold it.
  EXPECT_EQ(p.blocks, 2);
  EXPECT_EQ(p.breaks, 1) << "the second block opens a segment of its own";
  ASSERT_EQ(p.rowBytes, sent.RowBytes());
  ASSERT_EQ(p.rows, sent.height);

  // P4 is the raw form of PBM, each row padded to a whole byte, so the payload follows the header
  // unchanged.
  std::string pbm = "P4\n" + std::to_string(sent.width) + " " + std::to_string(sent.height) + "\n";
  pbm.append(p.bits.begin(), p.bits.end());
  const fs::path rebuilt = dir / "rebuilt.pbm";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // tools read it.
  std::ofstream(rebuilt, std::ios::binary) << pbm;
  std::string differing;
  ASSERT_EQ(Shell("pamarith -difference " + sentFile.string() + " " + rebuilt.string() + " | pamsumm -max -brief",
                  &differing),
            0);
  // The largest difference over the whole picture is taken, so a single wrong dot fails here.
  EXPECT_EQ(std::atoi(differing.c_str()), 0) << "the rebuilt bitmap differs from the sent one";
  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q " + rebuilt.string(), &decoded), 0) << decoded;
  EXPECT_NE(decoded.find("CODE-128:RJS-0001"), std::string::npos) << decoded;
}

}  // namespace
