/*
 * Opens COMn: and LPTn: ports as non-blocking character devices and keeps each in a process-wide
 * table under its id, by which later calls find it again. A settings text goes through
 * BuildCommDCB into a DCB, and SetCommState turns that into termios settings, so the port must be
 * open by then. WriteComm, WaitCommInput and WaitCommRoom alternate an attempt, a check for a
 * hang-up and WaitFor, until a steady-clock deadline taken from the port's limit. Failures gather
 * as bits in the port's error word until GetCommError takes them. The table is used without a
 * lock, so calls belong on one thread.
 */
#include "platform/comm/comm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/comm/termios_settings.h"
#include "platform/profile/profile.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A poll that said "ready" but the device still refused is retried after this
// pause, so devices without real poll support do not spin.
constexpr milliseconds kRetryPause{5};

// Sole owner of a descriptor: moving leaves -1 behind, so each descriptor is closed once, and an
// early return in OpenComm closes the device by itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// State of one open port. Erasing it from the table closes the device through fd.
struct Port {
  Fd fd;
  bool serial = false;
  std::uint32_t inQueue = 0;
  std::uint32_t outQueue = 0;
  // CE_ bits are or-ed in, so several failures can add up before GetCommError clears them.
  int error = 0;
  milliseconds limit = kDefaultCommWaitLimit;
  // Parallel devices cannot tell how many bytes wait, so what they send is
  // read ahead into this queue (at most inQueue bytes).
  std::vector<char> pending;
};

std::map<int, Port>& Ports() {
  static std::map<int, Port> ports;
  return ports;
}

