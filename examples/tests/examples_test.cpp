// The example designs load with the example settings, and every image of
// them is valid on the example printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/design/settings/settings.h"
#include "print/engine/shell/startup.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
const fs::path kExamples = fs::path(VTX_SOURCE_DIR) / "examples";

class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram();
    for (const auto& entry : fs::directory_iterator(kExamples / "settings"))
      fs::copy_file(entry.path(), win_.path() / entry.path().filename());
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
  }
  void TearDown() override { SetProgramSettings(nullptr); }

  testing_support::TempWindowsDir win_;
  std::unique_ptr<Settings> settings_;
};

TEST_F(ExamplesTest, EveryImageIsValidOnTheExamplePrinter) {
  for (const char* name : {"SHIP.LBX", "STOCK.LBX"}) {
    ConfigPtr doc(LoadDesign(zString((kExamples / name).string())));
    ASSERT_NE(doc, nullptr) << name;
    ASSERT_TRUE(IsDesignUsable(doc.get())) << name;
    for (sImage* image : doc->images) {
      zString message;
      EXPECT_EQ(image->isError(&message), 0) << name << " " << image->name.str() << ": " << message.str();
    }
  }
}

}  // namespace
