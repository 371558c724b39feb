#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "print/design/document/designfile.h"
#include "print/engine/batch/batch.h"
#include "print/engine/host/callback.h"
#include "print/engine/job/tests/job_fixture.h"
#include "print/resources/strings/strings.h"
#include "testing/files/files.h"

namespace {

TEST_F(JobTest, OnePageOfConstantTextSendsTheRequestsInOrder) {
  Ref<sConfig> doc = Design();
  Text(*doc, "Hello");
  fake().requests.clear();
  EXPECT_EQ(Run(*doc), JobResult::kDone);

  // The job's own requests; the text record's measuring and fitting are
  // left out.
  const std::set<uint16_t> own{DRV_GET_GEOMETRY,   DRV_FIT_PAGE,        CAP_OWN_PORT,      DRV_JOB_START,
                               CAP_FLIP_X,         CAP_SCALE_X,         CAP_FLIP_Y,        CAP_SCALE_Y,
                               DRV_SET_PRINT_AREA, CAP_ORIGIN_MODE,     CAP_STORED_FORMAT, CAP_SEND_ALL_IMAGES,
                               CAP_REPLICATES,     CAP_GRAPHICS_STORED, DRV_LABEL_BEGIN,   DRV_LABEL_END,
                               DRV_TEXT,           DRV_JOB_END,         DRV_FORMAT_BEGIN,  DRV_FORMAT_END};
  std::vector<uint16_t> seen;
  for (uint16_t n : fake().Numbers())
    if (own.count(n)) seen.push_back(n);
  auto start = std::find(seen.begin(), seen.end(), DRV_GET_GEOMETRY);
  ASSERT_NE(start, seen.end());
  seen.erase(seen.begin(), start);
  const std::vector<uint16_t> expected{DRV_GET_GEOMETRY,   DRV_FIT_PAGE,  // bind
                                       CAP_OWN_PORT,       DRV_JOB_START,       CAP_FLIP_X,
                                       CAP_SCALE_X,        CAP_FLIP_Y,          CAP_SCALE_Y,  // start
                                       DRV_SET_PRINT_AREA,                                    // print area
                                       CAP_ORIGIN_MODE,                                       // overlay pass
                                       CAP_STORED_FORMAT,                                     // no stored format
                                       CAP_ORIGIN_MODE,    CAP_SEND_ALL_IMAGES,               // page pass
                                       CAP_REPLICATES,     CAP_STORED_FORMAT,   CAP_GRAPHICS_STORED,  // graphics
                                       DRV_LABEL_BEGIN,    DRV_SET_PRINT_AREA,  CAP_STORED_FORMAT,
                                       DRV_TEXT,           CAP_GRAPHICS_STORED, CAP_GRAPHICS_STORED,
                                       DRV_LABEL_END,      CAP_STORED_FORMAT,  // page
                                       DRV_JOB_END};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Hello"});
  EXPECT_TRUE(pane().Status().empty());
}

TEST_F(JobTest, CopiesOfConstantPagesFollowThePageLimitAndThePrinter) {
  struct Case {
    uint32_t pages;
    int replicates, maxCopies;
    std::vector<int> copies;
    uint32_t pageCounter;
  } cases[] = {
      {0, 1, 99, {99}, 100},     // no limit, printer repeats: 99 copies, then the end
      {0, 1, 40, {40}, 41},      // at most the printer's maximum
      {0, 0, 99, {1}, 2},        // no repeats: one page
      {3, 1, 99, {3}, 4},        // the page limit in one page
      {3, 0, 99, {1, 1, 1}, 4},  // three pages of one copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pages " << c.pages << " replicates " << c.replicates);
    ResetFake();
    fake().answers[CAP_REPLICATES] = c.replicates;
    fake().answers[CAP_MAX_COPIES] = c.maxCopies;
    Ref<sConfig> doc = Design();
    Text(*doc, "Same");
    fake().requests.clear();
    JobSetup s;
    s.pages = c.pages;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    EXPECT_EQ(PageCopies(), c.copies);
    EXPECT_EQ(pageCounter_, c.pageCounter);
  }
}

// The label origins of one page of 2 x 2 labels in every origin mode, with
// margins and gaps, on straight and flipped axes and in reverse order.
TEST_F(JobTest, LabelsArePlacedForEveryOriginMode) {
  // 200 dots per inch: left margin 250 -> 50, column step 1600 -> 320; top
  // margin 500 -> 100, row step 1200 -> 240; page height 3000 -> 600.
  struct Case {
    int mode;
    bool flipped, reverse;
  } cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
               {0, true, false},  {2, true, false},  {3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.flipped ? " flipped" : "")
                                    << (c.reverse ? " reverse" : ""));
    ResetFake();
    fake().answers[CAP_ORIGIN_MODE] = c.mode;
    fake().answers[CAP_FLIP_X] = c.flipped;
    fake().answers[CAP_FLIP_Y] = c.flipped;
    Ref<sConfig> doc = designbuilder::NewDesign();
    designbuilder::Layout layout;
    layout.pageWidth = 4000;
    layout.pageHeight = 3000;
    layout.labelWidth = 1500;
    layout.labelHeight = 1000;
    layout.leftMargin = 250;
    layout.topMargin = 500;
    layout.horizontalGap = 100;
    layout.verticalGap = 200;
    layout.labelsAcross = 2;
    layout.labelsDown = 2;
    designbuilder::SetLayout(*doc, layout);
    doc->labelDirection = c.reverse ? 1 : 0;
    Text(*doc, "X");
    // The page pass asks about every constant image right after placing
    // its label.
    std::vector<std::pair<int32_t, int32_t>> origins;
    int32_t wd = 0;
    Watch([&](RequestBlock& b) {
      if (b.number == CAP_SEND_ALL_IMAGES && job_) {
        origins.emplace_back(job_->LabelTransform().origin.x, job_->LabelTransform().origin.y);
        wd = job_->Geometry().widthDots;
      }
    });
    JobSetup s;
    s.pages = 1;
    Run(*doc, s);
    const int32_t xs[2] = {50, 370}, ys[2] = {100, 340}, h = 600;
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int i = 0; i < 4; ++i) {
      int col = i % 2, row = i / 2;
      if (c.reverse) col = 1 - col;
      const int32_t x = xs[col], y = ys[row];
      switch (c.mode) {
        case 0: expected.emplace_back(x, h - y); break;
        case 1: expected.emplace_back(wd - x, h - y); break;
        case 2: expected.emplace_back(wd - x, y); break;
        default: expected.emplace_back(x, y); break;
      }
    }
    EXPECT_EQ(origins, expected);
  }
}

