// The example designs printed for real on a Barcode Blazer 2: the designs
// copied and bound to that printer, vtxprint run headless on them with
// settings of its own, and the labels the Blazer driver wrote read back:
// one label a record, each with the record's data.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/examplerun/example_run.h"

namespace {

class BlazerExamples : public ::testing::Test {
 protected:
  // Binds a design to the Blazer, as the design program saves it.
  void Rebind(const char* design) { ASSERT_TRUE(run_.ForPrinter(design, "Barcode Blazer 2")) << design; }
  int Print(const std::string& arguments, std::string& out) { return run_.PrintToFile(arguments, out); }

  // The labels of a job: from each label header, whose "W" line follows it,
  // to the "END" that closes it.
  static std::vector<std::string> Labels(const std::string& out) {
    static const std::regex label("! 0 [0-9]+ [0-9]+ [0-9]+\r\nW [0-9]+\r\n[\\s\\S]*?\r\nEND\r\n");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), label); it != std::sregex_iterator(); ++it)
      found.push_back(it->str());
    return found;
  }

  testing_support::ExampleRun run_{
      "[Printers]\nPrinter 1=Barcode Blazer 2,BANGLBL.DLL,FILE:\n"
      "Default=Barcode Blazer 2,FILE:\n"};
};

TEST_F(BlazerExamples, ShippingLabelsCarryEachRecord) {
  Rebind("SHIP.LBX");
  std::string out;
  ASSERT_EQ(Print("SHIP /I=N", out), 0);
  ASSERT_EQ(out.rfind("!* 0 100 285 0\r\nEND\r\n! 0 100 285 0\r\nV DARKNESS 10\r\n", 0), 0u)
      << "the job header for a 3-inch label";
  const std::vector<std::string> labels = Labels(out);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  ASSERT_EQ(labels.size(), 4u) << out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& l = labels[i];
    EXPECT_EQ(l.rfind("! 0 100 285 1\r\nW 416\r\nP 100\r\n", 0), 0u) << i;
    EXPECT_TRUE(std::regex_search(l, std::regex(std::string(" [0-9]+ [0-9]+ ") + names[i] + "\r\n"))) << l;
    EXPECT_TRUE(std::regex_search(l, std::regex(" Parcel 0000" + n + "\r\n"))) << l;
    // The order number as Code 128 B, the printer's own bar code.
    EXPECT_TRUE(
        std::regex_search(l, std::regex("\r\nB 128B\\([0-9]+:[0-9]+\\)-? [0-9]+ [0-9]+ [0-9]+ ORD-1000" + n + "\r\n")))
        << l;
    EXPECT_TRUE(std::regex_search(l, std::regex(" [0-9]{2}/[0-9]{2}/[0-9]{2}\r\n"))) << l;
    // The print program draws Postnet as bars.
    static const std::regex bar("\r\nF [0-9]+ [0-9]+ [0-9]+ [0-9]+");
    EXPECT_GT(std::distance(std::sregex_iterator(l.begin(), l.end(), bar), std::sregex_iterator()), 40) << l;
  }
}

TEST_F(BlazerExamples, StockLabelsCarryTheirItemsAndEans) {
  Rebind("STOCK.LBX");
  std::string out;
  ASSERT_EQ(Print("STOCK /I=N", out), 0);
  const std::vector<std::string> labels = Labels(out);
  const char* items[] = {"Hex bolt M8", "Washer 8 mm", "Lock nut M8"};
  const char* eans[] = {"400638133393", "501234567890", "871234567890"};
  ASSERT_EQ(labels.size(), 3u) << out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& l = labels[i];
    EXPECT_NE(l.find(std::string(" ") + items[i] + "\r\n"), std::string::npos) << l;
    // The twelve digits the print program hands over.
    EXPECT_TRUE(std::regex_search(
        l, std::regex(std::string("\r\nB EAN13\\([0-9]+:[0-9]+\\)-? [0-9]+ [0-9]+ [0-9]+ ") + eans[i] + "\r\n")))
        << l;
    EXPECT_NE(l.find(" Bin A10" + std::to_string(i) + "\r\n"), std::string::npos) << l;
  }
}

}  // namespace
