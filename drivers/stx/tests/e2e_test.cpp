// The example designs printed for real through the DPL driver: a copy of the
// examples bound to a DPL printer ("Intermec 4000" on "FILE:", settings made
// here), vtxprint run headless, and every record's data found in the label
// formats it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/files/files.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = VTX_SOURCE_DIR;
const std::string X = "\x02";

class DplExample : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vtx-stx-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(kSource / "examples", dir_ / "examples", fs::copy_options::recursive);
    fs::create_directories(dir_ / "windir");
    std::ofstream(dir_ / "windir/VTX.INI", std::ios::binary) << "[Options]\r\nDelimeter=44\r\n"
                                                                "Default Save Increments=0\r\n\r\n"
                                                                "[Printers]\r\n"
                                                                "Printer 1=Intermec 4000,STXLBL.DLL,FILE:\r\n"
                                                                "Default=Intermec 4000,FILE:\r\n";
    // The designs name their printer in the stream as a 32-bit length and
    // the text.
    for (const char* design : {"SHIP.LBX", "STOCK.LBX"}) {
      const fs::path file = dir_ / "examples" / design;
      std::string bytes = testing_support::ReadFileText(file);
      const std::string from("\x09\0\0\0Zebra 140", 13), to("\x0d\0\0\0Intermec 4000", 17);
      const std::size_t at = bytes.find(from);
      ASSERT_NE(at, std::string::npos) << design;
      bytes.replace(at, from.size(), to);
      std::ofstream(file, std::ios::binary) << bytes;
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Prints a design; answers vtxprint's exit status and leaves the bytes in output.
  int Print(const std::string& args, std::string& output) {
    const fs::path out = dir_ / "out.dpl";
    fs::remove(out);
    const fs::path program = win::ProgramFile().parent_path() / "vtxprint";
    const std::string command = "cd '" + (dir_ / "examples").string() + "' && printf '%s\\n' '" + out.string() +
                                "' | VTX_HEADLESS=1 VTX_WINDIR='" + (dir_ / "windir").string() + "' '" +
                                program.string() + "' " + args + " 2>/dev/null";
    const int status = testing_support::RunCommand(command).status;
    output = testing_support::ReadFileText(out);
    return status;
  }

  // The label formats of a job: from each format start to its "E" line.
  static std::vector<std::string> Labels(const std::string& dpl) {
    std::vector<std::string> labels;
    const std::string start = X + "L\r\n";
    for (std::size_t at = 0; (at = dpl.find(start, at)) != std::string::npos;) {
      const std::size_t end = dpl.find("\r\nE\r\n", at);
      if (end == std::string::npos) break;
      labels.push_back(dpl.substr(at, end + 5 - at));
      at = end + 5;
    }
    return labels;
  }

  // Whether a label holds a record (one CR LF line) that ends with text.
  static bool HasRecordEnding(const std::string& label, const std::string& text) {
    return label.find(text + "\r\n") != std::string::npos;
  }

  fs::path dir_;
};

TEST_F(DplExample, ShippingLabelsCarryEveryRecordAndCounter) {
  std::string dpl;
  ASSERT_EQ(Print("SHIP /I=N", dpl), 0);
  ASSERT_EQ(dpl.rfind(X + "c0000\r\n", 0), 0u) << "the job starts with the printer's settings";
  const std::vector<std::string> labels = Labels(dpl);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  ASSERT_EQ(labels.size(), 4u) << dpl;
  const std::regex codeRecord("\n[1-4]e[1-9A-O]{2}[0-9]{11}BORD-1000([0-9])\r\n");
  const std::regex dateRecord("\n[1-4][0-9]{14}[0-9]{2}/[0-9]{2}/[0-9]{2}\r\n");
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i];
    const std::string n = std::to_string(i + 1);
    EXPECT_TRUE(HasRecordEnding(label, names[i])) << label;
    EXPECT_TRUE(HasRecordEnding(label, "Parcel 0000" + n)) << label;
    std::smatch code;
    ASSERT_TRUE(std::regex_search(label, code, codeRecord)) << label;
    EXPECT_EQ(code[1], n);
    // The printer draws no text under Code 128: the program writes it.
    EXPECT_TRUE(HasRecordEnding(label, "ORD-1000" + n)) << label;
    EXPECT_TRUE(std::regex_search(label, dateRecord)) << label;
    EXPECT_NE(label.find("\r\nQ0001\r\n"), std::string::npos);
  }
}

TEST_F(DplExample, StockLabelsCarryEveryItemAndBarCode) {
  std::string dpl;
  ASSERT_EQ(Print("STOCK /I=N", dpl), 0);
  const std::vector<std::string> labels = Labels(dpl);
  const char* items[] = {"Hex bolt M8", "Washer 8 mm", "Lock nut M8"};
  const char* eans[] = {"400638133393", "501234567890", "871234567890"};
  ASSERT_EQ(labels.size(), 3u) << dpl;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i];
    EXPECT_TRUE(HasRecordEnding(label, items[i])) << label;
    // EAN-13 ('f', upper case with its text below), the printer's check digit.
    EXPECT_TRUE(std::regex_search(label, std::regex(std::string("\n[1-4][fF][1-9A-O]{2}[0-9]{11}") + eans[i] + "\r\n")))
        << label;
    EXPECT_TRUE(HasRecordEnding(label, "Bin A10" + std::to_string(i))) << label;
  }
}

}  // namespace
