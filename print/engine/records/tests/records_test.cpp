/*
 * Checks the record functions from plain values up to the driver's requests. The bar-code
 * substitutions run on a string and a BarcodeSpec alone, with zint as the reference for Extended
 * 39. Shapes, texts, graphics and Postnet lines are built into a list on a 200 dpi job, and their
 * dots, ids and sharing are compared with worked values. SendRecord is followed through to the
 * driver: a hook in the fake host copies each drawing request into seen_ while it runs. Tests that
 * send more than once clear seen_ between rounds, as its indices follow the order of sending.
 */
#include <gtest/gtest.h>

#include "testing/command/command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bitmap/bitmap.h"
#include "print/design/images/image.h"
#include "print/engine/records/pagerecords.h"
#include "protocol/symbology.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

// A job mapping of 200 dots per inch: 5 thousandths of an inch per dot.
RecordJob JobOf(sPrinterDriver* driver) {
  RecordJob job;
  // The pointer is borrowed; the fixture releases the driver, so a job must not be used after
  // that.
  job.driver = driver;
  job.dots.SetTargetScale(200, 200);
  return job;
}

// What the driver saw of one drawing request, copied while it ran.
struct Seen {
  std::uint16_t number = 0;
  // Only the members that belong to number are filled; the others keep their defaults.
  ShapeArgs shape;
  TextArgs text;
  BarcodeArgs barcode;
  // The font, desc and data members are copies of what the request's arguments point to. The
  // pointers inside text and barcode are copied as they were, and must not be followed once the
  // request has returned.
  FontSpec font;
  BarcodeSpec desc;
  std::string data;
  GraphicRequest graphic;
};

// Loads a driver and records its drawing requests. The hook holds a pointer to this fixture, so it
// must be gone before the fixture is.
class RecordsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    driver_ = Load();
    // Loading may have made requests of its own; they are dropped, and the hook is set afterwards
    // so that seen_ starts empty.
    fake().requests.clear();
    fake().hook = [this](RequestBlock& b, std::int32_t&) {
      Capture(b);
      return false;
    };
  }
  void TearDown() override {
    // Removed first, so that nothing the release asks of the host reaches Capture.
    fake().hook = nullptr;
    sPrinterDriver::Release(driver_);
    HostTest::TearDown();
  }

  void Capture(const RequestBlock& b) {
    // Numbers from CAP_FIRST up are capability queries, which the builders and the driver make in
    // passing. Skipping them keeps the indices of seen_ equal to the order of drawing requests.
    if (b.number >= CAP_FIRST || !b.args) return;
    Seen s;
    s.number = b.number;
    switch (b.number) {
      case DRV_LINE:
      case DRV_RECT:
      case DRV_BAR: s.shape = *static_cast<const ShapeArgs*>(b.args); break;
      case DRV_TEXT:
        s.text = *static_cast<const TextArgs*>(b.args);
        // Copied through the pointer now, because the caller's font and text need not outlive the
        // request.
        s.font = *s.text.font;
        s.data = s.text.text;
        break;
      case DRV_BARCODE:
        s.barcode = *static_cast<const BarcodeArgs*>(b.args);
        s.desc = *s.barcode.desc;
        s.data = s.barcode.data;
        break;
      case DRV_GRAPHIC_RECALL: s.graphic = *static_cast<const GraphicRequest*>(b.args); break;
      // Returns before the push, so a request of another number adds no half-filled entry.
      default: return;
    }
    seen_.push_back(s);
  }

  sPrinterDriver* driver_ = nullptr;
  std::vector<Seen> seen_;
  PageRecordList list_;
};

// --- Substitutions ---------------------------------------------------------

struct SubstituteCase {
  const char* what;
  std::int16_t symbology;
  // Input and expected output are std::string, as some cases hold bytes above 127.
  std::string data;
  std::int16_t checkDigitMode;
  std::uint8_t encoderChar;
  std::string sent;
  std::int16_t sentAs;
  std::int16_t sentCheckDigitMode;
};

