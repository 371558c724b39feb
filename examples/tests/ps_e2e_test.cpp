// Labels printed for real on a PostScript label printer: vtxprint runs
// headless with settings that name the PostScript driver, writes to a file
// or to a serial port whose far end is a pseudo-terminal, and Ghostscript
// renders what it wrote at the printer's 203 dots per inch (the printers'
// own operators stood in for by the tests' prologue), so that the pages can
// be looked at and their bar codes read back by zbarimg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/ps/tests/render.h"
#include "print/engine/host/driver.h"
#include "protocol/symbology.h"
#include "testing/command/command.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;
using pstest::Box;
using pstest::DarkBox;
using pstest::Decoded;
using pstest::Render;
using pstest::Rendered;

class PostScriptExample : public ::testing::Test {
 protected:
  void SetUp() override {
    pstest::RequireCheckers();
    for (const char* tool : {"zint", "pngtopnm", "pnmcut"}) {
      ASSERT_TRUE(testing_support::HaveTool(tool)) << tool << " is missing: run scripts/setup";
    }
  }
  const fs::path& dir() const { return run_.Folder(); }

  // The example design as the design program saves it for the printer.
  void ForPrinter(const char* design) { ASSERT_TRUE(run_.ForPrinter(design, "Codewriter 5106")) << design; }

  // Prints a design to a file; answers vtxprint's exit status, the bytes in output.
  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  // The job rendered, every page's bar codes read.
  Rendered RenderJob(const std::string& job) {
    const fs::path pages = dir() / "pages";
    fs::create_directories(pages);
    Rendered r = Render(job, pages);
    EXPECT_EQ(r.status, 0) << r.messages;
    return r;
  }

  testing_support::ExampleRun run_{
      "[Printers]\r\n"
      "Printer 1=Codewriter 5106,PSLBL.DLL,FILE:\r\n"
      "Printer 2=Codewriter 5106,PSLBL.DLL,COM1:\r\n"
      "Default=Codewriter 5106,FILE:\r\n"};
};

TEST_F(PostScriptExample, ShippingLabelsRenderWithEveryRecordAndBarCode) {
  ForPrinter("SHIP.LBX");
  std::string job;
  ASSERT_EQ(Print("SHIP /I=N", job), 0);
  ASSERT_EQ(job.rfind("<<>> begin \r\n<<\r\n/PageSize [360 216]\r\n", 0), 0u) << "4 by 3 inches on the 5-inch page";
  EXPECT_EQ(job.substr(job.size() - 5), "end\r\n");
  const Rendered r = RenderJob(job);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  ASSERT_EQ(r.pages.size(), 4u) << "one page a record";
  for (std::size_t i = 0; i < r.pages.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_NE(job.find(std::string("(") + names[i] + ") show"), std::string::npos);
    EXPECT_NE(job.find("(Parcel 0000" + std::to_string(i + 1) + ") show"), std::string::npos);
    EXPECT_EQ(Decoded(r.files[i]), std::vector<std::string>{"CODE-128:ORD-1000" + std::to_string(i + 1)});
    const testing_support::Picture& page = r.pages[i];
    ASSERT_EQ(page.width, 1015);
    ASSERT_EQ(page.height, 609);
    // The border's top side at 50 thousandths down, 20 thick; the rule at
    // 1000 down; the Code 128's bars from 1400 to 2000 down, from 150 across.
    EXPECT_NEAR(DarkBox(page, 300, 0, 700, 30).top, 8, 2);
    const Box rule = DarkBox(page, 300, 190, 700, 215);
    EXPECT_NEAR(rule.top, 202, 2);
    EXPECT_NEAR(rule.bottom, 204, 2);
    const Box bars = DarkBox(page, 15, 270, 500, 420);
    EXPECT_NEAR(bars.left, 30, 2);
    EXPECT_NEAR(bars.top, 284, 2);
  }
}

