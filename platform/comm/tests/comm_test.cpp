/*
 * Drives the port calls against a pseudo-terminal that stands in for the device, with the test
 * playing the printer at the far end. The fixture links the terminal into a temporary Windows
 * directory, so OpenComm finds it by its usual lookup, and it closes what Open recorded once a
 * test ends. Tests shorten the wait limit where a wait is meant to run out, then read the error
 * word to see why it ended; reading clears it, so the order of those checks matters. The plain
 * tests cover names and settings texts and need no device.
 */
#include "platform/comm/comm.h"
#include "platform/comm/termios_settings.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/pty/pty_pair.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::TempWindowsDir;

// A pseudo-terminal pair whose slave stands behind dosdevices/<link> in a
// temporary Windows directory; the master is the far end (the printer).
class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(windir_.path() / "dosdevices"); }
  // The port table outlives a test, so a port left open would make the next one get IE_OPEN.
  // Closing an id the test has already closed only answers -1.
  void TearDown() override {
    for (int id : opened_) win::CloseComm(id);
  }
  void Link(const std::string& name) { pty_.Link(windir_.path(), name); }
  int Open(const std::string& name, unsigned in = 2048, unsigned out = 1024) {
    int id = win::OpenComm(name, in, out);
    // Only real ids are kept; a negative result is an error code.
    if (id >= 0) opened_.push_back(id);
    return id;
  }
  std::string ReadFar(std::size_t n) { return pty_.ReadFar(n); }
  void WriteFar(std::string_view text) { ASSERT_TRUE(pty_.WriteFar(text)); }
  termios SlaveSettings() { return pty_.SlaveSettings(); }

  TempWindowsDir windir_;
  testing_support::PtyPair pty_;
  std::vector<int> opened_;
};

TEST(CommNames, OnlyTableNamesOpen) {
  TempWindowsDir windir;
  // Each name breaks the five-character form somewhere: no colon, text after it, a digit outside
  // 1..9, or another kind of device. All are refused before any path is built.
  for (const char* name : {"COM1:/../x", "/dev/sda", "FILE:", "LPT1", "nul", "COM0:", "COM10:", "", "COM1", "LPT1:x",
                           "AUX:", "CON:", "COM1 :", "dosdevices/com1"}) {
    EXPECT_EQ(win::OpenComm(name, 2048, 1024), win::IE_BADID) << name;
  }
}

TEST_F(PtyPort, APortIsPresentWhenItsDeviceIs) {
  // Without a link COM9 falls back to /dev/ttyS8, which depends on the machine, so the expected
  // answer is looked up.
  EXPECT_EQ(win::CommPortPresent("COM9:"), std::filesystem::exists("/dev/ttyS8"));  // no link yet
  Link("COM9");
  EXPECT_TRUE(win::CommPortPresent("com9:"));
  EXPECT_FALSE(win::CommPortPresent("FILE:"));
  EXPECT_FALSE(win::CommPortPresent("COM10:"));
}

TEST_F(PtyPort, LinkToSomethingElseThanADeviceIsRefused) {
  windir_.Write("plain.txt", "");
  fs::create_symlink(windir_.path() / "plain.txt", windir_.path() / "dosdevices" / "com4");
  fs::create_symlink(windir_.path(), windir_.path() / "dosdevices" / "lpt4");
  // The plain file opens but is no character device, while the directory behind LPT4 cannot be
  // opened for writing at all; both end in the same error.
  EXPECT_EQ(Open("COM4:"), win::IE_HARDWARE);
  EXPECT_EQ(Open("LPT4:"), win::IE_HARDWARE);
  EXPECT_EQ(windir_.Read("plain.txt"), "");
}

TEST_F(PtyPort, LargeWriteArrivesWholeAndInOrder) {
  Link("COM3");  // the link name is matched without regard to case
  int id = Open("com3:");
  ASSERT_EQ(id, 2);
  win::DCB dcb;
  ASSERT_EQ(win::BuildCommDCB("COM3:9600,n,8,1,x", dcb), 0);
  ASSERT_EQ(win::SetCommState(dcb), 0);

  std::string data;
  // The pattern has 24 characters and ends in line feed, carriage return, XON and XOFF, the bytes
  // a terminal that is not raw would change or act on.
  for (int i = 0; i < 2000; ++i) data.push_back(static_cast<char>("0123456789abcdefghij\n\r\x11\x13"[i % 24]));
  std::string received;
  // The far end reads at the same time, because the terminal may hold less than the whole text and
  // the writer would then wait for room in vain.
  std::thread far([&] { received = ReadFar(data.size()); });
  std::size_t sent = 0;
  while (sent < data.size()) {
    std::uint32_t room = win::WaitCommRoom(id);
    ASSERT_GT(room, 0u);
    std::size_t piece = std::min<std::size_t>(room, data.size() - sent);
    int w = win::WriteComm(id, std::span(data).subspan(sent, piece));
    // The piece fits the room just reported, so it must go out whole.
    ASSERT_EQ(w, static_cast<int>(piece));
    sent += piece;
  }
  // The join comes before the comparison, as the thread fills received.
  far.join();
  EXPECT_EQ(received, data);  // raw: no CR/LF translation, XON/XOFF bytes pass on output
  EXPECT_EQ(win::GetCommError(id, nullptr), 0);
}