// Picks the function by symbology number, as each has its own parameters. An unlisted number
// returns 0, which the callers' expected 1 would catch.
int Substitute(std::int16_t symbology, std::uint8_t encoderChar, std::string& data, BarcodeSpec& desc) {
  // An empty job is enough: all five functions leave that parameter unused.
  const RecordJob job;
  switch (symbology) {
    case 13: return AdjustInterleaved25(job, encoderChar, data, desc);
    case 15: return SubstituteExtended39(job, data, desc);
    case 17: return SubstituteExtended93(job, data, desc);
    case 19: return SubstituteHibc(job, data, desc);
    case 20: return SubstituteUcc128(job, encoderChar, data, desc);
  }
  return 0;
}

TEST(Substitute, RewritesDataAndSymbology) {
  // The encoder character is given, not worked out, so it need not be a true check digit: '0'
  // after "1234" gives "12340", which is odd and becomes "012340". In the last Interleaved case
  // mode 0 leaves the '9' unsent. HIBC drops every plus sign of "A+12+B+" and puts one in front.
  // UCC-128 starts in mode 3 and must end in mode 0.
  const SubstituteCase cases[] = {
      {"lower case pairs", 15, "abc", 0, 0, "+A+B+C", 14, 0},
      {"digits, capitals, space, minus, full stop stay single", 15, "A1 -.Z", 0, 0, "A1 -.Z", 14, 0},
      {"punctuation and controls", 15, "!\x01:@`\x7f", 0, 0, "/A$A/Z%V%W%T", 14, 0},
      {"codes above 127 are dropped", 15,
       "A\xC9"
       "B",
       0, 0, "AB", 14, 0},
      {"HIBC: one plus sign in front, none inside", 19, "A+12+B+", 0, 0, "+A12B", 14, 0},
      {"HIBC without plus signs", 19, "A123", 0, 0, "+A123", 14, 0},
      {"Extended 93 keeps its data", 17, "ab+c", 0, 0, "ab+c", 16, 0},
      {"I2of5 odd length with check: check first, then even", 13, "12345", 1, '7', "123457", 13, 0},
      {"I2of5 even length with check: check makes it odd", 13, "1234", 1, '0', "012340", 13, 0},
      {"I2of5 odd length without check", 13, "123", 0, '9', "0123", 13, 0},
      {"UCC-128: 0x81, data, encoder character", 20, "0012345", 3, 'Q',
       "\x81"
       "0012345Q",
       11, 0},
  };
  for (const auto& c : cases) {
    BarcodeSpec desc;
    desc.symbology = c.symbology;
    desc.checkDigitMode = c.checkDigitMode;
    // A copy, since the functions rewrite the string in place and the table is const.
    std::string data = c.data;
    EXPECT_EQ(Substitute(c.symbology, c.encoderChar, data, desc), 1) << c.what;
    EXPECT_EQ(data, c.sent) << c.what;
    EXPECT_EQ(+desc.symbology, c.sentAs) << c.what;
    EXPECT_EQ(+desc.checkDigitMode, c.sentCheckDigitMode) << c.what;
  }
}

TEST(Substitute, Extended39MakesTwoCharactersOfEveryLowerCaseLetter) {
  std::string data = "abcdefghijklmnopqrstuvwxyz";
  BarcodeSpec desc;
  SubstituteExtended39({}, data, desc);
  // An ASSERT, as the loop below indexes up to 51.
  ASSERT_EQ(data.size(), 52u);
  for (std::size_t i = 0; i < 26; ++i) {
    EXPECT_EQ(data[2 * i], '+');
    EXPECT_EQ(data[2 * i + 1], static_cast<char>('A' + i));
  }
}

