// Design files: the every-class fixture against bytes spelt out from the
// stored-body tables, round trips, older versions, and files that must be
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/document/designfile.h"
#include "protocol/symbology.h"
#include "testing/designfixture/design_fixture.h"

// Designated initializers name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace designbuilder;

// ---- Stored bodies, field by field as the tables give them ----

struct Filter {
  int32_t classes = 127;
  std::string extra;
};
// The leading 100 is the stored version of the filter body. Fonts, bar codes, elements and images
// all embed this body by value, so a change here shifts the bytes after it in each of them.
void FilterBody(Enc& e, const Filter& f) { e.I16(100).I32(f.classes).Str(f.extra); }

struct Font {
  int16_t size = 110, kind = 0, index = -1;
  std::string face = "Arial";
  int16_t family = 2;
  int32_t height = 167, ascent = 150, leading = 0, average = 100, style = 16, styleCaps = 0;
  Filter filter;
};
// Follows the member order of the struct, which is the stored order. The font carries its own
// filter at the end, separate from the filter of the image or bar code that holds it.
void FontBody(Enc& e, const Font& f) {
  e.I16(100).I16(f.size).I16(f.kind).I16(f.index).Str(f.face).I16(f.family);
  e.I32(f.height).I32(f.ascent).I32(f.leading).I32(f.average).I32(f.style).I32(f.styleCaps);
  FilterBody(e, f.filter);
}

// An image of any class writes one of these bodies, so a plain image or a line stores the
// near-zero defaults below. Bar code images start from BarcodeImageDefaults instead.
struct Barcode {
  int16_t size = 176, flags = 0, index = 0, symbology = 0, height = 0, extent = 0, module = 0, barOption = 0, check = 0,
          textMode = 0;
  int32_t options = 0, optionCaps = 0, rotationCaps = 0;
  Filter filter;
  Font textFont;
};
// The values that a bar code image stores where its own defaults differ from those a plain image
// writes for the same body. Fields not set here keep the struct defaults.
Barcode BarcodeImageDefaults() {
  Barcode b;
  b.height = 500;
  b.module = 4;
  b.barOption = 1;
  b.textMode = 1;
  b.options = 8;
  b.rotationCaps = 1;
  b.filter.classes = 4;
  return b;
}
// Two filter bodies end up in here: the bar code's own, then the one nested at the end of the text
// font.
void BarcodeBody(Enc& e, const Barcode& b) {
  e.I16(100).I16(b.size).I16(b.flags).I16(b.index).I16(b.symbology);
  e.I16(b.height).I16(b.extent).I16(b.module).I16(b.barOption).I16(b.check).I16(b.textMode);
  e.I32(b.options).I32(b.optionCaps).I32(b.rotationCaps);
  FilterBody(e, b.filter);
  FontBody(e, b.textFont);
}

struct Rules {
  int16_t pad = 0, truncate = 0;
  uint16_t minLength = 0, maxLength = 50;
  std::string padText = "-";
  int16_t padAfter = 0, fixedLength = 0;
};
// The rules have no version word of their own. Whether fixedLength is present depends on the
// version of the enclosing list or element: 105 has it, while the hand-written 103 and 102 bodies
// below leave it out.
void RulesBody(Enc& e, const Rules& r) {
  e.I16(r.pad).I16(r.truncate).U16(r.minLength).U16(r.maxLength).Str(r.padText).I16(r.padAfter).I16(r.fixedLength);
}

// Defaults describe a typed-in value with no copy source. The member order is the stored order,
// except that copyName is written after the hasCopy word and before the filter.
struct Element {
  std::string caption;
  int16_t origin = 1;
  std::string current, initial;
  Rules rules;
  int16_t extra1 = 0, fromDataFile = 0;
  uint32_t key = 0;
  int16_t field = 0, fromKeyboard = 0;
  std::string prompt;
  int16_t promptMode = 1, isCounter = 0, extra2 = 0, counterType = 0, step = 1, extra3 = 0, reset = 0;
  std::string minimum = "0", maximum = "999";
  int16_t counterMode = 1;
  std::string date = "MM/DD/YY", time = "HH:MM:SS";
  std::string copyName;
  bool hasCopy = false;
  Filter filter;
};
// Writes an element of version 105 as a new object. The caller picks the index, which must be the
// next free one in the file, because later back references count on it.
void ElementRef(Enc& e, int32_t index, const Element& el) {
  e.New(index, "sElement").I16(105).Str(el.caption).I16(el.origin).Str(el.current).Str(el.initial);
  RulesBody(e, el.rules);
  e.I16(el.extra1).I16(el.fromDataFile).U32(el.key).I16(el.field).I16(el.fromKeyboard).Str(el.prompt);
  e.I16(el.promptMode).I16(el.isCounter).I16(el.extra2).I16(el.counterType).I16(el.step).I16(el.extra3);
  e.I16(el.reset).Str(el.minimum).Str(el.maximum).I16(el.counterMode).Str(el.date).Str(el.time);
  e.I16(el.hasCopy ? 1 : 0);
  // The name is present only when the word before it is 1. Writing an empty string for a missing
  // copy source would shift the filter that follows.
  if (el.hasCopy) e.Str(el.copyName);
  FilterBody(e, el.filter);
}