// One settings text and the termios flags it must lead to.
struct SettingsCase {
  const char* text;
  speed_t speed;
  tcflag_t size;
  tcflag_t parity;  // PARENB | PARODD | CMSPAR part of c_cflag
  // True for 1.5 stop bits as well, since both set CSTOPB.
  bool twoStop;
  bool xonxoff;
  bool rtscts;
};

// Raw mode: no line discipline, no output processing, no input mapping.
void ExpectRaw(const termios& t) {
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXANY), 0u);
}

// Speed, stop bits, flow control and raw mode; size and parity too unless
// the pseudo-terminal, which always keeps CS8 without parity, stands behind.
void ExpectSettings(const termios& t, const SettingsCase& c, bool sizeAndParity) {
  EXPECT_EQ(cfgetospeed(&t), c.speed);
  EXPECT_EQ(cfgetispeed(&t), c.speed);
  if (sizeAndParity) {
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
  }
  EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
  EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonxoff);
  EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonxoff);
  EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
  ExpectRaw(t);
}

TEST_F(PtyPort, SettingsBecomeTermios) {
  // Taken before the port is opened, so it still has line editing and echo on. Applying each DCB
  // to it shows that ApplyDCB itself makes the settings raw.
  const termios cooked = SlaveSettings();
  Link("com2");
  int id = Open("COM2:");
  ASSERT_EQ(id, 1);
  // Besides plain texts these cover an empty last field, spaces and capitals, and an empty middle
  // field: "COM2:1200,,6" keeps no parity and still sets six data bits.
  const SettingsCase cases[] = {
      {"COM2:9600,n,8,1,x", B9600, CS8, 0, false, true, false},
      {"COM2:19200,e,7,2,p", B19200, CS7, PARENB, true, false, true},
      {"COM2:4800,o,8,1", B4800, CS8, PARENB | PARODD, false, false, false},
      {"COM2:115200,m,7,1,", B115200, CS7, PARENB | PARODD | CMSPAR, false, false, false},
      {"COM2: 2400 , S , 5 , 1.5 , X", B2400, CS5, PARENB | CMSPAR, true, true, false},
      {"COM2:1200,,6", B1200, CS6, 0, false, false, false},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.text);
    win::DCB dcb;
    ASSERT_EQ(win::BuildCommDCB(c.text, dcb), 0);
    EXPECT_EQ(dcb.Id, id);
    // A fresh copy for each case, so flags from the one before cannot hide a missing one.
    termios t = cooked;
    ASSERT_EQ(win::comm_detail::ApplyDCB(dcb, t), 0);
    ExpectSettings(t, c, true);

    ASSERT_EQ(win::SetCommState(dcb), 0);
    // Only the first case asks for eight bits without parity, which is what the pseudo-terminal
    // keeps, so only there can size and parity be compared on the device.
    ExpectSettings(SlaveSettings(), c, std::string_view(c.text) == "COM2:9600,n,8,1,x");
  }
  win::DCB odd;
  // The text is well formed, so parsing accepts it; the rate is missing from the speed table, so
  // applying it fails and the 1200 of the last case stays.
  ASSERT_EQ(win::BuildCommDCB("COM2:12345,n,8,1", odd), 0);
  EXPECT_EQ(win::SetCommState(odd), win::IE_BAUDRATE);
  termios last = SlaveSettings();
  EXPECT_EQ(cfgetospeed(&last), B1200);  // left as it was
}

TEST(CommSettingsText, Parsing) {
  win::DCB dcb;
  ASSERT_EQ(win::BuildCommDCB("LPT2:9600", dcb), 0);
  // LPT2 is 0x80 + 2 - 1.
  EXPECT_EQ(dcb.Id, 0x81);
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.Parity, win::NOPARITY);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.StopBits, win::ONESTOPBIT);
  EXPECT_FALSE(dcb.fOutX || dcb.fInX || dcb.fOutxCtsFlow || dcb.fRtsflow);

  // Among these are six fields where five are the limit, a missing baud rate, and a number that is
  // refused at its ninth digit, before it could overflow.
  for (const char* bad : {"COM1:", "COM1:,n,8,1", "COM1:96x0", "COM1:9600,q,8,1", "COM1:9600,n,9,1", "COM1:9600,n,8,3",
                          "COM1:9600,n,8,1,z", "COM1:9600,n,8,1,x,1", "COM1:9600,nn,8,1", "FILE:9600", "9600,n,8,1,x",
                          "COM1:99999999999,n,8,1", "COM1"}) {
    win::DCB before;
    // A value that is neither the default nor in any of the texts, so any write to the DCB would
    // show.
    before.BaudRate = 42;
    EXPECT_EQ(win::BuildCommDCB(bad, before), -1) << bad;
    EXPECT_EQ(before.BaudRate, 42u) << bad;
  }
}

