// The example designs printed for real on SATO printers: vtxprint runs
// headless with the example settings and SATO printers in them, the designs'
// printer is a SATO model, and the SATO driver writes to a file or to a
// serial port whose far end is a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/pty/pty_pair.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = VTX_SOURCE_DIR;

// A stored text: its 32-bit length, then its characters.
std::string StoredText(const std::string& text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  std::string out{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
                  static_cast<char>(n >> 24)};
  return out + text;
}

class SatoExample : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vtx-sato-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(kSource / "examples", dir_ / "examples", fs::copy_options::recursive);
    // The example settings with SATO printers: one on a file, one on COM1:.
    fs::create_directories(dir_ / "windir");
    fs::copy(kSource / "examples/settings/WIN.INI", dir_ / "windir/WIN.INI");
    std::ofstream(dir_ / "windir/VTX.INI") << "[Options]\n"
                                              "Delimeter=44\n"
                                              "Default Save Increments=0\n"
                                              "\n"
                                              "[Printers]\n"
                                              "Printer 1=Sato 4638 Mark II,ESCLBL.DLL,FILE:\n"
                                              "Printer 2=Sato 4638 Mark II,ESCLBL.DLL,COM1:\n"
                                              "Printer 3=Sato 8400,ESCLBL.DLL,FILE:\n"
                                              "Default=Sato 4638 Mark II,FILE:\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The example design as the design program saves it for another printer.
  void ForPrinter(const char* design, const std::string& printer) {
    const fs::path path = dir_ / "examples" / design;
    std::string bytes = testing_support::ReadFileText(path);
    const std::string from = StoredText("Zebra 140");
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << design;
    bytes.replace(at, from.size(), StoredText(printer));
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string Command(const std::string& args, const std::string& input) const {
    const fs::path program = win::ProgramFile().parent_path() / "vtxprint";
    return "cd '" + (dir_ / "examples").string() + "' && " + input + " VTX_HEADLESS=1 VTX_WINDIR='" +
           (dir_ / "windir").string() + "' '" + program.string() + "' " + args + " >/dev/null 2>&1";
  }

  // Prints a design to a file; answers vtxprint's exit status, the bytes in output.
  int Print(const std::string& args, std::string& output) {
    const fs::path out = dir_ / "out.sato";
    fs::remove(out);
    const int status =
        testing_support::RunCommand(Command(args, "printf '%s\\n' '" + out.string() + "' |")).status;
    output = testing_support::ReadFileText(out);
    return status;
  }

  // The labels of a job: each from its label begin to its quantity.
  static std::vector<std::string> Labels(const std::string& bytes) {
    std::vector<std::string> labels;
    const std::string begin = "\x1B" "AR\x1B/";
    for (std::size_t at = 0; (at = bytes.find(begin, at)) != std::string::npos;) {
      const std::size_t end = bytes.find("\x1BQ", at);
      if (end == std::string::npos) break;
      labels.push_back(bytes.substr(at, end - at));
      at = end;
    }
    return labels;
  }

  fs::path dir_;
};

TEST_F(SatoExample, ShippingLabelsOnThe4638CarryEveryRecord) {
  ForPrinter("SHIP.LBX", "Sato 4638 Mark II");
  std::string bytes;
  ASSERT_EQ(Print("SHIP /I=N", bytes), 0);
  ASSERT_EQ(bytes.rfind("\x02\x1B" "A\x1B" "A10L", 0), 0u) << "the job starts with the media size";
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
  EXPECT_EQ(testing_support::ReadFileText(dir_ / "examples/SHIP.LBX").find("Zebra 140"), std::string::npos);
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
    EXPECT_TRUE(std::regex_search(labels[i], std::regex(std::string("\x1B" "B3[0-9]{5}") + eans[i]))) << i;
    EXPECT_NE(labels[i].find("Bin A10" + std::to_string(i)), std::string::npos) << i;
  }
  EXPECT_EQ(bytes.find("\x1B" "A10"), std::string::npos) << "the 8400 family takes no media size";
}

// The same job on a serial printer: what arrives at the far end is the file's
// bytes, NUL, ESC, STX and ETX included.
TEST_F(SatoExample, SerialPrinterReceivesTheSameBytes) {
  ForPrinter("SHIP.LBX", "Sato 4638 Mark II");
  std::string file;
  ASSERT_EQ(Print("SHIP /I=N", file), 0);
  ASSERT_NE(file.find('\0'), std::string::npos);
  testing_support::PtyPair pty;
  pty.Link(dir_ / "windir", "com1");
  int status = -1;
  std::thread run([&] { status = testing_support::RunCommand(Command("SHIP /I=N /O=COM1: </dev/null", "")).status; });
  const std::string arrived = pty.ReadFar(file.size(), std::chrono::seconds(60));
  run.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arrived.size(), file.size());
  EXPECT_TRUE(arrived == file) << "the serial bytes differ from the file's";
}

}  // namespace
