// The example designs load with the example settings, and every image of
// them is valid on the example printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/design/images/image.h"
#include "print/engine/host/driver.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "protocol/symbology.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
const fs::path kExamples = fs::path(VTX_SOURCE_DIR) / "examples";

// SetUp fills a temporary Windows folder with the example settings before it builds the Settings,
// and hands the program a raw pointer to it. The fixture keeps ownership, so that pointer must be
// replaced before the object goes.
class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram();
    for (const auto& entry : fs::directory_iterator(kExamples / "settings"))
      fs::copy_file(entry.path(), win_.path() / entry.path().filename());
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
  }
  // Runs before the fixture's members are destroyed, so the program never holds a pointer to a
  // deleted Settings.
  void TearDown() override { SetProgramSettings(nullptr); }

  testing_support::TempWindowsDir win_;
  std::unique_ptr<Settings> settings_;
};

TEST_F(ExamplesTest, EveryImageIsValidOnTheExamplePrinter) {
  for (const char* name : {"SHIP.LBX", "STOCK.LBX"}) {
    Ref<sConfig> doc(LoadDesign(zString((kExamples / name).string()), FindOrLoadDriver));
    ASSERT_NE(doc, nullptr) << name;
    ASSERT_TRUE(IsDesignUsable(doc.get())) << name;
    for (sImage* image : doc->images) {
      // Zero means valid. EXPECT rather than ASSERT lets one run report every bad image of both
      // designs, each with its message.
      zString message;
      EXPECT_EQ(image->isError(&message), 0) << name << " " << image->name.str() << ": " << message.str();
    }
  }
}

// Every bar code the older ZPL printer lists, taken from the listing as the
// design program takes it, passes the image's own check (its listed options
// lie within its option caps).
TEST_F(ExamplesTest, EveryBarcodeTheOlderZplPrinterListsPassesTheImageCheck) {
  win_.Write("VTX.INI",
             "[Printers]\r\nPrinter 1=Zebra Model 130/220,CARET1LBL.DLL,FILE:\r\n"
             "Default=Zebra Model 130/220,FILE:\r\n");
  // Built only after the INI file is written, and used in place of the fixture's settings until
  // the end of the test.
  Settings settings;
  SetProgramSettings(&settings);
  {
    Ref<sConfig> doc = designbuilder::NewDesign();
    Printer* driver = doc->OwnDriver();
    ASSERT_TRUE(Printer::IsValid(driver));
    // The UPC and EAN data leave out the check digit: 11 digits for UPC-A, 7 for EAN-8, 12 for
    // EAN-13. Interleaved 2 of 5 and Code 128 C encode digits in pairs, so theirs are even in
    // number.
    const struct {
      std::int16_t symbology;
      const char* data;
    } codes[] = {{sym::kUpcA, "12345678901"},   {sym::kUpcE, "01234000005"},   {sym::kEan8, "1234567"},
                 {sym::kEan13, "123456789012"}, {sym::kInterleaved25, "1234"}, {sym::kCode39, "ABC"},
                 {sym::kCode93, "ABC"},         {sym::kCode128A, "ABC"},       {sym::kCode128B, "Abc"},
                 {sym::kCode128C, "1234"},      {sym::kCodabar, "A1234B"},     {sym::kPostnet, "12345"}};
    for (const auto& c : codes) {
      SCOPED_TRACE(sym::kNames[c.symbology]);
      const std::optional<BarcodeSpec> listed = driver->ListedBarcode(c.symbology);
      ASSERT_TRUE(listed);
      BarcodeImage& image = designbuilder::AddImage<BarcodeImage>(*doc, 100, 1000, 2000, 1000);
      image.SetBarcodeSpec(*listed);
      designbuilder::SetConstant(image, c.data);
      zString message;
      EXPECT_EQ(image.isError(&message), 0) << message.str();
    }
  }
  // The local Settings dies with this function, so the fixture's goes back first; the inner block
  // has already released the design.
  SetProgramSettings(settings_.get());
}

}  // namespace