// The substitutions whose data the printer's own text would show wrongly
// mark the text for the host; the others leave it to the printer.
TEST(Substitute, SubstitutedDataMarksTheTextForTheHost) {
  // UCC-128 and Extended 39 call MarkTextForHost; the other three functions do not touch the text
  // bits.
  struct {
    std::int16_t symbology;
    bool marks;
  } symbologies[] = {{sym::kUcc128, true},
                     {sym::kExtended39, true},
                     {sym::kHibc, false},
                     {sym::kExtended93, false},
                     {sym::kInterleaved25, false}};
  struct {
    std::int16_t textMode;
    std::int32_t added;
  } cases[] = {{0, 0}, {1, BarcodeSpec::kTextBelowMarked}, {2, BarcodeSpec::kTextAboveMarked}};
  for (const auto& s : symbologies) {
    for (const auto& c : cases) {
      BarcodeSpec desc;
      desc.symbology = s.symbology;
      desc.textMode = c.textMode;
      // A bit that is already set must survive, which shows that the mark is added to the flags
      // and does not replace them.
      desc.rotationCaps = 1;
      std::string data = "1";
      Substitute(s.symbology, 'x', data, desc);
      EXPECT_EQ(+desc.rotationCaps, 1 | (s.marks ? c.added : 0)) << s.symbology << " " << c.textMode;
      // The text mode itself stays as it was; the substitution leaves a mark and does not switch
      // the text off.
      EXPECT_EQ(+desc.textMode, c.textMode);
    }
  }
}

// zint's module dump of data in symbology b; every byte goes as an escape,
// so the shell sees only hexadecimal digits. Empty when zint fails.
std::string ZintDump(int b, const std::string& data) {
  std::string escaped;
  // One escape is four characters and a NUL, which fits with room to spare.
  char hex[8];
  // Taken as unsigned: a negative char would be widened with its sign and print as eight
  // hexadecimal digits.
  for (unsigned char c : data) {
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    escaped += hex;
  }
  // The single quotes keep the shell from reading the backslashes, so zint gets them and undoes
  // the escapes itself. Error output is merged into the same text, which is why the status decides
  // and not the output.
  const std::string cmd = "zint -b " + std::to_string(b) + " --esc --dump -d '" + escaped + "' 2>&1";
  testing_support::CommandResult r = testing_support::RunCommand(cmd);
  return r.status == 0 ? r.output : std::string();
}

// The printer gets Code 39 data; its bars must be those of the Extended 39
// symbol the design asked for (zint as the reference, both symbologies).
TEST(Substitute, Extended39AsCode39MatchesZintsExtended39) {
  // These are zint's own numbers for its -b option, not the values of sym::kCode39 and
  // sym::kExtended39.
  constexpr int kZintCode39 = 8, kZintExtended39 = 9;
  std::vector<std::string> samples = {"abc", "Code 39!", "a+b/c%d$e", "~{|}`@[\\]^_"};
  // Starts at 1, because the substitution stops at a NUL. The 127 codes are cut into pieces of 30,
  // four full ones and one of 7, so that each symbol stays short.
  std::string ascii;
  for (int c = 1; c < 128; ++c) ascii.push_back(static_cast<char>(c));
  for (std::size_t at = 0; at < ascii.size(); at += 30) samples.push_back(ascii.substr(at, 30));
  for (const std::string& sample : samples) {
    std::string data = sample;
    BarcodeSpec desc;
    desc.symbology = sym::kExtended39;
    SubstituteExtended39({}, data, desc);
    const std::string reference = ZintDump(kZintExtended39, sample);
    // Without this check two failed runs would both give an empty string and compare as equal.
    ASSERT_FALSE(reference.empty()) << "zint is missing or refused the data: run scripts/setup";
    EXPECT_EQ(ZintDump(kZintCode39, data), reference) << data;
  }
}

// --- Shapes ----------------------------------------------------------------

