// Label images against the fake driver: line snapping and corner order,
// off-label edges, capability refusals, the text and bar-code checks with
// their messages, font fitting, bar-code preparation and bitmap scaling.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "print/design/graphics/graphics.h"
#include "print/design/images/image.h"
#include "protocol/symbology.h"
#include "testing/barcodecheck/render_check.h"
#include "testing/designfixture/design_fixture.h"

namespace {

using namespace designbuilder;

// Runs the images against a fake driver and checks their fields, results and messages. SetUp
// installs a hook that answers geometry, text measuring and font fitting, while Answer fills the
// table of capability replies. A test then makes a document with Design, adds images, changes
// their public fields and calls Refit or Layout before checking, because derived values are not
// updated by the assignments themselves. Replies can be changed between two calls on the same
// image, which shows that the driver is asked again each time.
class ImageTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    // Geometry as the design tests answer it; texts measure 100 per
    // character, 150 in the "Wide" face.
    const PageGeometry g = geometry_;
    // The geometry is captured by value, so the hook keeps its own copy. Returning true marks a
    // request as answered here; false leaves it unhandled by the hook.
    fake().hook = [g](RequestBlock& block, int32_t& answer) {
      if (block.number == DRV_GET_GEOMETRY) {
        if (auto* args = static_cast<GeometryArgs*>(block.args); args && args->geometry) *args->geometry = g;
        answer = 1;
        return true;
      }
      if (block.number == DRV_MEASURE_TEXT) {
        auto* args = static_cast<MeasureArgs*>(block.args);
        const int16_t per = std::strcmp(args->font->faceName, "Wide") == 0 ? 150 : 100;
        // Widths are plain products, which keeps the expected values easy to work out: four
        // characters in "Wide" measure 4 * 150 = 600, two in another face 200.
        args->width = static_cast<int16_t>(per * static_cast<int16_t>(std::strlen(args->text)));
        answer = 1;
        return true;
      }
      if (block.number == DRV_FIT_FONT) {
        // Fonts of fixed sizes: each face snaps to its one height.
        FontSpec* font = static_cast<SpecArgs*>(block.args)->Font();
        // Only the height is changed, and only for these two faces; any other font is accepted as
        // it stands.
        if (std::strcmp(font->faceName, "Wide") == 0) font->height = 160;
        if (std::strcmp(font->faceName, "Tall") == 0) font->height = 900;
        answer = 1;
        return true;
      }
      return false;
    };
  }

  // A design on the fake driver with a label of 4000 x 6000.
  Ref<sConfig> Design() {
    Ref<sConfig> doc = NewDesign();
    Layout layout;
    SetLayout(*doc, layout);
    return doc;
  }

  // Within a test the value stays in force until it is overwritten or erased, also from one table
  // row to the next.
  void Answer(uint16_t cap, int32_t value) { fake().answers[cap] = value; }
};

// The field diagonals is the driver's reply to CAP_DIAGONALS; the fields starting with e are the
// end points expected after Refit.
struct LineRow {
  const char* what;
  int32_t x1, y1, x2, y2;
  int32_t diagonals;
  int32_t ex1, ey1, ex2, ey2;
};

// The second end point is the same before and after in each row, since snapping moves only the
// first. In the last row dx is 4294967294, which needs the 64-bit subtraction; it exceeds dy = 5,
// so y1 takes 5.
TEST_F(ImageTest, LinesSnapToHorizontalOrVerticalWithoutDiagonals) {
  const LineRow rows[] = {
      {"steep line becomes vertical", 100, 100, 300, 400, 0, 300, 100, 300, 400},
      {"45 degrees becomes horizontal", 0, 0, 200, 200, 0, 0, 200, 200, 200},
      {"flat line becomes horizontal", 400, 100, 100, 150, 0, 400, 150, 100, 150},
      {"drawn backwards, steep", 300, 900, 250, 100, 0, 250, 900, 250, 100},
      {"printer draws diagonals: unchanged", 100, 100, 300, 400, 1, 100, 100, 300, 400},
      {"far-apart ends do not overflow", -2147483647, 0, 2147483647, 5, 0, -2147483647, 5, 2147483647, 5},
  };
  Ref<sConfig> doc = Design();
  for (const LineRow& row : rows) {
    SCOPED_TRACE(row.what);
    Answer(CAP_DIAGONALS, row.diagonals);
    LineImage& line = AddImage<LineImage>(*doc, row.x1, row.y1, row.x2, row.y2);
    line.Refit();
    EXPECT_EQ(line.x1, row.ex1);
    EXPECT_EQ(line.y1, row.ey1);
    EXPECT_EQ(line.x2, row.ex2);
    EXPECT_EQ(line.y2, row.ey2);
  }
  // Without a document there is no driver to ask.
  LineImage loose;
  // A steep line on purpose: a driver without diagonals would have moved x1 to 200.
  loose.x2 = 200;
  loose.y2 = 400;
  loose.Refit();
  EXPECT_EQ(loose.x1, 0);
  EXPECT_EQ(loose.y1, 0);
}

