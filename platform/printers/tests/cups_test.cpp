// The printer layer on a CUPS scheduler the test starts itself: its
// destinations, their media and attributes, and a document that arrives in
// the file of a file: queue exactly as it was made.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/printers/printers.h"
#include "testing/cupsd/test_scheduler.h"
#include "testing/files/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestScheduler;

// CUPS, keeping a copy of every document it is given.
class Recording final : public win::PrinterSystem {
 public:
  std::vector<std::string> Names() override { return cups_->Names(); }
  std::optional<win::PrinterFacts> Facts(std::string_view name) override { return cups_->Facts(name); }
  bool Submit(std::string_view name, const win::PrinterJob& job) override {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, job.document)) > 0;)
      documents.back().append(buffer, n);
    // The copy loop leaves the stream at its end, and the CUPS submission reads from the current
    // position, so without this the queue would get an empty document.
    std::rewind(job.document);
    return cups_->Submit(name, job);
  }
  // One empty string, by the count constructor: Submit appends to back(), which needs an element.
  // Later submissions go into this same string, so a second document would run on from the first.
  std::vector<std::string> documents{1};

 private:
  std::unique_ptr<win::PrinterSystem> cups_ = win::MakeCupsPrinters();
};

// GoogleTest builds a new fixture for each test, so every test has its own scheduler and adds the
// queues it needs. The installed printer system is global, though, and has to be reset before and
// after.
class CupsPrinters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scheduler_.running());
    win::SetPrinters(nullptr);  // CUPS, whatever an earlier test left
  }
  // This also destroys a Recording that the test installed, so pointers into it end here.
  void TearDown() override { win::SetPrinters(nullptr); }

  TestScheduler scheduler_{"debug"};
};

TEST_F(CupsPrinters, TheDestinationsAreLpstats) {
  scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
  scheduler_.AddQueue("Office", TestScheduler::LabelPpd());
  scheduler_.AddQueue("back-room", TestScheduler::LabelPpd());
  std::vector<std::string> lpstat;
  std::istringstream lines(scheduler_.Run({"lpstat", "-e"}));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) lpstat.push_back(line);
  EXPECT_EQ(lpstat.size(), 3u);
  // Whole lists are compared, so the order must match lpstat's as well as the names.
  EXPECT_EQ(win::InstalledPrinterNames(), lpstat);
  EXPECT_EQ(win::DevicesEntry("office").value_or("none"), "CUPS,CUPS:");
  EXPECT_FALSE(win::DevicesEntry("Kitchen"));
  EXPECT_FALSE(win::Printers().Facts("Kitchen"));
}

TEST_F(CupsPrinters, MediaAndAttributesFromThePpd) {
  scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
  // The lookup ignores case, but the name in the facts is spelled as CUPS has it.
  const std::optional<win::PrinterFacts> f = win::Printers().Facts("label_203");
  ASSERT_TRUE(f) << scheduler_.Log();
  EXPECT_EQ(f->name, "Label_203");
  ASSERT_EQ(f->media.size(), 2u);
  EXPECT_EQ(f->media[0].width, 10160);
  EXPECT_EQ(f->media[0].length, 15240);
  EXPECT_EQ(f->media[0].left + f->media[0].top, 0);
  EXPECT_EQ(f->media[1].width, 21590);
  EXPECT_EQ(f->media[1].left, 635);
  EXPECT_EQ(f->media[1].top, 1270);
  EXPECT_EQ(f->defaultMedium.width, 10160);
  EXPECT_EQ(f->defaultMedium.length, 15240);
  ASSERT_EQ(f->resolutions.size(), 2u);
  EXPECT_EQ(f->resolutions[1].x, 300);
  EXPECT_EQ(f->resolution.x, 203);
  EXPECT_EQ(f->resolution.y, 203);
  EXPECT_EQ(f->orientation, win::kOrientationPortrait);
  EXPECT_FALSE(f->color);

  // Through the printer driver and the information context, as the page
  // driver sees them.
  const auto driver = win::LoadPrinterDriver("CUPS.DRV");
  const std::optional<win::DevMode> dm = driver->ExtDeviceMode("Label_203", "LPT1:");
  ASSERT_TRUE(dm);
  // The default is the first medium listed, so its code is DMPAPER_USER + 0 = 256.
  EXPECT_EQ(dm->dmPaperSize, win::DMPAPER_USER);
  EXPECT_EQ(dm->dmOrientation, win::DMORIENT_PORTRAIT);
  const auto ic = win::CreateIC("CUPS", "Label_203", "LPT1:", &*dm);
  ASSERT_TRUE(ic);
  // The label has no margins, so all of it prints: 10160 * 203 / 2540 = 812 dots across and 15240
  // * 203 / 2540 = 1218 down.
  EXPECT_EQ(ic->GetDeviceCaps(win::HORZRES), 812);
  EXPECT_EQ(ic->GetDeviceCaps(win::VERTRES), 1218);
  EXPECT_EQ(ic->GetDeviceCaps(win::LOGPIXELSY), 203);
}

