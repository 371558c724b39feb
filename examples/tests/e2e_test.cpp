// The example designs printed for real: vtxprint runs headless with the
// example settings, the ZPL II driver writes to a file, and the labels in it
// are checked in their bytes, drawn by an independent ZPL renderer and their
// bar codes read back by zbarimg.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "testing/command/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/dbase/stock_table.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"
#include "testing/pty/pty_pair.h"
#include "testing/zpl/zpl_check.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = VTX_SOURCE_DIR;

using testing_support::Shell;

// A copy of the examples and their settings in a fresh folder, where
// vtxprint prints one of them to a file.
class PrintedExample : public ::testing::Test {
 protected:
  // Prints a design; answers vtxprint's exit status and leaves the bytes in output.
  int Print(const std::string& args, std::string& output) { return run_.PrintToFile(args, output); }

  // The labels of a ZPL job: every ^XA..^XZ format that carries fields.
  static std::vector<std::string> Labels(const std::string& zpl) {
    std::vector<std::string> labels;
    for (std::size_t at = 0; (at = zpl.find("^XA", at)) != std::string::npos;) {
      std::size_t end = zpl.find("^XZ", at);
      if (end == std::string::npos) break;
      std::string label = zpl.substr(at, end + 3 - at);
      if (label.find("^FD") != std::string::npos) labels.push_back(label);
      at = end + 3;
    }
    return labels;
  }

  testing_support::ExampleRun run_;  // the example settings as they stand
  const fs::path dir_ = run_.Folder();
};

TEST_F(PrintedExample, ShippingLabelsCarryEveryRecordAndCounter) {
  std::string zpl;
  ASSERT_EQ(Print("SHIP /I=N", zpl), 0);
  const std::vector<std::string> labels = Labels(zpl);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_NE(labels[i].find(std::string("^FD") + names[i] + "^FS"), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find("Parcel 0000" + n), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find("^FD>:ORD-1000" + n + "^FS"), std::string::npos) << labels[i];
    // ZPL II draws no text line under Code 128: the host prints it.
    EXPECT_NE(labels[i].find("^FDORD-1000" + n + "^FS"), std::string::npos) << labels[i];
    EXPECT_TRUE(std::regex_search(labels[i], std::regex("\\^FD[0-9]{2}/[0-9]{2}/[0-9]{2}\\^FS"))) << labels[i];
  }
  // The design file is left as it was (/I=N keeps the counters unsaved).
  EXPECT_EQ(testing_support::ReadFileText(dir_ / "examples/SHIP.LBX"),
            testing_support::ReadFileText(kSource / "examples/SHIP.LBX"));
}

// The Postnet bars the host drew as lines ("^FOx,y^GB0,h,w"): the bottom
// row holds every bar, the top row the tall ones. Answers 'T' or 'S' per bar.
std::string HostPostnetBars(const std::string& label) {
  std::map<int, std::vector<int>> rows;  // y -> x of each line
  const std::regex line("\\^FO([0-9]+),([0-9]+)\\^GB0,([0-9]+),[0-9]+,B\\^FS");
  for (auto it = std::sregex_iterator(label.begin(), label.end(), line); it != std::sregex_iterator(); ++it)
    if (std::stoi((*it)[3]) < 40)  // not the label's border, only bars an eighth of an inch high
      rows[std::stoi((*it)[2])].push_back(std::stoi((*it)[1]));
  if (rows.size() != 2) return {};
  const std::vector<int>& tall = rows.begin()->second;
  std::string bars;
  for (int x : rows.rbegin()->second) bars += std::find(tall.begin(), tall.end(), x) != tall.end() ? 'T' : 'S';
  return bars;
}

// The same from zint's module dump: row 1 the tall parts, row 2 every bar,
// a bar and a space per bar.
std::string ZintPostnetBars(const std::string& digits) {
  std::string dump;
  if (Shell("zint -b 40 --dump -d '" + digits + "'", &dump) != 0) return {};
  std::istringstream rows(dump);
  std::string top, bottom, byte;
  std::getline(rows, top);
  std::getline(rows, bottom);
  auto bits = [](const std::string& row) {
    std::string out;
    std::istringstream in(row);
    for (std::string b; in >> b;)
      for (int k = 7; k >= 0; --k) out += ((std::stoi(b, nullptr, 16) >> k) & 1) ? '1' : '0';
    return out;
  };
  const std::string t = bits(top), a = bits(bottom);
  std::string bars;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == '1') bars += t[i] == '1' ? 'T' : 'S';
  return bars;
}

