// The driver's graphics checked by independent tools: a bar code drawn by
// zint, downloaded as the print program downloads a host-drawn bar code,
// comes back out of the ESC GH payload as a PBM that netpbm cuts to the
// picture sent (the padding rows blank) and that zbarimg decodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/esc/tests/esc_fixture.h"
#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;
using esctest::EscTest;
using testing_support::Picture;
using testing_support::ReadNetpbm;

using testing_support::Shell;

class Checked : public EscTest {
 protected:
  void SetUp() override {
    EscTest::SetUp();
    for (const char* tool : {"zint", "zbarimg", "pngtopnm", "ppmtopgm", "pgmtopbm", "pnmcut", "pnmtoplainpnm"}) {
      ASSERT_TRUE(testing_support::HaveTool(tool)) << tool << " is missing: run scripts/setup";
    }
    char pattern[] = "/tmp/vtx-esc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Plain(const fs::path& pbm, const std::string& cut = "") {
    std::string out;
    EXPECT_EQ(Shell((cut.empty() ? "cat '" + pbm.string() + "'" : "pnmcut " + cut + " '" + pbm.string() + "'") +
                        " | pnmtoplainpnm",
                    &out),
              0);
    return out;
  }
  fs::path dir;
};

// The picture an ESC GH command carries: its header's bytes per row and
// blocks of 8 rows, then two hexadecimal digits a byte.
struct Payload {
  int rowBytes = 0, blocks = 0;
  std::string pbm;
};

Payload PayloadOf(const std::string& out) {
  Payload p;
  const std::size_t at = out.find("\x1BGH");
  if (at == std::string::npos || out.size() < at + 9) return p;
  p.rowBytes = std::stoi(out.substr(at + 3, 3));
  p.blocks = std::stoi(out.substr(at + 6, 3));
  const std::string hex = out.substr(at + 9);
  if (hex.size() != static_cast<std::size_t>(p.rowBytes) * p.blocks * 8 * 2) return p;
  p.pbm = "P4\n" + std::to_string(p.rowBytes * 8) + " " + std::to_string(p.blocks * 8) + "\n";
  for (std::size_t i = 0; i < hex.size(); i += 2) p.pbm += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return p;
}

TEST_F(Checked, HostDrawnBarcodeComesBackFromThePayload) {
  const fs::path png = dir / "ean.png", sentPbm = dir / "sent.pbm", rebuilt = dir / "payload.pbm";
  ASSERT_EQ(Shell("zint -b 13 -d 501234567890 --filetype=png -o '" + png.string() + "' >/dev/null && pngtopnm '" +
                  png.string() + "' | ppmtopgm | pgmtopbm -threshold > '" + sentPbm.string() + "'"),
            0);
  const Picture sent = ReadNetpbm(testing_support::ReadFileText(sentPbm));
  ASSERT_GT(sent.width, 100);
  ASSERT_NE(sent.height % 8, 0) << "the test wants padding rows";

  // The rows as the print program hands them: word-aligned.
  GraphicRequest g;
  g.x0 = 203;
  g.y0 = 203;
  g.width = static_cast<std::int16_t>(sent.width);
  g.height = static_cast<std::int16_t>(sent.height);
  g.rowBytes = GraphicRequest::RowBytesFor(g.width);
  g.name = "2a";
  const std::vector<std::uint8_t> packed = sent.Rows();
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(g.rowBytes) * sent.height, 0);
  for (int y = 0; y < sent.height; ++y)
    std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(y) * sent.RowBytes(), sent.RowBytes(),
                rows.begin() + static_cast<std::ptrdiff_t>(y) * g.rowBytes);

  InLabel("Sato 4638 Mark II", {{"Use Overlay Buffer:", "No"}});
  const Payload p = PayloadOf(StoreGraphic(g, rows, g.rowBytes));
  ASSERT_EQ(p.rowBytes, sent.RowBytes());
  ASSERT_EQ(p.blocks, (sent.height + 7) / 8);
  ASSERT_FALSE(p.pbm.empty());
  std::ofstream(rebuilt, std::ios::binary) << p.pbm;

  const std::string size = "-width " + std::to_string(sent.width) + " -height " + std::to_string(sent.height);
  EXPECT_EQ(Plain(rebuilt, "-left 0 -top 0 " + size), Plain(sentPbm)) << "the payload is the picture sent";
  const Picture padding = ReadNetpbm(Plain(rebuilt, "-top " + std::to_string(sent.height)));
  ASSERT_EQ(padding.height, p.blocks * 8 - sent.height);
  for (int y = 0; y < padding.height; ++y)
    for (int x = 0; x < padding.width; ++x) ASSERT_TRUE(padding.White(x, y)) << x << "," << y;

  std::string decoded;
  ASSERT_EQ(Shell("zbarimg --nodbus -q '" + rebuilt.string() + "'", &decoded), 0) << decoded;
  EXPECT_NE(decoded.find("EAN-13:5012345678900"), std::string::npos) << decoded;
}

}  // namespace
