// A serial printer that stops taking data, through a pseudo-terminal: the
// job waits for it as long as it takes and says so once, a termination
// signal ends the job as Cancel does, and a hangup is a write error. The
// far end acts in a thread of its own once the job has told that the
// printer takes no data, so no test depends on how long anything takes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/comm/comm.h"
#include "print/design/document/designfile.h"
#include "print/engine/host/port.h"
#include "print/engine/job/tests/job_fixture.h"
#include "testing/pty/pty_pair.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNotice = "The printer on COM1: is not taking data";

// Standard error goes into a pipe while the object lives; a thread reads it
// and the far end of the printer, which does its part once the notice came.
class StalledPrinter {
 public:
  enum class Then { kReadEverything, kTerminate, kHangUp };

  StalledPrinter(testing_support::PtyPair& pty, Then then) : pty_(pty), then_(then) {
    saved_ = dup(2);
    int p[2];
    if (pipe(p) != 0) std::abort();
    dup2(p[1], 2);
    close(p[1]);
    errors_ = p[0];
    thread_ = std::thread([this] { Run(); });
  }
  // Standard error back; the far end reads what is still there.
  std::string Finish() {
    dup2(saved_, 2);
    close(saved_);
    stop_ = true;
    thread_.join();
    close(errors_);
    return told_;
  }
  const std::string& Arrived() const { return arrived_; }

 private:
  void Run() {
    bool noticed = false, errorsOpen = true;
    for (;;) {
      const bool reading = noticed && then_ == Then::kReadEverything;
      pollfd fds[2];
      int count = 0, errorsAt = -1, masterAt = -1;
      if (errorsOpen) fds[errorsAt = count++] = {errors_, POLLIN, 0};
      if (reading) fds[masterAt = count++] = {pty_.master(), POLLIN, 0};
      if (count == 0) return;
      if (poll(fds, static_cast<nfds_t>(count), 100) == 0) {
        if (stop_ && !errorsOpen) return;  // the job is over and everything read
        continue;
      }
      char buf[4096];
      if (errorsAt >= 0 && fds[errorsAt].revents) {
        const ssize_t n = read(errors_, buf, sizeof buf);
        if (n <= 0)
          errorsOpen = false;
        else
          told_.append(buf, static_cast<std::size_t>(n));
      }
      if (masterAt >= 0 && (fds[masterAt].revents & POLLIN)) {
        const ssize_t n = read(pty_.master(), buf, sizeof buf);
        if (n > 0) arrived_.append(buf, static_cast<std::size_t>(n));
      }
      if (!noticed && told_.find(kNotice) != std::string::npos) {
        noticed = true;
        if (then_ == Then::kTerminate) kill(getpid(), SIGTERM);
        if (then_ == Then::kHangUp) pty_.HangUp();
      }
    }
  }

  testing_support::PtyPair& pty_;
  Then then_;
  int saved_ = -1;
  int errors_ = -1;
  std::atomic<bool> stop_{false};
  std::string told_;
  std::string arrived_;
  std::thread thread_;
};

// Several times what a pseudo-terminal holds, every byte numbered.
std::string LargeJob() {
  std::string data(256 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  return data;
}

std::size_t Occurrences(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

class PortStallTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    pty_.Link(win_.path(), "com1");
    fake().answers[CAP_OWN_PORT] = 0;
    SetPortNoticeTime(200ms);
  }
  void TearDown() override {
    SetPortNoticeTime(10s);
    JobTest::TearDown();
  }
  // The fake driver sends the large job at the end of page `page`.
  void SendLargeJobOn(uint16_t page) {
    Watch([this, page](RequestBlock& b) {
      if (b.number != DRV_LABEL_END || !b.host) return;
      LabelArgs args;
      std::memcpy(&args, b.args, sizeof args);
      if (args.page == page) WriteOutputPort(job_bytes_.data(), static_cast<int32_t>(job_bytes_.size()), *b.host);
    });
  }

  // Runs doc on COM1:, whose far end does `then` once the job told that the
  // printer takes no data; answers how the job ended and what it told.
  JobResult RunStalled(sConfig& doc, StalledPrinter::Then then, uint32_t pages = 1, int16_t saveCounters = 2,
                       std::string* told = nullptr, std::string* arrived = nullptr) {
    StalledPrinter printer(pty_, then);
    JobSetup s;
    s.pages = pages;
    s.port = "COM1:";
    s.saveCounters = saveCounters;
    const JobResult result = Run(doc, s);
    const std::string errors = printer.Finish();
    if (told) *told = errors;
    if (arrived) *arrived = printer.Arrived();
    return result;
  }

  testing_support::PtyPair pty_;
  const std::string job_bytes_ = LargeJob();
};

