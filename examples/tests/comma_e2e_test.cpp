// Labels printed for real on an EPL2 printer: vtxprint runs headless with
// settings whose default printer is an Eltron LP-2144 on COMMALBL, the
// example designs made for it by the examples' generator and a design with
// a picture and a host-drawn bar code over three records; the bytes go to a
// file and, through a pseudo-terminal, to a serial printer. The stored PCX
// files are read back by netpbm and their bar codes by zbarimg.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "protocol/symbology.h"
#include "testing/command/command.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Shell;

// One PCX file stored in the printer.
struct Stored {
  int id;
  std::string pcx;
};

// The GM downloads of a job, in order; a download whose bytes do not end in
// CR LF CR LF ends the list.
std::vector<Stored> Downloads(const std::string& epl) {
  std::vector<Stored> out;
  const std::regex header("GM\"PCX(-?[0-9]+)\"([0-9]+)\r\n");
  for (std::size_t at = 0; (at = epl.find("GM\"PCX", at)) != std::string::npos;) {
    std::smatch m;
    const std::string rest = epl.substr(at, 40);
    if (!std::regex_search(rest, m, header) || m.position(0) != 0) break;
    const std::size_t start = at + static_cast<std::size_t>(m.length(0));
    const std::size_t n = std::stoul(m[2]);
    if (epl.compare(start + n, 4, "\r\n\r\n") != 0) break;
    out.push_back({std::stoi(m[1]), epl.substr(start, n)});
    at = start + n + 4;
  }
  return out;
}

// The labels of a direct-printing job: from each form recall to its print.
std::vector<std::string> Labels(const std::string& epl) {
  std::vector<std::string> labels;
  const std::string recall = "\nN\nFR\"FORM\"\n";
  for (std::size_t at = 0; (at = epl.find(recall, at)) != std::string::npos;) {
    const std::size_t end = epl.find("\nP1\n", at);
    if (end == std::string::npos) break;
    labels.push_back(epl.substr(at, end + 4 - at));
    at = end;
  }
  return labels;
}

class Epl2Printed : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pcxtoppm", "pnmtopng", "zbarimg"})
      ASSERT_TRUE(testing_support::HaveTool(tool)) << tool << " is missing: run scripts/setup";
    setenv("VTX_WINDIR", run_.Windows().c_str(), 1);
  }
  void TearDown() override { unsetenv("VTX_WINDIR"); }

  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  // A picture (its left half black) and a Code 128 that the host draws from
  // each record of TRIO.TXT, with the record's name as text.
  void WriteTrioDesign() {
    InitializeProgram();
    Settings settings;
    SetProgramSettings(&settings);
    {
      Ref<sConfig> doc = designbuilder::NewDesign();
      designbuilder::Layout layout;
      layout.pageWidth = layout.labelWidth = 4000;
      layout.pageHeight = layout.labelHeight = 2000;
      designbuilder::SetLayout(*doc, layout);
      designbuilder::AddDataSource(*doc, 1, "data\\TRIO.TXT", 5, {"CODE", "NAME"});
      std::vector<std::uint8_t> bits;
      for (int row = 0; row < 8; ++row) bits.insert(bits.end(), {0x00, 0x00, 0xFF, 0xFF});
      ASSERT_NE(designbuilder::AddEmbeddedGraphic(*doc, "[logo]", 32, 8, bits), nullptr);
      BitmapImage& picture = designbuilder::AddImage<BitmapImage>(*doc, 200, 100, 1000, 300);
      designbuilder::SetConstant(picture, "[logo]");
      picture.Layout();
      BarcodeImage& code = designbuilder::AddImage<BarcodeImage>(*doc, 200, 1300, 200, 1300);
      // The printer lists Code 128 B; this design has the host draw it.
      code.barcode.symbology = sym::kCode128B;
      code.barcode.flags = BarcodeSpec::kDrawnByHost;
      code.barcode.height = 600;
      code.barcode.moduleWidth = 3;
      code.barcode.textMode = 0;
      code.barcode.optionCaps = code.barcode.options;
      code.barcode.filter.classes = CharFilter::kAll;
      code.elements.SetCharFilter(code.barcode.filter);
      Field(designbuilder::SetConstant(code, ""), 0);
      TextImage& name = designbuilder::AddImage<TextImage>(*doc, 200, 1700, 3000, 1900);
      Field(designbuilder::SetConstant(name, ""), 1);
      for (sImage* image : doc->images) {
        zString why;
        EXPECT_EQ(image->isError(&why), 0) << why.str();
      }
      ASSERT_TRUE(designbuilder::Save(*doc, (dir_ / "TRIO.LBX").string()));
    }
    SetProgramSettings(nullptr);
    std::ofstream(dir_ / "data/TRIO.TXT", std::ios::binary)
        << "\"VTX-0001\",\"Ada\"\r\n\"VTX-0002\",\"Grace\"\r\n\"VTX-0003\",\"Alan\"\r\n";
  }
  static void Field(sElement& e, std::int16_t field) {
    e.fromDataFile = 1;
    e.dataSourceKey = 1;
    e.fieldNumber = field;
  }

  // A stored PCX file through pcxtoppm.
  testing_support::Picture Read(const Stored& s) {
    const fs::path pcx = dir_ / "stored.pcx", ppm = dir_ / "stored.ppm";
    std::ofstream(pcx, std::ios::binary) << s.pcx;
    if (Shell("pcxtoppm '" + pcx.string() + "' > '" + ppm.string() + "' 2>/dev/null") != 0) return {};
    return testing_support::ReadNetpbm(testing_support::ReadFileText(ppm));
  }
  std::string Decode(const Stored& s) {
    const fs::path pcx = dir_ / "stored.pcx", png = dir_ / "stored.png";
    std::ofstream(pcx, std::ios::binary) << s.pcx;
    return testing_support::RunCommand("pcxtoppm '" + pcx.string() + "' | pnmtopng > '" + png.string() +
                                       "' && zbarimg --nodbus -q '" + png.string() + "'")
        .output;
  }

  testing_support::ExampleRun run_{
      "[Printers]\r\n"
      "Printer 1=Eltron LP-2144,COMMALBL.DLL,FILE:\r\n"
      "Printer 2=Eltron LP-2144,COMMALBL.DLL,COM1:\r\n"
      "Default=Eltron LP-2144,FILE:\r\n"};
  const fs::path dir_ = run_.Examples();
};

