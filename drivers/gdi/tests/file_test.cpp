// A headless vtxprint run on a GDILBL printer of the test's own CUPS
// scheduler, printing to FILE:: the file name and the answer to the replace
// question come from standard input, and the document is written there.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/command/command.h"
#include "testing/cupsd/test_scheduler.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"
#include "testing/printers/pdf_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ExampleRun;
using testing_support::TestScheduler;

// "pages of size" as pdfinfo reads them.
std::string PdfPages(const fs::path& pdf) {
  const testing_support::PdfInfo info = testing_support::ReadPdfInfo(pdf);
  return std::to_string(info.pages) + " of " + info.size;
}

TEST(GdiFile, AHeadlessRunWritesTheDocumentIntoTheChosenFile) {
  TestScheduler scheduler;
  ASSERT_TRUE(scheduler.running());
  const fs::path queueFile = scheduler.AddQueue("Label_203", TestScheduler::LabelPpd());
  ExampleRun run(TestScheduler::kLabelPrinters);
  ASSERT_TRUE(run.ForPrinter("SHIP.LBX", "Label_203"));
  const fs::path out = run.Folder() / "labels.pdf";

  // A new file: its name alone.
  EXPECT_EQ(run.Run("SHIP /I=N /P=2 /O=FILE:", "printf '%s\\n' '" + out.string() + "'"), 0);
  EXPECT_EQ(PdfPages(out), "2 of 288 x 432");
  // An existing one is replaced when the answer is yes.
  EXPECT_EQ(run.Run("SHIP /I=N /P=3 /O=FILE:", "printf '%s\\ny\\n' '" + out.string() + "'"), 0);
  EXPECT_EQ(PdfPages(out), "3 of 288 x 432");
  testing_support::ExpectValidPdf(out);

  // The end of input cancels the job: nothing is asked of the printer and
  // the file stays as it was.
  const std::string before = testing_support::ReadFileText(out);
  EXPECT_EQ(run.Run("SHIP /I=N /P=1 /O=FILE:", "true"), 7);
  EXPECT_EQ(run.Run("SHIP /I=N /P=1 /O=FILE:", "printf '%s\\n' '" + out.string() + "'"), 7)
      << "no answer to the replace question";
  EXPECT_EQ(testing_support::ReadFileText(out), before);
  ASSERT_TRUE(scheduler.WaitForJobs());
  EXPECT_FALSE(fs::exists(queueFile)) << "nothing went to the queue";
}

}  // namespace
