// The example designs on a page printer: made by the examples' generator
// for "Label_203", a queue of the test's own CUPS scheduler that GDILBL
// prints on (so that the print program draws their bar codes), they go to
// the queue
// and to FILE: as PDF documents; pdfinfo counts their pages, qpdf checks
// them, pdftotext reads their text and zbarimg their bar codes on the
// pages pdftoppm renders at the printer's 203 dots per inch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/cupsd/test_scheduler.h"
#include "testing/examplerun/example_run.h"
#include "testing/printers/pdf_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestScheduler;

struct Example {
  const char* design;
  const char* args;
  // What each page holds: its bar code and a text of its record.
  std::vector<std::pair<std::string, std::string>> pages;
};

class GdiExamples : public ::testing::TestWithParam<Example> {
 protected:
  TestScheduler scheduler_;
  testing_support::ExampleRun run_{TestScheduler::kLabelPrinters};
};

TEST_P(GdiExamples, PrintOnThePagePrinter) {
  const Example& e = GetParam();
  ASSERT_TRUE(scheduler_.running());
  const fs::path queue = scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
  // The designs as the design program makes them for this printer.
  ASSERT_EQ(testing_support::Shell("'" + (win::ProgramFile().parent_path() / "make_examples").string() + "' '" +
                                   run_.Examples().string() + "' '" + run_.Windows().string() + "'"),
            0);
  const fs::path file = run_.Folder() / "labels.pdf";
  std::string errors;
  ASSERT_EQ(run_.Run(std::string(e.args) + " /O=FILE:", "printf '%s\\n' '" + file.string() + "'", &errors), 0)
      << errors;
  ASSERT_EQ(run_.Run(e.args, "true", &errors), 0) << errors;
  ASSERT_TRUE(scheduler_.WaitForJobs());
  for (const fs::path& pdf : {file, queue}) {
    SCOPED_TRACE(pdf.string());
    const testing_support::PdfInfo info = testing_support::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, static_cast<int>(e.pages.size())) << "a label a page";
    EXPECT_EQ(info.size, "288 x 432");
    testing_support::ExpectValidPdf(pdf);
    const std::vector<fs::path> pages = testing_support::RenderPdf(pdf, 203, run_.Folder() / pdf.stem());
    ASSERT_EQ(pages.size(), e.pages.size());
    const std::string text = testing_support::PdfText(pdf);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(testing_support::ReadBarcodes(pages[i]), std::vector<std::string>{e.pages[i].first}) << i;
      EXPECT_NE(text.find(e.pages[i].second), std::string::npos) << e.pages[i].second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, GdiExamples,
                         ::testing::Values(Example{"SHIP.LBX",
                                                   "SHIP /I=N",
                                                   {{"CODE-128:ORD-10001", "Ada Lovelace"},
                                                    {"CODE-128:ORD-10002", "Grace Hopper"},
                                                    {"CODE-128:ORD-10003", "Katherine Johnson"},
                                                    {"CODE-128:ORD-10004", "Alan Turing"}}},
                                           Example{"STOCK.LBX",
                                                   "STOCK /I=N",
                                                   {{"EAN-13:4006381333931", "Bin A100"},
                                                    {"EAN-13:5012345678900", "Bin A101"},
                                                    {"EAN-13:8712345678906", "Bin A102"}}}),
                         [](const auto& info) {
                           return std::string(info.param.design).substr(0, std::string(info.param.design).find('.'));
                         });

}  // namespace
