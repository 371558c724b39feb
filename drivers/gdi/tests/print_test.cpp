// Labels printed for real through GDILBL: vtxprint runs headless on a design
// of two labels across (a box, a text and two bar codes the print program
// draws, from a data file), to the PDF queue of the test's own CUPS
// scheduler and to FILE:. Other programs read the documents: pdfinfo the
// pages and their size, qpdf the structure, pdftotext the text, and
// zbarimg every bar code on the pages pdftoppm renders at the printer's
// 203 dots per inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "print/engine/host/driver.h"
#include "protocol/symbology.h"
#include "testing/cupsd/test_scheduler.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/examplerun/example_run.h"
#include "testing/files/files.h"
#include "testing/printers/pdf_checks.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestScheduler;

// The records: a name (in Windows ANSI: 0xE9 is é), a Code 128 and the
// twelve digits of an EAN-13 (the print program adds the check digit).
struct Record {
  const char* name;
  const char* utf8Name;
  const char* code;
  const char* ean;
  const char* check;
};
constexpr Record kRecords[] = {
    {"Ada", "Ada", "A-100", "400638133393", "1"},
    {"Ren\xE9"
     "e",
     "Ren\xC3\xA9"
     "e",
     "R-200", "501234567890", "0"},
    {"Grace", "Grace", "G-300", "871234567890", "6"},
    {"Alan", "Alan", "T-400", "978020137962", "4"},
};

class GdiPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scheduler_.running());
    queueFile_ = scheduler_.AddQueue("Label_203", TestScheduler::LabelPpd());
    std::ofstream data(run_.Examples() / "data/PAIRS.TXT", std::ios::binary);
    for (const Record& r : kRecords) data << '"' << r.name << "\",\"" << r.code << "\",\"" << r.ean << "\"\n";
    data.close();
    designbuilder::WithSettingsOf(run_.Windows().string(), [this] { Save(); });
  }

  // Labels of 2 by 3 inches, two across a page of 4 by 3: a border, the
  // record's name, its Code 128 and its EAN-13, with their texts below.
  void Save() {
    namespace db = designbuilder;
    Ref<sConfig> doc = db::NewDesign();
    ASSERT_TRUE(sPrinterDriver::IsValid(doc->OwnDriver())) << "GDILBL on the scheduler's queue";
    db::SetLayout(*doc, db::Layout{4000, 3000, 2000, 3000, 0, 0, 0, 0, 2, 1});
    db::AddDataSource(*doc, 1, "data\\PAIRS.TXT", 5, {"NAME", "CODE", "EAN"});
    db::AddImage<RectangleImage>(*doc, 50, 50, 1950, 2950).lineWidth = 20;
    TextImage& name = db::AddImage<TextImage>(*doc, 150, 150 + 225, 1800, 150 + 250);
    name.font.SetFaceName("Arial");
    name.font.height = 250;
    name.font.ascent = 225;
    FromField(db::SetConstant(name, ""), 0);
    // Each with its quiet zones inside the border.
    Code(*doc, sym::kCode128B, 250, 700, 1500, 500, 1);
    Code(*doc, sym::kEan13, 350, 1700, 1300, 700, 2);
    ASSERT_TRUE(db::Save(*doc, (run_.Examples() / "PAIRS.LBX").string()));
  }

  static void FromField(sElement& e, std::int16_t field) {
    e.fromDataFile = 1;
    e.dataSourceKey = 1;
    e.fieldNumber = field;
  }

  static void Code(sConfig& doc, std::int16_t symbology, std::int32_t x, std::int32_t top, std::int32_t width,
                   std::int32_t height, std::int16_t field) {
    BarcodeImage& b = designbuilder::AddImage<BarcodeImage>(doc, x, top + height, x + width, top + height);
    if (const auto listed = doc.OwnDriver()->ListedBarcode(symbology)) b.SetBarcodeSpec(*listed);
    b.barcode.symbology = symbology;
    b.barcode.height = static_cast<std::int16_t>(height);
    b.barcode.textMode = 1;
    FromField(designbuilder::SetConstant(b, ""), field);
  }

  // The bar codes of page p's two labels, as the reader lists them.
  static std::vector<std::string> PageBarcodes(std::size_t p) {
    std::vector<std::string> expected;
    for (std::size_t i = 2 * p; i < 2 * p + 2; ++i) {
      expected.push_back(std::string("CODE-128:") + kRecords[i].code);
      expected.push_back(std::string("EAN-13:") + kRecords[i].ean + kRecords[i].check);
    }
    std::sort(expected.begin(), expected.end());
    return expected;
  }

  // Every page of a document: at 203 dpi, each with the bar codes of the
  // two labels on it.
  void ExpectLabelPages(const fs::path& pdf, const std::string& what) {
    SCOPED_TRACE(what);
    const testing_support::PdfInfo info = testing_support::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 2) << "two labels a page";
    EXPECT_EQ(info.size, "288 x 432") << "the queue's 4 x 6 inch medium";
    testing_support::ExpectValidPdf(pdf);
    const std::vector<fs::path> pages = testing_support::RenderPdf(pdf, 203, run_.Folder() / ("pages-" + what));
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t p = 0; p < pages.size(); ++p)
      EXPECT_EQ(testing_support::ReadBarcodes(pages[p]), PageBarcodes(p)) << "page " << p + 1;
    const std::string text = testing_support::PdfText(pdf);
    for (const Record& r : kRecords) {
      EXPECT_NE(text.find(r.utf8Name), std::string::npos) << r.utf8Name;
      EXPECT_NE(text.find(r.code), std::string::npos) << "the human-readable line of " << r.code;
    }
  }

  TestScheduler scheduler_;
  testing_support::ExampleRun run_{TestScheduler::kLabelPrinters};
  fs::path queueFile_;
};

