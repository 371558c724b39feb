// A program with its main frame, a Windows directory with the fake printer
// on LPT1: and COM1:, drive D: on that directory, and helpers that build
// small designs and run jobs on them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/app/app.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"
#include "print/engine/host/driver.h"
#include "print/engine/job/printjob.h"
#include "print/engine/shell/shell.h"
#include "testing/answerer/answerer.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/fakedriver/fake_driver_access.h"
#include "testing/windir/temp_windir.h"

// What a test job is set to.
struct JobSetup {
  uint32_t pages = 0;
  uint32_t labels = 0;
  uint16_t duplicates = 1;
  int16_t saveCounters = 2;
  int16_t keepKeyboard = 0;
  std::string port;
};

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win_.Write("VTX.INI",
               "[Printers]\n"
               "Printer 1=Fake,FAKEDRV.DLL,LPT1:\n"
               "Printer 2=Fake,FAKEDRV.DLL,COM1:\n");
    std::filesystem::create_directories(win_.path() / "dosdevices");
    std::filesystem::create_directory_symlink(win_.path(), win_.path() / "dosdevices" / "d:");
    ResetFake();
    frame_ = std::make_unique<MainFrame>();
  }
  // The fake printer at 200 dots per inch, keeping its own port (and so
  // answering every job's start and end), taking pages up to 20 inches.
  void ResetFake() {
    fake().Reset();
    fake().answers[CAP_OWN_PORT] = 1;
    fake().answers[DRV_JOB_START] = 1;
    fake().answers[DRV_JOB_END] = 1;
    fake().answers[CAP_SCALE_X] = 200;
    fake().answers[CAP_SCALE_Y] = 200;
    Watch({});
  }
  // Geometry answers, then what the test watches for.
  static bool Geometry(RequestBlock& b, int32_t& answer) {
    auto* a = static_cast<GeometryArgs*>(b.args);
    PageGeometry* g = a ? a->geometry : nullptr;
    if (b.number == DRV_GET_GEOMETRY && g) {
      g->maxWidth = g->maxLength = 20000;
      g->defaultWidth = 4000;
      g->defaultLength = 6000;
      answer = 1;
      return true;
    }
    if (b.number == DRV_FIT_PAGE && g) {
      g->widthDots = g->requestedWidth / 5;
      g->lengthDots = g->requestedLength / 5;
      answer = 1;
      return true;
    }
    return false;
  }
  void Watch(const std::function<void(RequestBlock&)>& watch) {
    fake().hook = [watch](RequestBlock& b, int32_t& answer) {
      if (watch) watch(b);
      return Geometry(b, answer);
    };
  }
  void TearDown() override {
    frame_.reset();
    EXPECT_TRUE(DriverList().empty()) << "a test left a driver loaded";
  }

  FakeDriverControl& fake() { return testing_support::FakeDriver(); }
  MainPane& pane() { return frame_->Pane(); }

  // A design of labels x labels of 1000 x 500, with no image yet.
  static Ref<sConfig> Design(int16_t across = 1, int16_t down = 1) {
    return designbuilder::LabelGrid(1000, 500, across, down);
  }
  static TextImage& Text(sConfig& doc, std::string_view value) {
    TextImage& t = designbuilder::AddImage<TextImage>(doc, 100, 100, 900, 300);
    designbuilder::SetConstant(t, value);
    return t;
  }
  // A text image whose only element is a numeric counter from first.
  static sElement& Counter(sConfig& doc, std::string_view first) {
    return designbuilder::SetCounter(Text(doc, first), first);
  }
  static sElement& Keyboard(sConfig& doc, int16_t promptMode, std::string_view prompt = "Value") {
    TextImage& t = Text(doc, "");
    sElement& e = *t.elements.elements.At(0);
    e.fromKeyboard = 1;
    e.promptMode = promptMode;
    e.prompt = prompt;
    return e;
  }

  // Runs a job on doc; job_ points to it while it runs.
  JobResult Run(sConfig& doc, const JobSetup& s = {}) {
    sPrintJob job(&pane(), pane().CancelWord(), 0);
    job_ = &job;
    pane().BeginPrint();
    job.Bind(&doc, s.port);
    job.SetMaxPages(s.pages);
    job.SetLabelLimit(s.labels);
    job.SetDuplicates(s.duplicates);
    job.SetSaveCounters(s.saveCounters);
    job.SetKeepKeyboardValues(s.keepKeyboard);
    job.SetOriginFlags(doc.OriginFlags());
    job.Run();
    pane().EndPrint();
    pageCounter_ = job.PageCounter();
    job_ = nullptr;
    return job.Result();
  }

  // What the fake driver received.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const FakeRequest& r : testing_support::FakeDriver().requests)
      if (r.number == DRV_TEXT) out.push_back(r.text);
    return out;
  }
  static LabelArgs Label(const FakeRequest& r) {
    LabelArgs a;
    std::memcpy(&a, r.record.data(), std::min(sizeof a, r.record.size()));
    return a;
  }
  // The copies of every page begun, in order.
  std::vector<int> PageCopies() const {
    std::vector<int> out;
    for (const FakeRequest& r : testing_support::FakeDriver().requests)
      if (r.number == DRV_LABEL_BEGIN) out.push_back(Label(r).copies);
    return out;
  }
  int Count(uint16_t number) const {
    int n = 0;
    for (const FakeRequest& r : testing_support::FakeDriver().requests) n += r.number == number;
    return n;
  }

  testing_support::TempWindowsDir win_;
  testing_support::ScriptedAnswerer user_;
  zApp app_{"", win::SW_SHOWNORMAL};
  std::unique_ptr<MainFrame> frame_;
  sPrintJob* job_ = nullptr;
  uint32_t pageCounter_ = 0;
};