TEST_F(JobTest, LabelLimitStopsAfterThePageHoldingTheLastLabel) {
  Ref<sConfig> doc = Design(2, 1);
  Counter(*doc, "1");
  fake().requests.clear();
  JobSetup s;
  s.pages = 10;
  s.labels = 5;
  s.saveCounters = 0;
  EXPECT_EQ(Run(*doc, s), JobResult::kDone);
  EXPECT_EQ(Count(DRV_LABEL_BEGIN), 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// The printer's copies count against the label limit: exactly that many
// labels, whole pages as copies and the rest on a page of its own.
TEST_F(JobTest, LabelLimitBoundsThePrintersCopies) {
  struct Case {
    const char* what;
    int16_t across;
    bool counter;             // a counter the printer steps, else constant text
    uint32_t labels;          // the label limit
    uint32_t pages;           // the page limit
    std::vector<int> copies;  // of each page sent
    std::vector<int> onPage;  // labels placed on each page sent
  } cases[] = {
      {"constant, one a page", 1, false, 5, 0, {5}, {1}},
      {"constant, one a page, beyond the printer's most", 1, false, 150, 0, {99, 51}, {1, 1}},
      {"constant, two a page", 2, false, 5, 0, {2, 1}, {2, 1}},
      {"constant, two a page, even", 2, false, 4, 0, {2}, {2}},
      {"constant, page limit lower", 1, false, 5, 3, {3}, {1}},
      {"counter, two a page", 2, true, 3, 10, {1, 1}, {2, 1}},
      {"counter, one a page", 1, true, 3, 10, {3}, {1}},
      {"counter, three a page", 3, true, 7, 10, {2, 1}, {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFake();
    fake().answers[CAP_REPLICATES] = 1;
    fake().answers[CAP_MAX_COPIES] = 99;
    fake().answers[CAP_FONT_USABLE] = 1;
    Ref<sConfig> doc = Design(c.across, 1);
    if (c.counter) {
      Counter(*doc, "1");
      doc->images.At(0)->font.kind = FontSpec::kDevice;
    } else {
      Text(*doc, "Same");
    }
    // Labels placed on each page: the text records between its begin and end.
    std::vector<int> onPage;
    Watch([&](RequestBlock& b) {
      if (b.number == DRV_LABEL_BEGIN) onPage.push_back(0);
      if (b.number == DRV_TEXT && !onPage.empty()) ++onPage.back();
    });
    JobSetup s;
    s.labels = c.labels;
    s.pages = c.pages;
    s.saveCounters = 0;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    EXPECT_EQ(PageCopies(), c.copies);
    EXPECT_EQ(onPage, c.onPage);
    int printed = 0;
    for (std::size_t i = 0; i < std::min(c.copies.size(), onPage.size()); ++i) printed += c.copies[i] * onPage[i];
    // Every label up to the limit, or up to the page limit when it is lower.
    const uint32_t most = c.pages ? std::min<uint32_t>(c.labels, c.pages * static_cast<uint32_t>(c.across)) : c.labels;
    EXPECT_EQ(printed, static_cast<int>(most));
  }
}

// Images in error are left out, each told once with its number, its name
// and the reason; the job then ends with its own status unless a failure
// says more.
TEST_F(JobTest, ImagesLeftOutAreToldOnceAndTheJobSaysSo) {
  BarcodeSpec listed;
  listed.symbology = 14;
  fake().barcodes = {listed};
  Ref<sConfig> doc = Design(2, 1);
  Text(*doc, "Shown");
  BarcodeImage& code = designbuilder::AddImage<BarcodeImage>(*doc, 100, 400, 900, 450);
  code.name = zString("serial");
  code.barcode.symbology = 8;  // not in the printer's list
  designbuilder::SetConstant(code, "123");
  BitmapImage& picture = designbuilder::AddImage<BitmapImage>(*doc, 100, 100, 200, 200);
  designbuilder::SetConstant(picture, "[none]");  // a graphic the design lacks
  Counter(*doc, "1");
  JobSetup s;
  s.pages = 2;
  s.saveCounters = 0;
  EXPECT_EQ(Run(*doc, s), JobResult::kImagesLeftOut);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Shown", "Shown", "1", "2", "Shown", "Shown", "3", "4"}));
  std::vector<std::string> told;
  for (const auto& box : user_.Boxes()) {
    told.push_back(box.text);
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.owner, frame_.get());
  }
  EXPECT_EQ(told, (std::vector<std::string>{"Image Number 2 \"serial\" is left out: Unsupported barcode type",
                                            "Image Number 3 is left out: the printer cannot print this image"}));

  // A failure wins over it: here the counters cannot be saved.
  doc->fileName = zString((win_.path() / "gone" / "X.lbx").string());
  s.saveCounters = 1;
  EXPECT_EQ(Run(*doc, s), JobResult::kCounterSave);
}

TEST_F(JobTest, DuplicatesPrintEachCounterValueTheirNumberOfTimes) {
  Ref<sConfig> doc = Design(2, 1);
  Counter(*doc, "7");
  fake().requests.clear();
  JobSetup s;
  s.pages = 3;
  s.duplicates = 3;
  s.saveCounters = 0;
  Run(*doc, s);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"7", "7", "7", "8", "8", "8"}));
}