TEST_F(ImageTest, BoxesOrderTheirCornersAndColourFollowsThePrinter) {
  Ref<sConfig> doc = Design();
  RectangleImage& box = AddImage<RectangleImage>(*doc, 500, 400, 100, 50);
  box.colour = 3;
  Answer(CAP_COLOR, 1);
  box.Refit();
  EXPECT_EQ(box.x1, 100);
  EXPECT_EQ(box.y1, 50);
  EXPECT_EQ(box.x2, 500);
  EXPECT_EQ(box.y2, 400);
  EXPECT_EQ(box.colour, 3);
  // The same box is refitted with only the reply changed, so the loss of colour can come from
  // nothing but the capability.
  Answer(CAP_COLOR, 0);
  box.Refit();
  EXPECT_EQ(box.colour, 0);
  // A line keeps its end points in the order drawn.
  Answer(CAP_DIAGONALS, 1);
  LineImage& line = AddImage<LineImage>(*doc, 500, 400, 100, 50);
  line.Refit();
  // Ordering the corners as a box does would have made x1 100 and y2 400.
  EXPECT_EQ(line.x1, 500);
  EXPECT_EQ(line.y2, 50);
}

TEST_F(ImageTest, NewImagesTakeTheirDefaults) {
  EXPECT_EQ(LineImage().lineWidth, 50);
  EXPECT_EQ(RectangleImage().lineWidth, 50);
  // The background constructor sets only its type, so the line width stays at the base default.
  EXPECT_EQ(BackgroundImage().lineWidth, 0);
  TextImage text;
  EXPECT_EQ(text.type, kTextImage);
  EXPECT_EQ(text.shade, 100);
  EXPECT_STREQ(text.font.faceName, "Arial");
  EXPECT_EQ(text.font.height, 167);
  BitmapImage bitmap;
  // 96 pixels at the default scale of 1000 give 96 * 1000 / 1000 = 96.
  EXPECT_EQ(bitmap.Width(), 96);
  EXPECT_EQ(bitmap.Height(), 96);
  // With one element present from the start, AttachToDocument goes on to Layout even before a
  // graphic name has been set.
  EXPECT_EQ(bitmap.elements.Count(), 1);
  zString message;
  sImage plain;
  // The plain base has no check of its own, so it reports an error together with a message saying
  // that isError was not overridden.
  EXPECT_EQ(plain.isError(&message), 1);
  EXPECT_EQ(message, "isError function not over-ridden");
  EXPECT_EQ(plain.IsOffLabel(), 1);
}

// The fields error and offLabel are the expected results of isError and IsOffLabel. They differ
// for an image that lies only partly outside the label.
struct EdgeRow {
  const char* what;
  int kind;  // 0 line, 1 rectangle, 2 text (rotatable)
  int32_t x1, y1, x2, y2;
  int16_t error;
  int16_t offLabel;
};

// A right edge at 4001 is an error on a label 4000 wide, yet the rectangle is not off the label
// because its left edge 0 is still inside. With the left edge at 4001 both checks answer 1. The
// backwards line passes only because its ends are put in order before the comparison.
TEST_F(ImageTest, OffLabelEdges) {
  const EdgeRow rows[] = {
      {"rectangle on the edges", 1, 0, 0, 4000, 6000, 0, 0},
      {"rectangle one past the right edge", 1, 0, 0, 4001, 6000, 1, 0},
      {"rectangle one past the bottom edge", 1, 0, 0, 4000, 6001, 1, 0},
      {"rectangle above the top", 1, 10, -1, 20, 20, 1, 0},
      {"rectangle wholly right of the label", 1, 4001, 0, 4500, 100, 1, 1},
      {"rectangle wholly above the label", 1, 0, -500, 100, -1, 1, 1},
      {"line on the edges, drawn backwards", 0, 4000, 6000, 0, 0, 0, 0},
      {"line partly left of the label", 0, -1, 100, 300, 100, 1, 0},
      {"line wholly below the label", 0, 0, 6001, 300, 6500, 1, 1},
      {"text anchored on the left edge", 2, 0, 100, 0, 0, 0, 0},
      {"text anchored left of the label", 2, -5, 100, 0, 0, 1, 0},
  };
  Ref<sConfig> doc = Design();
  // A reply of 0 would make isError refuse the shape before its edges are compared, and without
  // the off-label message.
  Answer(CAP_LINES, 1);
  Answer(CAP_RECTANGLES, 1);
  for (const EdgeRow& row : rows) {
    SCOPED_TRACE(row.what);
    sImage* image = nullptr;
    if (row.kind == 0) image = &AddImage<LineImage>(*doc, row.x1, row.y1, row.x2, row.y2);
    if (row.kind == 1) image = &AddImage<RectangleImage>(*doc, row.x1, row.y1, row.x2, row.y2);
    if (row.kind == 2) image = &AddImage<TextImage>(*doc, row.x1, row.y1, row.x2, row.y2);
    zString message;
    EXPECT_EQ(image->isError(&message), row.error);
    EXPECT_EQ(message.str(), row.error ? "Image Off Label" : "");
    // Has to be checked before IsOffLabel is called, which would wipe the bit.
    EXPECT_EQ(image->flags & sImage::kErrorFlag, row.error ? sImage::kErrorFlag : 0);
    // The quiet test answers only for images wholly outside, and clears the bit.
    EXPECT_EQ(image->IsOffLabel(), row.offLabel);
    EXPECT_EQ(image->flags & sImage::kErrorFlag, 0);
  }
}

