// The example designs printed for real on an RJS printer: each design is
// moved to the RJS Thermabar (as the design program does when the user picks
// another printer), vtxprint prints it headless through SEMILBL to a file,
// and every record's data is in the labels; the same job sent to a serial
// port (a pseudo-terminal) arrives byte for byte as the file holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/engine/host/driver.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "testing/examplerun/example_run.h"

namespace {

namespace fs = std::filesystem;
// The same name stands in the [Printers] lines given to run_ below, and MoveToRjs writes it into
// the designs; the spellings have to be changed together.
constexpr const char* kModel = "RJS Thermabar - 5 mil head";

// Counts matches that do not overlap, as each search resumes behind the last match: "aa" is found
// once in "aaa". The part must not be empty, or the search would stay at the same place for ever.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class RjsExample : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VTX_WINDIR", run_.Windows().c_str(), 1);
    InitializeProgram();
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
    for (const char* name : {"SHIP.LBX", "STOCK.LBX"}) MoveToRjs(run_.Examples() / name);
  }
  // The program settings are a bare pointer to what settings_ owns, so the pointer is cleared
  // before the object is destroyed.
  void TearDown() override {
    SetProgramSettings(nullptr);
    settings_.reset();
    unsetenv("VTX_WINDIR");
  }

  // Rewrites the design in place, so a later print by name reads the moved one. A failed ASSERT
  // leaves only this function: SetUp still goes on to the next design, but googletest then skips
  // the test body.
  static void MoveToRjs(const fs::path& file) {
    Ref<sConfig> doc(ReadDesign(zString(file.string()), FindOrLoadDriver));
    ASSERT_NE(doc, nullptr) << file;
    doc->printerName = zString(kModel);
    doc->port = zString("FILE:");
    ASSERT_EQ(SaveDesign(zString(file.string()), *doc), 1) << file;
  }

  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  // The model is listed twice, and the two entries differ only in the port. The default entry
  // names FILE:, the port that MoveToRjs stores in the designs.
  testing_support::ExampleRun run_{
      "[Printers]\r\n"
      "Printer 1=RJS Thermabar - 5 mil head,SEMILBL.DLL,FILE:\r\n"
      "Printer 2=RJS Thermabar - 5 mil head,SEMILBL.DLL,COM1:\r\n"
      "Default=RJS Thermabar - 5 mil head,FILE:\r\n"};
  std::unique_ptr<Settings> settings_;
};

TEST_F(RjsExample, ShippingLabelsCarryEveryRecord) {
  std::string out;
  ASSERT_EQ(Print("SHIP /I=N", out), 0);
  EXPECT_EQ(Count(out, "TRM;\\\r\n"), 4) << "one label a record\n" << out;
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  const char* cities[] = {"London", "Arlington", "Hampton", "Wilmslow"};
  for (int i = 0; i < 4; ++i) {
    // Records count from 1 in the printed text: i = 0 gives "Parcel 00001" and the bar code text
    // "BORD-10001". The quotes and the semicolon belong to the pattern, so a longer text that
    // merely contains the value does not count.
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(Count(out, std::string("\"") + names[i] + "\";"), 1) << names[i];
    EXPECT_EQ(Count(out, std::string("\"") + cities[i] + "\";"), 1) << cities[i];
    EXPECT_EQ(Count(out, "\"Parcel 0000" + n + "\";"), 1) << n;
    EXPECT_EQ(Count(out, "BCST;\"BORD-1000" + n + "\";"), 1) << "the printer's Code 128 B, " << n;
  }
  EXPECT_EQ(Count(out, "\"SHIP TO:\";"), 4) << "every label is a page of its own";
}

TEST_F(RjsExample, StockLabelsCarryEveryRecord) {
  std::string out;
  ASSERT_EQ(Print("STOCK /I=N", out), 0);
  EXPECT_EQ(Count(out, "TRM;\\\r\n"), 3) << out;
  const char* items[] = {"Hex bolt M8", "Washer 8 mm", "Lock nut M8"};
  const char* eans[] = {"400638133393", "501234567890", "871234567890"};
  const char* bins[] = {"Bin A100", "Bin A101", "Bin A102"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Count(out, std::string("\"") + items[i] + "\";"), 1) << items[i];
    // The closing quote is left out here, so a digit printed after these twelve, such as a check
    // digit, does not spoil the match.
    EXPECT_EQ(Count(out, std::string("BCST;\"") + eans[i]), 1) << eans[i];
    EXPECT_EQ(Count(out, std::string("\"") + bins[i] + "\";"), 1) << bins[i];
  }
}

TEST_F(RjsExample, ASerialPrinterGetsTheBytesOfTheFile) {
  std::string file;
  ASSERT_EQ(Print("SHIP /I=N", file), 0);
  // Two empty outputs would compare equal below, so an empty file must fail first.
  ASSERT_FALSE(file.empty());
  std::string arrived;
  // The file is printed first because its size is the byte count handed over here.
  EXPECT_EQ(run_.PrintToSerial("SHIP /I=N", file.size(), arrived), 0);
  EXPECT_EQ(arrived, file);
}

}  // namespace