TEST_F(JobTest, ImpossibleLayoutsAndInvalidDriversAreRefused) {
  {
    Ref<sConfig> doc = Design();
    Text(*doc, "X");
    doc->labelsAcross = 0;
    fake().requests.clear();
    EXPECT_EQ(Run(*doc), JobResult::kLayout);
    EXPECT_EQ(Count(DRV_JOB_START), 0);
    ASSERT_FALSE(user_.Boxes().empty());
    EXPECT_EQ(user_.Boxes().back().text, kNoLabelsText);
  }
  {
    // The second load of the driver (for COM1:) fails.
    Ref<sConfig> doc = Design();
    Counter(*doc, "1");
    doc->saveCountersDefault = 2;
    fake().answers[DRV_OPEN] = 0;
    JobSetup s;
    s.port = "COM1:";
    EXPECT_EQ(Run(*doc, s), JobResult::kDriver);
    EXPECT_EQ(user_.Boxes().back().text, kDriverFailedText);
    EXPECT_EQ(doc->images.At(0)->elements.elements.At(0)->initialValue, "1");
  }
}

TEST_F(JobTest, ClosingTheMainWindowCancelsAndAQuitWaitsForTheJob) {
  Ref<sConfig> doc = Design();
  Text(*doc, "X");
  Watch([this](RequestBlock& b) {
    if (b.number == DRV_LABEL_BEGIN) {
      win::PostMessage(frame_.get(), win::WM_CLOSE, 0, 0);
      win::PostQuitMessage(5);
    }
  });
  JobSetup s;
  s.pages = 3;
  EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
  EXPECT_EQ(Count(DRV_LABEL_BEGIN), 1);
  EXPECT_EQ(Count(DRV_JOB_END), 1);
  EXPECT_TRUE(win::IsWindow(frame_.get()));
  zMessage m;
  bool quit = false;
  while (win::PeekMessage(m))
    if (m.message == win::WM_QUIT) quit = m.wParam == 5;
  EXPECT_TRUE(quit);
}