TEST_F(PostScriptExample, StockLabelsRenderWithTheirEans) {
  ForPrinter("STOCK.LBX");
  std::string job;
  ASSERT_EQ(Print("STOCK /I=N", job), 0);
  const Rendered r = RenderJob(job);
  const char* eans[] = {"4006381333931", "5012345678900", "8712345678906"};
  ASSERT_EQ(r.pages.size(), 3u);
  for (std::size_t i = 0; i < r.pages.size(); ++i) {
    EXPECT_EQ(Decoded(r.files[i]), std::vector<std::string>{std::string("EAN-13:") + eans[i]}) << i;
    EXPECT_NE(job.find("(Bin A10" + std::to_string(i) + ") show"), std::string::npos) << i;
    // The bars from 450 to 1150 thousandths down, from 100 across.
    const Box bars = DarkBox(r.pages[i], 10, 60, 400, 250);
    EXPECT_NEAR(bars.left, 20, 3) << i;
    EXPECT_NEAR(bars.top, 91, 2) << i;
  }
}

// A graphic as the design program embeds it: rows top first in whole
// 16-bit words, a set bit white.
std::vector<std::uint8_t> GdiBits(const testing_support::Picture& picture) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width + 15) / 16 * 2;
  std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(picture.height), 0xFF);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.Dark(x, y)) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] &= ~(0x80 >> (x % 8));
    }
  }
  return bits;
}

// Labels of 4 by 2 inches, one after another down the roll: a rule, a
// constant and a variable text, a Code 128 the printer draws and one the
// print program draws from the same record, and a constant graphic (a Code
// 128 of zint's, so that it can be read back). Four records, four labels.
class LabelsDown : public PostScriptExample {
 protected:
  void SetUp() override {
    PostScriptExample::SetUp();
    std::ofstream(run_.Examples() / "data/DOWN.TXT") << "\"Ada\",\"A-100\"\n\"Grace\",\"G-200\"\n"
                                                        "\"Katherine\",\"K-300\"\n\"Alan\",\"T-400\"\n";
    const fs::path png = dir() / "logo.png", pbm = dir() / "logo.pbm";
    ASSERT_EQ(testing_support::Shell("zint -b 20 --notext --scale=2 --height=20 -d LOGO --filetype=png -o '" +
                                     png.string() + "' >/dev/null && pngtopnm '" + png.string() +
                                     "' | ppmtopgm | pgmtopbm -threshold > '" + pbm.string() + "'"),
              0);
    logo = testing_support::ReadNetpbm(testing_support::ReadFileText(pbm));
    ASSERT_FALSE(logo.empty());
    designbuilder::WithSettingsOf(run_.Windows().string(), [this] { Save(); });
  }

  void Save() {
    namespace db = designbuilder;
    Ref<sConfig> doc = db::NewDesign();
    doc->printerName = zString("Codewriter 5106");
    doc->port = zString("FILE:");
    db::SetLayout(*doc, db::Layout{4000, 2000, 4000, 2000, 0, 0, 0, 0, 1, 1});
    db::AddDataSource(*doc, 1, "data\\DOWN.TXT", 5, {"NAME", "CODE"});
    db::AddImage<LineImage>(*doc, 100, 1000, 3900, 1000).lineWidth = 15;
    designbuilder::SetConstant(Text(*doc, 150, 150, 200), "FROM VTX");
    sElement& name = *Text(*doc, 150, 450, 250).elements.elements.At(0);
    name.fromDataFile = 1;
    name.dataSourceKey = 1;
    name.fieldNumber = 0;
    Code(*doc, 150, 1100, false, 1);
    Code(*doc, 2200, 1100, true, 0);
    ASSERT_NE(db::AddEmbeddedGraphic(*doc, "[logo]", logo.width, logo.height, GdiBits(logo)), nullptr);
    // A bitmap image stands on its anchor, the bottom left corner: here 150
    // down plus its height, one dot a pixel.
    const std::int32_t scale = 1000 * 1000 / 203;
    const std::int32_t bottom = 150 + logo.height * scale / 1000;
    BitmapImage& picture = db::AddImage<BitmapImage>(*doc, 2200, bottom, 2200, bottom);
    picture.pixelWidth = static_cast<std::int16_t>(logo.width);
    picture.pixelHeight = static_cast<std::int16_t>(logo.height);
    picture.xScale = picture.yScale = scale;
    db::SetConstant(picture, "[logo]");
    picture.Layout();
    ASSERT_NE(picture.graphic, nullptr);
    ASSERT_TRUE(db::Save(*doc, (run_.Examples() / "DOWN.LBX").string()));
  }

