// BANGLBL on a serial printer: a pseudo-terminal stands behind COM1: and its
// far end is the printer; the print program's own driver host loads the
// driver and opens the port. Then the operations no request reaches (the
// notes and error texts) and the row mirror, called here directly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drivers/bang/bang.h"
#include "drivers/bang/tests/bang_fixture.h"
#include "print/engine/host/driver.h"
#include "print/engine/host/port.h"
#include "print/settings/settings.h"
#include "testing/answerer/answerer.h"
#include "testing/files/files.h"
#include "testing/pty/pty_pair.h"
#include "testing/windir/temp_windir.h"

namespace {

using namespace std::chrono_literals;

class BangPort : public ::testing::Test {
 protected:
  void SetUp() override {
    pty_.Link(windir_.path(), "com1");
    windir_.Write("VTX.INI",
                  "[Printers]\n"
                  "Printer 1=Barcode Blazer 2,BANGLBL.DLL,COM1:\n"
                  "Printer 2=Barcode Blazer 2,BANGLBL.DLL,FILE:\n");
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
  }
  void TearDown() override {
    for (sPrinterDriver* d : loaded_) {
      CloseOutputPort(*d);
      sPrinterDriver::Release(d);
    }
    SetProgramSettings(nullptr);
  }

  // The driver for the printer on port, with its output opened.
  sPrinterDriver& Load(const char* port) {
    zString p(port);
    sPrinterDriver* d = FindOrLoadDriver("Barcode Blazer 2", p);
    sPrinterDriver::AddRef(d);
    loaded_.push_back(d);
    EXPECT_EQ(sPrinterDriver::IsValid(d), 1);
    EXPECT_EQ(OpenOutputPort(*d), 1);
    return *d;
  }

  testing_support::TempWindowsDir windir_;
  testing_support::PtyPair pty_;
  std::unique_ptr<Settings> settings_;
  std::vector<sPrinterDriver*> loaded_;
};

void SendJob(sPrinterDriver& d) {
  bangtest::SendSampleJob([&](std::uint16_t number, void* args) { return d.Request(number, args); });
}

TEST_F(BangPort, TheSerialPrinterGetsTheBytesOfTheFileOutput) {
  testing_support::ScriptedAnswerer user;
  const std::filesystem::path file = windir_.path() / "job.blz";
  user.AnswerFile(file.string());
  sPrinterDriver& toFile = Load("FILE:");
  SendJob(toFile);
  CloseOutputPort(toFile);
  const std::string expected = testing_support::ReadFileText(file);
  // The raster block with its NUL bytes, then the label with its quantity.
  ASSERT_NE(expected.find(std::string("#d\0\x0C\0\x01", 6)), std::string::npos) << drivertest::Readable(expected);
  ASSERT_NE(expected.find("! 0 100 85 2\r\nW 416\r\nP 100\r\n"), std::string::npos) << drivertest::Readable(expected);
  ASSERT_NE(expected.find("BT 7\r\nB 128B(1:2)- 290 5 30 A^13^10END^13^10\r\n"), std::string::npos)
      << drivertest::Readable(expected);

  sPrinterDriver& serial = Load("COM1:");
  SendJob(serial);
  const std::string arrived = pty_.ReadFar(expected.size() + 1, 2s);
  EXPECT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(arrived == expected) << drivertest::Readable(arrived);
  EXPECT_EQ(serial.OutputError(), 0);
  EXPECT_TRUE(user.Boxes().empty());
}

// --- Operations no request reaches ----------------------------------------------

// The texts need no printer; the row mirror is the raster rows' own step.
TEST(BangOperations, NotesAndErrorTexts) {
  RequestBlock block;
  std::string text = "x";
  EXPECT_EQ(bang::BangErrorText(block, 999, text), 0);
  EXPECT_EQ(text, "Image Area Is Too Large For Graphics Images");
  EXPECT_EQ(bang::BangErrorText(block, 0, text), 1);
  EXPECT_EQ(text, "");
  const std::pair<int, const char*> notes[] = {
      {0, "Only one graphic may be placed on a label.  To restart"},
      {4, "length.  If you are not using the Encoder, you must set the"},
      {9, "defaults to HIGHSPEED."},
      {10, ""},
      {-1, ""},
  };
  for (const auto& [line, note] : notes) {
    text = "x";
    EXPECT_EQ(bang::BangNotesText(block, static_cast<std::int16_t>(line), text), 0);
    EXPECT_EQ(text, note) << line;
  }
}

TEST(BangOperations, TheRowMirrorEndsTheRowOnAByte) {
  struct Row {
    std::int16_t width;
    std::vector<std::uint8_t> in, out;
  } rows[] = {
      // Bytes reversed, each bit-reversed, the row ending on a byte's edge.
      {16, {0x0F, 0x80}, {0x01, 0xF0}},
      {8, {0x83}, {0xC1}},
      {12, {0xD5, 0x03}, {0xBC, 0x0A}},
      {20, {0x01, 0x00, 0x0F}, {0x0F, 0x00, 0x08}},
      {0, {0x12}, {0x12}},
  };
  for (const Row& r : rows) {
    std::vector<std::uint8_t> row = r.in;
    bang::BangMirrorRow(row, r.width);
    EXPECT_EQ(row, r.out) << r.width;
  }
}

}  // namespace