// Labels from a data file of five one-field records, two labels a page.
class DataJobTest : public JobTest {
 protected:
  Ref<sConfig> DataDesign(const std::vector<std::string>& files) {
    Ref<sConfig> doc = Design(2, 1);
    TextImage& t = Text(*doc, "");
    int32_t key = 1;
    for (const std::string& name : files) {
      const std::filesystem::path file = win_.path() / name;
      if (name != "MISSING.TXT") std::ofstream(file, std::ios::binary) << "a\nb\nc\nd\ne\n";
      designbuilder::AddDataSource(*doc, key, file.string(), 5, {"Letter"});
      ++key;
    }
    sElement& e = *t.elements.elements.At(0);
    e.fromDataFile = 1;
    e.dataSourceKey = 1;
    e.fieldNumber = 0;
    e.BindDataSource(doc.get());
    return doc;
  }
};

TEST_F(DataJobTest, PagesFollowUntilTheDataEndsFromTheRecordsSkipped) {
  struct Case {
    uint32_t skip;
    std::vector<std::string> printed;
    int pages;
  } cases[] = {{0, {"a", "b", "c", "d", "e"}, 3}, {2, {"c", "d", "e"}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    fake().requests.clear();
    Ref<sConfig> doc = DataDesign({"LETTERS.TXT"});
    sPrintJob job(&pane(), pane().CancelWord(), 0);
    job.Bind(doc.get(), "");
    job.SetSkipRecords(c.skip);
    job.SetOriginFlags(doc->OriginFlags());
    job.Run();
    EXPECT_EQ(job.Result(), JobResult::kDone);
    EXPECT_EQ(Texts(), c.printed);
    EXPECT_EQ(Count(DRV_LABEL_BEGIN), c.pages);
    EXPECT_EQ(doc->dataSources.At(0)->isOpen, 0);
  }
}

TEST_F(DataJobTest, AFileThatDoesNotOpenStopsTheJobAndTheOthersAreClosed) {
  Ref<sConfig> doc = DataDesign({"LETTERS.TXT", "MISSING.TXT"});
  fake().requests.clear();
  EXPECT_EQ(Run(*doc), JobResult::kData);
  ASSERT_FALSE(user_.Boxes().empty());
  EXPECT_EQ(user_.Boxes().back().text, "Could not open file " + (win_.path() / "MISSING.TXT").string());
  EXPECT_EQ(user_.Boxes().back().flags & win::MB_ICONMASK, win::MB_ICONSTOP);
  EXPECT_EQ(doc->dataSources.At(0)->isOpen, 0);
  EXPECT_EQ(Count(DRV_LABEL_BEGIN), 0);
  EXPECT_EQ(Count(DRV_JOB_END), 1);
}

TEST_F(JobTest, PrinterCountsOnlyStepsItsIncrementCodeCarries) {
  struct Case {
    int16_t step;
    std::vector<int> copies;
    const char* first;
    std::vector<std::string> printed;
    uint16_t variation;
  } cases[] = {
      {5, {3}, "00001", {"00001"}, 5},                                  // the printer counts 1, 6, 11
      {-5, {3}, "00099", {"00099"}, 0x8005},                            // and down
      {5000, {1, 1, 1}, "00001", {"00001", "05001", "10001"}, 0xFFFF},  // beyond 12 bits: the host counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ResetFake();
    fake().answers[CAP_REPLICATES] = 1;
    fake().answers[CAP_MAX_COPIES] = 99;
    fake().answers[CAP_FONT_USABLE] = 1;
    Ref<sConfig> doc = Design();
    sElement& e = Counter(*doc, c.first);
    e.step = c.step;
    doc->images.At(0)->font.kind = FontSpec::kDevice;
    JobSetup s;
    s.pages = 3;
    s.saveCounters = 0;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    EXPECT_EQ(PageCopies(), c.copies);
    EXPECT_EQ(Texts(), c.printed);
    for (const FakeRequest& r : fake().requests)
      if (r.number == DRV_TEXT) {
        TextArgs a;
        std::memcpy(&a, r.record.data(), std::min(sizeof a, r.record.size()));
        EXPECT_EQ(a.variation, c.variation);
      }
  }
}

TEST_F(JobTest, PageWordsHoldAt32767) {
  const std::pair<uint32_t, uint16_t> rows[] = {{1, 1},         {2, 2},         {32767, 32767},
                                                {32768, 32767}, {65536, 32767}, {100000, 32767}};
  for (auto [counter, word] : rows) EXPECT_EQ(PageWord(counter), word) << counter;
}

TEST_F(JobTest, IncrementCodes) {
  EXPECT_EQ(IncrementCode(0), 0xFFFF);
  EXPECT_EQ(IncrementCode(1), 0x0001);
  EXPECT_EQ(IncrementCode(4095), 0x0FFF);
  EXPECT_EQ(IncrementCode(-5), 0x8005);
}

// Counter saving: the design file as stored, only the counters changed.
class CounterSaveTest : public JobTest {
 protected:
  // SHIP.lbx on drive D: with a counter from 1 on a design of two labels a page.
  Ref<sConfig> Saved(uint8_t saveDefault) {
    Ref<sConfig> doc = Design(2, 1);
    Text(*doc, "Constant");
    Counter(*doc, "1");
    EXPECT_TRUE(designbuilder::Save(*doc, path().string()));
    Ref<sConfig> loaded(LoadDesign(path().string(), FindOrLoadDriver));
    // A design takes its default from the settings, not from its file.
    loaded->saveCountersDefault = saveDefault;
    return loaded;
  }
  std::filesystem::path path() const { return win_.path() / "SHIP.lbx"; }
  std::string Bytes() const { return testing_support::ReadFileText(path()); }
  // The stored file with the counter's values replaced, as SaveDesign
  // writes it.
  std::string Expected(const std::string& original, std::string_view counter) {
    std::filesystem::path copy = win_.path() / "EXPECTED.lbx";
    std::ofstream(copy, std::ios::binary) << original;
    Ref<sConfig> doc(ReadDesign(copy.string(), FindOrLoadDriver));
    sElement& e = *doc->images.At(1)->elements.elements.At(0);
    e.initialValue = counter;
    e.currentValue = counter;
    EXPECT_EQ(SaveDesign(copy.string(), *doc), 1);
    return testing_support::ReadFileText(copy);
  }
};

TEST_F(CounterSaveTest, TheDecisionTable) {
  struct Case {
    uint8_t saveDefault;
    int16_t commandLine;
    int boxAnswer;  // 0: no question expected
    bool saved;
  } cases[] = {
      {2, 2, 0, true}, {1, 2, 0, false},         {2, 0, 0, false},  // the command line wins
      {1, 1, 0, true}, {0, 2, win::IDYES, true}, {0, 2, win::IDNO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "default " << int{c.saveDefault} << " answer " << c.commandLine);
    Ref<sConfig> doc = Saved(c.saveDefault);
    const std::string before = Bytes();
    if (c.boxAnswer) user_.AnswerBox(c.boxAnswer);
    const std::size_t boxes = user_.Boxes().size();
    JobSetup s;
    s.pages = 2;
    s.saveCounters = c.commandLine;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    ASSERT_EQ(user_.Boxes().size(), boxes + (c.boxAnswer ? 1 : 0));
    if (c.boxAnswer) {
      EXPECT_EQ(user_.Boxes().back().text, LoadString(kSaveCountersString).view());
    }
    // Two pages of two labels: the next label is number 5.
    EXPECT_EQ(Bytes(), c.saved ? Expected(before, "5") : before);
  }
}

TEST_F(CounterSaveTest, FittingInMemoryStaysOutOfTheFile) {
  Ref<sConfig> doc = Saved(2);
  const std::string before = Bytes();
  // What fitting to a printer may do in memory.
  doc->images.At(0)->font.height = 123;
  doc->pageWidth += 7;
  JobSetup s;
  s.pages = 1;
  Run(*doc, s);
  EXPECT_EQ(Bytes(), Expected(before, "3"));
}

TEST_F(CounterSaveTest, TheSaveOpensNoDriverOfTheDefaultPrinter) {
  // The design prints on COM1:; the settings' default printer is on LPT1:,
  // a driver of its own that nothing of the job uses.
  {
    Ref<sConfig> made = Design(2, 1);
    Text(*made, "Constant");
    Counter(*made, "1");
    made->port = zString("COM1:");
    ASSERT_TRUE(designbuilder::Save(*made, path().string()));
  }
  Ref<sConfig> doc = LoadDesign(path().string(), FindOrLoadDriver);
  ASSERT_EQ(AsDriver(doc->OwnDriver())->Port(), "COM1:");
  doc->saveCountersDefault = 2;
  const std::string before = Bytes();
  std::vector<std::string> opened;
  int closed = 0;
  Watch([&](RequestBlock& b) {
    if (b.number == DRV_OPEN) opened.emplace_back(static_cast<const OpenArgs*>(b.args)->port);
    if (b.number == DRV_CLOSE) ++closed;
  });
  JobSetup s;
  s.pages = 1;
  EXPECT_EQ(Run(*doc, s), JobResult::kDone);
  EXPECT_EQ(opened, std::vector<std::string>{});
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(DriverList().size(), 1u);
  EXPECT_EQ(Bytes(), Expected(before, "3"));
}

TEST_F(CounterSaveTest, AfterACancelTheCountersAreThoseOfTheLastPageSent) {
  Ref<sConfig> doc = Saved(2);
  const std::string before = Bytes();
  int begun = 0;
  Watch([&](RequestBlock& b) {
    // The user cancels while the third page is being sent.
    if (b.number == DRV_LABEL_BEGIN && ++begun == 3) pane().RequestCancel();
  });
  JobSetup s;
  s.pages = 5;
  EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
  EXPECT_EQ(Count(DRV_JOB_END), 1);
  EXPECT_EQ(Bytes(), Expected(before, "5"));
}

TEST_F(CounterSaveTest, AFailedSaveIsReported) {
  Ref<sConfig> doc = Saved(2);
  // The file went away while the job ran: nothing to keep the counters in.
  std::filesystem::remove(path());
  JobSetup s;
  s.pages = 1;
  EXPECT_EQ(Run(*doc, s), JobResult::kCounterSave);
  EXPECT_FALSE(std::filesystem::exists(path()));
  ASSERT_FALSE(user_.Boxes().empty());
  EXPECT_EQ(user_.Boxes().back().text, std::string(kCounterSaveFailedText) + path().string());
}

}  // namespace