TEST_F(RecordsTest, LineKeepsItsEndOrderAndRectangleCornersComeOutOrdered) {
  const RecordJob job = JobOf(driver_);
  LineImage line;
  // The line runs from right to left. Its first end must stay first: (1000, 500) is (200, 100) in
  // dots and (100, 2000) is (20, 400).
  line.x1 = 1000, line.y1 = 500, line.x2 = 100, line.y2 = 2000;
  line.lineWidth = 50;  // 10 dots
  line.colour = 4;
  line.shade = 60;
  LineRecord* l = BuildLineRecord(job, line, list_);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Kind(), kLineRecord);
  EXPECT_EQ((std::vector<int>{l->x0, l->y0, l->x1, l->y1}), (std::vector<int>{200, 100, 20, 400}));
  EXPECT_EQ(l->thickness, 10);
  EXPECT_EQ(l->colour, 4);
  EXPECT_EQ(l->shade, 60);

  RectangleImage rect;
  // The corners are given in reverse. In dots they are (500, 400) and (100, 50), and RectToDots
  // brings them into left, top, right, bottom order.
  rect.x1 = 2500, rect.y1 = 2000, rect.x2 = 500, rect.y2 = 250;
  // 25 thousandths are 5 dots on either axis, and Thickness takes the mean of the two.
  rect.lineWidth = 25;
  RectangleRecord* r = BuildRectangleRecord(job, rect, list_);
  EXPECT_EQ((std::vector<int>{r->left, r->top, r->right, r->bottom}), (std::vector<int>{100, 50, 500, 400}));
  EXPECT_EQ(r->thickness, 5);

  BackgroundImage back;
  back.x1 = 500, back.y1 = 500, back.x2 = 0, back.y2 = 0;
  back.shade = 30;
  BackgroundRecord* b = BuildBackgroundRecord(job, back, list_);
  EXPECT_EQ((std::vector<int>{b->left, b->top, b->right, b->bottom}), (std::vector<int>{0, 0, 100, 100}));
  EXPECT_EQ(b->shade, 30);

  // Ids count through the list whatever the kind of record.
  EXPECT_EQ((std::vector<int>{l->Id(), r->Id(), b->Id()}), (std::vector<int>{1, 2, 3}));
  // The search starts from any record of the list and needs both kind and id to match: id 2 is the
  // rectangle, so asking for a line with that id gives null.
  EXPECT_EQ(FindPageRecord(*l, kRectangleRecord, 2), r);
  EXPECT_EQ(FindPageRecord(*l, kLineRecord, 2), nullptr);
  EXPECT_EQ(NextPageRecordId(*b), 4);
}

TEST(RecordList, PageListNumbersOnFromTheOverlay) {
  PageRecordList overlay, page;
  // FollowOn is called while the overlay is still empty, yet the page starts at 3. The overlay's
  // ids are thus taken into account when the page adds a record, not when the two are joined.
  page.FollowOn(overlay);
  overlay.Add<GraphicDataRecord>();
  overlay.Add<GraphicFormRecord>();
  EXPECT_EQ(page.Add<GraphicDataRecord>().Id(), 3);
  page.Clear();
  // The next page counts on: its graphics never take an earlier page's name.
  EXPECT_EQ(page.Add<GraphicDataRecord>().Id(), 4);
  EXPECT_EQ(page.Add<GraphicFormRecord>().Id(), 5);
  // Adding to the page does not move the overlay's own counter.
  EXPECT_EQ(overlay.NextId(), 3);
}

TEST(RecordList, IdsStayBelow65536AndStartAgainAboveTheOverlays) {
  PageRecordList overlay, page;
  page.FollowOn(overlay);
  overlay.Add<GraphicDataRecord>();
  overlay.Add<GraphicFormRecord>();
  // Runs the counter up to 65534 without keeping that many records. Clearing after each hundred
  // works because a cleared list does not start its ids again.
  while (page.NextId() < PageRecordList::kLastId - 1) {
    page.Add<GraphicFormRecord>();
    if (page.size() == 100) page.Clear();
  }
  page.Clear();
  const std::int32_t a = page.Add<GraphicDataRecord>().Id();
  const std::int32_t b = page.Add<GraphicFormRecord>().Id();
  const std::int32_t c = page.Add<GraphicPlaceRecord>().Id();
  // 65535 is the last id. The next one would be 1, but the overlay holds 1 and 2, so the count
  // goes on at 3.
  EXPECT_EQ((std::vector<std::int32_t>{a, b, c}), (std::vector<std::int32_t>{65534, 65535, 3}));
  EXPECT_EQ(page.Add<GraphicPlaceRecord>().Id(), 4);
  page.Clear();
  EXPECT_EQ(page.Add<GraphicPlaceRecord>().Id(), 5) << "the next page counts on from there";
}