TEST_F(Epl2Printed, ExampleDesignsPrintOneLabelPerRecord) {
  ASSERT_EQ(Shell("'" + (win::ProgramFile().parent_path() / "make_examples").string() + "' '" + dir_.string() + "' '" +
                  run_.Windows().string() + "'"),
            0);
  std::string epl;
  ASSERT_EQ(Print("SHIP /I=N", epl), 0);
  std::vector<std::string> labels = Labels(epl);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  const char* zips[] = {"20500", "22201", "23666", "10001"};
  ASSERT_EQ(labels.size(), 4u) << epl;
  EXPECT_LT(epl.find("FS\"FORM\""), epl.find("FE\n")) << "the constant fields are stored once";
  EXPECT_LT(epl.find(",\"SHIP TO:\"\n"), epl.find("FE\n")) << "a constant text is the form's";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& label = labels[i];
    EXPECT_NE(label.find(std::string(",\"") + names[i] + "\"\n"), std::string::npos) << label;
    EXPECT_NE(label.find(",\"Parcel 0000" + n + "\"\n"), std::string::npos) << label;
    const std::regex order("B[0-9]+,[0-9]+,0,1,[0-9]+,[0-9]+,[0-9]+,N,\"ORD-1000" + n + "\"\n");
    EXPECT_TRUE(std::regex_search(label, order)) << label;
    EXPECT_TRUE(std::regex_search(label, std::regex(std::string(",0,P,[0-9]+,[0-9]+,[0-9]+,N,\"") + zips[i] + "\"\n")))
        << label;
    EXPECT_TRUE(std::regex_search(label, std::regex(",\"[0-9]{2}/[0-9]{2}/[0-9]{2}\"\n"))) << label;
  }

  ASSERT_EQ(Print("STOCK /I=N", epl), 0);
  labels = Labels(epl);
  ASSERT_EQ(labels.size(), 3u) << epl;
  EXPECT_NE(labels[0].find(",E30,"), std::string::npos) << labels[0];
  EXPECT_NE(labels[0].find("\"Bin A100\""), std::string::npos) << labels[0];
  EXPECT_NE(labels[2].find("\"Bin A102\""), std::string::npos) << labels[2];
}

TEST_F(Epl2Printed, PictureAndHostDrawnBarcodesAcrossThreePages) {
  WriteTrioDesign();
  std::string epl;
  ASSERT_EQ(Print("TRIO /I=N", epl), 0);
  const std::vector<Stored> stored = Downloads(epl);
  const std::vector<std::string> labels = Labels(epl);
  ASSERT_EQ(stored.size(), 4u) << "the picture once, a bar code per page";
  ASSERT_EQ(labels.size(), 3u);

  // The picture: stored before the form, which places it.
  const Stored& logo = stored[0];
  const std::string form = epl.substr(epl.find("FS\"FORM\"\n"), epl.find("FE\n") - epl.find("FS\"FORM\"\n"));
  EXPECT_LT(epl.find("GM\"PCX" + std::to_string(logo.id) + "\""), epl.find("FS\"FORM\""));
  EXPECT_NE(form.find(",\"PCX" + std::to_string(logo.id) + "\"\n"), std::string::npos) << form;
  const testing_support::Picture picture = Read(logo);
  ASSERT_GT(picture.width, 8);
  ASSERT_GT(picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    EXPECT_TRUE(picture.Dark(1, y)) << "the black half prints";
    EXPECT_FALSE(picture.Dark(picture.width - 2, y)) << "the white half does not";
  }

  // Each page stores its own bar code after the form ended, and shows it.
  const char* codes[] = {"VTX-0001", "VTX-0002", "VTX-0003"};
  const char* names[] = {"Ada", "Grace", "Alan"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Stored& code = stored[i + 1];
    const std::string name = "\"PCX" + std::to_string(code.id) + "\"";
    EXPECT_NE(code.id, logo.id);
    EXPECT_GT(epl.find("GM" + name), epl.find("FE\n")) << "never stored inside the form";
    EXPECT_LT(epl.find("GM" + name), epl.find(labels[i]));
    EXPECT_NE(labels[i].find("GG"), std::string::npos);
    EXPECT_NE(labels[i].find("," + name + "\n"), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find(std::string(",\"") + names[i] + "\"\n"), std::string::npos) << labels[i];
    EXPECT_NE(Decode(code).find(std::string("CODE-128:") + codes[i]), std::string::npos) << codes[i];
  }
}

TEST_F(Epl2Printed, SerialPrinterReceivesTheBytesOfTheFile) {
  WriteTrioDesign();
  std::string file;
  ASSERT_EQ(Print("TRIO /I=N", file), 0);
  ASSERT_GT(file.size(), 100u);
  ASSERT_NE(file.find('\0'), std::string::npos) << "the PCX bytes hold NULs";

  std::string arrived;
  const int status = run_.PrintToSerial("TRIO /I=N", file.size(), arrived);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arrived.size(), file.size());
  EXPECT_TRUE(arrived == file) << "the serial bytes differ from the file";
}

}  // namespace