namespace {

// The batch run's exit status, carried by the quit request it posts.
class ExitStatusTest : public JobTest {
 protected:
  // The code of the quit request posted, or -1 without one.
  int QuitCode() {
    zMessage m;
    int code = -1;
    while (win::PeekMessage(m))
      if (m.message == win::WM_QUIT) code = static_cast<int>(m.wParam);
    return code;
  }
};

TEST_F(ExitStatusTest, EveryFailureHasItsOwnStatus) {
  {
    Ref<sConfig> doc = Design();
    Text(*doc, "Ship");
    ASSERT_TRUE(designbuilder::Save(*doc, (win_.path() / "SHIP.lbx").string()));
    Ref<sConfig> data = Design();
    sElement& e = designbuilder::AddElement(Text(*data, "x"));
    designbuilder::AddDataSource(*data, 7, "D:\\NOSUCH.TXT", 0, {"A"});
    e.fromDataFile = 1;
    e.dataSourceKey = 7;
    ASSERT_TRUE(designbuilder::Save(*data, (win_.path() / "DATA.lbx").string()));
  }
  struct Case {
    const char* what;
    const char* line;
    std::function<void()> arrange;
    JobResult result;
  } cases[] = {
      {"success", "D:\\SHIP /P=1", [] {}, JobResult::kDone},
      {"command line", "D:\\SHIP /X", [] {}, JobResult::kCommandLine},
      {"design", "D:\\ABSENT", [] {}, JobResult::kDesign},
      {"the design's own driver refused", "D:\\SHIP",
       [this] {
         fake().hook = [](RequestBlock& b, int32_t& answer) {
           if (b.number != DRV_OPEN) return Geometry(b, answer);
           answer = 0;
           return true;
         };
       },
       JobResult::kDriver},
      {"driver", "D:\\SHIP /O=COM1:",
       [this] {
         // The design's own driver loads; the one for COM1: does not.
         fake().hook = [opened = 0](RequestBlock& b, int32_t& answer) mutable {
           if (b.number != DRV_OPEN || ++opened < 2) return Geometry(b, answer);
           answer = 0;
           return true;
         };
       },
       JobResult::kDriver},
      {"port", "D:\\SHIP /P=1", [this] { fake().answers[CAP_OWN_PORT] = 0; }, JobResult::kPort},
      {"a port not configured", "D:\\SHIP /O=COM9:", [] {}, JobResult::kPort},
      // One WIN.INI knows binds the printer's last configured port.
      {"a port of WIN.INI", "D:\\SHIP /O=COM9: /P=1", [this] { win_.Write("WIN.INI", "[ports]\nCOM9:=9600,n,8,1\n"); },
       JobResult::kDone},
      {"data", "D:\\DATA", [] {}, JobResult::kData},
      {"output", "D:\\SHIP /P=1",
       [this] {
         Watch([](RequestBlock& b) {
           if (b.number == DRV_LABEL_END) b.host->SetOutputError(-1);
         });
       },
       JobResult::kOutput},
      // A printer that keeps its own port and refuses the job at its start
      // or cannot finish it at its end.
      {"job start refused", "D:\\SHIP /P=1", [this] { fake().answers[DRV_JOB_START] = 0; }, JobResult::kOutput},
      {"job end failed", "D:\\SHIP /P=1", [this] { fake().answers[DRV_JOB_END] = 0; }, JobResult::kOutput},
      {"cancel", "D:\\SHIP /P=1",
       [this] {
         Watch([this](RequestBlock& b) {
           if (b.number == DRV_LABEL_BEGIN) pane().RequestCancel();
         });
       },
       JobResult::kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFake();
    QuitCode();
    c.arrange();
    RunCommandLine(pane(), c.line);
    EXPECT_EQ(QuitCode(), static_cast<int>(c.result));
    EXPECT_TRUE(DriverList().empty());
  }
  const auto& boxes = user_.Boxes();
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const auto& b) {
    return b.text == "Could not open output port COM9:, which is not configured" && b.caption == "Error";
  }));
}