TEST_F(PtyPort, ReadsWhatWaits) {
  Link("COM1");
  int id = Open("COM1:", 4, 1024);  // an input queue of four bytes
  ASSERT_EQ(id, 0);
  ASSERT_TRUE(win::SetCommWaitLimit(id, 50ms));

  char buf[3];
  // ReadComm does not wait and sets no error when nothing is there; the timeout bit below comes
  // from WaitCommInput alone.
  EXPECT_EQ(win::ReadComm(id, buf), 0);
  EXPECT_EQ(win::WaitCommInput(id), 0u);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_RXTIMEOUT);
  EXPECT_EQ(win::GetCommError(id, nullptr), 0);  // reading the error word clears it

  WriteFar("hello!");
  EXPECT_EQ(win::WaitCommInput(id), 4u);  // never more than the input queue holds
  win::COMSTAT st;
  EXPECT_EQ(win::GetCommError(id, &st), 0);
  EXPECT_EQ(st.cbInQue, 4u);
  EXPECT_EQ(st.cbOutQue, 0u);
  ASSERT_EQ(win::ReadComm(id, buf), 3);
  EXPECT_EQ(std::string(buf, 3), "hel");
  EXPECT_EQ(win::GetCommError(id, &st), 0);
  // Six bytes came and three were read. The other three were in the driver all along, two of them
  // beyond the queue size of four.
  EXPECT_EQ(st.cbInQue, 3u);
  ASSERT_EQ(win::ReadComm(id, buf), 3);
  EXPECT_EQ(std::string(buf, 3), "lo!");
  EXPECT_EQ(win::ReadComm(id, buf), 0);
}

TEST_F(PtyPort, FarEndThatNeverReadsEndsTheWait) {
  Link("COM1");
  int id = Open("COM1:");
  ASSERT_TRUE(win::SetCommWaitLimit(id, 100ms));

  // Writing in pieces that fit the room fills the device; then the wait for
  // room ends after the limit.
  std::string piece(1024, 'x');
  std::size_t total = 0;
  for (int round = 0; round < 100000; ++round) {
    std::uint32_t room = win::WaitCommRoom(id);
    // A full device shows as no room after the limit, which leaves CE_TXFULL in the error word for
    // the check below.
    if (room == 0) break;
    int w = win::WriteComm(id, std::span(piece).first(std::min<std::size_t>(room, piece.size())));
    if (w < 0) {
      total += static_cast<std::size_t>(-w);
      break;
    }
    total += static_cast<std::size_t>(w);
  }
  EXPECT_GT(total, 0u);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_TXFULL);
  EXPECT_EQ(win::CommOutputRoom(id), 0u);

  // One write larger than the device holds ends the same way, with minus
  // the count written.
  std::string big(1 << 20, 'y');
  int w = win::WriteComm(id, big);
  // The count may be 0, as the device was already full, hence not strictly less.
  EXPECT_LE(w, 0);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_TXFULL);

  // Once the far end reads, there is room again.
  std::string drained = ReadFar(total + static_cast<std::size_t>(-w));
  EXPECT_EQ(drained.size(), total + static_cast<std::size_t>(-w));
  // The first y right after all the x bytes shows that the failed write's bytes came last and that
  // its count was exact.
  EXPECT_EQ(drained.find('y'), total);
  EXPECT_GT(win::WaitCommRoom(id), 0u);
  EXPECT_EQ(win::WriteComm(id, std::string_view("z")), 1);
}