struct Image {
  std::string cls;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, measured = 0, aux = 0;
  int16_t colour = 0, shade = 100, lineWidth = 0;
  Font font;
  int16_t rotation = 0;
  Rules rules;
  // An image starts with one default element, so even a line or a rectangle stores an element list
  // of count 1 and uses up two object indexes.
  std::vector<Element> elements = {Element{}};
  Filter comboFilter;
  Barcode barcode;
  std::string name;
  int16_t justification = 0;
  std::string textTemplate;
};
// Writes the image under index and its elements after it; answers the next
// free index.
int32_t ImageRef(Enc& e, int32_t index, const Image& im) {
  // The image takes its index before its elements do. An image at 10 with five elements uses 10 to
  // 15, and the function returns 16.
  e.New(index++, im.cls).I16(103).I32(im.x1).I32(im.y1).I32(im.x2).I32(im.y2).I32(im.measured).I32(im.aux);
  e.I16(im.colour).I16(im.shade).I16(im.lineWidth);
  FontBody(e, im.font);
  e.I16(im.rotation);
  e.I16(105);  // the element list by value
  RulesBody(e, im.rules);
  // The count comes from the vector itself, so it cannot disagree with the number of elements
  // written by the loop.
  e.U32(static_cast<uint32_t>(im.elements.size()));
  for (const Element& el : im.elements) ElementRef(e, index++, el);
  FilterBody(e, im.comboFilter);
  BarcodeBody(e, im.barcode);
  e.Str(im.name).I16(im.justification).Str(im.textTemplate);
  return index;
}

// The every-class fixture's text image: a field of each origin.
Image EveryClassText() {
  Image text{.cls = "TextImage",
             .x1 = 150,
             .y1 = 300,
             .x2 = 1500,
             .y2 = 467,
             .rotation = 1,
             .name = "ship to",
             .justification = 2};
  text.font.face = "Courier New";
  text.font.filter.extra = "-/";
  Element field;
  field.fromDataFile = 1;
  // Equals the key that ExpectedEveryClassBody stores for the data source. The element refers to
  // its source by this number and not by object index.
  field.key = 0x10002;
  field.field = 1;
  Element typed;
  typed.fromKeyboard = 1;
  typed.prompt = zString("Name?");
  typed.promptMode = 0;
  // These rules belong to the element alone. The rules of the image's element list stay at their
  // defaults, so the two sets of bytes differ and a mix-up of the two would show.
  typed.rules.pad = 1;
  typed.rules.minLength = 10;
  typed.rules.padText = zString("*");
  Element copy;
  // Origin 4 is the copy origin. It goes together with hasCopy, which makes ElementRef add the
  // name of the image copied from.
  copy.origin = 4;
  copy.hasCopy = true;
  copy.copyName = "line";
  Element date, time;
  date.origin = 2;
  time.origin = 3;
  text.elements = {field, typed, copy, date, time};
  return text;
}

// The every-class fixture's bar code: a counter.
Image EveryClassBarcode() {
  Image bars{.cls = "BarcodeImage",
             .x1 = 200,
             .y1 = 500,
             .x2 = 1600,
             .y2 = 900,
             .name = "serial",
             .textTemplate = "(00) 0 0000000 000000000 0"};
  bars.barcode = BarcodeImageDefaults();
  bars.barcode.symbology = sym::kUcc128;
  // Set on the list's rules and not on the counter's own, so the two stored rule sets differ in
  // their last word.
  bars.rules.fixedLength = 1;
  // The class value 4 is needed in three places for a bar code: the list filter here, the bar code
  // body from BarcodeImageDefaults, and the filter of the counter element.
  bars.comboFilter.classes = 4;
  Element counter;
  counter.current = counter.initial = "0001";
  counter.isCounter = 1;
  // A negative step borrows through the digits. With counter type 2 (base 36), IncrementText would
  // turn 0001 into ZZZZ: 1 - 2 gives -1, which is digit 35 with a carry of -1, and each 0 to the
  // left repeats that. The carry left over at the first character is dropped.
  counter.step = -2;
  // In mode 2 the counter steps on each StepCounter call unless it resets for a new label. Mode 1,
  // the default here, steps just when a new label begins.
  counter.counterMode = 2;
  counter.counterType = 2;
  counter.filter.classes = 4;
  bars.elements = {counter};
  return bars;
}