TEST_F(PrintedExample, HostDrawnPostnetMatchesTheReference) {
  ASSERT_TRUE(testing_support::HaveTool("zint")) << "zint is missing: run scripts/setup";
  std::string zpl;
  ASSERT_EQ(Print("SHIP /I=N", zpl), 0);
  const std::vector<std::string> labels = Labels(zpl);
  const char* zips[] = {"20500", "22201", "23666", "10001"};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].find("^BZ"), std::string::npos) << "the printer's own Postnet is not used";
    const std::string expected = ZintPostnetBars(zips[i]);
    ASSERT_EQ(expected.size(), 32u) << zips[i];
    EXPECT_EQ(HostPostnetBars(labels[i]), expected) << zips[i];
  }
}

TEST_F(PrintedExample, SampleLabelRendersAndItsBarcodesDecode) {
  for (const char* tool : {"node", "zbarimg"})
    ASSERT_TRUE(testing_support::HaveTool(tool)) << tool << " is missing: run scripts/setup";
  ASSERT_TRUE(fs::exists(kSource / "tools/node_modules/zpl-renderer-js")) << "run scripts/setup";
  const struct {
    const char* args;
    std::size_t label;
    const char* barcode;  // as zbarimg reports it
  } cases[] = {
      {"SHIP /I=N", 1, "CODE-128:ORD-10002"},
      {"STOCK /I=N", 0, "EAN-13:4006381333931"},
  };
  for (const auto& c : cases) {
    std::string zpl;
    ASSERT_EQ(Print(c.args, zpl), 0) << c.args;
    const std::vector<std::string> labels = Labels(zpl);
    ASSERT_GT(labels.size(), c.label) << c.args;
    const fs::path label = dir_ / "label.zpl", png = dir_ / "label.png";
    std::ofstream(label, std::ios::binary) << labels[c.label];
    ASSERT_EQ(Shell("node '" + (kSource / "drivers/caret2/tests/render_zpl.js").string() + "' '" +
                    (kSource / "tools").string() + "' '" + label.string() + "' '" + png.string() + "' 102 76 8"),
              0)
        << c.args;
    std::string decoded;
    ASSERT_EQ(Shell("zbarimg --nodbus -q '" + png.string() + "'", &decoded), 0) << c.args << ": " << decoded;
    EXPECT_NE(decoded.find(c.barcode), std::string::npos) << c.args << ": " << decoded;
  }
}

// The bin counter of label i: "A100" counted up in base 36.
std::string BinOf(int i) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int value = 10 * 36 * 36 * 36 + 1 * 36 * 36 + i;
  std::string text(4, '0');
  for (int k = 3; k >= 0; --k, value /= 36) text[static_cast<std::size_t>(k)] = digits[value % 36];
  return text;
}

TEST_F(PrintedExample, TenThousandRecordsGiveTenThousandLabels) {
  constexpr int kRecords = 10000;
  testing_support::WriteStockTable(dir_ / "examples/data/STOCK.DBF", kRecords);
  std::string zpl;
  ASSERT_EQ(Print("STOCK /I=N", zpl), 0);
  const std::vector<std::string> labels = Labels(zpl);
  ASSERT_EQ(labels.size(), static_cast<std::size_t>(kRecords));
  for (int i = 0; i < kRecords; ++i) {
    const std::string& label = labels[static_cast<std::size_t>(i)];
    ASSERT_NE(label.find("^FD" + testing_support::StockItem(i) + "^FS"), std::string::npos) << i << ": " << label;
    ASSERT_NE(label.find("^FD" + testing_support::StockEan(i) + "^FS"), std::string::npos) << i << ": " << label;
    ASSERT_NE(label.find("^FDBin " + BinOf(i) + "^FS"), std::string::npos) << i << ": " << label;
  }
}

// The same designs made for an older ZPL printer: the generator writes them
// with its settings, as the design program would, taking each bar code from
// the printer's own listing; vtxprint prints them through CARET1LBL.
class PrintedForOlderZpl : public PrintedExample {
 protected:
  void SetUp() override {
    PrintedExample::SetUp();
    std::ofstream(dir_ / "windir/VTX.INI", std::ios::binary)
        << "[Options]\r\nDelimeter=44\r\nDefault Save Increments=0\r\n\r\n[Printers]\r\n"
           "Printer 1=Zebra Model 130/220,CARET1LBL.DLL,FILE:\r\n"
           "Printer 2=Zebra Model 130/220,CARET1LBL.DLL,COM1:\r\n"
           "Default=Zebra Model 130/220,FILE:\r\n";
    const fs::path generator = win::ProgramFile().parent_path() / "make_examples";
    ASSERT_EQ(
        testing_support::RunTool({generator.string(), (dir_ / "examples").string(), (dir_ / "windir").string()}, true)
            .exitCode,
        0);
  }
};