TEST_F(GdiPrint, TwoLabelsAcrossToTheQueueAndToAFile) {
  ASSERT_EQ(run_.Run("PAIRS /I=N"), 0);
  ASSERT_TRUE(scheduler_.WaitForJobs());
  ASSERT_TRUE(fs::exists(queueFile_)) << scheduler_.Log();
  ExpectLabelPages(queueFile_, "queue");

  const fs::path file = run_.Folder() / "pairs.pdf";
  ASSERT_EQ(run_.Run("PAIRS /I=N /O=FILE:", "printf '%s\\n' '" + file.string() + "'"), 0);
  ExpectLabelPages(file, "file");
  // The same pages, dot for dot.
  const auto queued = testing_support::RenderPdf(queueFile_, 203, run_.Folder() / "compare-queue");
  const auto filed = testing_support::RenderPdf(file, 203, run_.Folder() / "compare-file");
  ASSERT_EQ(queued.size(), filed.size());
  for (std::size_t i = 0; i < queued.size(); ++i)
    EXPECT_TRUE(testing_support::ReadFileText(queued[i]) == testing_support::ReadFileText(filed[i]))
        << "page " << i + 1;
}

TEST_F(GdiPrint, APrinterThatRefusesTheJobFailsIt) {
  // A queue that rejects jobs: the document cannot be submitted.
  scheduler_.Run({"cupsreject", "Label_203"});
  std::string errors;
  EXPECT_EQ(run_.Run("PAIRS /I=N /P=1", "true", &errors), 6);
  EXPECT_NE(errors.find("Device Error: The printer Label_203 did not take the job"), std::string::npos) << errors;
  // A file that cannot be written: no document is started.
  const std::string nowhere = (run_.Folder() / "no-such-folder" / "labels.pdf").string();
  errors.clear();
  EXPECT_EQ(run_.Run("PAIRS /I=N /P=1 /O=FILE:", "printf '%s\\n' '" + nowhere + "'", &errors), 6);
  EXPECT_NE(errors.find("did not take the job"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(queueFile_));
}

}  // namespace
