// GDILBL's fonts: the fitting score and its choice among candidates (as
// plain records), then the list, fitting and measuring through DISPATCH on
// the fonts fontconfig has, checked against fc-list and fc-match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "drivers/gdi/gdi.h"
#include "platform/font/font.h"
#include "testing/command/command.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/printers/fake_printers.h"
#include "testing/windir/temp_windir.h"

namespace {

using gdi::FontFitting;
using gdi::GdiFitCandidate;
using gdi::GdiFontScore;

TEST(GdiFontScore, TallerFontsScoreTheirWholeHeight) {
  struct Case {
    std::int32_t h, r, score;
  };
  const Case cases[] = {
      {190, 200, 0},                                                   // shorter by less than a tenth
      {210, 200, 10},                                                  // H x 10 / R, not (H - R) x 10 / R
      {100, 200, 5},   {200, 200, 0}, {0, 200, 10}, {4000, 1, 40000},  // 32 bits: no wrap into a good score
      {200, 0, 9999},                                                  // a request of no height fits nothing
      {200, -5, 9999},
  };
  for (const Case& c : cases) EXPECT_EQ(GdiFontScore(c.h, c.r), c.score) << c.h << " for " << c.r;
}

FontSpec Candidate(std::int16_t kind, std::int32_t height, std::int32_t style = 0, std::int32_t styleCaps = 0) {
  FontSpec f;
  f.SetFaceName("Face");
  f.kind = kind;
  f.height = height;
  f.ascent = height * 8 / 10;
  f.externalLeading = height / 10;
  f.averageWidth = height / 2;
  f.style = style;
  f.styleCaps = styleCaps;
  f.driverWord = 77;
  return f;
}

// Runs a fitting of the request over the candidates in order.
FontFitting Fit(const FontSpec& request, const std::vector<FontSpec>& candidates) {
  FontFitting fitting{request, request, gdi::kNoFit};
  for (const FontSpec& c : candidates) GdiFitCandidate(fitting, c);
  return fitting;
}

TEST(GdiFontFitting, TheLowestScoreWinsAndTheFirstOnATie) {
  FontSpec request = Candidate(FontSpec::kDevice, 200);
  request.driverWord = 5;
  // 190 scores 0, 210 scores 10: 190 in either order.
  for (const auto& order : {std::vector<std::int32_t>{190, 210}, std::vector<std::int32_t>{210, 190}}) {
    std::vector<FontSpec> candidates;
    candidates.reserve(order.size());
    for (std::int32_t h : order) candidates.push_back(Candidate(FontSpec::kDevice, h));
    const FontFitting f = Fit(request, candidates);
    EXPECT_EQ(+f.best.height, 190);
    EXPECT_EQ(+f.score, 0);
    EXPECT_EQ(+f.best.driverWord, 5) << "the request keeps its driver word";
  }
  // A tie keeps the earlier candidate.
  FontSpec first = Candidate(FontSpec::kDevice, 195), second = Candidate(FontSpec::kDevice, 185);
  first.SetFaceName("First");
  EXPECT_EQ(Fit(request, {first, second}).best.FaceName(), "First");
  // A huge candidate against a tiny request never wins by wrapping.
  FontSpec tiny = Candidate(FontSpec::kDevice, 1);
  EXPECT_EQ(+Fit(tiny, {Candidate(FontSpec::kDevice, 4000), Candidate(FontSpec::kDevice, 1)}).best.height, 1);
  // No candidate: the request as it was, 9999.
  const FontFitting none = Fit(request, {});
  EXPECT_EQ(none.score, 9999);
  EXPECT_EQ(std::memcmp(&none.best, &request, sizeof request), 0);
  // A request of no height takes nothing.
  FontSpec zero = request;
  zero.height = 0;
  EXPECT_EQ(Fit(zero, {Candidate(FontSpec::kDevice, 0)}).score, 9999);
}

TEST(GdiFontFitting, StylesWhereTheFontCanTakeThemAndTrueTypeAtTheRequestsHeight) {
  FontSpec request = Candidate(FontSpec::kScalable, 300, FontSpec::kBold | FontSpec::kUnderline);
  // A device font that can underline but not italicise keeps its italic.
  const FontSpec device = Candidate(FontSpec::kDevice, 290, FontSpec::kItalic, FontSpec::kUnderline);
  FontFitting f = Fit(request, {device});
  EXPECT_EQ(+f.best.style, FontSpec::kItalic | FontSpec::kUnderline);
  EXPECT_EQ(+f.best.height, 290) << "a device font keeps its size";
  // A TrueType face takes the requested height exactly, its other sizes in
  // proportion, and every requested style.
  const FontSpec trueType = Candidate(FontSpec::kScalable, 167, FontSpec::kItalic | FontSpec::kVariablePitch, 15);
  f = Fit(request, {trueType});
  EXPECT_EQ(+f.best.height, 300);
  EXPECT_EQ(+f.best.ascent, (trueType.ascent * 300 + 167 / 2) / 167);
  EXPECT_EQ(+f.best.externalLeading, (trueType.externalLeading * 300 + 167 / 2) / 167);
  EXPECT_EQ(+f.best.averageWidth, (trueType.averageWidth * 300 + 167 / 2) / 167);
  EXPECT_EQ(+f.best.style, FontSpec::kBold | FontSpec::kUnderline | FontSpec::kVariablePitch);
  EXPECT_EQ(+f.score, (300 - 167) * 10 / 300);
}

class GdiFonts : public drivertest::DriverTest {
 protected:
  GdiFonts() : DriverTest("gdilbl.so") {}
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(host.Open("Printer"), 1);
  }