TEST_F(ExitStatusTest, FileForADriverWithItsOwnPort) {
  {
    Ref<sConfig> doc = Design();
    Text(*doc, "Ship");
    ASSERT_TRUE(designbuilder::Save(*doc, (win_.path() / "SHIP.lbx").string()));
  }
  const std::string file = (win_.path() / "labels.pdf").string();
  // The driver asks at job start where the job goes, as the page-printer
  // driver does.
  std::string told = "(not asked)";
  Watch([&told](RequestBlock& b) {
    if (b.number != DRV_JOB_START) return;
    OutputFileArgs args;
    RequestBlock ask = b;
    ask.number = HOST_OUTPUT_FILE;
    ask.args = &args;
    told = DriverCallback(&ask) == 1 && args.path ? args.path : "(none)";
  });
  {
    testing_support::ScriptedAnswerer user;
    user.AnswerFile(file);
    QuitCode();
    RunCommandLine(pane(), "D:\\SHIP /P=1 /O=FILE:");
    EXPECT_EQ(QuitCode(), 0);
    EXPECT_EQ(told, file);
    EXPECT_EQ(Count(DRV_LABEL_BEGIN), 1);
  }
  // No file chosen cancels the job before it starts, without a word.
  ResetFake();
  testing_support::ScriptedAnswerer user;
  user.CancelFile();
  QuitCode();
  RunCommandLine(pane(), "D:\\SHIP /P=1 /O=FILE:");
  EXPECT_EQ(QuitCode(), static_cast<int>(JobResult::kCancelled));
  EXPECT_EQ(Count(DRV_JOB_START), 0);
  EXPECT_EQ(Count(DRV_LABEL_BEGIN), 0);
  EXPECT_TRUE(user.Boxes().empty());
  EXPECT_TRUE(DriverList().empty());
}

TEST_F(ExitStatusTest, StayRunningPostsNoQuit) {
  Ref<sConfig> doc = Design();
  Text(*doc, "Ship");
  ASSERT_TRUE(designbuilder::Save(*doc, (win_.path() / "SHIP.lbx").string()));
  QuitCode();
  RunCommandLine(pane(), "D:\\SHIP /P=1 /W");
  EXPECT_EQ(QuitCode(), -1);
  EXPECT_EQ(Count(DRV_LABEL_BEGIN), 1);
}

}  // namespace