// --- Text ------------------------------------------------------------------

TEST_F(RecordsTest, TextSizesGoInDotsOnlyWhenTheDriverScalesText) {
  FontSpec font;
  font.height = 100;  // 20 dots
  font.ascent = 80;
  font.averageWidth = 50;
  for (int scaled : {0, 1}) {
    // The job reads this answer while the record is built, so it is set before AddTextRecord in
    // each round.
    fake().answers[CAP_SCALED_TEXT] = scaled;
    TextRecord* t = AddTextRecord(JobOf(driver_), list_, {500, 1000}, font, "AB");
    EXPECT_EQ(t->x, 100);
    EXPECT_EQ(t->y, 200);
    EXPECT_EQ(+t->font.height, scaled ? 20 : 100);
    // With scaling the height becomes 20, and the other sizes follow in proportion: 80 * 20 / 100
    // = 16 and 50 * 20 / 100 = 10. Without it the font stays in thousandths, while the position is
    // in dots in both rounds.
    EXPECT_EQ(+t->font.ascent, scaled ? 16 : 80);
    EXPECT_EQ(+t->font.averageWidth, scaled ? 10 : 50);
    EXPECT_EQ(t->text, "AB");
  }
}

// --- Graphics --------------------------------------------------------------

win::UniqueBitmap Picture(int width, int height) {
  auto bm = win::Bitmap::Create(width, height);
  // Every second pixel of the top row is set, so the bytes compared later are not all alike.
  for (int x = 0; x < width; x += 2) bm->SetPixel(x, 0, true);
  return win::UniqueBitmap(win::AddBitmap(std::move(*bm)));
}