  std::int32_t FitFont(FontSpec& asked) {
    SpecArgs args{&asked, 0};
    return host.Send(DRV_FIT_FONT, &args);
  }
  std::int16_t Measure(const char* text, const FontSpec& font) {
    MeasureArgs args{text, &font, 0};
    EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), 1);
    return args.width;
  }

  testing_support::TempWindowsDir windir_;
  testing_support::FakePrinters printers_{{testing_support::Destination("Printer", {testing_support::Letter()}, 300)}};
};

// fc-list's scalable families, each by its first name.
std::set<std::string> FcFamilies() {
  const testing_support::ToolRun run = testing_support::RunTool({"fc-list", ":scalable=true", "family"}, false);
  EXPECT_TRUE(run.started) << "fc-list (+fontconfig) is missing";
  std::set<std::string> families;
  std::size_t start = 0;
  while (start < run.output.size()) {
    std::size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = run.output.substr(start, end - start);
    if (!line.empty()) families.insert(line.substr(0, line.find(',')));
    start = end + 1;
  }
  return families;
}

TEST_F(GdiFonts, TheListIsOneTrueTypeFontOfEveryFamily) {
  const std::vector<FontSpec> list = drivertest::List<FontSpec>(host, DRV_ENUM_FONTS);
  std::set<std::string> listed;
  for (const FontSpec& f : list) {
    const std::string name(f.FaceName());
    EXPECT_TRUE(listed.insert(name).second) << name << " twice";
    EXPECT_LE(name.size(), 29u);
    EXPECT_EQ(+f.size, 110);
    EXPECT_EQ(+f.kind, FontSpec::kScalable) << name;
    EXPECT_EQ(+f.index, 0);
    EXPECT_EQ(+f.styleCaps, 15);
    EXPECT_EQ(+f.rotationCaps, 31);
    EXPECT_EQ(+f.filter.classes, 127);
    // Nothing unset: the driver word and the reserved bytes are 0.
    EXPECT_EQ(+f.driverWord, 0) << name;
    for (std::uint8_t b : f.reserved) EXPECT_EQ(b, 0) << name;
    // Listed at the default record's size, 167 thousandths.
    EXPECT_NEAR(+f.height, 167, 4) << name;
  }
  // Every family fontconfig has (with a name a record can hold), and the
  // Windows faces its aliases give a stand-in, in name order.
  std::set<std::string> expected;
  for (const std::string& family : FcFamilies())
    if (family.size() <= 29) expected.insert(family);
  for (const char* face : {"Arial", "Courier New", "Times New Roman"}) expected.insert(face);
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const FontSpec& a, const FontSpec& b) {
    std::string x(a.FaceName()), y(b.FaceName());
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x < y;
  }));
  const auto arial = std::find_if(list.begin(), list.end(), [](const FontSpec& f) { return f.FaceName() == "Arial"; });
  ASSERT_NE(arial, list.end());
  EXPECT_EQ(+arial->family, 2) << "swiss";
  EXPECT_EQ(+arial->style, FontSpec::kVariablePitch);
  const auto mono =
      std::find_if(list.begin(), list.end(), [](const FontSpec& f) { return f.FaceName() == "Courier New"; });
  ASSERT_NE(mono, list.end());
  EXPECT_EQ(+mono->family, 7) << "modern";
  EXPECT_EQ(+mono->style, 0) << "fixed pitch";
}