// The every-class fixture from offset 50, by the tables.
Bytes ExpectedEveryClassBody() {
  // Written by hand in stored order and independent of the classes under test. Object indexes run
  // on through the whole file: the document is 0, the data source 1, the images and their elements
  // 2 to 19, the two graphics 20 and 21.
  Enc e;
  e.New(0, "sConfig").I16(103).Str("first").Str("second");
  e.I32(3000).I32(4000).I32(1000).I32(1800);  // page height, width, label height, width
  e.I32(100).I32(50).I32(200).I32(100);       // margins and gaps
  // The signed pairs check sign and range together: 70000 and -70000 do not fit 16 bits, so a
  // value narrowed on its way to the file would not match.
  e.I16(2).I16(2).Byte(1).I16(0).I16(7).I16(-7).Str("aux one").Str("aux two").I32(70000).I32(-70000);

  // The last word, 2, is the field count and must equal the number of field records written by the
  // loop below.
  e.U32(1).New(1, "sDatabase").I16(100).I32(0x10002).Str("C:\\LABELS\\SHIP.DBF").I16(3).I16(0).I16(2);
  for (const char* name : {"NAME", "ZIP"}) e.I16(100).I16(0).Str("").Str("").Str(name).I16(0).I16(0);

  // Must equal the number of images written below, from the plain sImage to the bitmap image. A
  // new image in the fixture needs this count and the later count checks changed with it.
  e.U32(7);
  // Indexes 0 and 1 are taken by the document and its data source. Each ImageRef returns where the
  // next image starts: 4 after the plain image, then 6, 8, 10, 16, 18 and 20.
  int32_t index = 2;
  Image plain{.cls = "sImage", .x2 = 10, .y2 = 10, .name = "plain"};
  index = ImageRef(e, index, plain);
  index = ImageRef(e, index,
                   {.cls = "LineImage", .x1 = 100, .y1 = 100, .x2 = 900, .y2 = 100, .lineWidth = 50, .name = "line"});
  index = ImageRef(e, index,
                   {.cls = "RectangleImage", .x1 = 100, .y1 = 200, .x2 = 900, .y2 = 700, .colour = 4, .lineWidth = 50});
  index = ImageRef(e, index, {.cls = "BackgroundImage", .x2 = 1800, .y2 = 1000, .shade = 20});

  index = ImageRef(e, index, EveryClassText());

  index = ImageRef(e, index, EveryClassBarcode());

  Image picture{.cls = "BitmapImage", .x1 = 1000, .y1 = 50, .x2 = 1500, .y2 = 500};
  Element graphicName;
  graphicName.current = graphicName.initial = "[logo.pcx]";
  picture.elements = {graphicName};
  index = ImageRef(e, index, picture);
  // A bitmap image stores the common image body, its elements included, before these fields. They
  // are the graphic's name, the pixel width and height, a scale for each, and a closing word.
  e.Str("[logo.pcx]").I16(32).I16(2).I32(2000).I32(1000).I16(1);  // the bitmap image's tail

  e.U32(2).New(index++, "sEmbeddedBmp").Str("[logo.pcx]");
  // A graphic of 32 by 2 pixels at one bit each needs 4 bytes a row, so the block holds 2 rows of
  // 4, which is 8 bytes.
  e.I16(32).I16(2).Byte(1).Byte(1).I16(4).Raw({0xF0, 0x0F, 0xAA, 0x55, 0x01, 0x02, 0x03, 0x04});
  e.New(index++, "sFileBmp").Str("C:\\LABELS\\MARK.BMP");

  // The document's closing fields come after its three lists: printer name, port, a word, the
  // maximum of duplicates, and the third auxiliary text.
  e.Str("Thermal").Str("LPT1:").I16(1).I16(500).Str("aux three");
  return e.b;
}

// Skips the 50-byte header row. A shorter file gives an empty result, so the comparison fails
// cleanly instead of forming an iterator past the end.
Bytes From50(const Bytes& file) { return file.size() < 50 ? Bytes{} : Bytes(file.begin() + 50, file.end()); }

TEST_F(DesignTest, EveryClassIsStoredAsTheTablesGiveIt) {
  Ref<sConfig> doc = UnfittedEveryClassDesign();
  ASSERT_TRUE(Save(*doc, Path("every.lbx")));
  const Bytes file = ReadAll(Path("every.lbx"));
  // Header and body are compared apart, so a failure tells which of the two differs.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 50), HeaderRow());
  EXPECT_EQ(From50(file), ExpectedEveryClassBody());
  // No temporary file is left beside the design.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(DesignTest, LoadAndSaveAgainGiveTheSameBytes) {
  Ref<sConfig> doc = UnfittedEveryClassDesign();
  ASSERT_TRUE(Save(*doc, Path("a.lbx")));
  // Read as stored, the file comes back byte for byte.
  Ref<sConfig> read(ReadDesign(Path("a.lbx"), FindOrLoadDriver));
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(Save(*read, Path("b.lbx")));
  EXPECT_EQ(ReadAll(Path("b.lbx")), ReadAll(Path("a.lbx")));
  // Loaded, the bitmap image lays itself out on its graphic once (its printed
  // size); after that a load and a save change nothing. The stored printer
  // is not configured here, so nothing is fitted to a driver.
  Ref<sConfig> laidOut(LoadDesign(Path("a.lbx"), FindOrLoadDriver));
  ASSERT_NE(laidOut, nullptr);
  ASSERT_TRUE(Save(*laidOut, Path("m.lbx")));
  Ref<sConfig> again(LoadDesign(Path("m.lbx"), FindOrLoadDriver));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FileName(), Path("m.lbx"));
  EXPECT_EQ(again->graphics.count, 2);
  // The link from a graphic back to its list is a pointer that the file does not hold, so loading
  // has to set it to the list of the new document.
  EXPECT_EQ(again->graphics.graphics.At(0)->Handler(), &again->graphics);
  EXPECT_EQ(again->images.Count(), 7u);
  ASSERT_TRUE(Save(*again, Path("c.lbx")));
  EXPECT_EQ(ReadAll(Path("c.lbx")), ReadAll(Path("m.lbx")));
  // Loading attaches each image to its document. ReadDesign leaves this pointer null, as
  // ReadingDoesNotBindOrAttach checks.
  EXPECT_EQ(again->images.At(4)->Document(), again.get());
  EXPECT_EQ(IsDesignUsable(again.get()), 0);  // "Thermal" is not configured
}

