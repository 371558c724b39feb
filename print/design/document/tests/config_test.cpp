// The design document: construction for the default printer, counted
// references, layout fitting, the attached job, and the element queries.
#include <gtest/gtest.h>

#include "print/design/document/config.h"
#include "testing/designfixture/design_fixture.h"

namespace {

using namespace designbuilder;

// The labels follow from the margins: 4000 - 2 * 100 = 3800 wide and 6000 - 2 * 50 = 5900 high.
// The geometry has to be set before NewDesign, since the constructor asks the driver for it.
TEST_F(DesignTest, NewDocumentIsLaidOutForTheDefaultPrinter) {
  geometry_.leftMargin = 100;
  geometry_.topMargin = 50;
  AnswerGeometry(geometry_);
  Ref<sConfig> doc = NewDesign();
  EXPECT_EQ(doc->printerName, "Fake");
  EXPECT_EQ(IsDesignUsable(doc.get()), 1);
  EXPECT_EQ(doc->pageWidth, 4000);
  EXPECT_EQ(doc->pageHeight, 6000);
  EXPECT_EQ(doc->labelWidth, 3800);
  EXPECT_EQ(doc->labelHeight, 5900);
  EXPECT_EQ(doc->labelsAcross, 1);
  EXPECT_EQ(doc->labelsDown, 1);
  EXPECT_EQ(doc->maxDuplicates, 9999);
  EXPECT_EQ(doc->graphics.document, doc.get());
  // Only the document's reference is left; the one the constructor held while binding is gone.
  EXPECT_EQ(AsDriver(doc->OwnDriver())->RefCount(), 1);
}

TEST_F(DesignTest, ReleaseDeletesAtTheLastReference) {
  EXPECT_EQ(sConfig::Release(nullptr), 0);
  sConfig::AddRef(nullptr);
  // A bare pointer, because a Ref would hold a count of its own and release the document a second
  // time.
  auto* doc = new sConfig(FindOrLoadDriver);
  sConfig::AddRef(doc);
  sConfig::AddRef(doc);
  EXPECT_EQ(sConfig::Release(doc), 1);
  EXPECT_EQ(DriverList().size(), 1u);
  EXPECT_EQ(sConfig::Release(doc), 0);  // deleted, and its driver with it
  EXPECT_TRUE(DriverList().empty());
}

// One layout with the page, label and counts expected after fitting. The values of in run page,
// label, margins, gaps and counts, each horizontal before vertical.
struct FitRow {
  const char* what;
  Layout in;
  int32_t pageWidth, pageHeight, labelWidth, labelHeight;
  int16_t across, down;
};

TEST_F(DesignTest, FitLayoutLowersCountsAndSizesToThePage) {
  // Some rows traced: a margin of 4500 on a page of 4000 leaves -500, so width and count across
  // become 0, while 6000 / 1000 = 6 keeps the 3 down. A gap of -1500 gives 2500 / -500 = -5,
  // raised to 0. In the last row the sum is 4294975294 and the divisor 4294967294, which gives 1
  // label; in 32 bits both would wrap.
  const FitRow rows[] = {
      {"three across become two", {4000, 6000, 1800, 1000, 100, 0, 200, 0, 3, 1}, 4000, 6000, 1800, 1000, 2, 1},
      {"one across stays one", {4000, 6000, 1800, 1000, 100, 0, 200, 0, 1, 1}, 4000, 6000, 1800, 1000, 1, 1},
      {"counts are never raised", {4000, 6000, 1000, 1000, 0, 0, 0, 0, 1, 1}, 4000, 6000, 1000, 1000, 1, 1},
      {"label narrowed to the page less its margins",
       {4000, 6000, 5000, 7000, 100, 200, 0, 0, 1, 1},
       4000,
       6000,
       3900,
       5800,
       1,
       1},
      {"page clamped to the driver's limits", {9000, 50, 8000, 50, 0, 0, 0, 0, 1, 1}, 8000, 100, 8000, 50, 1, 1},
      {"margin beyond the page: no label fits",
       {4000, 6000, 1000, 1000, 4500, 0, 0, 0, 2, 3},
       4000,
       6000,
       0,
       1000,
       0,
       3},
      {"gap that cancels the label: count kept",
       {4000, 6000, 1000, 1000, 0, 0, -1000, 0, 3, 1},
       4000,
       6000,
       1000,
       1000,
       3,
       1},
      {"negative divisor gives no labels, not fewer than none",
       {4000, 6000, 1000, 1000, 0, 0, -1500, 0, 3, 1},
       4000,
       6000,
       1000,
       1000,
       0,
       1},
      {"label height 0: only the page is fitted", {9000, 6000, 1000, 0, 0, 0, 0, 0, 5, 5}, 8000, 6000, 1000, 0, 5, 5},
      {"sums beyond 32 bits",
       {8000, 8000, 2147483647, 2147483647, -2147483647, -2147483647, 2147483647, 2147483647, 1, 1},
       8000,
       8000,
       2147483647,
       2147483647,
       1,
       1},
  };
  Ref<sConfig> doc = NewDesign();
  for (const FitRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Fitting overwrites the layout, so each row sets it afresh on the shared document.
    SetLayout(*doc, row.in);
    doc->FitLayout();
    EXPECT_EQ(doc->pageWidth, row.pageWidth);
    EXPECT_EQ(doc->pageHeight, row.pageHeight);
    EXPECT_EQ(doc->labelWidth, row.labelWidth);
    EXPECT_EQ(doc->labelHeight, row.labelHeight);
    EXPECT_EQ(doc->labelsAcross, row.across);
    EXPECT_EQ(doc->labelsDown, row.down);
  }
  // Without a driver nothing is fitted.
  doc->SetDriver(nullptr);
  // The first row again: with a driver its three labels become two, without one they stay three.
  SetLayout(*doc, rows[0].in);
  doc->FitLayout();
  EXPECT_EQ(doc->labelsAcross, 3);
  EXPECT_EQ(IsDesignUsable(doc.get()), 0);
}

// Holds the driver without owning it. JobTransform reads through the pointer, so driver must be
// set before the job is attached.
struct TestJob : AttachedJob {
  sPrinterDriver* driver = nullptr;
  sPrinterDriver* JobDriver() const override { return driver; }
  const Transform* JobTransform() const override { return &driver->Transform(); }
};

TEST_F(DesignTest, AttachedJobsDriverIsActiveAndImagesAreRefitted) {
  Ref<sConfig> doc = NewDesign();
  RectangleImage& box = AddImage<RectangleImage>(*doc, 0, 0, 10, 10);
  // A colour the fake driver cannot print, so the later 0 proves that attaching the job refitted
  // the image.
  box.colour = 4;
  TestJob job;
  job.driver = Load("Fake", "COM1:");
  EXPECT_EQ(doc->ActiveDriver(), doc->OwnDriver());
  EXPECT_EQ(doc->JobTransform(), nullptr);
  doc->AttachJob(&job);
  EXPECT_EQ(doc->ActiveDriver(), job.driver);
  EXPECT_EQ(doc->JobTransform(), &job.driver->Transform());
  EXPECT_EQ(box.colour, 0);  // the fake driver has no colour
  doc->AttachJob(nullptr);
  EXPECT_EQ(doc->ActiveDriver(), doc->OwnDriver());
  // Balances the Load above, and comes only after the job is detached, so the document no longer
  // reaches the driver through it.
  sPrinterDriver::Release(job.driver);
}

// The keys 2 and 0x10002 share their low 16 bits. A comparison cut to 16 bits would answer the
// first source for both, and would find one for 0x20002 as well.
TEST_F(DesignTest, DataSourcesAreFoundByTheirWholeKey) {
  Ref<sConfig> doc = NewDesign();
  EXPECT_EQ(doc->FirstDataSourceKey(), 0);
  EXPECT_EQ(doc->AnyDataSourceAtEnd(), 0);
  sDatabase& two = AddDataSource(*doc, 2, "A.TXT", 5, {"X"});
  sDatabase& high = AddDataSource(*doc, 0x10002, "B.TXT", 5, {"X"});
  EXPECT_EQ(doc->FindDataSource(0x10002), &high);
  EXPECT_EQ(doc->FindDataSource(2), &two);
  EXPECT_EQ(doc->FindDataSource(0x20002), nullptr);
  EXPECT_EQ(doc->FirstDataSourceKey(), 2);
  // The source at its end is the second in the list, so the query has to look past the first.
  high.atEnd = 1;
  EXPECT_EQ(doc->AnyDataSourceAtEnd(), 1);
  EXPECT_EQ(doc->modified, 1);

  // Removing hands the source back undeleted; a second removal finds none.
  doc->SetModified(0);
  std::unique_ptr<sDatabase> removed;
  EXPECT_EQ(doc->RemoveDataSource(&two, removed), 1);
  EXPECT_EQ(removed.get(), &two);
  EXPECT_EQ(doc->modified, 1);
  EXPECT_EQ(doc->FirstDataSourceKey(), 0x10002);
  std::unique_ptr<sDatabase> none;
  // removed still owns the source, so two remains a valid reference although the list no longer
  // holds it.
  EXPECT_EQ(doc->RemoveDataSource(&two, none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(doc->dataSources.Count(), 1u);
}

// Builds one document up element by element, so that each step shows which bits the new element
// adds to those already there.
TEST_F(DesignTest, OriginAndKeyboardFlagsJoinEveryElement) {
  Ref<sConfig> doc = NewDesign();
  TextImage& text = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  SetConstant(text, "A");
  EXPECT_EQ(doc->OriginFlags(), 1);
  EXPECT_EQ(doc->KeyboardInputFlags(), 2);  // a constant's promptMode 1 counts
  // The new element sets bit 2 only; the 1 still comes from the constant before it.
  AddElement(text).fromDataFile = 1;
  EXPECT_EQ(doc->OriginFlags(), 1 | 2);
  AddElement(text).origin = sElement::kDate;
  AddElement(text).origin = sElement::kTime;
  AddElement(text).origin = sElement::kCopy;
  // One element that is both a counter and typed at the keyboard sets 4 and 8 together.
  sElement& counter = AddElement(*doc->images.At(0));
  counter.isCounter = 1;
  counter.fromKeyboard = 1;
  EXPECT_EQ(doc->OriginFlags(), 1 | 2 | 4 | 8 | 16 | 32 | 64);
  // The counter brings the keyboard bit 1; the 2 comes from promptMode, as before.
  EXPECT_EQ(doc->KeyboardInputFlags(), 1 | 2);

  // A fresh document, since the elements above would keep bit 2 set. With promptMode 0 only the
  // keyboard bit is left.
  Ref<sConfig> once = NewDesign();
  sElement& typed = SetConstant(AddImage<TextImage>(*once, 0, 0, 10, 10), "");
  typed.fromKeyboard = 1;
  typed.promptMode = 0;
  EXPECT_EQ(once->KeyboardInputFlags(), 1);
}

}  // namespace