TEST_F(GdiFonts, FittingKeepsTheDesignsFaceOnItsStandIn) {
  struct Case {
    const char* face;
    std::int32_t style;
  };
  for (const Case& c : {Case{"Arial", FontSpec::kBold}, Case{"Times New Roman", FontSpec::kItalic},
                        Case{"courier new", FontSpec::kUnderline | FontSpec::kStrikeOut}, Case{"Liberation Sans", 0}}) {
    FontSpec asked;
    asked.SetFaceName(c.face);
    asked.height = 300;
    asked.style = c.style;
    asked.driverWord = 42;
    const std::int32_t score = FitFont(asked);
    SCOPED_TRACE(c.face);
    EXPECT_EQ(asked.FaceName(), c.face) << "listed under the requested name";
    EXPECT_EQ(+asked.kind, FontSpec::kScalable);
    EXPECT_EQ(+asked.height, 300);
    EXPECT_EQ(+asked.style & ~FontSpec::kVariablePitch, c.style);
    EXPECT_EQ(+asked.driverWord, 42);
    EXPECT_EQ(score, 4) << "a face listed at 167 thousandths against 300";
  }
  // A face fontconfig has no stand-in for, and a request of no height: the
  // record unchanged, 9999.
  for (std::int32_t height : {300, 0}) {
    FontSpec asked;
    asked.SetFaceName(height ? "No Such Face Anywhere" : "Arial");
    asked.height = height;
    const FontSpec before = asked;
    EXPECT_EQ(FitFont(asked), 9999);
    EXPECT_EQ(std::memcmp(&asked, &before, sizeof asked), 0);
  }
  // A fixed size is left to the print program, which fits nothing.
  FontSpec fixed;
  fixed.kind = FontSpec::kFixedSize;
  fixed.height = 123;
  EXPECT_EQ(FitFont(fixed), 0);
  EXPECT_EQ(+fixed.height, 123);
}

TEST_F(GdiFonts, MeasuringIsTheFontsAdvancesInThousandths) {
  FontSpec asked;
  asked.SetFaceName("Arial");
  asked.height = 300;
  asked.rotationCaps = 31;
  ASSERT_NE(FitFont(asked), 9999);
  // At 300 dpi the text is measured in 90-dot cells, then brought back to
  // thousandths: it agrees with the same face measured in thousandths.
  for (const char* text : {"SHIP TO:", "Grace Hopper", "\xA9 2024", ""}) {
    const std::optional<win::TextExtent> mils = win::MeasureText("Arial", 300, win::FW_NORMAL, text);
    ASSERT_TRUE(mils);
    EXPECT_NEAR(Measure(text, asked), mils->width, 4) << text;
  }
  // Bold is wider; an explicit width (a record whose width does not follow
  // its height) scales the text.
  FontSpec bold = asked;
  bold.style |= FontSpec::kBold;
  EXPECT_GT(Measure("tttt", bold), Measure("tttt", asked));
  FontSpec narrow = asked;
  narrow.rotationCaps = 15;
  narrow.averageWidth = asked.averageWidth / 2;
  // (The width goes to whole dots first: about 1/40 of it.)
  const auto half = Measure("Grace Hopper", asked) / 2;
  EXPECT_NEAR(Measure("Grace Hopper", narrow), half, 25);
}

}  // namespace