TEST_F(ImageTest, ChecksWithoutAMessageWriteNothingAndWithoutADocumentPass) {
  Ref<sConfig> doc = Design();
  LineImage& line = AddImage<LineImage>(*doc, -100, 0, 300, 0);
  // The default null message must be tolerated; the bit in flags is then the only trace besides
  // the result.
  EXPECT_EQ(line.isError(), 1);
  EXPECT_NE(line.flags & sImage::kErrorFlag, 0);
  RectangleImage loose;
  loose.x1 = -100;
  // The bit is set beforehand so that the check below can show that passing clears it. The
  // negative x1 would be an error if there were a label to compare with.
  loose.flags = sImage::kErrorFlag;
  EXPECT_EQ(loose.isError(), 0);
  EXPECT_EQ(loose.flags, 0);
  EXPECT_EQ(loose.IsOffLabel(), 0);
}

// The field cap is the capability that is granted first and then withdrawn for the shape chosen by
// kind.
struct CapRow {
  const char* what;
  int kind;  // 0 line, 1 rectangle, 2 background
  uint16_t cap;
};

TEST_F(ImageTest, ShapesThePrinterCannotDrawAreRefusedSilently) {
  const CapRow rows[] = {
      {"line without lines", 0, CAP_LINES},
      {"rectangle without rectangles", 1, CAP_RECTANGLES},
      {"background without bars", 2, CAP_BARS},
  };
  for (const CapRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Drops the replies left by the row before, so that each row depends only on the capability it
    // sets itself.
    fake().answers.erase(CAP_LINES);
    fake().answers.erase(CAP_RECTANGLES);
    fake().answers.erase(CAP_BARS);
    Ref<sConfig> doc = Design();
    sImage* image = nullptr;
    if (row.kind == 0) image = &AddImage<LineImage>(*doc, 0, 0, 100, 0);
    if (row.kind == 1) image = &AddImage<RectangleImage>(*doc, 0, 0, 100, 100);
    if (row.kind == 2) image = &AddImage<BackgroundImage>(*doc, 0, 0, 100, 100);
    Answer(row.cap, 1);
    // Shows that the shape is fine while the capability is there, so the refusal below can only
    // come from withdrawing it.
    EXPECT_EQ(image->isError(), 0);
    Answer(row.cap, 0);
    zString message;
    EXPECT_EQ(image->isError(&message), 1);
    // Although a message was passed in, it stays empty: a capability refusal gives Fail neither a
    // message nor a text.
    EXPECT_EQ(message, "");
    EXPECT_NE(image->flags & sImage::kErrorFlag, 0);
  }
}

TEST_F(ImageTest, TextRotationMustBeAmongTheFontsRotations) {
  struct Row {
    int16_t rotation;
    int32_t caps;
    int16_t error;
  };
  // Bit n of the mask allows rotation n. 0x0D is binary 1101, so rotations 0, 2 and 3 pass and 1
  // is refused; 0x03 allows only 0 and 1, so 2 is refused. Rotation 4 is expected to pass even
  // with an empty mask.
  const Row rows[] = {{1, 0x0D, 1}, {0, 0x0D, 0}, {3, 0x0D, 0}, {2, 0x03, 1}, {4, 0, 0}};
  Ref<sConfig> doc = Design();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rotation);
    TextImage& text = AddImage<TextImage>(*doc, 1000, 1000, 0, 0);
    text.rotation = row.rotation;
    text.font.rotationCaps = row.caps;
    zString message;
    EXPECT_EQ(text.isError(&message), row.error);
    EXPECT_EQ(message.str(), row.error ? "Unvalid Rotation" : "");
  }
}

