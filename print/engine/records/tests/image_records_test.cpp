/*
 * Turns design images (texts, bar codes, pictures) into page records with BuildImageRecords and
 * checks which records land in the list, in what order and with which values. A driver answer that
 * a test depends on goes into fake() before the build. The bar-code tests compare the records with
 * the image's own render results, such as lineText and checkChar, so the printer's data and the
 * host's text are checked against each other. Records built into one list can share graphic data
 * and forms, so a test either adds to list_ on purpose or takes a list of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/design/images/image.h"
#include "print/engine/records/pagerecords.h"
#include "testing/barcodecheck/render_check.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

// The fixture loads one driver per test and points job_ at it. The driver belongs to the fixture,
// and job_.driver is a second pointer to the same object, so job_ is of no use after TearDown.
class ImageRecordsTest : public HostTest {
 protected:
  // The base fixture comes first, since fake() and Load() are used right after it. The resolution
  // and scale answers are in place before Load, because the driver's transform is expected to hold
  // 200 as soon as it is loaded.
  void SetUp() override {
    HostTest::SetUp();
    // A 200 dpi printer, and the job's mapping to its dots.
    for (std::uint16_t n : {CAP_DPI_X, CAP_DPI_Y, CAP_SCALE_X, CAP_SCALE_Y}) fake().answers[n] = 200;
    driver_ = Load();
    // A failed ASSERT here keeps the test body from running, as every expected dot position below
    // assumes this scale.
    ASSERT_EQ(driver_->Transform().targetScale.x, 200);
    job_.driver = driver_;
    // At 200 dots per inch a dot is 5 thousandths, so a label point (1000, 500) becomes (200,
    // 100).
    job_.dots.SetTargetScale(200, 200);
  }
  void TearDown() override {
    // The reverse of SetUp: the driver goes back while the host fixture it was loaded from still
    // stands.
    sPrinterDriver::Release(driver_);
    HostTest::TearDown();
  }

  // The kinds in list order, so one comparison checks the number of records and their sequence
  // together.
  std::vector<int> Kinds(const PageRecordList& list) const {
    std::vector<int> kinds;
    for (const auto& r : list) kinds.push_back(r->Kind());
    return kinds;
  }
  // The records of one kind as their own type, in list order. The cast is unchecked: kind must be
  // the one that R carries. The pointers are borrowed from the list and end with its records.
  template <class R>
  std::vector<const R*> All(const PageRecordList& list, std::uint16_t kind) const {
    std::vector<const R*> out;
    for (const auto& r : list)
      if (r->Kind() == kind) out.push_back(static_cast<const R*>(r.get()));
    return out;
  }

  // A bar-code image at (1000, 2000) with a constant text.
  static void Barcode(BarcodeImage& image, std::int16_t symbology, std::int16_t flags, const char* text) {
    // The anchor is (200, 400) in dots on the fixture's 200 dpi job.
    image.x1 = 1000;
    image.y1 = 2000;
    image.barcode.symbology = symbology;
    image.barcode.flags = flags;
    image.barcode.filter.classes = CharFilter::kAll;
    // The elements get the same filter as the bar code, and get it before the text is set.
    image.elements.SetCharFilter(image.barcode.filter);
    designbuilder::SetConstant(image, text);
  }

  sPrinterDriver* driver_ = nullptr;
  RecordJob job_;
  PageRecordList list_;
};

TEST_F(ImageRecordsTest, TextRecordFromATextImage) {
  TextImage text;
  text.x1 = 1000;
  text.y1 = 500;
  text.colour = 3;
  text.shade = 80;
  designbuilder::SetConstant(text, "Hello");
  // The dynamic_cast gives null both for a missing record and for one of another type, so the
  // ASSERT below covers both.
  auto* t = dynamic_cast<TextRecord*>(BuildImageRecords(job_, text, list_));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Hello");
  EXPECT_EQ(t->x, 200);
  EXPECT_EQ(t->y, 100);
  EXPECT_EQ(t->colour, 3);
  EXPECT_EQ(t->shade, 80);
  // Variation 0 and a false variable flag together mean constant text.
  EXPECT_EQ(t->variation, 0);
  EXPECT_FALSE(t->variable);

  // A fixed-size font gives no record.
  text.font.kind = FontSpec::kFixedSize | FontSpec::kDevice;
  // A second list, because list_ already holds the first text. Its emptiness shows that a refused
  // image leaves no half-built record behind.
  PageRecordList none;
  EXPECT_EQ(BuildImageRecords(job_, text, none), nullptr);
  EXPECT_TRUE(none.empty());

  // An image in error gives none either.
  sImage plain;
  EXPECT_EQ(BuildImageRecords(job_, plain, none), nullptr);
  EXPECT_TRUE(none.empty());
}

// The step travels as a 16-bit word: 3 stays 3, and -2 becomes 65536 - 2 = 0xFFFE. Keyboard text
// has no step to send and carries 0xFFFF instead. Both kinds must be marked variable.
TEST_F(ImageRecordsTest, VariableTextCarriesItsStepOrTheNoIncrementWord) {
  struct {
    bool counter;
    int step;
    std::uint16_t variation;
  } cases[] = {{true, 3, 3}, {true, -2, 0xFFFE}, {false, 0, 0xFFFF}};
  for (const auto& c : cases) {
    TextImage text;
    sElement& e = designbuilder::SetConstant(text, "0001");
    if (c.counter) {
      e.isCounter = 1;
      e.step = static_cast<std::int16_t>(c.step);
    } else {
      e.fromKeyboard = 1;
    }
    PageRecordList list;
    auto* t = dynamic_cast<TextRecord*>(BuildImageRecords(job_, text, list));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->variation, c.variation);
    EXPECT_TRUE(t->variable);
  }
}

TEST_F(ImageRecordsTest, Extended39ShowsItsOwnDataUnderTheBars) {
  BarcodeImage image;
  // Symbology 15 is Extended 39. SubstituteExtended39 turns each lower-case letter into a pair,
  // "a" into "+A" and "b" into "+B", and changes the symbology to 14, Code 39.
  Barcode(image, 15, BarcodeSpec::kDerived, "ab");
  image.barcode.textMode = 1;
  image.barcode.rotationCaps = 1;
  auto* b = dynamic_cast<BarcodeRecord*>(BuildImageRecords(job_, image, list_));
  ASSERT_NE(b, nullptr);
  // The unary plus makes an int value of the field, so EXPECT_EQ binds no reference to the field
  // itself.
  EXPECT_EQ(+b->desc.symbology, 14);
  EXPECT_EQ(b->data, "+A+B");
  EXPECT_EQ(+b->desc.textMode, 0);  // the printer prints no "+A+B"
  const auto texts = All<TextRecord>(list_, kTextRecord);
  ASSERT_FALSE(texts.empty());
  // A search and not a comparison, so the host's text may hold more than the design's two letters.
  EXPECT_NE(texts[0]->text.find("ab"), std::string::npos);
}

TEST_F(ImageRecordsTest, Ucc128IsSentAsCode128CWithTheHostsText) {
  // Answered before the build. The last part of this test sets it to 0 and back to 8 to compare
  // the printer's text with the host's.
  fake().answers[CAP_BARCODE_FEATURES] = 8;
  BarcodeImage image;
  Barcode(image, 20, BarcodeSpec::kDerived, "0012345678901234567");
  image.barcode.textMode = 1;
  image.barcode.rotationCaps = 1;
  auto* b = dynamic_cast<BarcodeRecord*>(BuildImageRecords(job_, image, list_));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(+b->desc.symbology, 11);
  EXPECT_EQ(+b->desc.textMode, 0);
  // SubstituteUcc128 appends the check digit itself and clears the mode.
  EXPECT_EQ(+b->desc.checkDigitMode, 0);
  EXPECT_EQ(+b->desc.height, 100);  // 500 thousandths in dots
  EXPECT_EQ(b->x, 200);             // the anchor (1000, 2000)
  EXPECT_EQ(b->y, 400);
  EXPECT_EQ(+image.barcode.symbology, 20);  // the image keeps its own record
  EXPECT_EQ(b->encoderChar, image.render.checkChar);
  // The GS1 modulo 10 digit of the 19 digits is 5: the printer gets it
  // after the data, and the host's text shows it after the digits.
  EXPECT_EQ(b->encoderChar, '5');
  // The weights 3 and 1 from the right add up to 155 over the 19 digits, and 160 - 155 = 5. The
  // lead byte is a literal of its own, because a hexadecimal escape would otherwise take in the
  // digits after it.
  EXPECT_EQ(b->data,
            "\x81"
            "00123456789012345675");
  // With no rendered lines the loops below would check nothing and still pass.
  ASSERT_GT(image.render.lineCount, 0);
  std::vector<int> kinds(1, kBarcodeRecord);
  kinds.insert(kinds.end(), static_cast<std::size_t>(image.render.lineCount), kTextRecord);
  EXPECT_EQ(Kinds(list_), kinds);
  const auto texts = All<TextRecord>(list_, kTextRecord);
  EXPECT_EQ(texts[0]->text, "00123456789012345675");
  for (std::size_t n = 0; n < texts.size(); ++n) {
    EXPECT_EQ(texts[n]->text, image.render.lineText[n].str());
    EXPECT_EQ(texts[n]->shade, 100);
    EXPECT_EQ(texts[n]->variation, 0);  // a constant bar code
  }

  // Text set into the bars: the printer keeps its own text unless
  // CAP_BARCODE_FEATURES says the host is to draw it, then white goes under it.
  image.barcode.rotationCaps = 1 | BarcodeSpec::kTextBelowInBars;
  fake().answers[CAP_BARCODE_FEATURES] = 0;
  PageRecordList own;
  b = dynamic_cast<BarcodeRecord*>(BuildImageRecords(job_, image, own));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(+b->desc.textMode, 1);
  EXPECT_EQ(Kinds(own), std::vector<int>{kBarcodeRecord});

  fake().answers[CAP_BARCODE_FEATURES] = 8;
  PageRecordList host;
  ASSERT_NE(BuildImageRecords(job_, image, host), nullptr);
  // In list order each white box comes just before its own text, so the text is drawn over the box
  // and not under it.
  std::vector<int> whiteAndText(1, kBarcodeRecord);
  for (int n = 0; n < image.render.lineCount; ++n) {
    whiteAndText.push_back(kBackgroundRecord);
    whiteAndText.push_back(kTextRecord);
  }
  EXPECT_EQ(Kinds(host), whiteAndText);
  for (const auto* w : All<BackgroundRecord>(host, kBackgroundRecord)) {
    EXPECT_EQ(w->shade, 0);
    EXPECT_EQ(w->colour, 0);
    // The corners must be ordered even though the text positions were worked out from a bar code's
    // rotation and anchor.
    EXPECT_LE(w->left, w->right);
    EXPECT_LE(w->top, w->bottom);
  }
}

TEST_F(ImageRecordsTest, Interleaved25GetsTheHostsCheckDigitThenAnEvenLength) {
  // The modulo 10 digit (weights 3, 1 from the right) goes after the data
  // before the length is made even.
  struct {
    const char* data;
    std::int16_t mode;
    const char* sent;
  } cases[] = {{"12345", 1, "123457"}, {"1234", 1, "012348"}, {"123", 0, "0123"}, {"1234", 0, "1234"}};
  // Traced for "12345": 5*3 + 4 + 3*3 + 2 + 1*3 = 33, so the digit is 7 and six characters need no
  // padding. For "1234" the sum is 22 and the digit 8; "12348" is odd, so a zero goes in front.
  // Mode 0 adds no digit, and only the padding is left.
  for (const auto& c : cases) {
    BarcodeImage image;
    Barcode(image, 13, 0, c.data);
    image.barcode.checkDigitMode = c.mode;
    PageRecordList list;
    auto* b = dynamic_cast<BarcodeRecord*>(BuildImageRecords(job_, image, list));
    ASSERT_NE(b, nullptr) << c.data;
    EXPECT_EQ(b->data, c.sent) << c.data << " mode " << c.mode;
    EXPECT_EQ(+b->desc.checkDigitMode, 0);
    EXPECT_EQ(+b->desc.symbology, 13);
  }
}

TEST_F(ImageRecordsTest, HostDrawnBarcodeIsAGraphicWithItsText) {
  BarcodeImage image;
  Barcode(image, 0, BarcodeSpec::kDrawnByHost, "01234567890");
  image.barcode.textMode = 1;
  image.name = zString("upc");
  auto* place = dynamic_cast<GraphicPlaceRecord*>(BuildImageRecords(job_, image, list_));
  ASSERT_NE(place, nullptr);
  // At least one text line must exist, or the expected kinds would hold the three graphic records
  // alone.
  ASSERT_GT(image.render.lineCount, 0);
  std::vector<int> kinds = {kGraphicDataRecord, kGraphicFormRecord, kGraphicPlaceRecord};
  kinds.insert(kinds.end(), static_cast<std::size_t>(image.render.lineCount), kTextRecord);
  EXPECT_EQ(Kinds(list_), kinds);
  const auto data = All<GraphicDataRecord>(list_, kGraphicDataRecord);
  EXPECT_EQ(data[0]->name, "upc");
  EXPECT_EQ(data[0]->width, image.render.bitmapWidth);
  const auto texts = All<TextRecord>(list_, kTextRecord);
  for (std::size_t n = 0; n < texts.size(); ++n) EXPECT_EQ(texts[n]->text, image.render.lineText[n].str());

  // The same constant bar code on a second label shares its data and form.
  image.x1 = 3000;
  auto* second = dynamic_cast<GraphicPlaceRecord*>(BuildImageRecords(job_, image, list_));
  ASSERT_NE(second, nullptr);
  // GraphicData finds the first data record by its source pointer, and GraphicForm accepts a form
  // of the same rotation within a dot of the size. Only the placement is new, so the list still
  // has one data and one form record.
  EXPECT_EQ(second->formRecordId, place->formRecordId);
  EXPECT_NE(second->x, place->x);
  EXPECT_EQ(All<GraphicDataRecord>(list_, kGraphicDataRecord).size(), 1u);
  EXPECT_EQ(All<GraphicFormRecord>(list_, kGraphicFormRecord).size(), 1u);
}

// The graphic records of a host-drawn bar code, printed at the form's size,
// read back by zbarimg.
TEST_F(ImageRecordsTest, HostDrawnBarcodeScansAtItsFormSize) {
  BarcodeImage image;
  Barcode(image, 0, BarcodeSpec::kDrawnByHost, "01234567890");
  image.barcode.textMode = 0;
  image.barcode.moduleWidth = 3;
  ASSERT_NE(BuildImageRecords(job_, image, list_), nullptr);
  const auto data = All<GraphicDataRecord>(list_, kGraphicDataRecord);
  const auto forms = All<GraphicFormRecord>(list_, kGraphicFormRecord);
  ASSERT_EQ(data.size(), 1u);
  ASSERT_EQ(forms.size(), 1u);
  // The bitmap is rebuilt from the record's own bytes, so the scan tests what the record carries
  // and not the image's render. The size check below guards the copy, which has no bound of its
  // own.
  auto bits = win::Bitmap::Create(data[0]->width, data[0]->height);
  ASSERT_TRUE(bits);
  ASSERT_EQ(bits->Bits().size(), data[0]->bits.size());
  std::copy(data[0]->bits.begin(), data[0]->bits.end(), bits->Bits().begin());
  ASSERT_GT(forms[0]->width, data[0]->width);  // printed larger than the coarse bitmap
  const win::Bitmap printed = StretchToBox(*bits, forms[0]->width, forms[0]->height);
  const ToolResult read = ReadWithZbar(printed, 40);
  ASSERT_TRUE(read.ok) << read.error;
  // The weights 3 and 1 over the eleven digits give 85, so the check digit is 5. The EAN-13 form
  // puts one more 0 in front: 0, 01234567890, 5.
  EXPECT_EQ(read.text, "0012345678905");  // zbar reports UPC-A in its EAN-13 form
}

TEST_F(ImageRecordsTest, VariableHostDrawnBarcodeSharesNothingAndIsMarked) {
  BarcodeImage image;
  Barcode(image, 0, BarcodeSpec::kDrawnByHost, "01234567890");
  image.barcode.textMode = 1;
  image.name = zString("serial");
  // Set after Barcode has made the constant text, this turns the same element into a counter and
  // the bar code into a variable one.
  image.elements.elements.At(0)->isCounter = 1;
  ASSERT_NE(BuildImageRecords(job_, image, list_), nullptr);
  // The same image is built twice into one list. A constant bar code would share its data record
  // here; two data records show that a variable one does not.
  ASSERT_NE(BuildImageRecords(job_, image, list_), nullptr);
  const auto data = All<GraphicDataRecord>(list_, kGraphicDataRecord);
  ASSERT_EQ(data.size(), 2u);
  // The name is dropped as well, although the image is called "serial".
  EXPECT_EQ(data[0]->name, "");
  for (const auto& r : list_) EXPECT_TRUE(r->variable) << r->Kind();
  const auto texts = All<TextRecord>(list_, kTextRecord);
  ASSERT_FALSE(texts.empty());
  // The texts carry the no-increment word even though the element is a counter.
  for (const auto* t : texts) EXPECT_EQ(t->variation, kVariableNoIncrement);
}

TEST_F(ImageRecordsTest, GraphicBitsAreSharedBySourceNotByName) {
  fake().answers[CAP_BITMAPS] = 1;
  {
    // The block ends the design's life before the test ends, which is why list_ is emptied as its
    // last step.
    Ref<sConfig> doc = designbuilder::NewDesign();
    designbuilder::SetLayout(*doc, {});
    ASSERT_NE(designbuilder::AddEmbeddedGraphic(*doc, "[logo]", 16, 4), nullptr);
    std::vector<BitmapImage*> pictures;
    for (int x : {100, 2000}) {
      BitmapImage& p = designbuilder::AddImage<BitmapImage>(*doc, x, 100, x + 500, 300);
      designbuilder::SetConstant(p, "[logo]");
      p.Layout();
      ASSERT_NE(p.graphic, nullptr);
      pictures.push_back(&p);
    }
    // A constant bar code that happens to carry the graphic's name.
    BarcodeImage& code = designbuilder::AddImage<BarcodeImage>(*doc, 1000, 3000, 1000, 3000);
    Barcode(code, 0, BarcodeSpec::kDrawnByHost, "01234567890");
    code.name = zString("[logo]");
    code.barcode.optionCaps = code.barcode.options;

    for (BitmapImage* p : pictures)
      ASSERT_NE(dynamic_cast<GraphicPlaceRecord*>(BuildImageRecords(job_, *p, list_)), nullptr);
    ASSERT_NE(dynamic_cast<GraphicPlaceRecord*>(BuildImageRecords(job_, code, list_)), nullptr);
    const auto data = All<GraphicDataRecord>(list_, kGraphicDataRecord);
    // Three images give two data records: the pictures share one by their common source, and the
    // bar code gets its own although its name is equal.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]->name, "[logo]");
    EXPECT_EQ(data[0]->width, 16);
    EXPECT_EQ(data[0]->height, 4);
    EXPECT_EQ(data[1]->name, "[logo]");
    EXPECT_EQ(data[1]->width, code.render.bitmapWidth);
    // Both pictures have one size: one form, two placements.
    EXPECT_EQ(data[0]->useCount, 1);
    const auto places = All<GraphicPlaceRecord>(list_, kGraphicPlaceRecord);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0]->formRecordId, places[1]->formRecordId);
    EXPECT_NE(places[0]->x, places[1]->x);
    // Data records keep a plain pointer to their source, and list_ outlives this block, so they go
    // while the design still exists.
    list_.Clear();
  }
}

// A picture shown at one pixel a dot on a 203 dpi printer: wherever it
// stands, its form has the picture's own size, turned or not.
TEST_F(ImageRecordsTest, GraphicAtOneToOneKeepsItsSizeInDots) {
  fake().answers[CAP_BITMAPS] = 1;
  Ref<sConfig> doc = designbuilder::NewDesign();
  designbuilder::SetLayout(*doc, {});
  ASSERT_NE(designbuilder::AddEmbeddedGraphic(*doc, "[g]", 17, 5), nullptr);
  // The negative y scale mirrors the label. With four rotations and thirty positions each, the
  // size is checked for every combination.
  for (std::int32_t flip : {1, -1})
    for (std::int16_t rotation = 0; rotation < 4; ++rotation) {
      // Each step moves the corner to another fraction of a dot: 100 falls at 20.3 dots and 101 at
      // 20.503. Rounding must not let that fraction change the form's size.
      for (std::int32_t at = 100; at < 130; ++at) {
        SCOPED_TRACE(testing::Message() << "flip " << flip << " rotation " << rotation << " at " << at);
        job_.dots.SetTargetScale(203, 203 * flip);
        BitmapImage& p = designbuilder::AddImage<BitmapImage>(*doc, at, at + 7, at, at + 7);
        designbuilder::SetConstant(p, "[g]");
        p.rotation = rotation;
        p.Layout();
        ASSERT_NE(p.graphic, nullptr);
        // 1000 pixels take 1000 / 203 inches.
        p.xScale = p.yScale = 1000 * 1000 / 203;
        PageRecordList list;
        ASSERT_NE(BuildImageRecords(job_, p, list), nullptr);
        const auto forms = All<GraphicFormRecord>(list, kGraphicFormRecord);
        ASSERT_EQ(forms.size(), 1u);
        // The scale is 4926 after integer division, so 17 pixels take 83.7 thousandths, or 17.0
        // dots at 203 per inch. Odd rotations are quarter turns and swap width and height.
        EXPECT_EQ(forms[0]->width, rotation % 2 ? 5 : 17);
        EXPECT_EQ(forms[0]->height, rotation % 2 ? 17 : 5);
      }
    }
}

TEST_F(ImageRecordsTest, PostnetAsLinesGivesOneLinePerShortBarAndTwoPerTallBar) {
  fake().answers[CAP_DPI_X] = 200;
  BarcodeImage image;
  Barcode(image, 21, 8, "12345");
  PageRecordList& list = list_;
  // The returned record is the last line added, which the final check compares with the end of the
  // list.
  auto* last = dynamic_cast<LineRecord*>(BuildImageRecords(job_, image, list));
  ASSERT_NE(last, nullptr);
  // Five digits and the check digit, five bars each with two of them tall,
  // and the two tall frame bars: 32 bars, 14 tall.
  EXPECT_EQ(list.size(), 32u + 14u);
  for (const auto& r : list) EXPECT_EQ(r->Kind(), kLineRecord);
  EXPECT_EQ(last, list.begin()[static_cast<std::ptrdiff_t>(list.size() - 1)].get());
}

}  // namespace
