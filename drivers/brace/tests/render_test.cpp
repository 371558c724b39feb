// The TEC driver's graphics checked by independent tools: a bar code drawn
// by zint goes down as "SG" commands; the test turns the payload back into a
// PBM, netpbm finds it equal to the bitmap sent, and zbarimg decodes it. A
// graphic taller than one part comes back whole from its parts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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

// One part of a downloaded graphic: where its header put it and its rows.
struct Part {
  int x = 0, y = 0, eights = 0, rowBytes = 0;
  std::vector<std::vector<std::uint8_t>> rows;
};

// Reads the "SG0" and "SG1" commands of Mainframe framing back into parts;
// each payload character pair is one byte.
std::vector<Part> ReadParts(const std::string& bytes) {
  std::vector<Part> parts;
  const std::regex command(R"(\{SG([01]);(?:(\d{4}),(\d{4}),(\d{2}),(\d{3}),)?([0-?]*)\|\}\n)");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), command); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1] == "0") {
      Part p;
      p.x = std::stoi(m[2]);
      p.y = std::stoi(m[3]);
      p.eights = std::stoi(m[4]);
      p.rowBytes = std::stoi(m[5]);
      parts.push_back(p);
    }
    if (parts.empty()) break;
    const std::string payload = m[6];
    std::vector<std::uint8_t> row;
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
      row.push_back(static_cast<std::uint8_t>((payload[i] & 0x0F) << 4 | (payload[i + 1] & 0x0F)));
    }
    parts.back().rows.push_back(row);
  }
  return parts;
}

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver) << "the driver library was not built";
    for (const char* tool : {"zint", "zbarimg", "pngtopnm", "ppmtopgm", "pgmtopbm", "pamarith", "pamsumm"}) {
      ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup";
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("vtx-brace-" + std::to_string(getpid()) + "-" + test->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A zint symbol as a PBM file and as a picture.
  Picture Symbol(const std::string& zintArgs, const fs::path& pbm) {
    const fs::path png = dir / "symbol.png";
    EXPECT_EQ(Shell("zint " + zintArgs + " --filetype=png -o " + png.string() + " >/dev/null && pngtopnm " +
                    png.string() + " | ppmtopgm | pgmtopbm -threshold > " + pbm.string()),
              0);
    return ReadNetpbm(testing_support::ReadFileText(pbm));
  }

  // Downloads the picture as the print program does, at (x, y) dots.
  std::string Download(const Picture& picture, std::int16_t x, std::int16_t y) {
    const std::vector<std::uint8_t> rows = picture.Rows();
    GraphicRequest g;
    g.x0 = x;
    g.y0 = y;
    g.width = static_cast<std::int16_t>(picture.width);
    g.height = static_cast<std::int16_t>(picture.height);
    g.rowBytes = static_cast<std::int16_t>(picture.RowBytes());
    g.name = "1";
    host.TakeOutput();
    host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
    for (int r = 0; r < picture.height; ++r) {
      g.bits = rows.data() + static_cast<std::size_t>(r) * picture.RowBytes();
      g.rowY = static_cast<std::int16_t>(y + r);
      host.Send(DRV_GRAPHIC_STORE_ROW, &g);
    }
    host.Send(DRV_GRAPHIC_STORE_END, &g);
    return host.TakeOutput();
  }

  // The parts' rows one after another as a raw PBM file.
  fs::path Rebuilt(const std::vector<Part>& parts, int width) {
    std::string pbm;
    int height = 0;
    for (const Part& p : parts) height += static_cast<int>(p.rows.size());
    pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (const Part& p : parts) {
      for (const auto& row : p.rows) pbm.append(row.begin(), row.end());
    }
    fs::path out = dir / "rebuilt.pbm";
    std::ofstream(out, std::ios::binary) << pbm;
    return out;
  }

  RequestHandler driver = drivertest::LoadDriver("bracelbl.so");
  drivertest::DriverHost host{driver};
  fs::path dir;
};

TEST_F(Render, GraphicPayloadIsTheBitmapSentAndDecodes) {
  ASSERT_EQ(host.Open("TEC B-400 Series"), 1);
  host.Send(DRV_JOB_START);
  const fs::path sent = dir / "sent.pbm";
  const Picture picture = Symbol("-b 13 -d 501234567890", sent);
  ASSERT_GT(picture.width, 100);
  const std::vector<Part> parts = ReadParts(Download(picture, 203, 406));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].x, 233);
  EXPECT_EQ(parts[0].y, 508);
  EXPECT_EQ(parts[0].eights, (picture.height + 7) / 8);
  EXPECT_EQ(parts[0].rowBytes, picture.RowBytes());
  ASSERT_EQ(static_cast<int>(parts[0].rows.size()), picture.height);
  const fs::path rebuilt = Rebuilt(parts, picture.width);
  std::string difference;
  ASSERT_EQ(
      Shell("pamarith -difference " + sent.string() + " " + rebuilt.string() + " | pamsumm -max -brief", &difference),
      0);
  EXPECT_EQ(difference.substr(0, difference.find('\n')), "0")
      << "netpbm finds the rebuilt payload equal to the bitmap sent";
  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q " + rebuilt.string(), &decoded), 0) << decoded;
  EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
}

TEST_F(Render, TallGraphicComesBackWholeFromItsParts) {
  ASSERT_EQ(host.Open("TEC B-600 Series"), 1);
  host.Send(DRV_JOB_START);
  const fs::path sent = dir / "tall.pbm";
  const Picture picture = Symbol("-b 20 -d VTX-1234567890 --rotate=90 --scale=3", sent);
  ASSERT_GT(picture.height, 792) << "a graphic of two parts";
  const std::vector<Part> parts = ReadParts(Download(picture, 100, 50));
  ASSERT_EQ(parts.size(), static_cast<std::size_t>((picture.height + 791) / 792));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    SCOPED_TRACE(k);
    const int first = static_cast<int>(k) * 792;
    const int rows = std::min(792, picture.height - first);
    EXPECT_EQ(static_cast<int>(parts[k].rows.size()), rows);
    EXPECT_EQ(parts[k].eights, (rows + 7) / 8);
    EXPECT_EQ(parts[k].x, parts[0].x);
    // Each part where its first row lies: the graphic's y in thousandths
    // plus the rows before it, in tenths of a millimetre.
    EXPECT_EQ(parts[k].y, static_cast<int>((50 * 1000 / 203 + first * 1000 / 203) * 254 / 1000));
  }
  const fs::path rebuilt = Rebuilt(parts, picture.width);
  std::string difference;
  ASSERT_EQ(
      Shell("pamarith -difference " + sent.string() + " " + rebuilt.string() + " | pamsumm -max -brief", &difference),
      0);
  EXPECT_EQ(difference.substr(0, difference.find('\n')), "0");
  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q " + rebuilt.string(), &decoded), 0) << decoded;
  EXPECT_NE(decoded.find("CODE-128:VTX-1234567890"), std::string::npos) << decoded;
}

}  // namespace
