#include "print/engine/host/port.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/dialog/msgbox.h"
#include "platform/comm/comm.h"
#include "platform/profile/profile.h"
#include "print/engine/host/driver.h"
#include "print/engine/shell/shell.h"
#include "print/resources/strings/strings.h"
#include "print/settings/settings.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds portNoticeTime{10000};
milliseconds portWaitLimit = win::kDefaultCommWaitLimit;
// One step of a wait: how often a waiting port serves the job behind it.
constexpr milliseconds kWaitStep{50};

constexpr const char* kProfile = "VTX.INI";
constexpr const char* kDefaultSetup = "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1";
constexpr const char* kDefaultPortSettings = "9600,n,8,1,x";

milliseconds Since(Clock::time_point t) { return std::chrono::duration_cast<milliseconds>(Clock::now() - t); }

// A serial or parallel port. A printer that takes no data is waited for as
// long as it takes, in steps that serve the job; a hangup is an error at
// once. Once the job is cancelled every write is dropped and the port is
// closed without waiting; otherwise it closes only when every byte went.
class CommPort final : public OutputPort {
 public:
  explicit CommPort(int id) : id_(id) { win::SetCommWaitLimit(id_, kWaitStep); }
  // A port destroyed without Close cannot wait: what it still holds goes.
  ~CommPort() override {
    if (id_ < 0) return;
    win::FlushComm(id_, 0);
    win::CloseComm(id_);
  }

  int Write(std::span<const char> bytes, const std::function<bool()>& keepInput) override {
    std::size_t done = 0;
    Stall stall(waiter_);
    while (done < bytes.size()) {
      if (Dropping()) return 0;
      win::COMSTAT stat;
      if (int error = win::GetCommError(id_, &stat); error & ~win::CE_TXFULL) return error;
      if (stat.cbInQue > 0 && !keepInput()) Discard(stat.cbInQue);
      // A write never waits for more room than the queue can ever have: it
      // goes in pieces that fit.
      const std::uint32_t room = win::WaitCommRoom(id_);
      if (room == 0) {
        if (int error = win::GetCommError(id_, nullptr); error != win::CE_TXFULL) return error ? error : win::CE_IOE;
        stall.Wait();
        continue;
      }
      const std::size_t n = std::min<std::size_t>(room, bytes.size() - done);
      const int written = win::WriteComm(id_, bytes.subspan(done, n));
      const auto went = static_cast<std::size_t>(written < 0 ? -written : written);
      done += went;
      if (went > 0) stall.Moved();
      if (written < 0) {
        if (int error = win::GetCommError(id_, nullptr); error != win::CE_TXFULL) return error ? error : win::CE_IOE;
      }
    }
    return 0;
  }