TEST_F(PtyPort, XoffFromTheFarEndHoldsOutputUntilXon) {
  Link("COM1");
  int id = Open("COM1:");
  win::DCB dcb;
  ASSERT_EQ(win::BuildCommDCB("COM1:9600,n,8,1,x", dcb), 0);
  ASSERT_EQ(win::SetCommState(dcb), 0);
  ASSERT_TRUE(win::SetCommWaitLimit(id, 100ms));

  // XOFF from the far end; the x in the settings text set IXON, so the terminal stops its output
  // instead of passing the byte on as input.
  WriteFar("\x13");
  auto deadline = std::chrono::steady_clock::now() + 2s;
  while (win::CommOutputRoom(id) > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  // With output held this wait runs its full 100 ms.
  EXPECT_EQ(win::WaitCommRoom(id), 0u);
  // Nothing was taken, so minus the count is 0, and CE_TXFULL tells the failure.
  EXPECT_EQ(win::WriteComm(id, std::string_view("abc")), 0);
  win::COMSTAT st;
  EXPECT_EQ(win::GetCommError(id, &st), win::CE_TXFULL);
  EXPECT_EQ(st.cbInQue, 0u);  // flow control bytes are not input

  WriteFar("\x11");
  // A longer limit gives the terminal time to act on the XON.
  ASSERT_TRUE(win::SetCommWaitLimit(id, 2s));
  EXPECT_GT(win::WaitCommRoom(id), 0u);
  EXPECT_EQ(win::WriteComm(id, std::string_view("abc")), 3);
  EXPECT_EQ(ReadFar(3), "abc");
}

TEST_F(PtyPort, FarEndHangsUp) {
  Link("COM1");
  int id = Open("COM1:");
  pty_.HangUp();
  // The write itself fails here, while WaitCommRoom below learns of the hang-up from poll; both
  // record CE_IOE.
  EXPECT_EQ(win::WriteComm(id, std::string_view("abc")), 0);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_IOE);
  EXPECT_EQ(win::WaitCommRoom(id), 0u);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_IOE);
}

TEST_F(PtyPort, DrainingFlushingAndClosingNeverBlock) {
  Link("COM1");
  int id = Open("COM1:");
  ASSERT_TRUE(win::SetCommWaitLimit(id, 100ms));
  ASSERT_EQ(win::WriteComm(id, std::string_view("sent")), 4);
  EXPECT_EQ(win::WaitCommDrained(id), 0u);  // a pseudo-terminal holds nothing back
  EXPECT_EQ(ReadFar(4), "sent");
  // Input that waits is dropped by a flush of the input queue.
  WriteFar("junk");
  EXPECT_EQ(win::WaitCommInput(id), 4u);
  EXPECT_EQ(win::FlushComm(id, 1), 0);
  win::COMSTAT st;
  win::GetCommError(id, &st);
  EXPECT_EQ(st.cbInQue, 0u);
  // With the far end gone the drain says so.
  pty_.HangUp();
  // The count does not matter here; the drain must record the hang-up even with an empty queue.
  win::WaitCommDrained(id);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_IOE);
  EXPECT_EQ(win::CloseComm(id), 0);
  EXPECT_EQ(win::FlushComm(id, 0), -1);
  // An unknown id answers 0, just like a drained port.
  EXPECT_EQ(win::WaitCommDrained(id), 0u);
}

TEST_F(PtyPort, OpenAndCloseLifecycle) {
  Link("COM1");
  // Opened directly rather than through Open, because the test closes this port itself.
  int id = win::OpenComm("COM1:", 2048, 1024);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(win::OpenComm("com1:", 2048, 1024), win::IE_OPEN);
  EXPECT_EQ(win::CloseComm(id), 0);
  EXPECT_EQ(win::CloseComm(id), -1);
  EXPECT_EQ(win::GetCommError(id, nullptr), win::CE_MODE);
  EXPECT_EQ(win::WriteComm(id, std::string_view("a")), 0);
  EXPECT_FALSE(win::SetCommWaitLimit(id, 1ms));
  // The port has to be closed by now, since an open one would answer IE_OPEN before the sizes are
  // looked at.
  EXPECT_EQ(win::OpenComm("COM1:", 0, 1024), win::IE_MEMORY);
  id = Open("COM1:");
  EXPECT_EQ(id, 0);  // reopened after close
}

TEST_F(PtyPort, ParallelPortGetsPlainWrites) {
  termios before = SlaveSettings();
  Link("LPT2");
  int id = Open("lpt2:");
  ASSERT_EQ(id, 0x81);
  win::DCB dcb;
  // These settings differ from eight bits without parity, so applying them by mistake could show
  // in the flags compared below.
  ASSERT_EQ(win::BuildCommDCB("LPT2:19200,e,7,2", dcb), 0);
  EXPECT_EQ(win::SetCommState(dcb), 0);
  ASSERT_EQ(win::WriteComm(id, std::string_view("^XA\n^XZ")), 7);
  termios after = SlaveSettings();
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  // Replies are queued as they come, and counted.
  WriteFar("ok\n");
  ASSERT_TRUE(win::SetCommWaitLimit(id, 500ms));
  // No raw mode was set on this terminal, so the reply becomes readable when its line feed
  // completes the line. WaitCommInput then moves it into the port's own queue and counts it there.
  EXPECT_EQ(win::WaitCommInput(id), 3u);
  char buf[8];
  ASSERT_EQ(win::ReadComm(id, buf), 3);
  EXPECT_EQ(std::string(buf, 3), "ok\n");
}

}  // namespace