TEST_F(RecordsTest, ConstantGraphicSharesDataAndFormAVariableOneDoesNot) {
  const RecordJob job = JobOf(driver_);
  auto bm = Picture(20, 3);
  // Only its address counts: data records are matched by source pointer, and the value is not
  // read.
  int source = 0;
  // Three labels of the same constant graphic, the last box a dot wider.
  GraphicPlaceRecord* p1 = BuildBitmapRecords(list_, "logo", &source, bm.Get(), {10, 10, 110, 60}, 0, job);
  GraphicPlaceRecord* p2 = BuildBitmapRecords(list_, "logo", &source, bm.Get(), {210, 10, 310, 60}, 0, job);
  // This box is 101 by 51 against the form's 100 by 50. GraphicForm accepts a difference of one
  // dot on each side, so no new form is made.
  GraphicPlaceRecord* p3 = BuildBitmapRecords(list_, "logo", &source, bm.Get(), {410, 10, 511, 61}, 0, job);
  ASSERT_TRUE(p1 && p2 && p3);
  std::vector<int> kinds;
  for (const auto& r : list_) kinds.push_back(r->Kind());
  // Data, form and placement for the first label, then one placement each for the other two.
  EXPECT_EQ(kinds, (std::vector<int>{7, 8, 9, 9, 9}));
  EXPECT_EQ(p1->formRecordId, 2);
  EXPECT_EQ(p3->formRecordId, 2);
  auto* data = static_cast<GraphicDataRecord*>(FindPageRecord(*p1, kGraphicDataRecord, 1));
  ASSERT_NE(data, nullptr);
  // The count is of forms that use the data, not of placements: three placements of one form leave
  // it at 1.
  EXPECT_EQ(data->useCount, 1);
  EXPECT_EQ(data->name, "logo");
  EXPECT_EQ(data->width, 20);
  EXPECT_EQ(data->height, 3);
  // Rows are padded to 16 bits: (20 + 15) / 16 = 2 words, or 4 bytes.
  EXPECT_EQ(data->bytesPerRow, 4);
  EXPECT_EQ(data->bits, std::vector<std::uint8_t>(win::BitmapFromHandle(bm.Get())->Bits().begin(),
                                                  win::BitmapFromHandle(bm.Get())->Bits().end()));

  // Another size and another turn make forms of their own on the same data.
  BuildBitmapRecords(list_, "logo", &source, bm.Get(), {10, 10, 113, 60}, 0, job);
  BuildBitmapRecords(list_, "logo", &source, bm.Get(), {10, 10, 110, 60}, 1, job);
  // A width of 103 is three dots off and the turned one has another rotation, so each adds a form
  // and the count goes from 1 to 3.
  EXPECT_EQ(data->useCount, 3);

  // Another source of the same name shares nothing; neither does no source.
  int other = 0;
  PageRecordList list;
  BuildBitmapRecords(list, "logo", &source, bm.Get(), {0, 0, 100, 50}, 0, job);
  BuildBitmapRecords(list, "logo", &other, bm.Get(), {0, 0, 100, 50}, 0, job);
  BuildBitmapRecords(list, "", nullptr, bm.Get(), {0, 0, 100, 50}, 0, job);
  BuildBitmapRecords(list, "", nullptr, bm.Get(), {0, 0, 100, 50}, 0, job);
  int dataRecords = 0;
  for (const auto& r : list) dataRecords += r->Kind() == kGraphicDataRecord;
  // One for each of the two sources and one for each call without a source, since a null source is
  // not looked up in the list.
  EXPECT_EQ(dataRecords, 4);

  // A handle that yields no bitmap returns before anything is added.
  EXPECT_EQ(BuildBitmapRecords(list, "", nullptr, win::HBITMAP{}, {0, 0, 1, 1}, 0, job), nullptr);
}

TEST_F(RecordsTest, PlacementFollowsTheOriginMode) {
  // The box is 100 by 50 dots at (300, 200). Mode 0 takes the height from y, mode 2 the width from
  // x, mode 1 both; any other answer leaves the corner where it is.
  struct {
    int mode;
    int x, y;
  } cases[] = {{0, 300, 150}, {1, 200, 150}, {2, 200, 200}, {3, 300, 200}, {7, 300, 200}};
  auto bm = Picture(8, 8);
  for (const auto& c : cases) {
    fake().answers[CAP_ORIGIN_MODE] = c.mode;
    PageRecordList list;
    GraphicPlaceRecord* p = BuildBitmapRecords(list, "", nullptr, bm.Get(), {300, 200, 400, 250}, 0, JobOf(driver_));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, c.x) << c.mode;
    EXPECT_EQ(p->y, c.y) << c.mode;
    // The mode moves the placement alone, so the form must keep its 100 by 50 in each case.
    auto* form = static_cast<GraphicFormRecord*>(FindPageRecord(*p, kGraphicFormRecord, p->formRecordId));
    EXPECT_EQ(form->width, 100);
    EXPECT_EQ(form->height, 50);
  }
}

// --- Postnet ---------------------------------------------------------------

