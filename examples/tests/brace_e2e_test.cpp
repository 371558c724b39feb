// The example designs printed through the TEC driver: each is bound to a
// TEC printer the way the design program would bind it (its bar codes take
// that printer's listed entries), then vtxprint prints it headless to a file
// and, as a serial printer, to a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/engine/host/driver.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "testing/driverhost/driver_host.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"

namespace {

namespace fs = std::filesystem;
using drivertest::Readable;

// The print program's settings: the example ZPL printer (the designs come
// bound to it) and the TEC printers on FILE: and COM1:, in Standard framing
// on the TEC B-400 so that NUL bytes go out.
constexpr char kSettings[] =
    "[Printers]\r\n"
    "Printer 1=Zebra 140,CARET2LBL.DLL,FILE:\r\n"
    "Printer 2=TEC B-400 Series,BRACELBL.DLL,FILE:\r\n"
    "Printer 3=TEC B-400 Series,BRACELBL.DLL,COM1:\r\n"
    "Printer 4=TEC B-30,BRACELBL.DLL,FILE:\r\n"
    "Default=Zebra 140,FILE:\r\n\r\n"
    "[TEC B-400 Series,FILE:]\r\nCommunication Mode:=Standard\r\n\r\n"
    "[TEC B-400 Series,COM1:]\r\nCommunication Mode:=Standard\r\n";

class TecExample : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VTX_WINDIR", run_.Windows().c_str(), 1);
    InitializeProgram();
  }
  void TearDown() override { unsetenv("VTX_WINDIR"); }

  fs::path Examples() const { return run_.Examples(); }

  // Binds the copy of an example design to printer on FILE:, its bar codes
  // set from the printer's listing as the design program sets them.
  void Bind(const char* design, const char* printer) {
    Settings settings;
    SetProgramSettings(&settings);
    const std::string path = (Examples() / design).string();
    {
      Ref<sConfig> doc(LoadDesign(zString(path), FindOrLoadDriver));
      ASSERT_NE(doc, nullptr) << design;
      doc->printerName = zString(printer);
      doc->port = zString("FILE:");
      doc->BindStoredPrinter(FindOrLoadDriver);
      Printer* driver = doc->OwnDriver();
      ASSERT_TRUE(Printer::IsValid(driver)) << printer;
      for (sImage* image : doc->images) {
        auto* b = dynamic_cast<BarcodeImage*>(image);
        if (!b) continue;
        const BarcodeSpec design = b->barcode;
        if (const auto listed = driver->ListedBarcode(design.symbology)) b->SetBarcodeSpec(*listed);
        b->barcode.height = design.height;
        b->barcode.textMode = design.textMode;
      }
      doc->RefitImages();
      ASSERT_EQ(SaveDesign(zString(path), *doc), 1);
    }
    SetProgramSettings(nullptr);
  }

  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  testing_support::ExampleRun run_{kSettings};
};

// The labels of a TEC job: the bytes after the stored format up to each
// issue command ("XS"); the format is what comes before the first data.
std::vector<std::string> Labels(const std::string& bytes) {
  std::vector<std::string> labels;
  std::size_t from = bytes.find("rC00;");
  if (from != std::string::npos && from > 0) --from;  // its lead-in
  for (std::size_t at; from != std::string::npos && (at = bytes.find("XS;I,", from)) != std::string::npos;
       from = at + 5) {
    labels.push_back(bytes.substr(from, at - from));
  }
  return labels;
}

