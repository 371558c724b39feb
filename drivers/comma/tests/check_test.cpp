// The driver's graphics checked by independent tools: a Code 128 symbol
// made by zint becomes the bitmap the print program downloads, the print
// program's own PCX encoder turns it into the file it sends, and the bytes
// the driver writes between its GM header and CR LF CR LF are read back by
// netpbm's pcxtoppm (printed dots black) and decoded by zbarimg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap/bitmap.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "testing/command/command.h"
#include "testing/driverhost/driver_host.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;
using testing_support::ReadNetpbm;

using testing_support::Shell;

TEST(CommaCheck, StoredPcxIsTheGraphicSentAndItsBarcodeDecodes) {
  for (const char* tool : {"zint", "zbarimg", "pngtopnm", "ppmtopgm", "pgmtopbm", "pcxtoppm", "pnmtopng"})
    ASSERT_TRUE(testing_support::HaveTool(tool)) << tool << " is missing: run scripts/setup";
  const fs::path dir = ::testing::TempDir();
  const fs::path png = dir / "comma-code.png", pbm = dir / "comma-code.pbm";
  ASSERT_EQ(Shell("zint -b 20 -d 'VTX-0042' --notext --filetype=png -o " + png.string() + " >/dev/null && pngtopnm " +
                  png.string() + " | ppmtopgm | pgmtopbm -threshold > " + pbm.string()),
            0);
  const Picture sent = ReadNetpbm(testing_support::ReadFileText(pbm));
  ASSERT_GT(sent.width, 100);
  // The bitmap as the print program downloads it: a set bit is a printed dot
  // (its stretch inverts the design's picture, whose set bits are white).
  auto bitmap = win::Bitmap::Create(sent.width, sent.height);
  ASSERT_TRUE(bitmap);
  for (int y = 0; y < sent.height; ++y)
    for (int x = 0; x < sent.width; ++x) bitmap->SetPixel(x, y, sent.Dark(x, y));
  const auto pcx = BitmapToPcx(*bitmap);
  ASSERT_TRUE(pcx);

  drivertest::DriverHost host(drivertest::LoadDriver("commalbl.so"));
  ASSERT_EQ(host.Open("Eltron LP-2144"), 1);
  host.Send(DRV_JOB_START);
  host.TakeOutput();
  GraphicRequest g;
  g.recordId = 9;
  g.pcxData = pcx->data();
  g.pcxLength = static_cast<std::uint16_t>(pcx->size());
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (std::size_t at = 0; at < pcx->size(); at += 128) {
    g.chunk = pcx->data() + at;
    g.chunkLength = static_cast<std::uint16_t>(std::min<std::size_t>(128, pcx->size() - at));
    host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  const std::string out = host.TakeOutput();

  // GM"PCX9"<bytes> CR LF, the bytes, CR LF CR LF.
  const std::string header = "GM\"PCX9\"" + std::to_string(pcx->size()) + "\r\n";
  ASSERT_EQ(out.rfind(header, 0), 0u) << drivertest::Readable(out.substr(0, 40));
  ASSERT_EQ(out.size(), header.size() + pcx->size() + 4);
  EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n");
  const std::string payload = out.substr(header.size(), pcx->size());
  EXPECT_EQ(payload, std::string(pcx->begin(), pcx->end()));

  const fs::path file = dir / "comma-payload.pcx", ppm = dir / "comma-payload.ppm", back = dir / "comma-payload.png";
  std::ofstream(file, std::ios::binary) << payload;
  ASSERT_EQ(Shell("pcxtoppm " + file.string() + " > " + ppm.string() + " 2>/dev/null"), 0);
  const Picture read = ReadNetpbm(testing_support::ReadFileText(ppm));
  ASSERT_EQ(read.width, sent.width);
  ASSERT_EQ(read.height, sent.height);
  long wrong = 0;
  for (int y = 0; y < sent.height; ++y)
    for (int x = 0; x < sent.width; ++x) wrong += read.Dark(x, y) != sent.Dark(x, y);
  EXPECT_EQ(wrong, 0) << "printed dots read back black, and only they";
  ASSERT_EQ(Shell("pnmtopng " + ppm.string() + " > " + back.string() + " 2>/dev/null"), 0);
  const testing_support::CommandResult decoded = testing_support::RunCommand("zbarimg --nodbus -q " + back.string());
  ASSERT_EQ(decoded.status, 0) << decoded.output;
  EXPECT_NE(decoded.output.find("CODE-128:VTX-0042"), std::string::npos) << decoded.output;
}

}  // namespace