TEST_F(DesignTest, DesignForADriverWhoseLimitsHoldItRoundTrips) {
  // The driver lists the design's fonts, so once a design has been fitted to
  // it (its texts measured, its bitmap laid out), loading and saving it
  // again changes nothing.
  FontSpec courier;
  courier.SetFaceName("Courier New");
  courier.filter.SetExtraChars("-/");
  // The driver must offer the text image's font with the same extra characters as well as the same
  // face, next to the default font used by the other images.
  fake().fonts = {FontSpec(), courier};
  Ref<sConfig> doc = EveryClassDesign();
  doc->printerName = zString("Fake");
  doc->port = zString("LPT1:");
  ASSERT_TRUE(Save(*doc, Path("a.lbx")));
  Ref<sConfig> fitted(LoadDesign(Path("a.lbx"), FindOrLoadDriver));
  ASSERT_NE(fitted, nullptr);
  // The comparison at the end is against this file and not against a.lbx, since the first load may
  // change the design while fitting it.
  ASSERT_TRUE(Save(*fitted, Path("m.lbx")));
  Ref<sConfig> loaded(LoadDesign(Path("m.lbx"), FindOrLoadDriver));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(IsDesignUsable(loaded.get()), 1);
  EXPECT_EQ(AsDriver(loaded->OwnDriver())->PrinterName(), "Fake");
  EXPECT_EQ(loaded->images.At(4)->font.FaceName(), "Courier New");
  ASSERT_TRUE(Save(*loaded, Path("b.lbx")));
  EXPECT_EQ(ReadAll(Path("b.lbx")), ReadAll(Path("m.lbx")));
}

TEST_F(DesignTest, ReadingDoesNotBindOrAttach) {
  Ref<sConfig> doc = EveryClassDesign();
  doc->printerName = zString("Fake");
  ASSERT_TRUE(Save(*doc, Path("a.lbx")));
  fake().requests.clear();
  Ref<sConfig> read(ReadDesign(Path("a.lbx"), FindOrLoadDriver));
  ASSERT_NE(read, nullptr);
  EXPECT_NE(AsDriver(read->OwnDriver())->PrinterName(), zString("Thermal"));
  // Attaching to the document is a step of LoadDesign. A plain read leaves the images as stored,
  // which the byte-for-byte round trip relies on.
  for (sImage* image : read->images) EXPECT_EQ(image->Document(), nullptr);
}

// ---- Older versions ----

// A document of the given version holding one text image body written by
// image, with the rest of the document empty.
Bytes OldDocument(int16_t docVersion, const std::function<void(Enc&)>& image, bool withText3) {
  Enc e;
  e.Raw(HeaderRow());
  e.New(0, "sConfig").I16(docVersion).Str("").Str("");
  // In stored order these are page height and width at 4000, label height and width at 1000, then
  // four margins and gaps at 0.
  for (int i = 0; i < 8; ++i) e.I32(i == 0 || i == 1 ? 4000 : (i == 2 || i == 3 ? 1000 : 0));
  // The 9 is a nonzero value for the auxiliary word that loading clears. With 0 here, the check
  // that it ends as 0 would prove nothing.
  e.I16(1).I16(1).Byte(0).I16(9).I16(0).I16(0).Str("").Str("").I32(0).I32(0);
  e.U32(0);  // data sources
  image(e);
  e.U32(0);  // graphics
  e.Str("Thermal").Str("LPT1:").I16(0).I16(10);
  // The third auxiliary text is the last field of the newer form. The version 101 document ends at
  // the duplicates word, and the reader must not look for more.
  if (withText3) e.Str("");
  return e.b;
}

TEST_F(DesignTest, OlderImageAndElementVersionsReadTheirDefaults) {
  // Image version 101 (no justification, no template); its element list and
  // element of version 103 (no fixed length, no filter).
  auto image = [](Enc& e) {
    // Version 101 of the image ends after its name. Everything from here on is spelt out by hand
    // because ImageRef and ImageWith write the 103 form.
    e.U32(1).New(1, "TextImage").I16(101);
    for (int i = 0; i < 6; ++i) e.I32(10 * i);
    e.I16(0).I16(100).I16(0);
    FontBody(e, Font{});
    e.I16(0).I16(103).I16(0).I16(0).U16(0).U16(50).Str("-").I16(0);  // list: rules without fixedLength
    e.U32(1).New(2, "sElement").I16(103).Str("").I16(1).Str("v").Str("v");
    // Pad and truncate are 1 here and 0 in the list's rules above, so the checks below also show
    // that the element got its own rules and not those of the list.
    e.I16(1).I16(1).U16(0).U16(50).Str("-").I16(0);  // element rules, no fixedLength
    e.I16(0).I16(0).U32(0).I16(0).I16(0).Str("").I16(1).I16(0).I16(0).I16(0).I16(1).I16(0).I16(0);
    e.Str("0").Str("999").I16(1).Str("MM/DD/YY").Str("HH:MM:SS").I16(0);
    // The bar code body follows the last element directly. A list of version 103 has no filter of
    // its own after its elements, unlike the 105 form.
    BarcodeBody(e, Barcode{});
    e.Str("old");
  };
  WriteAll(Path("old.lbx"), OldDocument(101, image, false));
  Ref<sConfig> doc(LoadDesign(Path("old.lbx"), FindOrLoadDriver));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->auxWord3, 0);  // read, then cleared
  EXPECT_EQ(doc->maxDuplicates, 10);
  EXPECT_EQ(doc->auxText3, "");
  sImage* text = doc->images.At(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->name, "old");
  EXPECT_EQ(text->justification, 0);
  EXPECT_EQ(text->textTemplate, "");
  ASSERT_EQ(text->elements.elements.Count(), 1u);
  const sElement* e = text->elements.elements.At(0);
  EXPECT_EQ(e->initialValue, "v");
  EXPECT_EQ(e->lengthRules.pad, 1);
  EXPECT_EQ(e->lengthRules.truncate, 1);
  // No filter was stored for this element, so its classes must come from the default, which lets
  // all classes through.
  EXPECT_EQ(e->charFilter.classes, CharFilter::kAll);
}