  int Read(std::span<char> buffer, int16_t count, uint8_t terminator, int& error) override {
    int want = count;
    int total = 0;
    bool found = false;
    std::size_t position = 0;
    while (want != 0 && !found) {
      // A reply is waited for up to its limit, serving the job meanwhile.
      std::uint32_t waiting = 0;
      const Clock::time_point start = Clock::now();
      while ((waiting = win::WaitCommInput(id_)) == 0) {
        const int e = win::GetCommError(id_, nullptr);
        if (e != win::CE_RXTIMEOUT || Since(start) >= portWaitLimit || Dropping()) {
          error = e ? e : win::CE_RXTIMEOUT;
          return found ? -1 : total;
        }
        // Waiting for a reply is no printer refusing data: no notice.
        if (waiter_) waiter_->Waiting(milliseconds(0));
      }
      if (want <= 0) want = static_cast<int>(waiting);
      const std::size_t room = buffer.size() - position;
      if (room == 0) break;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(want), room);
      const int r = win::ReadComm(id_, buffer.subspan(position, n));
      const int got = r < 0 ? -r : r;
      total += got;
      if (r <= 0) {
        if (int e = win::GetCommError(id_, nullptr)) {
          error = e;
          break;
        }
      }
      want -= got;
      found = std::memchr(buffer.data() + position, terminator, static_cast<std::size_t>(got)) != nullptr;
      position += static_cast<std::size_t>(got);
      if (count < 0) want = -1;
    }
    return found ? -1 : total;
  }

  int Close() override {
    if (id_ < 0) return 0;
    int error = 0;
    Stall stall(waiter_);
    // Every byte leaves before the port closes; the printer may take its
    // time, and a cancel ends the wait (what it still holds is dropped).
    for (std::uint32_t queued = 0; !Dropping() && (queued = win::WaitCommDrained(id_)) > 0;) {
      if (int e = win::GetCommError(id_, nullptr)) {
        error = e;
        break;
      }
      stall.Wait();
    }
    if (!error) {
      const int e = win::GetCommError(id_, nullptr);
      if (e & ~(win::CE_TXFULL | win::CE_RXTIMEOUT)) error = e;
    }
    // Only a cancel or an error leaves bytes behind, and those are dropped.
    if (dropping_ || error) win::FlushComm(id_, 0);
    win::CloseComm(std::exchange(id_, -1));
    return error;
  }

  std::string Describe() const override { return {}; }
  bool IsComm() const override { return true; }

 private:
  // A wait for the printer: the job is served at every step and told how
  // long no byte went, and that bytes go again.
  class Stall {
   public:
    explicit Stall(PortWaiter* waiter) : waiter_(waiter), since_(Clock::now()) {}
    void Wait() {
      stalled_ = true;
      if (waiter_) waiter_->Waiting(Since(since_));
    }
    void Moved() {
      if (stalled_ && waiter_) waiter_->Moving();
      stalled_ = false;
      since_ = Clock::now();
    }

   private:
    PortWaiter* waiter_;
    Clock::time_point since_;
    bool stalled_ = false;
  };

  // After a cancel nothing more goes to the printer.
  bool Dropping() {
    if (!dropping_ && waiter_ && waiter_->Cancelled()) dropping_ = true;
    return dropping_;
  }
  void Discard(std::uint32_t n) {
    std::string sink(n, '\0');
    win::ReadComm(id_, sink);
  }

  int id_;
  bool dropping_ = false;
};

class FilePort final : public OutputPort {
 public:
  FilePort(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  ~FilePort() override { Close(); }

  int Write(std::span<const char> bytes, const std::function<bool()>&) override {
    if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return -1;
    return 0;
  }
  // The buffered bytes go out in closing: a full disk shows only here.
  int Close() override {
    if (!file_) return 0;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
    return flushed && closed ? 0 : -1;
  }
  int Read(std::span<char>, int16_t, uint8_t, int&) override { return -2; }
  std::string Describe() const override { return name_; }
  bool IsComm() const override { return false; }

 private:
  std::FILE* file_;
  std::string name_;
};

std::string Section(const sPrinterDriver& driver) { return driver.PrinterName().str() + "," + driver.Port().str(); }

void Report(sPrinterDriver& driver, int error) {
  const OutputPort* out = driver.Output();
  std::string text = out && !out->IsComm() ? "Could not write to " + out->Describe()
                                           : "Communications Error = " + std::to_string(error);
  win::MessageBox(nullptr, text, "Device Error", win::MB_OK);
  driver.SetOutputError(error ? error : -1);
}

// The save dialog loop of "FILE:": the file chosen (replacing one only when
// the user says so); none when the user gives up.
std::optional<std::string> ChooseOutputPath() {
  for (;;) {
    win::OpenFileName ofn;
    ofn.owner = AppMainWindow();
    ofn.title = LoadString(kPrintToFileString).str();
    ofn.filters = {{"Any File (*.*)", "*.*"}};
    if (!win::GetSaveFileName(ofn)) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::exists(ofn.file, ec)) {
      std::string question = ofn.file + " " + LoadString(kReplaceFileString).str();
      int answer =
          win::MessageBox(AppMainWindow(), question, "Print To File", win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
      if (answer == win::IDNO) continue;
      if (answer != win::IDYES) return std::nullopt;
    }
    return ofn.file;
  }
}

std::unique_ptr<OutputPort> ChooseOutputFile() {
  std::optional<std::string> path = ChooseOutputPath();
  if (!path) return nullptr;
  std::FILE* file = std::fopen(path->c_str(), "wb");
  if (!file) return nullptr;
  return std::make_unique<FilePort>(file, *path);
}

// A driver that keeps its own port writes a job on "FILE:" itself, into the
// file chosen here.
int OpenOwnPort(sPrinterDriver& driver) {
  driver.SetOutputPath({});
  if (!(driver.Port() == "FILE:")) return 1;
  std::optional<std::string> path = ChooseOutputPath();
  if (!path) return kOutputCancelled;
  driver.SetOutputPath(std::move(*path));
  return 1;
}

}  // namespace

