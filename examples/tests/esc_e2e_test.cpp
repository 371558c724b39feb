// The example designs printed for real on SATO printers: vtxprint runs
// headless with the example settings and SATO printers in them, the designs'
// printer is a SATO model, and the SATO driver writes to a file or to a
// serial port whose far end is a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"

namespace {

class SatoExample : public ::testing::Test {
 protected:
  // The example settings with SATO printers: one on a file, one on COM1:.
  testing_support::ExampleRun run_{
      "[Printers]\n"
      "Printer 1=Sato 4638 Mark II,ESCLBL.DLL,FILE:\n"
      "Printer 2=Sato 4638 Mark II,ESCLBL.DLL,COM1:\n"
      "Printer 3=Sato 8400,ESCLBL.DLL,FILE:\n"
      "Default=Sato 4638 Mark II,FILE:\n"};

  // The example design as the design program saves it for another printer.
  void ForPrinter(const char* design, const std::string& printer) {
    ASSERT_TRUE(run_.ForPrinter(design, printer)) << design;
  }
  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  // The labels of a job: each from its label begin to its quantity.
  static std::vector<std::string> Labels(const std::string& bytes) {
    std::vector<std::string> labels;
    const std::string begin =
        "\x1B"
        "AR\x1B/";
    for (std::size_t at = 0; (at = bytes.find(begin, at)) != std::string::npos;) {
      const std::size_t end = bytes.find("\x1BQ", at);
      if (end == std::string::npos) break;
      labels.push_back(bytes.substr(at, end - at));
      at = end;
    }
    return labels;
  }
};

TEST_F(SatoExample, ShippingLabelsOnThe4638CarryEveryRecord) {
  ForPrinter("SHIP.LBX", "Sato 4638 Mark II");
  std::string bytes;
  ASSERT_EQ(Print("SHIP /I=N", bytes), 0);
  ASSERT_EQ(bytes.rfind("\x02\x1B"
                        "A\x1B"
                        "A10L",
                        0),
            0u)
      << "the job starts with the media size";
  const std::vector<std::string> labels = Labels(bytes);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_NE(labels[i].find(std::string("\x1B$=") + names[i]), std::string::npos) << i;
    EXPECT_NE(labels[i].find("Parcel 0000" + n), std::string::npos) << i;
    // Code 128 B as the 4638 takes it: "1", the set, the length, the data.
    EXPECT_NE(labels[i].find("1B09ORD-1000" + n), std::string::npos) << i;
    EXPECT_TRUE(std::regex_search(labels[i], std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2}"))) << i;
  }
  EXPECT_EQ(testing_support::ReadFileText(run_.Examples() / "SHIP.LBX").find("Zebra 140"), std::string::npos);
}

TEST_F(SatoExample, StockLabelsOnThe8400CarryTheirItemsAndEans) {
  ForPrinter("STOCK.LBX", "Sato 8400");
  std::string bytes;
  ASSERT_EQ(Print("STOCK /I=N", bytes), 0);
  const std::vector<std::string> labels = Labels(bytes);
  const char* items[] = {"Hex bolt M8", "Washer 8 mm", "Lock nut M8"};
  const char* eans[] = {"4006381333931", "5012345678900", "8712345678906"};
  ASSERT_EQ(labels.size(), 3u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_NE(labels[i].find(items[i]), std::string::npos) << i;
    // EAN-13: the printer's command, then twelve digits and the host's check digit.
    EXPECT_TRUE(std::regex_search(labels[i], std::regex(std::string("\x1B"
                                                                    "B3[0-9]{5}") +
                                                        eans[i])))
        << i;
    EXPECT_NE(labels[i].find("Bin A10" + std::to_string(i)), std::string::npos) << i;
  }
  EXPECT_EQ(bytes.find("\x1B"
                       "A10"),
            std::string::npos)
      << "the 8400 family takes no media size";
}

// The same job on a serial printer: what arrives at the far end is the file's
// bytes, NUL, ESC, STX and ETX included.
TEST_F(SatoExample, SerialPrinterReceivesTheSameBytes) {
  ForPrinter("SHIP.LBX", "Sato 4638 Mark II");
  std::string file;
  ASSERT_EQ(Print("SHIP /I=N", file), 0);
  ASSERT_NE(file.find('\0'), std::string::npos);
  std::string arrived;
  const int status = run_.PrintToSerial("SHIP /I=N", file.size(), arrived);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arrived.size(), file.size());
  EXPECT_TRUE(arrived == file) << "the serial bytes differ from the file's";
}

}  // namespace