// The pointer stays good while other ports open and close, since map nodes do not move, but it
// dangles once CloseComm erases this id.
Port* Find(int id) {
  auto it = Ports().find(id);
  return it == Ports().end() ? nullptr : &it->second;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

struct PortName {
  bool serial;
  int number;  // 1..9
  // Serial ids run 0..8 and parallel ids 0x80..0x88, so the two kinds never share a table key:
  // COM3 gives 2, LPT2 gives 0x81.
  int Id() const { return serial ? number - 1 : 0x80 + number - 1; }
};

// "COMn:" or "LPTn:", nothing else.
std::optional<PortName> ParseName(std::string_view name) {
  // The size is tested first, which keeps the indexes 3 and 4 in range for short names.
  if (name.size() != 5 || name[4] != ':' || name[3] < '1' || name[3] > '9') return std::nullopt;
  std::string_view kind = name.substr(0, 3);
  int number = name[3] - '0';
  if (SameText(kind, "COM")) return PortName{true, number};
  if (SameText(kind, "LPT")) return PortName{false, number};
  return std::nullopt;
}

fs::path DevicePath(const PortName& port) {
  std::string link = std::string(port.serial ? "com" : "lpt") + static_cast<char>('0' + port.number);
  std::error_code ec;
  // The directory is scanned rather than asked for one name because the match ignores case. If it
  // cannot be opened, ec takes the error, the loop has no entries and the default device is used.
  for (const auto& entry : fs::directory_iterator(WindowsDirectory() / "dosdevices", ec)) {
    if (SameText(entry.path().filename().string(), link) && entry.is_symlink(ec)) return entry.path();
  }
  // Ports count from 1 and device nodes from 0: COM3 becomes /dev/ttyS2.
  return fs::path(port.serial ? "/dev/ttyS" : "/dev/lp") += std::to_string(port.number - 1);
}

int OpenDevice(const fs::path& path, bool serial) {
  // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
  // at once; O_NOCTTY keeps the device from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A parallel device may refuse reading, so it gets a second try for writing only.
  if (fd < 0 && !serial) fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return fd;
}

int QueueCount(int fd, unsigned long request) {
  int n = 0;
  // A device that cannot answer the request counts as having an empty queue.
  if (::ioctl(fd, request, &n) != 0 || n < 0) return 0;
  return n;
}

// Moves waiting bytes from the device into pending until the queue is full or the device has no
// more. With inQueue 4 and six bytes waiting, four move and two stay in the device. A read error
// just ends the loop and leaves the error word alone.
void ReadAhead(Port& p) {
  char chunk[256];
  while (p.pending.size() < p.inQueue) {
    std::size_t want = std::min<std::size_t>(sizeof chunk, p.inQueue - p.pending.size());
    ssize_t r = ::read(p.fd.get(), chunk, want);
    if (r > 0) {
      p.pending.insert(p.pending.end(), chunk, chunk + r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    break;
  }
}

std::uint32_t InputCount(Port& p) {
  if (!p.serial) {
    ReadAhead(p);
    return static_cast<std::uint32_t>(p.pending.size());
  }
  // The driver may hold more than the caller's queue size, so the count is capped; the surplus
  // stays in the driver and shows up after a read.
  return std::min<std::uint32_t>(static_cast<std::uint32_t>(QueueCount(p.fd.get(), FIONREAD)), p.inQueue);
}

std::uint32_t OutputCount(const Port& p) {
  return p.serial ? static_cast<std::uint32_t>(QueueCount(p.fd.get(), TIOCOUTQ)) : 0;
}

short PollNow(const Port& p, short events) {
  pollfd f{p.fd.get(), events, 0};
  return ::poll(&f, 1, 0) > 0 ? f.revents : 0;
}

// poll reports these three conditions even when they were not asked for, so a caller need only
// pass the event it wants.
bool HungUp(short revents) { return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0; }

int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  // Time left below one millisecond counts as none, and the cap keeps the value within the int
  // that poll takes.
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// Waits for events until the deadline (a pause when the device claims to be
// ready already). Answers false when the deadline has passed.
bool WaitFor(const Port& p, short events, Clock::time_point deadline) {
  int left = Remaining(deadline);
  if (left == 0) return false;
  pollfd f{p.fd.get(), events, 0};
  int r = ::poll(&f, 1, left);
  // Without the pause a caller would spin when poll says ready but its own test still fails, as
  // when Room finds the output queue full. The pause never exceeds the time left.
  if (r > 0 && (f.revents & events)) std::this_thread::sleep_for(std::min(kRetryPause, milliseconds(left)));
  // True also after poll timed out, so the caller makes one last attempt before the next call
  // finds the deadline passed.
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

namespace comm_detail {

void MakeRaw(termios& t) {
  cfmakeraw(&t);
  // cfmakeraw does not cover all the flow control flags, so they are cleared here; ApplyDCB sets
  // again those the DCB asks for.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
  // turns the receiver on.
  t.c_cflag |= CLOCAL | CREAD;
  // Set after cfmakeraw, which may write its own values. With both at 0 a read returns at once,
  // and a result of 0 means nothing waits.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

static std::optional<speed_t> Speed(std::uint32_t baud) {
  struct Rate {
    std::uint32_t baud;
    speed_t speed;
  };
  // Baud rates a port can be set to.
  // clang-format off
  static constexpr Rate kRates[] = {
      {110, B110},     {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
      {9600, B9600},   {19200, B19200}, {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
  };
  // clang-format on
  for (const Rate& r : kRates)
    if (r.baud == baud) return r.speed;
  return std::nullopt;
}

int ApplyDCB(const DCB& dcb, termios& t) {
  // All checks come before the first change to t, so a refused DCB leaves it untouched. They also
  // keep the two table indexes below in range.
  std::optional<speed_t> speed = Speed(dcb.BaudRate);
  if (!speed) return IE_BAUDRATE;
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return IE_BYTESIZE;
  if (dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) return IE_DEFAULT;
  MakeRaw(t);
  cfsetispeed(&t, *speed);
  cfsetospeed(&t, *speed);
  // MakeRaw leaves CS8 set, and old parity, stop bit or handshake flags may remain; they must go
  // before new ones are or-ed in.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // Seven data bits, for example, take entry 2, CS7.
  t.c_cflag |= kSizes[dcb.ByteSize - 5];
  // Parity as NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY.
  static constexpr tcflag_t kParity[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR, PARENB | CMSPAR};
  t.c_cflag |= kParity[dcb.Parity];
  if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;  // 1.5 with 5 data bits, else 2
  if (dcb.fOutX) t.c_iflag |= IXON;
  if (dcb.fInX) t.c_iflag |= IXOFF;
  if (dcb.fOutxCtsFlow || dcb.fRtsflow) t.c_cflag |= CRTSCTS;
  return 0;
}

}  // namespace comm_detail

using comm_detail::MakeRaw;

bool CommPortPresent(std::string_view name) {
  std::optional<PortName> port = ParseName(name);
  if (!port) return false;
  struct stat st {};
  return ::stat(DevicePath(*port).c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

int OpenComm(std::string_view name, unsigned inQueue, unsigned outQueue) {
  std::optional<PortName> port = ParseName(name);
  if (!port) return IE_BADID;
  if (Find(port->Id())) return IE_OPEN;
  if (inQueue == 0 || outQueue == 0) return IE_MEMORY;

  Fd fd(OpenDevice(DevicePath(*port), port->serial));
  if (fd.get() < 0) return IE_HARDWARE;
  struct stat st {};
  // Checks the opened descriptor itself, so a link that leads to a plain file ends here.
  if (::fstat(fd.get(), &st) != 0 || !S_ISCHR(st.st_mode)) return IE_HARDWARE;
  if (port->serial) {
    termios t{};
    if (::tcgetattr(fd.get(), &t) != 0) return IE_HARDWARE;
    // Raw from the start, so that a port whose settings text fails still
    // passes printer bytes unchanged.
    MakeRaw(t);
    if (::tcsetattr(fd.get(), TCSANOW, &t) != 0) return IE_HARDWARE;
  }
  // The table entry is made only after every step has succeeded, so a failed open leaves no trace
  // and can be tried again.
  Port& p = Ports()[port->Id()];
  p.fd = std::move(fd);
  p.serial = port->serial;
  p.inQueue = inQueue;
  p.outQueue = outQueue;
  return port->Id();
}

namespace {

// The comma-separated fields after the port's name, each trimmed.
std::vector<std::string_view> SettingsFields(std::string_view rest) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t comma = rest.find(',');
    // Without a comma, substr takes the whole rest, so there is always at least one field, perhaps
    // empty: "1200,,6" gives "1200", "" and "6".
    fields.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return fields;
}

bool ParseBaud(std::string_view field, DCB& d) {
  std::uint32_t baud = 0;
  for (char c : field) {
    // The bound is tested before each digit is added, so the largest result is 100000009 and 32
    // bits cannot overflow. Whether a port can run at the rate is left to ApplyDCB: 12345 parses
    // here and fails there.
    if (c < '0' || c > '9' || baud > 10000000) return false;
    baud = baud * 10 + static_cast<std::uint32_t>(c - '0');
  }
  d.BaudRate = baud;
  return true;
}

bool ParseParity(std::string_view field, DCB& d) {
  if (field.size() != 1) return false;
  switch (Lower(field[0])) {
    case 'n': d.Parity = NOPARITY; break;
    case 'o': d.Parity = ODDPARITY; break;
    case 'e': d.Parity = EVENPARITY; break;
    case 'm': d.Parity = MARKPARITY; break;
    case 's': d.Parity = SPACEPARITY; break;
    default: return false;
  }
  return true;
}

bool ParseByteSize(std::string_view field, DCB& d) {
  if (field.size() != 1 || field[0] < '5' || field[0] > '8') return false;
  d.ByteSize = static_cast<std::uint8_t>(field[0] - '0');
  return true;
}

bool ParseStopBits(std::string_view field, DCB& d) {
  if (field == "1")
    d.StopBits = ONESTOPBIT;
  else if (field == "1.5")
    d.StopBits = ONE5STOPBITS;
  else if (field == "2")
    d.StopBits = TWOSTOPBITS;
  else
    return false;
  return true;
}

bool ParseHandshake(std::string_view field, DCB& d) {
  if (SameText(field, "x"))
    d.fOutX = d.fInX = true;
  else if (SameText(field, "p"))
    d.fOutxCtsFlow = d.fRtsflow = true;
  else
    return false;
  return true;
}

}  // namespace

int BuildCommDCB(std::string_view def, DCB& dcb) {
  std::optional<PortName> port = ParseName(def.substr(0, 5));
  if (!port) return -1;
  // Parsing fills a fresh DCB, so omitted fields take the defaults rather than the caller's old
  // values, and dcb is written only on success.
  DCB d;
  d.Id = port->Id();

  const std::vector<std::string_view> fields = SettingsFields(def.substr(5));
  // At most five fields, because each one after the baud rate picks an entry of the four parsers
  // below.
  if (fields.size() > 5 || fields[0].empty()) return -1;
  if (!ParseBaud(fields[0], d)) return -1;
  // The baud rate, then the parity, data bits, stop bits and handshake;
  // each left out (or empty) keeps its default.
  using Parse = bool (*)(std::string_view, DCB&);
  static constexpr Parse kParsers[] = {ParseParity, ParseByteSize, ParseStopBits, ParseHandshake};
  for (std::size_t i = 1; i < fields.size(); ++i)
    if (!fields[i].empty() && !kParsers[i - 1](fields[i], d)) return -1;
  dcb = d;
  return 0;
}

int SetCommState(const DCB& dcb) {
  Port* p = Find(dcb.Id);
  if (!p) return IE_BADID;
  if (!p->serial) return 0;
  termios t{};
  // Starts from the device's current settings, so whatever ApplyDCB does not set is carried over.
  if (::tcgetattr(p->fd.get(), &t) != 0) return IE_HARDWARE;
  if (int r = comm_detail::ApplyDCB(dcb, t); r != 0) return r;
  if (::tcsetattr(p->fd.get(), TCSANOW, &t) != 0) return IE_HARDWARE;
  return 0;
}

int WriteComm(int id, std::span<const char> bytes) {
  Port* p = Find(id);
  if (!p) return 0;
  const std::size_t n = std::min<std::size_t>(bytes.size(), INT_MAX);
  std::size_t written = 0;
  auto deadline = Clock::now() + p->limit;
  while (written < n) {
    ssize_t r = ::write(p->fd.get(), bytes.data() + written, n - written);
    if (r > 0) {
      written += static_cast<std::size_t>(r);
      deadline = Clock::now() + p->limit;  // the limit runs from the last progress
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    // EAGAIN means the device is full, and a result of 0 is treated alike: both go on to wait.
    // Other errors end the write.
    if (r < 0 && errno != EAGAIN) {
      p->error |= CE_IOE;
      break;
    }
    if (HungUp(PollNow(*p, POLLOUT))) {
      p->error |= CE_IOE;
      break;
    }
    if (!WaitFor(*p, POLLOUT, deadline)) {
      p->error |= CE_TXFULL;
      break;
    }
  }
  int count = static_cast<int>(written);
  // When nothing at all was written, minus the count is plain 0, so only the error word tells a
  // failure from an empty write.
  return written == n ? count : -count;
}

int ReadComm(int id, std::span<char> buffer) {
  Port* p = Find(id);
  if (!p) return 0;
  std::size_t n = std::min<std::size_t>(buffer.size(), INT_MAX);
  std::size_t got = 0;
  if (!p->serial) {
    // Bytes read ahead are older than those still in the device, so they go out first to keep the
    // order.
    got = std::min(n, p->pending.size());
    std::copy_n(p->pending.begin(), got, buffer.begin());
    p->pending.erase(p->pending.begin(), p->pending.begin() + static_cast<std::ptrdiff_t>(got));
  }
  while (got < n) {
    ssize_t r = ::read(p->fd.get(), buffer.data() + got, n - got);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) {
      p->error |= CE_IOE;
      return -static_cast<int>(got);
    }
    break;
  }
  return static_cast<int>(got);
}

int GetCommError(int id, COMSTAT* stat) {
  if (stat) *stat = COMSTAT{};
  Port* p = Find(id);
  if (!p) return CE_MODE;
  if (stat) {
    // On a parallel port this count reads ahead, so asking for stat moves bytes from the device
    // into pending.
    stat->cbInQue = InputCount(*p);
    stat->cbOutQue = OutputCount(*p);
  }
  return std::exchange(p->error, 0);
}

std::uint32_t WaitCommInput(int id) {
  Port* p = Find(id);
  if (!p) return 0;
  auto deadline = Clock::now() + p->limit;
  for (;;) {
    // Input is counted before the hang-up test, so bytes that arrived before the far end left are
    // still reported.
    if (std::uint32_t n = InputCount(*p); n > 0) return n;
    if (HungUp(PollNow(*p, POLLIN))) {
      p->error |= CE_IOE;
      return 0;
    }
    if (!WaitFor(*p, POLLIN, deadline)) {
      p->error |= CE_RXTIMEOUT;
      return 0;
    }
  }
}

namespace {

// Room, or nothing when the device takes no bytes now or has gone.
std::uint32_t Room(const Port& p, short revents) {
  if (HungUp(revents) || !(revents & POLLOUT)) return 0;
  // The inner min keeps the unsigned result from wrapping: with a queue of 1024, 300 unsent bytes
  // leave 724, and 2000 leave 0.
  return p.outQueue - std::min(p.outQueue, OutputCount(p));
}

}  // namespace

std::uint32_t CommOutputRoom(int id) {
  Port* p = Find(id);
  // A hang-up answers 0 here without touching the error word, unlike WaitCommRoom.
  return p ? Room(*p, PollNow(*p, POLLOUT)) : 0;
}

std::uint32_t WaitCommRoom(int id) {
  Port* p = Find(id);
  if (!p) return 0;
  auto deadline = Clock::now() + p->limit;
  for (;;) {
    short revents = PollNow(*p, POLLOUT);
    if (HungUp(revents)) {
      p->error |= CE_IOE;
      return 0;
    }
    if (std::uint32_t room = Room(*p, revents); room > 0) return room;
    if (!WaitFor(*p, POLLOUT, deadline)) {
      p->error |= CE_TXFULL;
      return 0;
    }
  }
}

std::uint32_t WaitCommDrained(int id) {
  Port* p = Find(id);
  if (!p) return 0;
  // The deadline is fixed, whereas WriteComm moves its own on with each progress.
  auto deadline = Clock::now() + p->limit;
  for (;;) {
    const std::uint32_t queued = OutputCount(*p);
    // Tested before the empty queue, so a hang-up is recorded even when nothing is left to send.
    if (HungUp(PollNow(*p, POLLOUT))) {
      p->error |= CE_IOE;
      return queued;
    }
    if (queued == 0) return 0;
    const int left = Remaining(deadline);
    if (left == 0) return queued;
    // The queue count is sampled at most 10 ms apart, since POLLOUT tells of room and not of an
    // empty queue.
    std::this_thread::sleep_for(std::min(kRetryPause * 2, milliseconds(left)));
  }
}

int FlushComm(int id, int queue) {
  Port* p = Find(id);
  if (!p) return -1;
  if (queue == 1) p->pending.clear();
  if (p->serial) ::tcflush(p->fd.get(), queue == 1 ? TCIFLUSH : TCOFLUSH);
  return 0;
}

bool SetCommWaitLimit(int id, milliseconds limit) {
  Port* p = Find(id);
  if (!p) return false;
  // A negative limit becomes 0, with which the wait calls try once and give up at once.
  p->limit = std::max(limit, milliseconds(0));
  return true;
}

int CloseComm(int id) {
  if (!Find(id)) return -1;
  Ports().erase(id);
  return 0;
}

}  // namespace win
