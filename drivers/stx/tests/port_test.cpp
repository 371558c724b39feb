// STXLBL on a serial printer: a pseudo-terminal stands behind COM1: and its
// far end is the printer. The print program's own driver host loads the
// driver and opens the port; the operations no request reaches (the
// end-of-label reply, the lines and boxes of the driver's own, the "T"
// command, the error and notes texts) are called here directly on the
// loaded driver's state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "drivers/stx/stx.h"
#include "drivers/stx/tests/stx_fixture.h"
#include "platform/comm/comm.h"
#include "print/engine/host/callback.h"
#include "print/engine/host/driver.h"
#include "print/engine/host/port.h"
#include "print/settings/settings.h"
#include "testing/answerer/answerer.h"
#include "testing/files/files.h"
#include "testing/pty/pty_pair.h"
#include "testing/windir/temp_windir.h"

namespace {

using namespace std::chrono_literals;
using stxtest::X;

// COM1: leads to the pseudo-terminal; the driver's options come from the
// section of the printer on that port.
class StxPort : public ::testing::Test {
 protected:
  void UseSettings(const std::string& section) {
    windir_.Write("VTX.INI",
                  "[Printers]\n"
                  "Printer 1=Intermec 4000,STXLBL.DLL,COM1:\n"
                  "[Intermec 4000,COM1:]\n" +
                      section);
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
  }
  void SetUp() override {
    pty_.Link(windir_.path(), "com1");
    SetPortWaitLimit(300ms);
  }
  void TearDown() override {
    for (sPrinterDriver* d : loaded_) {
      CloseOutputPort(*d);
      sPrinterDriver::Release(d);
    }
    SetPortWaitLimit(win::kDefaultCommWaitLimit);
    SetProgramSettings(nullptr);
  }

  // The driver for the printer on port, with its output opened.
  sPrinterDriver& Load(const char* port = "COM1:") {
    zString p(port);
    sPrinterDriver* d = FindOrLoadDriver("Intermec 4000", p);
    sPrinterDriver::AddRef(d);
    loaded_.push_back(d);
    EXPECT_EQ(sPrinterDriver::IsValid(d), 1);
    EXPECT_EQ(OpenOutputPort(*d), 1);
    return *d;
  }

  // A request block for a driver operation, as the driver's own requests
  // build it.
  static RequestBlock BlockFor(sPrinterDriver& d) {
    RequestBlock block;
    block.state = d.StateBlock().data();
    block.head = stxtest::Driver();
    block.next = DriverCallback;
    block.host = &d;
    return block;
  }
  static stx::Work& WorkOf(sPrinterDriver& d) {
    RequestBlock block = BlockFor(d);
    return stx::WorkOf(block);
  }
  static std::string Reply(sPrinterDriver& d) { return WorkOf(d).reply.data(); }

  // Lets bytes the far end sent reach the port's input queue.
  static void Settle() { std::this_thread::sleep_for(50ms); }

  void Unload(sPrinterDriver& d) {
    CloseOutputPort(d);
    sPrinterDriver::Release(&d);
    std::erase(loaded_, &d);
  }

