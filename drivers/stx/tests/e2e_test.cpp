// The example designs printed for real through the DPL driver: a copy of the
// examples bound to a DPL printer ("Intermec 4000" on "FILE:", settings made
// here), vtxprint run headless, and every record's data found in the label
// formats it wrote.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/examplerun/example_run.h"

namespace {

const std::string X = "\x02";

class DplExample : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* design : {"SHIP.LBX", "STOCK.LBX"})
      ASSERT_TRUE(run_.ForPrinter(design, "Intermec 4000")) << design;
  }

  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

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

  testing_support::ExampleRun run_{
      "[Printers]\r\n"
      "Printer 1=Intermec 4000,STXLBL.DLL,FILE:\r\n"
      "Default=Intermec 4000,FILE:\r\n"};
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