void SetPortWaitLimit(std::chrono::milliseconds limit) { portWaitLimit = limit; }
std::chrono::milliseconds PortWaitLimit() { return portWaitLimit; }
void SetPortNoticeTime(std::chrono::milliseconds time) { portNoticeTime = time; }
std::chrono::milliseconds PortNoticeTime() { return portNoticeTime; }

int OpenOutputPort(sPrinterDriver& driver) {
  if (driver.Query(CAP_OWN_PORT) != 0) return OpenOwnPort(driver);
  driver.SetOutput(nullptr);
  driver.ClearOutputError();
  const zString& port = driver.Port();
  if (port == "FILE:") {
    std::unique_ptr<OutputPort> file = ChooseOutputFile();
    if (!file) return 0;
    driver.SetOutput(std::move(file));
    return 1;
  }
  int id = win::OpenComm(port.view(), 2048, 1024);
  if (id < 0) return 0;
  if (port.view().substr(0, 3) != "LPT") {
    std::string settings = win::GetProfileString("ports", port.view(), kDefaultPortSettings, 200);
    win::DCB dcb;
    if (win::BuildCommDCB(port.str() + settings, dcb) == 0) win::SetCommState(dcb);
  }
  driver.SetOutput(std::make_unique<CommPort>(id));
  return 1;
}

void CloseOutputPort(sPrinterDriver& driver) {
  driver.SetOutputPath({});
  OutputPort* out = driver.Output();
  if (!out) return;
  const int error = out->Close();
  if (error && !driver.OutputError()) Report(driver, error);
  driver.SetOutput(nullptr);
}

void WriteOutputPort(const char* bytes, int32_t n, sPrinterDriver& driver) {
  OutputPort* out = driver.Output();
  if (!out || !bytes || driver.OutputError()) return;
  std::size_t length = n < 0 ? std::strlen(bytes) : static_cast<std::size_t>(n);
  int error = out->Write({bytes, length}, [&] { return driver.Query(CAP_KEEPS_PORT_INPUT) != 0; });
  if (error) Report(driver, error);
}

int ReadOutputPort(char* buffer, int16_t count, uint8_t terminator, uint16_t bufferSize, sPrinterDriver& driver) {
  OutputPort* out = driver.Output();
  if (!out || !out->IsComm()) return -2;
  // Never more than the caller's buffer holds; a negative count has no
  // other bound.
  std::size_t capacity = bufferSize > 0 ? bufferSize : (count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!buffer) capacity = 0;
  int error = 0;
  int result = out->Read({buffer, capacity}, count, terminator, error);
  if (error && !driver.OutputError()) Report(driver, error);
  return result;
}

void LoadPrinterSetup(int32_t values[10], const sPrinterDriver& driver) {
  std::string text = win::GetPrivateProfileString(Section(driver), "Setup", kDefaultSetup, 120, kProfile);
  const char* p = text.c_str();
  for (int i = 0; i < 10; ++i) {
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) break;
    values[i] = static_cast<int32_t>(v);
    p = end;
  }
}

void SavePrinterSetup(const int32_t values[10], const sPrinterDriver& driver) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += std::to_string(values[i]) + " ";
  WriteSetting(Section(driver), "Setup", text.c_str());
}

void GetPrinterOption(const char* key, char* buffer, int16_t size, const sPrinterDriver& driver) {
  if (!buffer || size <= 0 || !key) return;
  std::string value = win::GetPrivateProfileString(Section(driver), key, "", static_cast<std::size_t>(size), kProfile);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
}

void PutPrinterOption(const char* key, const char* value, const sPrinterDriver& driver) {
  if (key) WriteSetting(Section(driver), key, value ? value : "");
}

void GetPrinterOptionLong(const char* key, int32_t& value, const sPrinterDriver& driver) {
  if (!key) return;
  std::string text = win::GetPrivateProfileString(Section(driver), key, "", 30, kProfile);
  value = static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

void PutPrinterOptionLong(const char* key, int32_t value, const sPrinterDriver& driver) {
  if (key) WriteSetting(Section(driver), key, std::to_string(value).c_str());
}