  testing_support::TempWindowsDir windir_;
  testing_support::PtyPair pty_;
  std::unique_ptr<Settings> settings_;
  std::vector<sPrinterDriver*> loaded_;
};

TEST_F(StxPort, EndOfLabelReplyEndsAtItsSeparatorOrTheWaitLimit) {
  testing_support::ScriptedAnswerer user;
  UseSettings("Wait For Page Done:=Yes\n");
  sPrinterDriver& d = Load();
  RequestBlock block = BlockFor(d);

  ASSERT_TRUE(pty_.WriteFar("OK\x1E"));
  Settle();
  EXPECT_EQ(stx::StxReadLabelReply(block, 1), 0) << "the first label is not waited for";
  EXPECT_EQ(stx::StxReadLabelReply(block, 2), 0) << "the separator arrived";
  EXPECT_EQ(Reply(d), "OK\x1E");

  ASSERT_TRUE(pty_.WriteFar(std::string(250, 'a')));
  Settle();
  EXPECT_EQ(stx::StxReadLabelReply(block, 3), 1) << "200 bytes without the separator";
  EXPECT_EQ(Reply(d), std::string(200, 'a')) << "at most 200 bytes, and a NUL after them";

  // The rest of those bytes, then silence: the host's wait limit ends the read.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(stx::StxReadLabelReply(block, 4), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(Reply(d), std::string(50, 'a'));
  ASSERT_FALSE(user.Boxes().empty());
  EXPECT_EQ(user.Boxes()[0].caption, "Device Error");

  CloseOutputPort(d);
  EXPECT_EQ(stx::StxReadLabelReply(block, 5), 0) << "no port open";
}

// Before each write the print program discards what the printer sent,
// unless the driver waits for its end-of-label reply.
TEST_F(StxPort, PendingInputIsKeptOnlyWhileWaitingForPageDone) {
  struct Row {
    const char* setting;
    int keeps;
    const char* reply;  // what the driver reads as the reply of label 2
  } rows[] = {{"No", 0, ""}, {"Yes", 1, "done\x1E"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setting);
    testing_support::ScriptedAnswerer user;
    UseSettings(std::string("Wait For Page Done:=") + r.setting + "\n");
    sPrinterDriver& d = Load();
    EXPECT_EQ(d.Query(CAP_KEEPS_PORT_INPUT), r.keeps);
    RequestBlock block = BlockFor(d);
    ASSERT_TRUE(pty_.WriteFar("done\x1E"));
    Settle();
    d.Request(DRV_JOB_START);
    EXPECT_FALSE(pty_.ReadFar(1).empty());
    EXPECT_EQ(stx::StxReadLabelReply(block, 2), 0);
    EXPECT_EQ(Reply(d), r.reply);
    ASSERT_TRUE(pty_.WriteFar("\x1E"));
    Settle();
    char buffer[16] = {};
    EXPECT_EQ(ReadOutputPort(buffer, 10, 0x1E, sizeof buffer, d), -1);
    EXPECT_EQ(std::string(buffer), "\x1E") << "only what came after the write";
    Unload(d);
  }
}

// The sample job to a driver of the program's host.
void SendJob(sPrinterDriver& d) {
  stxtest::SendSampleJob([&](std::uint16_t number, void* args) { return d.Request(number, args); });
}

TEST_F(StxPort, TheSerialPrinterGetsTheBytesOfTheFileOutput) {
  testing_support::ScriptedAnswerer user;
  UseSettings("");
  const std::filesystem::path file = windir_.path() / "job.dpl";
  user.AnswerFile(file.string());
  sPrinterDriver& toFile = Load("FILE:");
  SendJob(toFile);
  CloseOutputPort(toFile);
  const std::string expected = testing_support::ReadFileText(file);
  ASSERT_NE(expected.find(X + "L\r\n"), std::string::npos);
  ASSERT_NE(expected.find(X + "R1a\r\n"), std::string::npos);

  sPrinterDriver& serial = Load();
  SendJob(serial);
  EXPECT_EQ(pty_.ReadFar(expected.size() + 1, 2s), expected);
  EXPECT_EQ(serial.OutputError(), 0);
  EXPECT_TRUE(user.Boxes().empty());
}

// --- Operations no request reaches --------------------------------------------

std::string written;

std::int32_t Capture(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* a = static_cast<const WriteArgs*>(block->args);
    written.append(a->bytes, static_cast<std::size_t>(a->length));
  }
  return 1;
}

class StxOperations : public stxtest::Stx {
 protected:
  RequestBlock Block() {
    RequestBlock block;
    block.state = host.state();
    block.head = stxtest::Driver();
    block.next = Capture;
    written.clear();
    return block;
  }
};

TEST_F(StxOperations, ConversionsLinesBoxesAndTheTCommand) {
  InLabel(stxtest::kClass0);
  RequestBlock block = Block();
  EXPECT_EQ(St().topOffset, 50);
  EXPECT_EQ(stx::StxToDeviceY(block, 1000), 95);
  EXPECT_EQ(stx::StxToDeviceX(block, 1004), 100);
  EXPECT_EQ(stx::StxToDeviceX(block, 1005), 101);
  EXPECT_EQ(stx::StxToDeviceX(block, -14), 0);

  EXPECT_EQ(stx::StxLine(block, 3000, 2100, 1000, 2000), 0);
  EXPECT_EQ(written, "1X1100001950100L200010\r\n");
  written.clear();
  EXPECT_EQ(stx::StxOutlineBox(block, 1000, 2000, 3000, 2500, 100), 0);
  EXPECT_EQ(written, "1X1100001950100B211061010010\r\n");
  written.clear();
  EXPECT_EQ(stx::StxSendTCommand(block), 0);
  EXPECT_EQ(written, X + "T\r\n");
}

TEST_F(StxOperations, ErrorAndNotesTexts) {
  struct Row {
    const char* model;
    const char* limitText;
    const char* lastNote;
  } rows[] = {{stxtest::kClass0, "There Are More Than 99 Images On This Label",
               "The printer must have version 2.0 or above ROMs."},
              {stxtest::kClass1, "There Are More Than 255 Images On This Label", ""},
              {stxtest::kClass2, "There Are More Than 99 Images On This Label", ""}};
  for (const Row& r : rows) {
    Reopen(r.model);
    RequestBlock block = Block();
    std::string text = "x";
    EXPECT_EQ(stx::StxErrorText(block, 101, text), 0);
    EXPECT_EQ(text, "Did Not Receive End Of Label Command From Printer");
    EXPECT_EQ(stx::StxErrorText(block, 102, text), 0);
    EXPECT_EQ(text, r.limitText);
    EXPECT_EQ(stx::StxErrorText(block, 103, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(stx::StxNotesText(block, 0, text), 0);
    EXPECT_EQ(text, "Only 8 of the same bar code type can be");
    stx::StxNotesText(block, 3, text);
    EXPECT_EQ(text, "Note that only 99 images can be placed on a label.");
    stx::StxNotesText(block, 7, text);
    EXPECT_EQ(text, r.lastNote);
    stx::StxNotesText(block, 8, text);
    EXPECT_EQ(text, "");
    stx::StxNotesText(block, -1, text);
    EXPECT_EQ(text, "");
  }
}

}  // namespace