TEST_F(ImageTest, BarcodeChecksRotationSymbologyAndOptions) {
  BarcodeSpec code39;
  code39.symbology = sym::kUpcB;
  BarcodeSpec other;
  other.symbology = sym::kEan8;
  // These are the bar codes the driver lists; a symbology missing here, such as 5 in the rows
  // below, is unsupported. The first one is listed twice, so the lookup also meets a duplicate.
  fake().barcodes = {code39, other, code39};
  Answer(CAP_BITMAPS, 0);  // the host draws nothing else
  Ref<sConfig> doc = Design();
  // The error bit is given both before and after the call because one refusal, that of the
  // options, returns 1 without touching it.
  struct Row {
    const char* what;
    int16_t symbology, rotation;
    int32_t rotationCaps, textCaps, options, optionCaps;
    int16_t flagsBefore;
    int16_t error;
    const char* message;
    int16_t flagAfter;
  };
  // With 0x801 the bars alone allow only rotation 0, but bit 11 hands the decision to the text
  // font, whose mask 0x2 allows rotation 1. With 0x200F the bars allow all four rotations, yet bit
  // 13 brings in the text mask 0x1, which refuses rotation 2. Options 0x18 contain 0x10, which
  // lies outside the mask 0x08.
  const Row rows[] = {
      {"fine", 1, 0, 1, 15, 8, 8, 0, 0, "", 0},
      {"rotation 1 not allowed", 1, 1, 1, 15, 8, 8, 0, 1, "Unvalid Rotation", 2},
      {"text bit 11: the text font's rotations decide", 1, 1, 0x801, 0x2, 8, 8, 0, 0, "", 0},
      {"text bit 13 and the text font refuses", 1, 2, 0x200F, 0x1, 8, 8, 0, 1, "Unvalid Rotation", 2},
      {"symbology the driver lacks", 5, 0, 1, 15, 8, 8, 0, 1, "Unsupported barcode type", 2},
      {"options outside the mask, bit clear stays clear", 1, 0, 1, 15, 0x18, 0x08, 0, 1, "Invalid Barcode options", 0},
      {"options outside the mask, bit set stays set", 1, 0, 1, 15, 0x18, 0x08, 2, 1, "Invalid Barcode options", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BarcodeImage& image = AddImage<BarcodeImage>(*doc, 100, 1000, 0, 0);
    image.barcode.symbology = row.symbology;
    image.rotation = row.rotation;
    image.barcode.rotationCaps = row.rotationCaps;
    image.barcode.textFont.rotationCaps = row.textCaps;
    image.barcode.options = row.options;
    image.barcode.optionCaps = row.optionCaps;
    image.flags = row.flagsBefore;
    zString message;
    EXPECT_EQ(image.isError(&message), row.error);
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(image.flags & sImage::kErrorFlag, row.flagAfter);
  }
}

// The first two rows differ only in who draws the bars, which shows that the 64 KB limit applies
// to the host's bitmap alone. The third drops the text from the bars and fits again. The last is
// low and drawn by the printer, so only its width can cause the refusal.
TEST_F(ImageTest, BarcodesTooLargeToPrintAreInErrorWithTheirMessage) {
  settings_->SetMode(Settings::kPrinterLayout);
  struct Row {
    const char* what;
    int16_t listedFlags;
    int16_t moduleWidth;
    int32_t rotationCaps;
    int16_t height;  // thousandths
    int16_t error;
    const char* message;
  };
  const Row rows[] = {
      // Text set into 3005 rows of bars: more than 64 KB for the host.
      {"host-drawn, bitmap over 64 KB", BarcodeSpec::kDrawnByHost, 1, 1 | BarcodeSpec::kTextBelowInBars, 3005, 1,
       "Barcode too large to print"},
      {"the printer draws it", 0, 1, 1 | BarcodeSpec::kTextBelowInBars, 3005, 0, ""},
      {"host-drawn, within 64 KB", BarcodeSpec::kDrawnByHost, 1, 1, 3005, 0, ""},
      {"wider than 32767 dots", 0, 200, 1, 300, 1, "Barcode too large to print"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BarcodeSpec listed;
    listed.symbology = 8;
    listed.flags = row.listedFlags;
    fake().barcodes = {listed};
    Answer(CAP_BITMAPS, 1);
    Ref<sConfig> doc = Design();
    BarcodeImage& image = AddImage<BarcodeImage>(*doc, 100, 5000, 0, 0);
    image.barcode.symbology = 8;
    image.barcode.moduleWidth = row.moduleWidth;
    image.barcode.textMode = 1;
    image.barcode.rotationCaps = row.rotationCaps;
    image.barcode.textFont.rotationCaps = 15;
    image.barcode.height = row.height;
    // Equal options and mask rule out the option refusal, so the only message that may appear is
    // the one about size.
    image.barcode.options = image.barcode.optionCaps = 0;
    image.barcode.filter.classes = CharFilter::kDigits;
    SetConstant(image, std::string(80, '7'));
    // Must come before isError, which judges the size of the bar code prepared here.
    image.Refit();
    zString message;
    EXPECT_EQ(image.isError(&message), row.error);
    EXPECT_EQ(message, row.message);
  }
}

// The wanted height is the default 167: "Wide" at 160 is 7 away, "Tall" at 900 is 733 away. "Tall"
// is listed first, so simply taking the first font would fail the test.
TEST_F(ImageTest, TextImageTakesTheClosestDriverFontAndMeasuresInIt) {
  FontSpec wide;
  std::strcpy(wide.faceName, "Wide");
  wide.kind = FontSpec::kDevice;
  wide.height = 160;
  FontSpec tall = wide;
  std::strcpy(tall.faceName, "Tall");
  tall.height = 900;
  fake().fonts = {tall, wide};
  settings_->SetMode(Settings::kPrinterLayout);
  Ref<sConfig> doc = Design();
  auto image = std::make_unique<TextImage>();
  TextImage& text = *image;
  SetConstant(text, "ABCD");
  // Ownership moves to the document's list, but the object stays where it is, so the reference
  // taken above remains valid.
  doc->images.Append(std::move(image));
  text.AttachToDocument(doc.get());
  // No "Arial" on this printer: the font just below the wanted height wins
  // over the one far above it.
  EXPECT_STREQ(text.font.faceName, "Wide");
  // Four characters of 150 each, so the measuring took place after the font had been chosen.
  EXPECT_EQ(text.Width(), 600);
  EXPECT_EQ(text.Height(), text.font.height);
  // Centred: the anchor sits in the middle of the measured width.
  text.justification = 2;
  text.x1 = 1000;
  text.y1 = 500;
  // Changing the anchor or the justification does not touch the transform; NearCorner would still
  // use the old one without this call.
  text.Refit();
  ShortPoint near;
  text.NearCorner(near);
  // 1000 - 600 / 2 = 700.
  EXPECT_EQ(near.x, 700);
}

TEST_F(ImageTest, DisplayAndCurrentTexts) {
  settings_->SetMode(Settings::kPrinterLayout);
  Ref<sConfig> doc = Design();
  TextImage& empty = AddImage<TextImage>(*doc, 0, 0, 0, 0);
  SetConstant(empty, "");
  // The placeholder belongs to the display text only; the current text stays empty, so "<Empty>"
  // is never taken as data.
  EXPECT_EQ(empty.DisplayText(), "<Empty>");
  EXPECT_EQ(empty.CurrentText(), "");
  struct Row {
    const char* text;
    int16_t symbology;
    const char* current;
  };
  // The padding needs both conditions: symbology 11 with five digits gets a leading 0, with four
  // it stays as it is, and symbology 1 is left alone even at an odd length.
  const Row rows[] = {{"12345", 11, "012345"}, {"1234", 11, "1234"}, {"12345", 1, "12345"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    BarcodeImage& code = AddImage<BarcodeImage>(*doc, 0, 0, 0, 0);
    code.barcode.symbology = row.symbology;
    SetConstant(code, row.text);
    EXPECT_EQ(code.CurrentText(), row.current);
  }
}

TEST_F(ImageTest, BarcodeRefitPreparesTheBarcodeAndItsTextLines) {
  settings_->SetMode(Settings::kPrinterLayout);
  Ref<sConfig> doc = Design();
  BarcodeImage& code = AddImage<BarcodeImage>(*doc, 500, 1000, 0, 0);
  code.barcode.symbology = sym::kCode39;  // 3 of 9
  code.barcode.filter.classes = CharFilter::kDigits;
  SetConstant(code, "123");
  // Fills the render context and the extent from the constant text, so the text and the symbology
  // have to be set before it.
  code.Refit();
  EXPECT_EQ(code.render.status, kRenderReady);
  EXPECT_GT(code.Width(), 0);
  EXPECT_EQ(code.Width(), code.barcode.extent);
  ShortPoint far;
  code.FarCorner(far);
  EXPECT_EQ(far.x, 500 + code.Width());
  // The far corner lies above the anchor, and label y grows downwards, so the height is
  // subtracted.
  EXPECT_EQ(far.y, 1000 - code.Height());
  // Values that no call here would produce by chance. Asking for the line numbered lineCount is
  // one past the last, and the point must come back unchanged.
  ShortPoint point{7, 9};
  EXPECT_EQ(code.TextLinePosition(code.render.lineCount, point), 0);
  EXPECT_EQ(point.x, 7);
  EXPECT_EQ(point.y, 9);
}

// The bar code an image prepares from its own text, drawn and read back by
// zbarimg: a Code 128 C text of odd length is read with its leading 0.
TEST_F(ImageTest, PreparedBarcodesReadBackWithZbar) {
  struct Row {
    int16_t symbology;
    const char* text;
    const char* read;
  };
  const Row rows[] = {{11, "12345", "012345"}, {11, "1234", "1234"}, {14, "123", "123"}};
  settings_->SetMode(Settings::kPrinterLayout);
  Ref<sConfig> doc = Design();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    BarcodeImage& code = AddImage<BarcodeImage>(*doc, 500, 1000, 0, 0);
    code.barcode.symbology = row.symbology;
    SetConstant(code, row.text);
    code.Refit();
    // The drawing below relies on a prepared context, so a failed preparation ends the test here.
    ASSERT_EQ(code.render.status, kRenderReady);
    win::UniqueBitmap handle = BarcodeToBitmap(code.render);
    // The pointer refers to the bitmap behind the handle, so the handle is kept in a variable that
    // lives to the end of the loop body.
    const win::Bitmap* bitmap = win::BitmapFromHandle(handle.Get());
    ASSERT_NE(bitmap, nullptr);
    // Brings the bitmap to the prepared width and bar height before it is read.
    const win::Bitmap box = StretchToBox(*bitmap, code.render.widthDots, code.render.barHeight);
    const ToolResult zbar = ReadWithZbar(box, 12 * code.render.moduleWidth);
    ASSERT_TRUE(zbar.ok) << zbar.error;
    EXPECT_EQ(zbar.text, row.read);
  }
}

TEST_F(ImageTest, BitmapScalingKeepsThePrintedSize) {
  Ref<sConfig> doc = Design();
  Answer(CAP_BITMAPS, 1);
  AddEmbeddedGraphic(*doc, "[A.PCX]", 200, 100);
  auto owned = std::make_unique<BitmapImage>();
  BitmapImage& image = *owned;
  image.SetGraphicName("[A.PCX]");
  doc->images.Append(std::move(owned));
  image.AttachToDocument(doc.get());
  // The lines below dereference the graphic, so a failed binding must stop the test.
  ASSERT_NE(image.graphic, nullptr);
  EXPECT_EQ(image.graphic->refCount, 1);
  image.ScaleToWidth(1000);
  image.ScaleToHeight(500);
  // 1000 * 1000 / 200 = 5000 for the width, and 500 * 1000 / 100 = 5000 for the height.
  EXPECT_EQ(image.xScale, 5000);
  EXPECT_EQ(image.yScale, 5000);
  EXPECT_EQ(image.Width(), 1000);
  EXPECT_EQ(image.Height(), 500);
  EXPECT_EQ(image.isError(), 0);

  // Another graphic of 400 x 100 under the same name: the printed size stays.
  sBmp* first = image.graphic.get();
  // The registry hands over ownership, and keeping it in this variable holds the old graphic
  // alive: the image still refers to it until Layout, and its count is read at the end.
  std::unique_ptr<sBmp> removed = doc->graphics.Remove(first);
  AddEmbeddedGraphic(*doc, "[A.PCX]", 400, 100);
  image.Layout();
  EXPECT_NE(image.graphic, first);
  // Layout notes the width of 1000 before it replaces the pixel size, so the new scale is 1000 *
  // 1000 / 400 = 2500. The height is still 100 pixels, which leaves yScale as it was.
  EXPECT_EQ(image.xScale, 2500);
  EXPECT_EQ(image.yScale, 5000);
  // Binding to the new graphic released the image's reference to the old one.
  EXPECT_EQ(first->refCount, 0);
  EXPECT_EQ(image.graphic->refCount, 1);
}

TEST_F(ImageTest, ImageFromPcxBytesShowsTheirEmbeddedGraphic) {
  Ref<sConfig> doc = Design();
  Answer(CAP_BITMAPS, 1);
  // A 16 x 2 picture: header, then two scan lines of two bytes.
  std::vector<uint8_t> pcx(128, 0);
  pcx[0] = 10;
  pcx[2] = 1;
  pcx[3] = 1;
  // The header holds the last coordinates, not the size: 15 - 0 + 1 = 16 columns and 1 - 0 + 1 = 2
  // rows.
  pcx[8] = 15;                                      // x max
  pcx[10] = 1;                                      // y max
  pcx[65] = 1;                                      // planes
  pcx[66] = 2;                                      // bytes per line
  pcx.insert(pcx.end(), {0x30, 0x0F, 0xC2, 0xAA});  // C2 AA: a run of two

  std::unique_ptr<BitmapImage> image = ImageFromPcx(*doc, zString("LOGO"), pcx, 300, 400, 1600, 200);
  ASSERT_NE(image, nullptr);
  sBmp* graphic = doc->graphics.Find(zString("[LOGO]"));
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(image->graphic, graphic);
  // ImageFromPcx holds a second reference while it works, which must be gone once it returns.
  EXPECT_EQ(graphic->refCount, 1);  // the image's only
  EXPECT_EQ(image->graphicName, "[LOGO]");
  EXPECT_EQ(image->Document(), doc.get());
  EXPECT_EQ(image->pixelWidth, 16);
  EXPECT_EQ(image->pixelHeight, 2);
  // 1600 * 1000 / 16 gives a scale of 100000, and 16 * 100000 / 1000 leads back to 1600 with
  // nothing lost in the division.
  EXPECT_EQ(image->Width(), 1600);
  EXPECT_EQ(image->Height(), 200);
  EXPECT_EQ(image->x1, 300);
  EXPECT_EQ(image->y1, 400);
  std::vector<uint8_t> bits(4);
  ASSERT_EQ(win::GetBitmapBits(graphic->Bitmap(), 4, bits.data()), 4);
  // 0x30 and 0x0F stand for themselves and make up the first row; the run fills both bytes of the
  // second.
  EXPECT_EQ(bits, (std::vector<uint8_t>{0x30, 0x0F, 0xAA, 0xAA}));
  EXPECT_TRUE(doc->images.empty());

  // The same name again binds to the graphic already registered.
  std::unique_ptr<BitmapImage> again = ImageFromPcx(*doc, zString("LOGO"), pcx, 0, 0, 800, 100);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->graphic, graphic);
  // One reference for each of the two images, while the registry still counts a single graphic
  // although the data were decoded twice.
  EXPECT_EQ(graphic->refCount, 2);
  EXPECT_EQ(doc->graphics.count, 1);

  // Refused data and a full registry leave the registry as it was.
  std::vector<uint8_t> fourPlanes = pcx;
  fourPlanes[65] = 4;
  EXPECT_EQ(ImageFromPcx(*doc, zString("BAD"), fourPlanes, 0, 0, 100, 100), nullptr);
  // 100 bytes are shorter than the 128-byte header, so there is nothing to decode.
  EXPECT_EQ(ImageFromPcx(*doc, zString("SHORT"), std::span(pcx).first(100), 0, 0, 100, 100), nullptr);
  EXPECT_EQ(doc->graphics.count, 1);
  AddEmbeddedGraphic(*doc, "[OTHER]", 8, 8);
  // "[LOGO]" and "[OTHER]" fill the registry, so the picture decodes but cannot be added, and no
  // image comes back.
  EXPECT_EQ(ImageFromPcx(*doc, zString("THIRD"), pcx, 0, 0, 100, 100), nullptr);
  EXPECT_EQ(doc->graphics.count, 2);
  EXPECT_EQ(doc->graphics.Find(zString("[THIRD]")), nullptr);
}

TEST_F(ImageTest, NegativeSizesTurnTheImageOverItsAnchor) {
  // The field width selects ScaleToWidth or ScaleToHeight, ex1 and ey1 are the anchor expected
  // afterwards, and stored is the size without its sign.
  struct Row {
    int16_t rotation;
    bool width;
    int32_t size;
    int32_t ex1, ey1;
    int32_t stored;
  };
  // The anchor moves along the axis that the rotation gives to the size. A width of -300 moves x1
  // to 700 at rotation 0 and to 1300 at rotation 2, but moves y1 at rotations 1 and 3. A height of
  // -200 at rotation 0 moves y1 down to 700. The last row is positive and moves nothing.
  const Row rows[] = {
      {0, true, -300, 700, 500, 300},   {2, true, -300, 1300, 500, 300},  {1, true, -300, 1000, 200, 300},
      {3, true, -300, 1000, 800, 300},  {0, false, -200, 1000, 700, 200}, {1, false, -200, 800, 500, 200},
      {2, false, -200, 1000, 300, 200}, {3, false, -200, 1200, 500, 200}, {0, true, 300, 1000, 500, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "rotation " << row.rotation << " size " << row.size);
    BitmapImage image;
    // 100 pixels keep the division exact: 300 * 1000 / 100 = 3000, and 100 * 3000 / 1000 is 300
    // again.
    image.pixelWidth = image.pixelHeight = 100;
    image.rotation = row.rotation;
    image.x1 = 1000;
    image.y1 = 500;
    if (row.width) {
      image.ScaleToWidth(row.size);
      EXPECT_EQ(image.measuredWidth, row.stored);
      EXPECT_EQ(image.Width(), row.stored);
    } else {
      image.ScaleToHeight(row.size);
      EXPECT_EQ(image.auxLong, row.stored);
      EXPECT_EQ(image.Height(), row.stored);
    }
    EXPECT_EQ(image.x1, row.ex1);
    EXPECT_EQ(image.y1, row.ey1);
  }
}

TEST_F(ImageTest, ExtremeBitmapSizesAreHeldTo32Bits) {
  BitmapImage image;
  image.pixelWidth = 1;
  // A pixel size below 1 is replaced by 1 as the divisor, so the scale cannot change its sign.
  image.pixelHeight = -32768;
  image.rotation = 2;
  image.x1 = INT32_MAX;
  image.y1 = INT32_MIN;
  image.ScaleToWidth(INT32_MIN);  // turns over: x1 would pass the largest value
  EXPECT_EQ(image.x1, INT32_MAX);
  EXPECT_EQ(image.xScale, INT32_MAX);
  // Turning the sign of the smallest value gives 2147483648, one more than 32 bits can hold, so
  // the stored width ends one lower.
  EXPECT_EQ(image.measuredWidth, INT32_MAX);
  image.ScaleToHeight(INT32_MIN);  // and y1 the smallest
  EXPECT_EQ(image.y1, INT32_MIN);
  EXPECT_EQ(image.yScale, INT32_MAX);
  image.pixelWidth = 32767;
  EXPECT_EQ(image.Width(), INT32_MAX);
  EXPECT_FALSE(BitmapImage::SizeFits(32767, INT32_MAX));
  // 32767 * 65538000 / 1000 = 2147483646, just one below the largest value allowed.
  EXPECT_TRUE(BitmapImage::SizeFits(32767, 65538000));
}

TEST_F(ImageTest, GraphicsThatDidNotLoadFailTheImage) {
  Ref<sConfig> doc = Design();
  Answer(CAP_BITMAPS, 1);
  // A registered graphic with a load error: its code is the answer.
  sEmbeddedBmp* broken = AddEmbeddedGraphic(*doc, "[B.PCX]", 8, 8);
  // Set before the image is attached, because Layout reads the code when it finds the graphic and
  // then uses 1 x 1 pixels instead of the picture's size.
  broken->errorCode = 3;
  auto owned = std::make_unique<BitmapImage>();
  BitmapImage& image = *owned;
  image.SetGraphicName("[B.PCX]");
  doc->images.Append(std::move(owned));
  image.AttachToDocument(doc.get());
  EXPECT_EQ(image.pixelWidth, 1);
  // The graphic stays bound in spite of its error, so isError can return its code instead of the
  // general 1.
  EXPECT_EQ(image.isError(), 3);
  EXPECT_NE(image.flags & sImage::kErrorFlag, 0);

  // A file that gives no picture is neither embedded nor shown.
  settings_->graphicsInLbx = 1;
  const std::string path = Path("NOPIC.XYZ");
  std::ofstream(path) << "not a picture";
  BitmapImage& other = AddImage<BitmapImage>(*doc, 0, 0, 0, 0);
  other.SetGraphicName(path);
  other.Layout();
  EXPECT_EQ(other.graphic, nullptr);
  // The name would have changed to that of an embedded graphic if embedding had gone ahead.
  EXPECT_EQ(other.graphicName, path);
  EXPECT_EQ(doc->graphics.Find(zString("[" + path + "]")), nullptr);
  EXPECT_EQ(other.isError(), 1);

  // A pipe named by the design is not opened (it would block).
  const std::string pipe = Path("PIPE.PCX");
  // Opening a pipe for reading waits for a writer, so a regression here shows up as a test that
  // hangs.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  BitmapImage& piped = AddImage<BitmapImage>(*doc, 0, 0, 0, 0);
  piped.SetGraphicName(pipe);
  piped.Layout();
  EXPECT_EQ(piped.graphic, nullptr);
  // Only "[B.PCX]" is left: the file without a picture was taken out of the registry again, and
  // the pipe never entered it.
  EXPECT_EQ(doc->graphics.count, 1);

  // A missing file: no graphic.
  BitmapImage& missing = AddImage<BitmapImage>(*doc, 0, 0, 0, 0);
  missing.SetGraphicName(Path("ABSENT.PCX"));
  missing.Layout();
  EXPECT_EQ(missing.graphic, nullptr);
  EXPECT_EQ(missing.isError(), 1);
}

TEST_F(ImageTest, PrinterWithoutBitmapsRefusesGraphics) {
  Ref<sConfig> doc = Design();
  AddEmbeddedGraphic(*doc, "[C.PCX]", 8, 8);
  auto owned = std::make_unique<BitmapImage>();
  BitmapImage& image = *owned;
  image.SetGraphicName("[C.PCX]");
  doc->images.Append(std::move(owned));
  image.AttachToDocument(doc.get());
  // The image was already bound by now, since Layout does not ask for this capability; isError
  // does so at each call.
  Answer(CAP_BITMAPS, 0);
  EXPECT_EQ(image.isError(), 1);
  Answer(CAP_BITMAPS, 1);
  EXPECT_EQ(image.isError(), 0);
}

TEST_F(ImageTest, PrinterIncrementIsOfferedOnlyForUsableFontsAndBarcodes) {
  IncrementInfo start;
  start.duplicates = 1;
  start.labelsPerPage = 1;
  // More than 16 bits can hold, for the repeat count checked at the end.
  start.pagesRemaining = 70000;
  Ref<sConfig> doc = Design();
  // Makes the text a counter with a step of 1, so that the image is variable and there is
  // something to offer to the printer.
  auto counting = [](sImage& image) {
    sElement& counter = SetConstant(image, "001");
    counter.isCounter = 1;
    counter.step = 1;
  };
  struct TextRow {
    const char* what;
    int16_t kind;
    int32_t usableAnswer;
    bool offered;
  };
  // Both conditions are needed: the font must be a printer font and the driver must accept it.
  // Each of the last two rows takes one of them away.
  const TextRow texts[] = {
      {"printer font the driver can count", FontSpec::kDevice, 1, true},
      {"driver refuses the font", FontSpec::kDevice, 0, false},
      {"not a printer font", 0, 1, false},
  };
  for (const TextRow& row : texts) {
    SCOPED_TRACE(row.what);
    Answer(CAP_FONT_USABLE, row.usableAnswer);
    TextImage& text = AddImage<TextImage>(*doc, 0, 0, 0, 0);
    counting(text);
    text.font.kind = row.kind;
    IncrementInfo info = start;
    text.PrinterIncrement(info);
    EXPECT_EQ(info.step != 0, row.offered);
  }
  struct BarRow {
    const char* what;
    int16_t flags;
    int32_t rotationCaps;
    int32_t usableAnswer;
    bool offered;
  };
  // The driver's consent is not enough: bars drawn by the host, or a text set apart from them by
  // bit 11 (0x801) or bit 13 (0x2001), rule out counting in the printer.
  const BarRow bars[] = {
      {"printer bar code the driver can count", 2, 1, 1, true},
      {"driver refuses the bar code", 2, 1, 0, false},
      {"drawn by the host", 1, 1, 1, false},
      {"text set apart below", 2, 0x801, 1, false},
      {"text set apart above", 2, 0x2001, 1, false},
  };
  for (const BarRow& row : bars) {
    SCOPED_TRACE(row.what);
    Answer(CAP_BARCODE_USABLE, row.usableAnswer);
    BarcodeImage& code = AddImage<BarcodeImage>(*doc, 0, 0, 0, 0);
    counting(code);
    code.barcode.flags = row.flags;
    code.barcode.rotationCaps = row.rotationCaps;
    IncrementInfo info = start;
    code.PrinterIncrement(info);
    EXPECT_EQ(info.step != 0, row.offered);
  }
  // A constant image: no step, and the printer repeats it for every page
  // left (the low 16 bits).
  RectangleImage& box = AddImage<RectangleImage>(*doc, 0, 0, 10, 10);
  IncrementInfo info = start;
  box.PrinterIncrement(info);
  EXPECT_EQ(info.step, 0);
  EXPECT_EQ(info.repeatCount, static_cast<int16_t>(70000 & 0xFFFF));
}

TEST_F(ImageTest, CounterStepsRemeasureTheText) {
  settings_->SetMode(Settings::kPrinterLayout);
  Ref<sConfig> doc = Design();
  TextImage& text = AddImage<TextImage>(*doc, 0, 0, 0, 0);
  sElement& counter = SetConstant(text, "10");
  counter.isCounter = 1;
  counter.step = 1;
  text.Refit();
  // Two characters of 100 each in the default face.
  EXPECT_EQ(text.Width(), 200);
  // The font is not refitted at a step, only the text measured again in it.
  text.font.SetFaceName("Wide");
  // "10" and "11" have the same length, so the growth from 200 to 2 * 150 = 300 comes from the
  // face alone and proves that the text was measured again.
  text.StepCounters(kStepNewLabel);
  EXPECT_EQ(text.CurrentText().str(), "11");
  EXPECT_EQ(text.Width(), 300);
  EXPECT_STREQ(text.font.faceName, "Wide");
}

TEST_F(ImageTest, SpecsAndFontsHandTheirFilterToTheElements) {
  BarcodeImage code;
  EXPECT_EQ(code.elements.charFilter.classes, CharFilter::kDigits);
  BarcodeSpec desc;
  desc.filter.classes = 0;
  desc.filter.SetExtraChars("AB");
  code.SetBarcodeSpec(desc);
  EXPECT_EQ(code.elements.charFilter.classes, 0);
  // The list passes the filter on to the elements it already holds, not just to its own field.
  EXPECT_EQ(code.elements.elements.At(0)->charFilter.classes, 0);
  FontSpec font;
  font.filter.classes = CharFilter::kDigits;
  TextImage text;
  text.SetFont(font);
  EXPECT_EQ(text.elements.charFilter.classes, CharFilter::kDigits);
}

}  // namespace