TEST_F(RecordsTest, PostnetBarsBecomeLines) {
  fake().answers[CAP_DPI_X] = 200;  // 5 thousandths per dot
  // Two rows: a tall bar at 0-1 and 6-7 (top row shows tall bars only), a
  // short one at 3-4 (bottom row shows every bar).
  auto bm = win::Bitmap::Create(8, 2);
  for (int x = 0; x < 8; ++x) {
    // A cleared pixel is ink, so the condition names the bar's columns and is negated.
    bm->SetPixel(x, 0, !(x <= 1 || x >= 6));
    bm->SetPixel(x, 1, !(x <= 1 || x == 3 || x == 4 || x >= 6));
  }
  Transform image;  // the bar code's own units, y upward, at (1000, 1000) on the label
  image.SetSourceScale(1000, -1000);
  image.SetOrigin(1000, 1000);
  LineRecord* last = AddPostnetLines(JobOf(driver_), image, *bm, 70, list_);
  ASSERT_NE(last, nullptr);
  struct Line {
    int x0, y0, x1, y1, thickness;
    // Lets the whole vectors be compared in one EXPECT_EQ.
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  for (const auto& r : list_) {
    // The cast holds because AddPostnetLines adds nothing but lines.
    auto& l = static_cast<const LineRecord&>(*r);
    EXPECT_EQ(l.shade, 70);
    EXPECT_EQ(l.colour, 0);
    lines.push_back({l.x0, l.y0, l.x1, l.y1, l.thickness});
  }
  // A run of n dots ending before pixel x: w = 5n, centre x*5 - w + w/2.
  // Top row from 50 up to 120 - w; bottom row from 0 up to 50 - w (y upward).
  const std::vector<Line> expected = {
      {(1000 + 5) / 5, (1000 - 50) / 5, 201, (1000 - 110) / 5, 2},   // tall bar 0-1, top half
      {(1000 + 35) / 5, (1000 - 50) / 5, 207, (1000 - 110) / 5, 2},  // tall bar 6-7, top half
      {201, 200, 201, (1000 - 40) / 5, 2},                           // tall bar 0-1, bottom half
      {(1000 + 20) / 5, 200, 204, (1000 - 40) / 5, 2},               // short bar 3-4
      {207, 200, 207, (1000 - 40) / 5, 2},                           // tall bar 6-7, bottom half
  };
  // Bar 0-1 ends before pixel 2: w = 10 and the centre is 10 - 10 + 5 = 5, which is 1005 on the
  // label and 201 in dots. Bar 6-7 touches the right edge and is closed by the loop's extra step
  // at x = 8, with its centre at 40 - 10 + 5 = 35. The thickness is the run itself, 2 dots.
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(last, list_.begin()[4].get());

  // Without a resolution the function returns null before it divides by it, and the list stays
  // empty.
  fake().answers[CAP_DPI_X] = 0;
  PageRecordList none;
  EXPECT_EQ(AddPostnetLines(JobOf(driver_), image, *bm, 70, none), nullptr);
  EXPECT_TRUE(none.empty());
}

// --- Sending ---------------------------------------------------------------

TEST_F(RecordsTest, SendRecordMakesOneRequestPerKind) {
  fake().answers[CAP_GRAPHICS_STORED] = 1;
  // The driver takes every drawing request itself (nothing falls back to the host's defaults).
  for (std::uint16_t n : {DRV_LINE, DRV_RECT, DRV_BAR, DRV_TEXT, DRV_BARCODE, DRV_GRAPHIC_RECALL})
    fake().answers[n] = 1;
  // The fields of a record get mostly different values, so two arguments passed in the wrong order
  // would show up.
  auto& line = list_.Add<LineRecord>();
  line.x0 = 1, line.y0 = 2, line.x1 = 3, line.y1 = 4, line.thickness = 5, line.colour = 6, line.shade = 7;
  auto& rect = list_.Add<RectangleRecord>();
  rect.left = 10, rect.top = 20, rect.right = 30, rect.bottom = 40, rect.thickness = 3, rect.colour = 1;
  rect.shade = 100;
  auto& back = list_.Add<BackgroundRecord>();
  back.left = 11, back.top = 21, back.right = 31, back.bottom = 41, back.colour = 0, back.shade = 0;
  auto& text = list_.Add<TextRecord>();
  text.x = 100, text.y = 200, text.rotation = 1, text.colour = 2, text.shade = 100, text.variation = 0xFFFF;
  text.font.height = 33;
  text.text = "Hello";
  auto& code = list_.Add<BarcodeRecord>();
  code.x = 5, code.y = 6, code.rotation = 3, code.colour = 0, code.encoderChar = 'K';
  code.desc.symbology = sym::kCode128C;
  code.data =
      "\x81"
      "12K";
  // Set on a constant record first: the increment must not be sent until the record is marked
  // variable.
  code.increment = 0x8005;
  auto& data = list_.Add<GraphicDataRecord>();
  auto& form = list_.Add<GraphicFormRecord>();
  // The placement names the form by id and the form names the data, so the recall can find its
  // size through the list.
  form.dataRecordId = data.Id();
  form.width = 40, form.height = 30;
  auto& place = list_.Add<GraphicPlaceRecord>();
  place.formRecordId = form.Id();
  place.x = 70, place.y = 80;

  std::vector<int> results;
  for (const auto& r : list_) results.push_back(SendRecord(*driver_, *r));
  // The sixth result is the data record, a kind SendRecord does not handle. The form after it
  // counts as sent but makes no drawing request, so eight records leave six entries in seen_.
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1}));

  ASSERT_EQ(seen_.size(), 6u);
  std::vector<int> numbers;
  for (const Seen& s : seen_) numbers.push_back(s.number);
  EXPECT_EQ(numbers, (std::vector<int>{DRV_LINE, DRV_RECT, DRV_BAR, DRV_TEXT, DRV_BARCODE, DRV_GRAPHIC_RECALL}));
  const auto shape = [](const ShapeArgs& a) {
    return std::vector<int>{a.x0, a.y0, a.x1, a.y1, a.thickness, a.colour, a.shade};
  };
  EXPECT_EQ(shape(seen_[0].shape), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(shape(seen_[1].shape), (std::vector<int>{10, 20, 30, 40, 3, 1, 100}));
  // A background has no thickness of its own, and SendRecord passes 0 in its place.
  EXPECT_EQ(shape(seen_[2].shape), (std::vector<int>{11, 21, 31, 41, 0, 0, 0}));
  const TextArgs& t = seen_[3].text;
  EXPECT_EQ((std::vector<int>{t.x, t.y, t.rotation, t.colour, t.shade, t.variation}),
            (std::vector<int>{100, 200, 1, 2, 100, 0xFFFF}));
  EXPECT_EQ(seen_[3].data, "Hello");
  EXPECT_EQ(+seen_[3].font.height, 33);
  const BarcodeArgs& b = seen_[4].barcode;
  EXPECT_EQ((std::vector<int>{b.x, b.y, b.rotation, b.colour, b.encoderChar}), (std::vector<int>{5, 6, 3, 0, 'K'}));
  EXPECT_EQ(seen_[4].data,
            "\x81"
            "12K");
  EXPECT_EQ(+seen_[4].desc.symbology, 11);
  // The position comes from the placement and the width from the form it refers to.
  EXPECT_EQ(seen_[5].graphic.rowX, 70);
  EXPECT_EQ(seen_[5].graphic.rowY, 80);
  EXPECT_EQ(seen_[5].graphic.width, 40);

  // Each shape and bar code carries its own variability: constant records
  // 0, variable ones 0xFFFF, a variable bar code its printer-side increment.
  EXPECT_EQ(
      (std::vector<int>{seen_[0].shape.variation, seen_[1].shape.variation, seen_[2].shape.variation, b.variation}),
      (std::vector<int>{0, 0, 0, 0}));
  // Text is left out of the comparison below, because SendRecord sends a text's own variation and
  // not the word made from this flag.
  for (const auto& r : list_) r->variable = true;
  // Cleared so that the indices below count from 0 again.
  seen_.clear();
  for (const auto& r : list_) SendRecord(*driver_, *r);
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ((std::vector<int>{seen_[0].shape.variation, seen_[1].shape.variation, seen_[2].shape.variation,
                              seen_[4].barcode.variation}),
            (std::vector<int>{0xFFFF, 0xFFFF, 0xFFFF, 0x8005}));
  // A variable bar code with no printer-side increment falls back to the same word as the shapes,
  // 0xFFFF.
  code.increment = 0;
  seen_.clear();
  SendRecord(*driver_, code);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].barcode.variation, 0xFFFF);
}

}  // namespace