int Count(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// A field's data command in Standard framing or in Mainframe framing.
std::string Field(const std::string& command, bool standard) {
  return standard ? "\x1B" + command + "\n" + std::string(1, '\0') : "{" + command + "|}";
}

TEST_F(TecExample, ShippingLabelsCarryEveryRecord) {
  Bind("SHIP.LBX", "TEC B-400 Series");
  std::string out;
  ASSERT_EQ(Print("SHIP /I=N", out), 0);
  // The stored format defines the fields once, each label fills them.
  const std::size_t format = out.find("rC00;");
  ASSERT_NE(format, std::string::npos) << Readable(out);
  for (const char* definition : {"PC00;", "PC01;", "PC02;", "PC03;", "PC04;", "XNB00;"}) {
    EXPECT_LT(out.find(std::string("\x1B") + definition), format) << definition;
  }
  const std::vector<std::string> labels = Labels(out);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  const char* cities[] = {"London", "Arlington", "Hampton", "Wilmslow"};
  ASSERT_EQ(labels.size(), 4u) << Readable(out);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i + 1);
    EXPECT_NE(labels[i].find(Field("rC00;SHIP TO:", true)), std::string::npos) << Readable(labels[i]);
    EXPECT_NE(labels[i].find(Field(std::string("rC01;") + names[i], true)), std::string::npos) << Readable(labels[i]);
    EXPECT_NE(labels[i].find(Field(std::string("rC02;") + cities[i], true)), std::string::npos);
    EXPECT_NE(labels[i].find(Field("rC03;Parcel 0000" + n, true)), std::string::npos);
    EXPECT_TRUE(std::regex_search(labels[i], std::regex("\x1BrC04;[0-9]{2}/[0-9]{2}/[0-9]{2}\n")))
        << Readable(labels[i]);
    EXPECT_NE(labels[i].find(Field("rB00;>6ORD-1000" + n, true)), std::string::npos);
    EXPECT_EQ(labels[i].find("PC"), std::string::npos) << "no definitions in a label";
  }
}

TEST_F(TecExample, StockLabelsLeaveTheEanTextToThePrinter) {
  Bind("STOCK.LBX", "TEC B-30");
  std::string out;
  ASSERT_EQ(Print("STOCK /I=N", out), 0);
  // EAN-13 in the printer's own code, its digits printed below by the
  // printer (the flag after the readable part), not by the host.
  EXPECT_TRUE(
      std::regex_search(out, std::regex(R"(\{XNB00;\d{4},\d{4},E,3,\d{3},\d{3},0,\d{4},I00000,0(20|15),1,000\|\})")))
      << Readable(out);
  const std::vector<std::string> labels = Labels(out);
  const char* items[] = {"Hex bolt M8", "Washer 8 mm", "Lock nut M8"};
  const char* eans[] = {"400638133393", "501234567890", "871234567890"};
  ASSERT_EQ(labels.size(), 3u) << Readable(out);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(labels[i].find(Field(std::string("rC00;") + items[i], false)), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find(Field(std::string("rB00;") + eans[i], false)), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find("{rC01;Bin A10" + std::to_string(i)), std::string::npos) << labels[i];
    EXPECT_EQ(labels[i].find(std::string("rC02;")), std::string::npos) << "no text line of the host's";
    EXPECT_NE(out.find("{XJ;2,PAGE " + std::to_string(i + 1) + "|}{rC00;" + items[i] + "|}"), std::string::npos);
  }
  EXPECT_TRUE(out.ends_with("{XJ;1,PRINTING COMPLETE|}{XJ;2,FILE |}")) << Readable(out);
}

TEST_F(TecExample, RecordsFullOfFramingPrintOneLabelEach) {
  Bind("SHIP.LBX", "TEC B-400 Series");
  std::ofstream(Examples() / "data/SHIP.TXT", std::ios::binary)
      << "\"X|}{XS;I,9999,0000,0002C2100|}\",\"{C|}\",\"ORD-|9}\",\"20500\"\r\n"
         "\"Grace Hopper\",\"Arlington\",\"ORD-10002\",\"22201\"\r\n";
  std::string out;
  ASSERT_EQ(Print("SHIP /I=N", out), 0);
  EXPECT_EQ(Count(out, std::regex("\x1BXS;")), 2) << "one issue a record: " << Readable(out);
  EXPECT_EQ(out.find('{'), std::string::npos);
  EXPECT_EQ(out.find('|'), std::string::npos);
  EXPECT_EQ(out.find('}'), std::string::npos);
  EXPECT_NE(out.find(Field("rC01;XXS;I,9999,0000,0002C2100", true)), std::string::npos) << Readable(out);
  EXPECT_NE(out.find(Field("rC02;C", true)), std::string::npos);
  EXPECT_NE(out.find(Field("rB00;>6ORD-9", true)), std::string::npos);
}

TEST_F(TecExample, SerialPrinterReceivesTheFileBytes) {
  Bind("SHIP.LBX", "TEC B-400 Series");
  std::string file;
  ASSERT_EQ(Print("SHIP /I=N", file), 0);
  ASSERT_NE(file.find('\0'), std::string::npos) << "Standard framing ends every command with NUL";

  std::string serial;
  EXPECT_EQ(run_.PrintToSerial("SHIP /I=N", file.size(), serial), 0);
  EXPECT_EQ(serial.size(), file.size());
  EXPECT_TRUE(serial == file) << Readable(serial);
}

}  // namespace