// An element of version 102 whose copy source is an image reference.
void CopyElement(Enc& e, int32_t index, const std::function<void(Enc&)>& source) {
  // Version 102 stores the copy source as an object, either written in place or as a back
  // reference, where version 105 stores a name. The source callback writes that object right after
  // the copy word of 1.
  e.New(index, "sElement").I16(102).Str("").I16(4).Str("").Str("");
  e.I16(0).I16(0).U16(0).U16(50).Str("-").I16(0);
  e.I16(0).I16(0).U32(0).I16(0).I16(0).Str("").I16(1).I16(0).I16(0).I16(0).I16(1).I16(0).I16(0);
  e.Str("0").Str("999").I16(1).Str("MM/DD/YY").Str("HH:MM:SS").I16(1);
  source(e);
}

// A version-103 image body whose elements are written by elements.
void ImageWith(Enc& e, int32_t index, std::string_view name, int count, const std::function<void(Enc&)>& elements) {
  // The index covers the image alone. The elements callback has to number its own objects from
  // index + 1 and write exactly count of them, or the bytes after the list are read at the wrong
  // place.
  e.New(index, "TextImage").I16(103);
  for (int i = 0; i < 6; ++i) e.I32(0);
  e.I16(0).I16(100).I16(0);
  FontBody(e, Font{});
  e.I16(0).I16(105);
  RulesBody(e, Rules{});
  e.U32(static_cast<uint32_t>(count));
  elements(e);
  FilterBody(e, Filter{});
  BarcodeBody(e, Barcode{});
  e.Str(name).I16(0).Str("");
}

// An older file's copy links, through a save of the file as read (as the
// counter save makes it): the copies print the same text before and after.
TEST_F(DesignTest, OldCopyLinksPrintTheSameAfterASave) {
  // A source image printing `text`, its element under index.
  auto source = [](Enc& e, int32_t index, std::string_view name, const std::string& text) {
    // Uses two indexes, one for the image and one for its element, so a second image after a
    // source at 1 starts at 3.
    ImageWith(e, index, name, 1, [index, text](Enc& e) {
      Element el;
      el.current = el.initial = text;
      ElementRef(e, index + 1, el);
    });
  };
  // ownedObjects is the number of objects the document must hold itself, because no list of the
  // file owns them.
  struct Row {
    const char* what;
    std::function<void(Enc&)> images;
    size_t ownedObjects;
  };
  const Row rows[] = {
      {"source earlier in the list",
       [&](Enc& e) {
         e.U32(2);
         source(e, 1, "src", "SRC");
         // The source is object 1 and already read when the link to it is met, so the link is a
         // plain back reference.
         ImageWith(e, 3, "copy", 1, [](Enc& e) { CopyElement(e, 4, [](Enc& e) { e.Back(1); }); });
       },
       0},
      {"source met first in the link, then owned by the list",
       [&](Enc& e) {
         e.U32(2);
         // Here the source is created inside the link, as object 3 within element 2 of image 1.
         // The list entry that follows is a back reference to it, and ownership has to pass to the
         // list, leaving no separately owned object.
         ImageWith(e, 1, "copy", 1, [&](Enc& e) { CopyElement(e, 2, [&](Enc& e) { source(e, 3, "src", "SRC"); }); });
         e.Back(3);
       },
       0},
      {"source only in the link",
       [&](Enc& e) {
         e.U32(1);
         // No image list entry ever refers to object 3. The document therefore has to keep it
         // alive, which is the one owned object expected, both after loading and after the save.
         ImageWith(e, 1, "copy", 1, [&](Enc& e) { CopyElement(e, 2, [&](Enc& e) { source(e, 3, "src", "SRC"); }); });
       },
       1},
      {"source without a name",
       [&](Enc& e) {
         e.U32(2);
         // A version 105 element stores the name of its source. With an empty name, the name alone
         // cannot lead back to this image, yet the copy must still print SRC after the save.
         source(e, 1, "", "SRC");
         ImageWith(e, 3, "copy", 1, [](Enc& e) { CopyElement(e, 4, [](Enc& e) { e.Back(1); }); });
       },
       0},
      {"source named as an image before it",
       [&](Enc& e) {
         e.U32(3);
         source(e, 1, "src", "OTHER");
         // The link points to object 3, the second image called src. A lookup that takes the first
         // match by name would print OTHER.
         source(e, 3, "src", "SRC");
         ImageWith(e, 5, "copy", 1, [](Enc& e) { CopyElement(e, 6, [](Enc& e) { e.Back(3); }); });
       },
       0},
  };
  auto copyText = [](sConfig& doc) {
    for (sImage* image : doc.images)
      if (image->name == "copy") return image->CurrentText().str();
    // A text that no source prints, so a lost copy image shows up as a failed comparison.
    return std::string("(no copy)");
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteAll(Path("old.lbx"), OldDocument(103, row.images, true));
    Ref<sConfig> doc(LoadDesign(Path("old.lbx"), FindOrLoadDriver));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ownedObjects.Count(), row.ownedObjects);
    EXPECT_EQ(copyText(*doc), "SRC");

    // The save starts from a plain read and not from the loaded document above, so the links are
    // still as the old file stored them when they are written in the new form.
    Ref<sConfig> stored(ReadDesign(Path("old.lbx"), FindOrLoadDriver));
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(Save(*stored, Path("new.lbx")));
    Ref<sConfig> again(LoadDesign(Path("new.lbx"), FindOrLoadDriver));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(copyText(*again), "SRC");
    EXPECT_EQ(again->ownedObjects.Count(), row.ownedObjects);
    // Saved once more, the file stays as it is.
    Ref<sConfig> twice(ReadDesign(Path("new.lbx"), FindOrLoadDriver));
    ASSERT_TRUE(Save(*twice, Path("again.lbx")));
    EXPECT_EQ(ReadAll(Path("again.lbx")), ReadAll(Path("new.lbx")));
  }
}