TEST_F(CupsPrinters, DefaultsSetOnTheQueue) {
  scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd(),
                      {"-o", "orientation-requested-default=4", "-o", "media-default=na_letter_8.5x11in", "-o",
                       "printer-resolution-default=300dpi"});
  const std::optional<win::PrinterFacts> f = win::Printers().Facts("Label_203");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->orientation, win::kOrientationLandscape);
  EXPECT_EQ(f->defaultMedium.width, 21590);
  // Looking the default up by name yields only a width and a length; this margin is copied from
  // the listed medium of the same dimensions.
  EXPECT_EQ(f->defaultMedium.left, 635);
  EXPECT_EQ(f->resolution.x, 300);
  // With no settings record, the landscape, Letter and 300 dpi set on the queue apply.
  const auto ic = win::CreateIC("CUPS", "Label_203", "LPT1:", nullptr);
  // Letter turned: 10 by 8 inches of it print, at 300 dpi.
  EXPECT_EQ(ic->GetDeviceCaps(win::HORZRES), 3000);
  // Turning the page swaps the margins along with the sides: (27940 - 2 * 1270) * 300 / 2540 =
  // 3000 across, and (21590 - 2 * 635) * 300 / 2540 = 2400 down.
  EXPECT_EQ(ic->GetDeviceCaps(win::VERTRES), 2400);
}

TEST_F(CupsPrinters, AnEmptyDocumentIsTheFileTheQueueWrites) {
  const fs::path out = scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
  auto recording = std::make_unique<Recording>();
  // Taken before the move below; it stays valid because the installed system owns the object until
  // TearDown.
  Recording* documents = recording.get();
  win::SetPrinters(std::move(recording));
  const auto dc = win::CreateDC("CUPS", "Label_203", "LPT1:", nullptr);
  ASSERT_TRUE(dc);
  // The empty output name sends the document to the destination instead of a file. No page is
  // started before EndDoc.
  ASSERT_GT(dc->StartDoc({"Quillforge", ""}), 0);
  ASSERT_GE(dc->EndDoc(), 0) << scheduler_.Log();
  // Submission only queues the job, so the output file can be read only once the job is done.
  ASSERT_TRUE(scheduler_.WaitForJobs()) << scheduler_.Log();
  const std::string written = testing_support::ReadFileText(out);
  EXPECT_GT(written.size(), 0u) << scheduler_.Log();
  // A plain comparison keeps a mismatch from printing two whole PDFs.
  EXPECT_TRUE(written == documents->documents[0]) << "the queue changed the document";
  EXPECT_EQ(written.substr(0, 5), "%PDF-");
  // One job, printed to its end, unscaled on the medium and at the
  // resolution it was laid out for (as the scheduler hands them to filters).
  const std::string jobs = scheduler_.Run({"lpstat", "-W", "completed", "-o", "Label_203"});
  EXPECT_NE(jobs.find("Label_203-1"), std::string::npos) << jobs;
  const std::string log = testing_support::ReadFileText(scheduler_.dir() / "error_log");
  std::smatch options;
  // CUPS passes a filter the job's options as argv[5]; the group captures the text between the
  // quotes of that log line.
  ASSERT_TRUE(std::regex_search(log, options, std::regex(R"re(\[Job 1\] argv\[5\]="([^"]*)")re"))) << log;
  // Each option is searched for separately, so their order in the line does not matter.
  for (const char* option : {"print-scaling=none", "media=na_index-4x6_4x6in", "printer-resolution=203x203dpi"})
    EXPECT_NE(options[1].str().find(option), std::string::npos) << options[1];
}

TEST_F(CupsPrinters, AQueueThatRefusesJobsFailsTheDocument) {
  scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
  scheduler_.Run({"cupsreject", "Label_203"});
  const auto dc = win::CreateDC("CUPS", "Label_203", "LPT1:", nullptr);
  // Nothing reaches the queue before EndDoc, so StartDoc still succeeds; the refusal shows only
  // when the finished document is submitted.
  ASSERT_GT(dc->StartDoc({"Quillforge", ""}), 0);
  EXPECT_EQ(dc->EndDoc(), win::SP_ERROR);
}

}  // namespace