TEST_F(PortStallTest, APrinterThatStopsTakingDataGetsEveryByteAndTheNoticeComesOnce) {
  Ref<sConfig> doc = Design();
  Text(*doc, "X");
  SendLargeJobOn(1);
  std::string told, arrived;
  EXPECT_EQ(RunStalled(*doc, StalledPrinter::Then::kReadEverything, 1, 2, &told, &arrived), JobResult::kDone);
  EXPECT_EQ(Occurrences(told, kNotice), 1u) << told;
  EXPECT_TRUE(arrived == job_bytes_) << arrived.size() << " of " << job_bytes_.size();
  EXPECT_TRUE(user_.Boxes().empty());
  EXPECT_EQ(win::GetCommError(0, nullptr), win::CE_MODE);  // COM1: closed
}

TEST_F(PortStallTest, TerminationDuringTheWaitCancelsAndKeepsTheCountersOfThePagesSent) {
  const std::filesystem::path file = win_.path() / "COUNT.lbx";
  {
    Ref<sConfig> made = Design();
    Counter(*made, "1");
    ASSERT_TRUE(designbuilder::Save(*made, file.string()));
  }
  Ref<sConfig> doc(LoadDesign(file.string(), FindOrLoadDriver));
  SendLargeJobOn(2);
  EXPECT_EQ(RunStalled(*doc, StalledPrinter::Then::kTerminate, 3, 1), JobResult::kCancelled);
  EXPECT_EQ(Count(DRV_JOB_END), 1);
  EXPECT_EQ(win::GetCommError(0, nullptr), win::CE_MODE);  // COM1: closed
  // Page 1 went (label 1); page 2 did not: the next job starts at 2.
  Ref<sConfig> saved(ReadDesign(file.string(), FindOrLoadDriver));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->images.At(0)->elements.elements.At(0)->initialValue, "2");
}

TEST_F(PortStallTest, TheCancelButtonIsServedWhileThePortWaits) {
  Ref<sConfig> doc = Design();
  Text(*doc, "X");
  // Cancel is pressed just before the large job goes: only the port's wait
  // serves the message pump then, and the far end never reads.
  Watch([this](RequestBlock& b) {
    if (b.number != DRV_LABEL_END || !b.host) return;
    win::PostMessage(&pane(), win::WM_COMMAND, kCommandCancel, 0);
    WriteOutputPort(job_bytes_.data(), static_cast<int32_t>(job_bytes_.size()), *b.host);
  });
  JobSetup s;
  s.pages = 1;
  s.port = "COM1:";
  EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
  EXPECT_EQ(Count(DRV_JOB_END), 1);
  EXPECT_EQ(win::GetCommError(0, nullptr), win::CE_MODE);
}

TEST_F(PortStallTest, APrinterThatHangsUpIsAWriteError) {
  Ref<sConfig> doc = Design();
  Text(*doc, "X");
  SendLargeJobOn(1);
  EXPECT_EQ(RunStalled(*doc, StalledPrinter::Then::kHangUp), JobResult::kOutput);
  ASSERT_EQ(user_.Boxes().size(), 1u);
  EXPECT_EQ(user_.Boxes()[0].text, "Communications Error = " + std::to_string(win::CE_IOE));
}

}  // namespace