TEST_F(DesignTest, DocumentVersionOutsideTheRangeIsNotUsable) {
  // One below and one above the versions the reader takes. Versions 101 and 103 are loaded by the
  // other tests.
  for (int16_t version : {99, 104}) {
    SCOPED_TRACE(version);
    Enc e;
    // The file stops right after the version word. The reader has to judge the version before it
    // reads on, and the result is a document marked as not valid, where a damaged file gives null.
    e.Raw(HeaderRow()).New(0, "sConfig").I16(version);
    WriteAll(Path("v.lbx"), e.b);
    Ref<sConfig> doc(LoadDesign(Path("v.lbx"), FindOrLoadDriver));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->valid, 0);
    EXPECT_EQ(IsDesignUsable(doc.get()), 0);
    EXPECT_EQ(AsDriver(doc->OwnDriver())->PrinterName(), "Fake");  // the constructor's printer stays
    EXPECT_FALSE(Save(*doc, Path("v.lbx")));                       // and the file is not replaced by it
    EXPECT_EQ(ReadAll(Path("v.lbx")), e.b);
  }
}

// ---- Files that are refused ----

TEST_F(DesignTest, DamagedFilesAreRefused) {
  Ref<sConfig> doc = EveryClassDesign();
  ASSERT_TRUE(Save(*doc, Path("good.lbx")));
  const Bytes good = ReadAll(Path("good.lbx"));
  // The first element's index in the file, to make a second owner of it.
  Enc sharedElement;
  {
    Enc e;
    e.Raw(HeaderRow());
    e.New(0, "sConfig").I16(103).Str("").Str("");
    for (int i = 0; i < 8; ++i) e.I32(0);
    e.I16(1).I16(1).Byte(0).I16(0).I16(0).I16(0).Str("").Str("").I32(0).I32(0).U32(0);
    // This prefix ends with the count of an empty data source list, so what is appended next
    // starts with the image list. The rows below extend copies of it.
    sharedElement = e;
  }
  // Takes the prefix by value, so each call starts from the same bytes. The first image is object
  // 1 and its element object 2; the second callback may refer to those or write new objects from 3
  // on.
  auto twoImages = [](Enc e, const std::function<void(Enc&)>& second) {
    e.U32(2);
    ImageWith(e, 1, "a", 1, [](Enc& e) {
      e.New(2, "sElement").I16(105).Str("").I16(1).Str("").Str("");
      RulesBody(e, Rules{});
      e.I16(0).I16(0).U32(0).I16(0).I16(0).Str("").I16(1).I16(0).I16(0).I16(0).I16(1).I16(0).I16(0);
      e.Str("0").Str("999").I16(1).Str("").Str("").I16(0);
      FilterBody(e, Filter{});
    });
    second(e);
    e.U32(0).Str("").Str("").I16(0).I16(0).Str("");
    return e.b;
  };
  struct Row {
    const char* what;
    Bytes file;
  };
  std::vector<Row> rows;
  // The cuts leave the header row alone, a few bytes of the document, half of the file, and
  // everything but the last byte.
  for (size_t cut : {size_t{50}, size_t{60}, good.size() / 2, good.size() - 1})
    rows.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  // Object 2 already belongs to image a. Accepting it again would give one element two owners.
  rows.push_back({"the same element in two images",
                  twoImages(sharedElement, [](Enc& e) { ImageWith(e, 3, "b", 1, [](Enc& e) { e.Back(2); }); })});
  rows.push_back({"the same image twice in the list", twoImages(sharedElement, [](Enc& e) { e.Back(1); })});
  // Back references carry no class of their own, so the reader must check that object 2 is an
  // image before it puts it in the list.
  rows.push_back({"an element in the image list", twoImages(sharedElement, [](Enc& e) { e.Back(2); })});
  rows.push_back({"a data source in the image list", twoImages(sharedElement, [](Enc& e) {
                    e.New(3, "sDatabase").I16(100).I32(0).Str("").I16(0).I16(0).I16(0);
                  })});
  {
    Enc e;
    e.Raw(HeaderRow()).New(0, "sImage");
    // The header is correct here, and the refusal rests on the class of the root object, which has
    // to be the document.
    rows.push_back({"an image as the root", e.b});
  }
  {
    // Bitmap sizes whose pixels times scale do not fit 32 bits.
    Enc tail;
    // A search key for the bitmap image's tail. The name is followed by both pixel sizes, so it
    // does not match the embedded graphic of the same name, whose pixel sizes are followed by
    // other bytes.
    tail.Str("[logo.pcx]").I16(32).I16(2).I32(2000).I32(1000);
    Bytes good = HeaderRow();
    const Bytes body = ExpectedEveryClassBody();
    good.insert(good.end(), body.begin(), body.end());
    const auto at = std::search(good.begin(), good.end(), tail.b.begin(), tail.b.end());
    ASSERT_NE(at, good.end());
    const std::size_t offset = static_cast<std::size_t>(at - good.begin());
    // Each row spoils one direction and leaves the other as it was. For the width, 32767 times
    // 2147483647 is about 7 * 10^13, far beyond 32 bits; the height row does the same with a
    // negative size.
    const struct {
      const char* what;
      int16_t pixels;
      int32_t scale;
      std::size_t field;  // 0 the width pair, 1 the height pair
    } sizes[] = {{"width", 32767, INT32_MAX, 0}, {"height", -32768, INT32_MAX, 1}};
    for (const auto& bad : sizes) {
      Enc patch;
      patch.I16(bad.pixels);
      Bytes file = good;
      // The name takes a 4-byte length and 10 characters, and a 16-bit value takes 4 bytes in the
      // file. The width is thus at offset + 14 and the height at offset + 18, with the matching
      // scale 8 bytes further, at 22 or 26.
      const std::size_t pixelsAt = offset + 4 + 10 + 4 * bad.field;
      std::copy(patch.b.begin(), patch.b.end(), file.begin() + static_cast<std::ptrdiff_t>(pixelsAt));
      Enc scale;
      scale.I32(bad.scale);
      std::copy(scale.b.begin(), scale.b.end(), file.begin() + static_cast<std::ptrdiff_t>(pixelsAt + 8));
      rows.push_back({bad.what, file});
    }
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteAll(Path("bad.lbx"), row.file);
    EXPECT_EQ(LoadDesign(Path("bad.lbx"), FindOrLoadDriver), nullptr);
  }
  {
    // A negative field count reads no field records; the rest of the file
    // follows it and the count is written back as it was.
    Bytes negativeFields = sharedElement.b;
    Enc tail;
    tail.U32(1);
    // Drops the 4 bytes of the zero count at the end of the prefix. The tail begins with a count
    // of 1 in its place.
    negativeFields.resize(negativeFields.size() - 4);  // replace the empty source list
    tail.New(1, "sDatabase").I16(100).I32(7).Str("").I16(0).I16(0).I16(-1);
    // With a field count of -1 no records are written, so the empty image and graphic lists follow
    // at once. A reader that took the count as unsigned would run off the end here.
    tail.U32(0).U32(0).Str("").Str("").I16(0).I16(0).Str("");
    negativeFields.insert(negativeFields.end(), tail.b.begin(), tail.b.end());
    WriteAll(Path("negative.lbx"), negativeFields);
    Ref<sConfig> read(LoadDesign(Path("negative.lbx"), FindOrLoadDriver));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->dataSources.Count(), 1u);
    EXPECT_EQ(read->dataSources.At(0)->key, 7);
    EXPECT_EQ(read->dataSources.At(0)->fieldCount, -1);
    EXPECT_TRUE(read->dataSources.At(0)->fields.entries.empty());
    ASSERT_TRUE(Save(*read, Path("negative-again.lbx")));
    Ref<sConfig> again(LoadDesign(Path("negative-again.lbx"), FindOrLoadDriver));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dataSources.At(0)->fieldCount, -1);
  }
  // The undamaged file of the same shape loads.
  WriteAll(Path("ok.lbx"), twoImages(sharedElement, [](Enc& e) { ImageWith(e, 3, "b", 0, [](Enc&) {}); }));
  Ref<sConfig> ok(LoadDesign(Path("ok.lbx"), FindOrLoadDriver));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->images.Count(), 2u);
}

