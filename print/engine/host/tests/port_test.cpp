/*
 * Runs the output port from open to close over a serial line, a file and a driver that has its own
 * port. A pseudo-terminal plays the printer, and a scripted answerer plays the user in file
 * dialogs and message boxes, so answers are queued before the open that uses them up. Write errors
 * do not come back from the write call: tests read them from the driver's OutputError() and from
 * the boxes shown. The later tests cover the printer's profile section and the default text
 * measurement, which need no port.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/dialog/msgbox.h"
#include "platform/comm/comm.h"
#include "platform/font/font.h"
#include "platform/profile/profile.h"
#include "print/engine/host/callback.h"
#include "print/engine/host/port.h"
#include "testing/answerer/answerer.h"
#include "testing/files/files.h"
#include "testing/hostfixture/host_fixture.h"
#include "testing/pty/pty_pair.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ScriptedAnswerer;

// COM1: and LPT1: of the Windows directory lead to a pseudo-terminal whose
// master end is the printer.
class PortTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    pty_.Link(win_.path(), "com1");
  }
  // Returns what has arrived when the wait runs out, even if it is less than n. Tests use this to
  // show that nothing came, or to take whatever is there.
  std::string ReadFar(std::size_t n, std::chrono::milliseconds wait = 2s) { return pty_.ReadFar(n, wait); }
  // A failed ASSERT leaves only this helper and not the test that called it, so the test runs on
  // with the failure recorded.
  void WriteFar(std::string_view text) { ASSERT_TRUE(pty_.WriteFar(text)); }

  testing_support::PtyPair pty_;
};

TEST_F(PortTest, SerialWriteArrivesWholeWithPortSettings) {
  ScriptedAnswerer user;
  sPrinterDriver* d = Load("Fake", "COM1:");
  ASSERT_EQ(OpenOutputPort(*d), 1);
  // Terminal settings belong to the device and not to a descriptor, so what the port set through
  // its own handle can be read back through the slave end held here.
  termios t{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);  // no WIN.INI entry: "9600,n,8,1,x"
  EXPECT_TRUE(t.c_iflag & IXON);
  EXPECT_TRUE(t.c_iflag & IXOFF);
  EXPECT_FALSE(t.c_cflag & CSTOPB);

  std::string data;
  for (int i = 0; i < 2000; ++i) data += static_cast<char>('A' + i % 26);
  data[1500] = '\n';  // raw: no translation on the way
  WriteOutputPort(data.data(), static_cast<int32_t>(data.size()), *d);
  EXPECT_EQ(ReadFar(data.size()), data);
  EXPECT_EQ(d->OutputError(), 0);
  EXPECT_TRUE(user.Boxes().empty());
  CloseOutputPort(*d);
  sPrinterDriver::Release(d);
}

TEST_F(PortTest, PortSettingsComeFromWinIni) {
  // Written before the open, which is when the settings are applied. The 2 shows as CSTOPB, and
  // the p as CRTSCTS with IXON off. A Linux pseudo-terminal keeps eight data bits and no parity
  // whatever is asked, so the e and the 7 cannot be seen here.
  win_.Write("WIN.INI", "[ports]\nCOM1:=19200,e,7,2,p\n");
  sPrinterDriver* d = Load("Fake", "COM1:");
  ASSERT_EQ(OpenOutputPort(*d), 1);
  termios t{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B19200);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & IXON);
  CloseOutputPort(*d);
  sPrinterDriver::Release(d);
}

TEST_F(PortTest, RepliesEndAtTheTerminatorOrTheCount) {
  sPrinterDriver* d = Load("Fake", "COM1:");
  ASSERT_EQ(OpenOutputPort(*d), 1);
  char buffer[64] = {};
  WriteFar("ab\rcd");
  // With a count of -1 the read runs to the terminator and answers -1, not the length, so a caller
  // has to find the end of the text by other means.
  EXPECT_EQ(ReadOutputPort(buffer, -1, '\r', sizeof buffer, *d), -1);  // terminator in mid-chunk
  EXPECT_EQ(std::string(buffer, 2), "ab");
  WriteFar("123456");
  // The "cd" that came after the terminator is gone: had it been kept, this read would give
  // "cd123" and not "12345". A reply's tail therefore does not leak into the next one.
  EXPECT_EQ(ReadOutputPort(buffer, 5, '\r', sizeof buffer, *d), 5);
  EXPECT_EQ(std::string(buffer, 5), "12345");
  // Never past the caller's buffer, even with a larger count.
  char small[4] = {};
  WriteFar("wxyz0123");
  EXPECT_EQ(ReadOutputPort(small, 100, '\r', sizeof small, *d), 4);
  EXPECT_EQ(d->OutputError(), 0);
  CloseOutputPort(*d);
  EXPECT_EQ(ReadOutputPort(buffer, 5, '\r', sizeof buffer, *d), -2);  // no port open
  sPrinterDriver::Release(d);
}

// A job behind a port: what the port asked of it while it waited, and what
// the test does then (the far end's part).
struct ScriptedWaiter : PortWaiter {
  bool Cancelled() override { return cancelled; }
  // Called from inside the write or the close, on the same thread. That lets onWait play the
  // printer, by reading, cancelling or hanging up, while the port is still busy with the job.
  void Waiting(std::chrono::milliseconds stalled) override {
    ++waits;
    longest = std::max(longest, stalled);
    if (onWait) onWait(stalled);
  }
  void Moving() override { ++moves; }
  bool cancelled = false;
  int waits = 0, moves = 0;
  std::chrono::milliseconds longest{0};
  std::function<void(std::chrono::milliseconds)> onWait;
};

// Several times what a pseudo-terminal holds, every byte numbered.
std::string LargeJob() {
  // 96 * 1024 is 98304 bytes. The pattern repeats every 251 bytes, which does not divide the usual
  // block sizes, so a lost or doubled block shows: dropping 4096 bytes shifts the values by 4096 -
  // 16 * 251 = 80. The data holds NUL bytes, so its length must be passed along and not -1.
  std::string data(96 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  return data;
}

TEST_F(PortTest, APrinterThatStopsTakingDataIsWaitedForAndGetsEveryByte) {
  ScriptedAnswerer user;
  sPrinterDriver* d = Load("Fake", "COM1:");
  ASSERT_EQ(OpenOutputPort(*d), 1);
  ScriptedWaiter waiter;
  // The port object exists only after the open, so the waiter can be attached no earlier. It is
  // declared outside the write and the close because both may call it.
  d->Output()->SetWaiter(&waiter);
  // The far end reads nothing until the port has waited 200 ms, then all
  // it is given.
  std::string arrived;
  bool reading = false;
  waiter.onWait = [&](std::chrono::milliseconds stalled) {
    // Once set, reading stays set. The stalled time can start again from a small value when data
    // moves, and testing it alone would make the far end stop reading after its first piece.
    reading = reading || stalled >= 200ms;
    if (reading) arrived += ReadFar(SIZE_MAX, 5ms);
  };
  const std::string data = LargeJob();
  WriteOutputPort(data.data(), static_cast<int32_t>(data.size()), *d);
  CloseOutputPort(*d);
  arrived += ReadFar(data.size() - arrived.size());
  EXPECT_EQ(arrived.size(), data.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 96 KB.
  EXPECT_TRUE(arrived == data);
  EXPECT_GE(waiter.longest, 200ms);
  EXPECT_GT(waiter.moves, 0);
  EXPECT_EQ(d->OutputError(), 0);
  EXPECT_TRUE(user.Boxes().empty());
  sPrinterDriver::Release(d);
}

TEST_F(PortTest, ACancelledJobDropsTheRestAndAHangupIsAnError) {
  struct Case {
    const char* what;
    bool cancel;  // else the far end hangs up
  } cases[] = {{"cancel", true}, {"hangup", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::PtyPair pty;
    // SetUp() has already linked com1 to the fixture's own pseudo-terminal. That link goes first,
    // so each case gets a fresh pair and the second does not inherit anything from the first.
    fs::remove(win_.path() / "dosdevices" / "com1");
    pty.Link(win_.path(), "com1");
    ScriptedAnswerer user;
    sPrinterDriver* d = Load("Fake", "COM1:");
    ASSERT_EQ(OpenOutputPort(*d), 1);
    ScriptedWaiter waiter;
    d->Output()->SetWaiter(&waiter);
    waiter.onWait = [&](std::chrono::milliseconds) {
      if (c.cancel)
        waiter.cancelled = true;
      else
        pty.HangUp();
    };
    // The far end never reads in this test, so the job has to be larger than the pseudo-terminal
    // holds. A small one would be taken whole, and onWait would never run.
    const std::string data = LargeJob();
    WriteOutputPort(data.data(), static_cast<int32_t>(data.size()), *d);
    // Taken after the first write has ended. An equal count at the end shows that neither the
    // second write nor the close waited again.
    const int waits = waiter.waits;
    WriteOutputPort(data.data(), static_cast<int32_t>(data.size()), *d);  // dropped, or after the error not tried
    CloseOutputPort(*d);                                                  // no wait for what the printer did not take
    EXPECT_EQ(waiter.waits, waits);
    if (c.cancel) {
      EXPECT_EQ(d->OutputError(), 0);  // a cancel is no write error
      EXPECT_TRUE(user.Boxes().empty());
    } else {
      EXPECT_NE(d->OutputError(), 0);
      ASSERT_EQ(user.Boxes().size(), 1u);
      EXPECT_EQ(user.Boxes()[0].text, "Communications Error = " + std::to_string(win::CE_IOE));
    }
    EXPECT_EQ(win::GetCommError(0, nullptr), win::CE_MODE);  // COM1: is closed
    sPrinterDriver::Release(d);
  }
}

TEST_F(PortTest, FileOutputAsksBeforeReplacing) {
  const fs::path existing = win_.path() / "old.prn";
  const fs::path fresh = win_.path() / "new.prn";
  enum Step { kChoose, kChooseFresh, kCancelDialog, kYes, kNo, kCancel };
  // Each row is what the user does and what is left on disk. In the third, the dialog gives
  // old.prn, the box is answered No, and the dialog comes back and gives new.prn, which does not
  // exist and so raises no question. The open answers 1 and old.prn keeps its text.
  const struct {
    std::vector<Step> script;
    int result;
    const char* oldContent;  // of existing afterwards
    bool freshMade;
  } cases[] = {
      {{kChooseFresh}, 1, "old", true},
      {{kChoose, kYes}, 1, "written", false},
      {{kChoose, kNo, kChooseFresh}, 1, "old", true},  // No shows the dialog again
      {{kChoose, kNo, kCancelDialog}, 0, "old", false},
      {{kChoose, kCancel}, 0, "old", false},
      {{kCancelDialog}, 0, "old", false},
  };
  for (const auto& c : cases) {
    std::ofstream(existing, std::ios::binary) << "old";
    fs::remove(fresh);
    ScriptedAnswerer user;
    for (Step s : c.script) {
      switch (s) {
        case kChoose: user.AnswerFile(existing.string()); break;
        case kChooseFresh: user.AnswerFile(fresh.string()); break;
        case kCancelDialog: user.CancelFile(); break;
        case kYes: user.AnswerBox(win::IDYES); break;
        case kNo: user.AnswerBox(win::IDNO); break;
        case kCancel: user.AnswerBox(win::IDCANCEL); break;
      }
    }
    zString port("FILE:");
    sPrinterDriver* d = FindOrLoadDriver("Fake", port);
    sPrinterDriver::AddRef(d);
    // The write and the close run even where the open answered 0. In those rows they must do
    // nothing, which the unchanged content of old.prn shows.
    EXPECT_EQ(OpenOutputPort(*d), c.result);
    WriteOutputPort("written", -1, *d);  // -1: up to the NUL, without it
    CloseOutputPort(*d);
    EXPECT_EQ(testing_support::ReadFileText(existing), c.oldContent);
    EXPECT_EQ(fs::exists(fresh), c.freshMade);
    if (c.freshMade) {
      EXPECT_EQ(testing_support::ReadFileText(fresh), "written");
    }
    EXPECT_EQ(user.Pending(), 0u);
    for (const auto& dialog : user.FileDialogs()) EXPECT_EQ(dialog.title, "Print To File");
    for (const auto& box : user.Boxes()) {
      EXPECT_EQ(box.caption, "Print To File");
      EXPECT_EQ(box.text, existing.string() + " already exists.  Do you wish to replace the existing file?");
      EXPECT_EQ(box.flags, win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
    }
    sPrinterDriver::Release(d);
  }
}

TEST_F(PortTest, FileThatCannotTakeTheBytesFailsWhenClosed) {
  ScriptedAnswerer user;
  user.AnswerFile("/dev/full");
  user.AnswerBox(win::IDYES);  // it exists
  zString port("FILE:");
  sPrinterDriver* d = FindOrLoadDriver("Fake", port);
  sPrinterDriver::AddRef(d);
  ASSERT_EQ(OpenOutputPort(*d), 1);
  WriteOutputPort("a small job", -1, *d);  // held in the buffer
  EXPECT_EQ(d->OutputError(), 0);
  CloseOutputPort(*d);
  // On Linux each write to /dev/full fails for lack of space. The job is small enough to stay in
  // the buffer until the close flushes it, so OutputError() is final only after CloseOutputPort().
  EXPECT_NE(d->OutputError(), 0);
  ASSERT_EQ(user.Boxes().size(), 2u);
  EXPECT_EQ(user.Boxes()[1].caption, "Device Error");
  EXPECT_EQ(user.Boxes()[1].text, "Could not write to /dev/full");
  sPrinterDriver::Release(d);
}

TEST_F(PortTest, DriverWithItsOwnPortGetsNothingOpened) {
  fake().answers[CAP_OWN_PORT] = 1;
  sPrinterDriver* d = Load("Fake", "COM1:");
  EXPECT_EQ(OpenOutputPort(*d), 1);
  EXPECT_EQ(d->Output(), nullptr);
  WriteOutputPort("x", 1, *d);
  EXPECT_EQ(ReadFar(1, 200ms), "");
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, DriverWithItsOwnPortIsToldTheFileChosenForFile) {
  fake().answers[CAP_OWN_PORT] = 1;
  const fs::path existing = win_.path() / "old.pdf";
  const fs::path fresh = win_.path() / "new.pdf";
  std::ofstream(existing, std::ios::binary) << "old";
  // The driver's question, as it asks it at job start.
  auto ask = [](sPrinterDriver& d) -> std::pair<int32_t, std::string> {
    RequestBlock block;
    block.host = &d;
    block.number = HOST_OUTPUT_FILE;
    OutputFileArgs args;
    block.args = &args;
    const int32_t answer = DriverCallback(&block);
    // The path is copied into a string at once, because it points to text the host keeps, and the
    // test compares it after this call has returned.
    return {answer, args.path ? args.path : "(none)"};
  };
  // Steps 0 and 1 stand for the two files, so a box answer in a script must have another value, as
  // IDYES, IDNO and IDCANCEL do. A null chosen means the user backed out, and the driver's
  // question is then answered 0 without a path.
  const struct {
    std::vector<int> script;  // a file (0 existing, 1 fresh), or a box answer
    int result;
    const char* chosen;
  } cases[] = {
      {{1}, 1, "new.pdf"},
      {{0, win::IDNO, 1}, 1, "new.pdf"},
      {{0, win::IDYES}, 1, "old.pdf"},
      {{0, win::IDCANCEL}, kOutputCancelled, nullptr},
      {{}, kOutputCancelled, nullptr},  // the dialog cancelled (the end of input)
  };
  for (const auto& c : cases) {
    ScriptedAnswerer user;
    for (int step : c.script) {
      if (step == 0)
        user.AnswerFile(existing.string());
      else if (step == 1)
        user.AnswerFile(fresh.string());
      else
        user.AnswerBox(step);
    }
    if (c.script.empty()) user.CancelFile();
    zString port("FILE:");
    sPrinterDriver* d = FindOrLoadDriver("Fake", port);
    sPrinterDriver::AddRef(d);
    EXPECT_EQ(OpenOutputPort(*d), c.result);
    EXPECT_EQ(d->Output(), nullptr) << "the host opens nothing";
    const auto [answer, path] = ask(*d);
    EXPECT_EQ(answer, c.chosen ? 1 : 0);
    EXPECT_EQ(path, c.chosen ? (win_.path() / c.chosen).string() : "(none)");
    CloseOutputPort(*d);
    // The path lasts from the open to the close, so a driver must ask for it while the job runs.
    EXPECT_EQ(ask(*d).first, 0) << "the file is the job's";
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(testing_support::ReadFileText(existing), "old");  // the driver writes, not the host
    EXPECT_FALSE(fs::exists(fresh));
    sPrinterDriver::Release(d);
  }
  // On another port nothing is asked and no file is named.
  ScriptedAnswerer user;
  sPrinterDriver* d = Load("Fake", "LPT1:");
  EXPECT_EQ(OpenOutputPort(*d), 1);
  EXPECT_EQ(ask(*d).first, 0);
  EXPECT_TRUE(user.FileDialogs().empty());
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, PrinterSectionHoldsSetupAndOptions) {
  sPrinterDriver* d = Load();
  int32_t values[10] = {1, -2, 3, 2147483647, -2147483647 - 1, 0, 7, 8, 9, 10};
  SavePrinterSetup(values, *d);
  EXPECT_EQ(win::GetPrivateProfileString("Fake,LPT1:", "Setup", "", 200, "VTX.INI"),
            "1 -2 3 2147483647 -2147483648 0 7 8 9 10");
  // Reading stops at the first thing that is not a number, so the 6 after the x is not used.
  // Values from there on keep what the caller had, here 9, which gives 4, 5, 9, 9.
  win::WritePrivateProfileString("Fake,LPT1:", "Setup", "4 5 x 6", "VTX.INI");
  int32_t loaded[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  LoadPrinterSetup(loaded, *d);
  EXPECT_EQ((std::vector<int32_t>(loaded, loaded + 4)), (std::vector<int32_t>{4, 5, 9, 9}));

  PutPrinterOption("Stock Type:", "Gap", *d);
  char buffer[3];
  GetPrinterOption("stock type:", buffer, sizeof buffer, *d);  // cut to the buffer with its NUL
  EXPECT_STREQ(buffer, "Ga");
  const struct {
    const char* text;
    int32_t value;
  } longs[] = {{"  -12x", -12}, {"+7", 7}, {"", 0}, {"abc", 0}, {"2147483647", 2147483647}};
  for (const auto& c : longs) {
    win::WritePrivateProfileString("Fake,LPT1:", "Darkness:", c.text, "VTX.INI");
    // Starts at 99 so that the rows without digits show a 0 that was written, not a variable left
    // alone.
    int32_t v = 99;
    GetPrinterOptionLong("Darkness:", v, *d);
    EXPECT_EQ(v, c.value) << c.text;
  }
  PutPrinterOptionLong("Darkness:", -5, *d);
  EXPECT_EQ(win::GetPrivateProfileString("Fake,LPT1:", "Darkness:", "", 30, "VTX.INI"), "-5");
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, MeasureTextDefault) {
  const fs::path sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  ASSERT_TRUE(fs::exists(sans)) << "fonts-liberation2 is needed";
  // Pins the measurement to one font file, so the widths do not depend on which fonts are
  // installed. The pin is not tied to the driver, so it is taken off again at the end.
  win::PinFontFile(sans);
  sPrinterDriver* d = Load();
  FontSpec fixed;
  fixed.style = 0;  // fixed pitch: characters times the average width
  fixed.averageWidth = 100;
  EXPECT_EQ(d->MeasureText("abc", fixed), 300);
  FontSpec notFixedSize;  // variable pitch, but kind bit 0 clear: still by average width
  notFixedSize.averageWidth = 55;
  EXPECT_EQ(d->MeasureText("abcd", notFixedSize), 220);
  // Only variable pitch together with kind bit 0 reaches the real font measurement. No face is set
  // here, and the text is then measured as Arial at the height given, with kBold choosing the bold
  // weight.
  FontSpec font;
  font.kind = 1;
  font.style = FontSpec::kVariablePitch;
  font.height = 250;
  std::optional<win::TextExtent> expected = win::MeasureText("Arial", 250, win::FW_DONTCARE, "Label 42");
  ASSERT_TRUE(expected);
  EXPECT_EQ(d->MeasureText("Label 42", font), expected->width);
  font.style |= FontSpec::kBold;
  EXPECT_EQ(d->MeasureText("Label 42", font), win::MeasureText("Arial", 250, win::FW_BOLD, "Label 42")->width);
  win::PinFontFile({});
  sPrinterDriver::Release(d);
}

}  // namespace