  // A text in the printer's sans serif with its cell's top at top.
  static TextImage& Text(sConfig& doc, std::int32_t x, std::int32_t top, std::int32_t height) {
    TextImage& t = designbuilder::AddImage<TextImage>(doc, x, top + height * 9 / 10, x + 2000, top + height);
    t.font.kind = FontSpec::kDevice;
    t.font.index = 2;
    t.font.SetFaceName("Sans-Serif");
    t.font.height = height;
    t.font.ascent = height * 9 / 10;
    designbuilder::SetConstant(t, "");
    return t;
  }

  // A Code 128 B of the record's second field, its bars 500 high from top.
  static void Code(sConfig& doc, std::int32_t x, std::int32_t top, bool byHost, std::int16_t field) {
    BarcodeImage& b = designbuilder::AddImage<BarcodeImage>(doc, x, top + 500, x + 1500, top + 500);
    if (const auto listed = doc.OwnDriver()->ListedBarcode(sym::kCode128B)) b.SetBarcodeSpec(*listed);
    b.barcode.symbology = sym::kCode128B;
    b.barcode.height = 500;
    b.barcode.textMode = 1;
    if (byHost) b.barcode.flags = BarcodeSpec::kDrawnByHost;
    sElement& e = designbuilder::SetConstant(b, "");
    e.fromDataFile = 1;
    e.dataSourceKey = 1;
    e.fieldNumber = field;
  }

  testing_support::Picture logo;
};

TEST_F(LabelsDown, EveryLabelStandsWhereTheDesignPutsIt) {
  std::string job;
  ASSERT_EQ(Print("DOWN /I=N", job), 0);
  const Rendered r = RenderJob(job);
  const char* names[] = {"Ada", "Grace", "Katherine", "Alan"};
  const char* codes[] = {"A-100", "G-200", "K-300", "T-400"};
  ASSERT_EQ(r.pages.size(), 4u);
  for (std::size_t i = 0; i < r.pages.size(); ++i) {
    SCOPED_TRACE(names[i]);
    std::vector<std::string> read = {"CODE-128:" + std::string(codes[i]), "CODE-128:" + std::string(names[i]),
                                     "CODE-128:LOGO"};
    std::sort(read.begin(), read.end());
    EXPECT_EQ(Decoded(r.files[i]), read);
    const testing_support::Picture& p = r.pages[i];
    ASSERT_EQ(p.height, 406);
    // In dots from the top left corner: the rule 1000 thousandths down, the
    // graphic at 2200 across and 150 down as large as its bitmap, the bars
    // of both Code 128s from 1100 down, at 150 and 2200 across.
    const Box rule = DarkBox(p, 300, 190, 400, 215);
    EXPECT_NEAR(rule.top, 202, 2);
    const Box graphic = DarkBox(p, 430, 10, 1015, 190);
    EXPECT_NEAR(graphic.left, 446, 2);
    EXPECT_NEAR(graphic.top, 30, 2);
    EXPECT_NEAR(graphic.right - graphic.left + 1, logo.width, 2);
    EXPECT_NEAR(graphic.bottom - graphic.top + 1, logo.height, 2);
    const Box printerBars = DarkBox(p, 15, 215, 430, 330);
    EXPECT_NEAR(printerBars.left, 30, 2);
    EXPECT_NEAR(printerBars.top, 223, 2);
    const Box hostBars = DarkBox(p, 430, 215, 1015, 330);
    EXPECT_NEAR(hostBars.left, 446, 3);
    EXPECT_NEAR(hostBars.top, 223, 2);
  }
  EXPECT_NE(job.find("/VX_"), std::string::npos);
}

// The stock labels on a serial printer: the far end of the port receives
// the bytes the file holds, and they render the same labels.
TEST_F(PostScriptExample, ASerialPrinterReceivesWhatTheFileHolds) {
  ForPrinter("STOCK.LBX");
  std::string file;
  ASSERT_EQ(Print("STOCK /I=N", file), 0);
  std::string received;
  EXPECT_EQ(run_.PrintToSerial("STOCK /I=N", file.size(), received), 0);
  ASSERT_EQ(received.size(), file.size());
  EXPECT_TRUE(received == file) << "the serial bytes differ from the file's";
  const Rendered r = RenderJob(received);
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(Decoded(r.files[2]), std::vector<std::string>{"EAN-13:8712345678906"});
}

}  // namespace