TEST_F(DesignTest, FilesThatAreNoDesignOfThisKindAreRefused) {
  Ref<sConfig> doc = EveryClassDesign();
  ASSERT_TRUE(Save(*doc, Path("good.lbx")));
  Bytes other = ReadAll(Path("good.lbx"));
  const std::string_view markwright = "Markwright Design File v3.00";
  // Overwrites the start of the header row and keeps the rest of a good design, so nothing but the
  // header can cause the refusal.
  std::memcpy(other.data(), markwright.data(), markwright.size());
  WriteAll(Path("other.lbx"), other);
  EXPECT_EQ(LoadDesign(Path("other.lbx"), FindOrLoadDriver), nullptr);
  // Longer than the 50-byte header row, so the file is refused for its content and not for being
  // short.
  WriteAll(Path("text.lbx"), Bytes(80, 'x'));
  EXPECT_EQ(LoadDesign(Path("text.lbx"), FindOrLoadDriver), nullptr);
  EXPECT_EQ(LoadDesign(Path("missing.lbx"), FindOrLoadDriver), nullptr);
  EXPECT_EQ(LoadDesign(dir_.string(), FindOrLoadDriver), nullptr);  // a folder
}

// ---- Saving ----

TEST_F(DesignTest, FailedSaveLeavesTheOldFileAsItWas) {
  Ref<sConfig> doc = EveryClassDesign();
  ASSERT_TRUE(Save(*doc, Path("keep.lbx")));
  const Bytes before = ReadAll(Path("keep.lbx"));
  // 600 x 600 pixels are 45600 bytes of bits: more than the stored form holds.
  doc->graphics.Remove(doc->graphics.graphics.At(1));
  // 600 pixels are 75 bytes, rounded up to an even 76 per row; 76 * 600 gives the 45600.
  sEmbeddedBmp* big = AddEmbeddedGraphic(*doc, "[big.bmp]", 600, 600);
  ASSERT_NE(big, nullptr);
  EXPECT_FALSE(Save(*doc, Path("keep.lbx")));
  // A design that cannot be stored must fail before the old file is replaced, and the directory
  // count below shows that no partly written file stays behind.
  EXPECT_EQ(ReadAll(Path("keep.lbx")), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  // A folder that cannot be written to fails the same way.
  EXPECT_FALSE(Save(*doc, (dir_ / "no such folder" / "x.lbx").string()));
}

TEST_F(DesignTest, EmbeddedGraphicWithoutBitmapFailsTheSave) {
  Ref<sConfig> doc = NewDesign();
  doc->graphics.Add(std::make_unique<sEmbeddedBmp>());
  EXPECT_FALSE(Save(*doc, Path("x.lbx")));
  // There was no earlier file under this name, so a failed save must not leave a new one either.
  EXPECT_FALSE(std::filesystem::exists(Path("x.lbx")));
}

TEST_F(DesignTest, StoredBitsOfTheWrongRowLengthGiveNoBitmap) {
  Ref<sConfig> doc = NewDesign();
  // 16 pixels at one bit need 2 bytes a row, so the four bytes are two full rows.
  AddEmbeddedGraphic(*doc, "g", 16, 2, {1, 2, 3, 4});
  ASSERT_TRUE(Save(*doc, Path("g.lbx")));
  Bytes file = ReadAll(Path("g.lbx"));
  // The stored bytes per row (2) follow width, height, planes and bits; make
  // it 1 and the block 2 bytes long.
  const Bytes row = {0x02, 0, 0, 0, 1, 2, 3, 4};
  auto at = std::search(file.begin(), file.end(), row.begin(), row.end());
  ASSERT_NE(at, file.end());
  *at = 1;
  // Bytes at to at + 3 hold the row length and the bits start at at + 4, so this drops the last
  // two of the four. One byte for each of 2 rows matches the new length, and the file still reads
  // to its end; what is wrong is one byte for 16 pixels.
  file.erase(at + 6, at + 8);
  WriteAll(Path("g.lbx"), file);
  Ref<sConfig> read(ReadDesign(Path("g.lbx"), FindOrLoadDriver));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->graphics.count, 1);
  // The read succeeds and the graphic stays in the list, but without a bitmap. One bad graphic
  // does not cost the user the whole design.
  EXPECT_FALSE(read->graphics.graphics.At(0)->Bitmap());
  // The graphic says so, and an image showing it is in error.
  EXPECT_EQ(read->graphics.graphics.At(0)->ErrorCode(), kGraphicUnreadable);
}

}  // namespace

