// Batch runs end to end: what the program tells and the exit status it
// ends with.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "print/engine/batch/tests/batch_fixture.h"

namespace {

TEST_F(BatchTest, ABarcodeThePrinterLacksIsLeftOutWithAWordAndStatusTen) {
  Ref<sConfig> doc = Design();
  Text(*doc, "PRINTED");
  BarcodeImage& code = designbuilder::AddImage<BarcodeImage>(*doc, 100, 200, 1500, 400);
  code.name = zString("serial");
  code.barcode.symbology = 8;  // a symbology the ZPL II driver does not list
  designbuilder::SetConstant(code, "123");
  Save(*doc, "LEFT.LBX");
  doc = nullptr;

  std::string zpl, errors;
  EXPECT_EQ(Print({"LEFT", "/P=2"}, zpl, &errors), 10);
  EXPECT_EQ(Printed(zpl), (std::vector<std::string>{"PRINTED", "PRINTED"}));
  // Told once, on standard error (after the file dialog's title).
  const std::string told = "Warning: Image Number 2 \"serial\" is left out: Unsupported barcode type\n";
  EXPECT_EQ(errors, "Print To File: \n" + told);
}

TEST_F(BatchTest, AFullDiskIsAWriteError) {
  Ref<sConfig> doc = Design();
  Text(*doc, "PRINTED");
  Save(*doc, "FULL.LBX");
  doc = nullptr;
  testing_support::VtxprintRun run(win_.path(), designs_, {"FULL", "/P=1"}, "/dev/full\ny\n");
  EXPECT_EQ(run.Wait(), 6);
  EXPECT_NE(run.Errors().find("Device Error: Could not write to /dev/full"), std::string::npos) << run.Errors();
}

TEST_F(BatchTest, ARunThatChangesNoSettingLeavesVtxIniAlone) {
  Ref<sConfig> doc = Design();
  Text(*doc, "PRINTED");
  Save(*doc, "SAME.LBX");
  doc = nullptr;
  std::string zpl;
  ASSERT_EQ(Print({"SAME", "/P=1"}, zpl), 0);  // the driver writes its options once
  const auto inode = [&] {
    struct stat st {};
    stat((win_.path() / "VTX.INI").c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  const std::string text = testing_support::ReadFileText(win_.path() / "VTX.INI");
  ASSERT_NE(text.find("Stock Type:"), std::string::npos);
  ASSERT_EQ(Print({"SAME", "/P=1"}, zpl), 0);
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(testing_support::ReadFileText(win_.path() / "VTX.INI"), text);
}

// A Linux path of any characters names its design: relative and absolute.
TEST_F(BatchTest, APathPrintsWhateverCharactersItHolds) {
  const std::vector<std::string> names = {"my dir/SHIP", "a+b,c;d=e[f]g/x y", "it's \"quoted\"/SHIP"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::filesystem::create_directories(designs_ / std::filesystem::path(name).parent_path());
    Ref<sConfig> doc = Design();
    Text(*doc, "PRINTED");
    Save(*doc, name + ".lbx");
    doc = nullptr;
    std::string zpl, errors;
    EXPECT_EQ(Print({name, "/P=1"}, zpl, &errors), 0) << errors;
    EXPECT_EQ(Printed(zpl), std::vector<std::string>{"PRINTED"});
    EXPECT_EQ(Print({(designs_ / name).string(), "/P=1"}, zpl, &errors), 0) << errors;
    EXPECT_EQ(Printed(zpl), std::vector<std::string>{"PRINTED"});
  }
}

}  // namespace