TEST_F(PrintedForOlderZpl, EveryRecordGivesItsLabel) {
  std::string zpl;
  ASSERT_EQ(Print("SHIP /I=N", zpl), 0);
  EXPECT_EQ(zpl.rfind("^XA^IA0^PRA^MSY^JMA^XZ\r\n", 0), 0u) << "the older printers' job header";
  std::vector<std::string> labels = Labels(zpl);
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Katherine Johnson", "Alan Turing"};
  const char* zips[] = {"20500", "22201", "23666", "10001"};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i];
    const std::string n = std::to_string(i + 1);
    EXPECT_NE(label.find(std::string("^FD") + names[i] + "^FS"), std::string::npos) << label;
    // The printer counts the serial number on from its label's value.
    EXPECT_NE(label.find("^SNParcel 0000" + n + ",1,Y^FS"), std::string::npos) << label;
    // The printer writes Code 128's line itself; the host draws Postnet.
    EXPECT_NE(label.find("^BCN,121,Y,N,N^FD>:ORD-1000" + n + "^FS"), std::string::npos) << label;
    EXPECT_TRUE(std::regex_search(label, std::regex("\\^FD[0-9]{2}/[0-9]{2}/[0-9]{2}\\^FS"))) << label;
    EXPECT_EQ(HostPostnetBars(label), ZintPostnetBars(zips[i])) << zips[i];
    EXPECT_NE(label.find("^PQ1,0,1,Y^XZ"), std::string::npos) << label;
  }

  ASSERT_EQ(Print("STOCK /I=N", zpl), 0);
  labels = Labels(zpl);
  const char* items[][2] = {
      {"Hex bolt M8", "400638133393"}, {"Washer 8 mm", "501234567890"}, {"Lock nut M8", "871234567890"}};
  ASSERT_EQ(labels.size(), 3u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_NE(labels[i].find(std::string("^FD") + items[i][0] + "^FS"), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find(std::string("^FD") + items[i][1] + "^FS"), std::string::npos) << labels[i];
    EXPECT_NE(labels[i].find("^FDBin A10" + std::to_string(i) + "^FS"), std::string::npos) << labels[i];
  }
}

TEST_F(PrintedForOlderZpl, LabelsRenderAndTheirBarcodesDecode) {
  const std::string missing = testing_support::MissingZplTool();
  ASSERT_EQ(missing, "") << missing << " is missing: run scripts/setup";
  const struct {
    const char* args;
    std::size_t label;
    const char* barcode;  // as zbarimg reports it
  } cases[] = {{"SHIP /I=N", 2, "CODE-128:ORD-10003"}, {"STOCK /I=N", 1, "EAN-13:5012345678900"}};
  for (const auto& c : cases) {
    std::string zpl;
    ASSERT_EQ(Print(c.args, zpl), 0) << c.args;
    const std::vector<std::string> labels = Labels(zpl);
    ASSERT_GT(labels.size(), c.label) << c.args;
    const fs::path png = dir_ / "label.png";
    ASSERT_EQ(testing_support::RenderZpl(labels[c.label], png, 102, 76, 8), "") << c.args;
    const std::string decoded = testing_support::DecodeBarcodes(png);
    EXPECT_NE(decoded.find(c.barcode), std::string::npos) << c.args << ": " << decoded;
  }
}

// A serial printer behind a pseudo-terminal gets the bytes a file gets.
TEST_F(PrintedForOlderZpl, SerialPrinterGetsWhatTheFileGets) {
  std::string file;
  ASSERT_EQ(Print("SHIP /I=N", file), 0);
  testing_support::PtyPair printer;
  printer.Link(dir_ / "windir", "com1");
  std::string arrived;
  std::thread reader([&] { arrived = printer.ReadFar(file.size(), std::chrono::seconds(20)); });
  const fs::path program = win::ProgramFile().parent_path() / "vtxprint";
  const int status =
      Shell("cd '" + (dir_ / "examples").string() + "' && VTX_HEADLESS=1 VTX_WINDIR='" + (dir_ / "windir").string() +
            "' '" + program.string() + "' SHIP /I=N /O=COM1: </dev/null 2>/dev/null");
  reader.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(arrived, file);
}

}  // namespace