namespace {

// The fuzz target's seed corpus is the fixture designs. Run with
// VTX_UPDATE_CORPUS=1 to write them again after a change of the builder.
TEST_F(DesignTest, FuzzCorpusHoldsTheFixtureDesigns) {
  const std::filesystem::path corpus = std::filesystem::path(VTX_TEST_DATA_DIR) / "fuzz" / "corpus";
  std::vector<std::pair<std::string, Bytes>> seeds;
  auto saved = [&](const char* name, sConfig& doc) {
    ASSERT_TRUE(Save(doc, Path(name)));
    seeds.emplace_back(name, ReadAll(Path(name)));
  };
  saved("every-class.lbx", *EveryClassDesign());
  saved("empty.lbx", *NewDesign());
  Ref<sConfig> fake = EveryClassDesign();
  fake->printerName = zString("Fake");
  saved("fake-printer.lbx", *fake);
  // The 102 in the name is the version of the copy element; the document and image around it are
  // 103. The source image is written inside the link, has no elements, and is in no list.
  seeds.emplace_back("copy-link-v102.lbx", OldDocument(
                                               103,
                                               [](Enc& e) {
                                                 e.U32(1);
                                                 ImageWith(e, 1, "copy", 1, [](Enc& e) {
                                                   CopyElement(e, 2,
                                                               [](Enc& e) { ImageWith(e, 3, "src", 0, [](Enc&) {}); });
                                                 });
                                               },
                                               true));
  // The variable counts as set whatever its value, even 0. In that mode the files are written
  // first and then compared with what was just written; otherwise the stored files must already
  // match.
  const bool update = std::getenv("VTX_UPDATE_CORPUS") != nullptr;
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    if (update) WriteAll((corpus / name).string(), bytes);
    EXPECT_EQ(ReadAll((corpus / name).string()), bytes);
  }
}

}  // namespace

namespace {

TEST_F(DesignTest, OlderHeaderRowIsReadAndLongTextsAreCutToTheirFields) {
  // Both texts are longer than the 29 characters that survive the load, as the checks at the end
  // show: 40 are cut by 11, and 35 by 6.
  const std::string longFace(40, 'F');
  const std::string longExtra(35, 'x');
  Bytes file = OldDocument(
      103,
      [&](Enc& e) {
        e.U32(1);
        e.New(1, "TextImage").I16(103);
        for (int i = 0; i < 6; ++i) e.I32(0);
        e.I16(0).I16(100).I16(0);
        Font font;
        font.face = longFace;
        font.filter.extra = longExtra;
        FontBody(e, font);
        e.I16(0).I16(105);
        RulesBody(e, Rules{});
        e.U32(0);
        FilterBody(e, Filter{});
        BarcodeBody(e, Barcode{});
        e.Str("t").I16(0).Str("");
      },
      true);
  // The header row of version 1.01, with its four trailing blanks.
  const std::string_view v101 = "Quillforge Design File v1.01    ";
  // Both header rows are 50 bytes, so the old one can replace the new one in place. Clearing first
  // matters: the text fills bytes 0 to 31, the three control bytes follow at 32 to 34, and the
  // rest up to 49 must be zero.
  std::fill(file.begin(), file.begin() + 50, 0);
  std::copy(v101.begin(), v101.end(), file.begin());
  file[v101.size()] = 0x0D;
  file[v101.size() + 1] = 0x0A;
  file[v101.size() + 2] = 0x1A;
  WriteAll(Path("v101.lbx"), file);
  Ref<sConfig> doc(LoadDesign(Path("v101.lbx"), FindOrLoadDriver));
  ASSERT_NE(doc, nullptr);
  const sImage* text = doc->images.At(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->font.FaceName(), longFace.substr(0, 29));
  EXPECT_EQ(text->font.filter.ExtraChars(), longExtra.substr(0, 29));
  EXPECT_TRUE(text->elements.elements.empty());  // the stored list replaced the new one
}

}  // namespace
