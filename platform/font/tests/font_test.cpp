#include "platform/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kLiberation = "/usr/share/fonts/truetype/liberation2";

// Pins a font file for the test's lifetime.
class Pinned {
 public:
  explicit Pinned(const fs::path& file) { win::PinFontFile(file); }
  ~Pinned() { win::PinFontFile({}); }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
};

// The width FreeType itself gives: the face sized by cell height (FreeType's
// own cell request), the unhinted advances of each character added up.
double FreeTypeWidth(const fs::path& file, long cellHeight, std::string_view text) {
  FT_Library lib = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
  FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_CELL, 0, cellHeight * 64, 0, 0};
  EXPECT_EQ(FT_Request_Size(face, &req), 0);
  double sum = 0;
  for (char c : text) {
    EXPECT_EQ(FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    sum += face->glyph->linearHoriAdvance / 65536.0;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return sum;
}

TEST(Font, WindowsFacesResolveToLiberation) {
  struct Case {
    const char* face;
    int weight;
    const char* family;
    const char* file;
  };
  const Case cases[] = {
      {"Arial", win::FW_DONTCARE, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"arial", win::FW_BOLD, "Liberation Sans", "LiberationSans-Bold.ttf"},
      {"Times New Roman", win::FW_NORMAL, "Liberation Serif", "LiberationSerif-Regular.ttf"},
      {"Times New Roman", win::FW_BOLD, "Liberation Serif", "LiberationSerif-Bold.ttf"},
      {"Courier New", win::FW_DONTCARE, "Liberation Mono", "LiberationMono-Regular.ttf"},
      {"Courier New", win::FW_BOLD, "Liberation Mono", "LiberationMono-Bold.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
    std::optional<win::FontFace> f = win::ResolveFont(c.face, c.weight);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->family, c.family);
    EXPECT_EQ(f->file.filename(), c.file);
  }
  // A name that is no face, or that looks like a fontconfig pattern, still
  // gets a face and is never read as a pattern.
  using namespace std::string_view_literals;
  for (std::string_view odd : {"No Such Face"sv, "Arial:weight=200"sv, ""sv, "Arial\0Bold"sv}) {
    std::optional<win::FontFace> f = win::ResolveFont(odd, win::FW_DONTCARE);
    ASSERT_TRUE(f) << odd;
    EXPECT_FALSE(f->file.empty());
  }
}

TEST(Font, WidthIsTheSumOfFreeTypeAdvances) {
  const fs::path file = kLiberation / "LiberationSans-Regular.ttf";
  ASSERT_TRUE(fs::exists(file)) << "fonts-liberation2 is missing";
  Pinned pin(file);
  for (std::string_view text : {"Ship to: ACME Corp. 12345", "W", "iiiiiiiiii", "Jg|(){}"}) {
    for (std::int32_t height : {167, 100, 1000, 33}) {
      SCOPED_TRACE(std::string(text) + " at " + std::to_string(height));
      std::optional<win::TextExtent> e = win::MeasureText("Anything", height, win::FW_DONTCARE, text);
      ASSERT_TRUE(e);
      EXPECT_NEAR(e->width, FreeTypeWidth(file, height, text), 1.0);
      EXPECT_EQ(e->height, height);
    }
  }
  std::optional<win::TextExtent> empty = win::MeasureText("Arial", 167, win::FW_DONTCARE, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 167);
}

TEST(Font, NegativeHeightIsTheCharacterHeight) {
  const fs::path file = kLiberation / "LiberationMono-Regular.ttf";
  ASSERT_TRUE(fs::exists(file)) << "fonts-liberation2 is missing";
  Pinned pin(file);
  // Courier's metrics: every advance is 0.6 em.
  std::optional<win::TextExtent> e = win::MeasureText("Courier New", -1000, win::FW_DONTCARE, "ABCDE");
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->width, 3000, 1);
  EXPECT_GT(e->height, 1000);
  std::optional<win::TextExtent> zero = win::MeasureText("Courier New", 0, win::FW_DONTCARE, "ABCDE");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->width, 0);
}

TEST(Font, BoldAndAnsiTextThroughFontconfig) {
  // Liberation Sans keeps Arial's widths: "t" is 569 of 2048 units regular,
  // 682 bold.
  std::optional<win::TextExtent> regular = win::MeasureText("Arial", 2288, win::FW_DONTCARE, "tttt");
  std::optional<win::TextExtent> bold = win::MeasureText("Arial", 2288, win::FW_BOLD, "tttt");
  ASSERT_TRUE(regular && bold);
  // A cell of 2288 thousandths is an em of 2048 (Arial's units).
  EXPECT_NEAR(regular->width, 4 * 569, 1);
  EXPECT_NEAR(bold->width, 4 * 682, 1);
  // 0x80 is the euro sign in ANSI text, 0.556 em in Arial, not a missing glyph.
  std::optional<win::TextExtent> euro = win::MeasureText("Arial", 2288, win::FW_DONTCARE, "\x80");
  ASSERT_TRUE(euro);
  EXPECT_NEAR(euro->width, 1139, 1);
}

TEST(Font, MetricsOfARealisedFontAreTheFacesWindowsMetrics) {
  // Liberation Sans keeps Arial's metrics: an em of 2048 units in a cell of
  // 2288 (Windows ascent 1854), an average width of 1176 units... read
  // from its OS/2 table by FreeType below.
  win::LogicalFont font;
  font.faceName = "Arial";
  font.height = 2288;
  std::optional<win::TextMetrics> m = win::GetTextMetrics(font);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->height, 2288);
  EXPECT_EQ(m->ascent, 1854);
  EXPECT_EQ(m->descent, 434);
  EXPECT_EQ(m->internalLeading, 240);
  EXPECT_EQ(m->weight, win::FW_NORMAL);
  EXPECT_FALSE(m->italic);
  EXPECT_EQ(m->pitchAndFamily, win::TMPF_FIXED_PITCH | win::TMPF_VECTOR | win::TMPF_TRUETYPE | win::FF_SWISS);
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, (kLiberation / "LiberationSans-Regular.ttf").c_str(), 0, &face), 0);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(m->aveCharWidth, os2->xAvgCharWidth);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // Courier New is fixed pitch and modern; bold and italic come from the
  // face fontconfig picks, underline and strike-out from the request.
  font.faceName = "Courier New";
  font.weight = win::FW_BOLD;
  font.italic = true;
  font.underline = true;
  m = win::GetTextMetrics(font);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->pitchAndFamily, win::TMPF_VECTOR | win::TMPF_TRUETYPE | win::FF_MODERN);
  EXPECT_EQ(m->weight, win::FW_BOLD);
  EXPECT_TRUE(m->italic);
  EXPECT_TRUE(m->underlined);
  EXPECT_FALSE(m->struckOut);
  font.height = 0;
  EXPECT_FALSE(win::GetTextMetrics(font));
}

TEST(Font, ExtentsInTheDevicesUnits) {
  win::LogicalFont font;
  font.faceName = "Courier New";
  font.height = -1000;  // an em of 1000: every advance 600
  std::optional<win::TextExtent> e = win::GetTextExtent(font, "ABCDE");
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->width, 3000, 1);
  // Twice as many x units to a y unit: twice the width, the same height.
  font.xPerY = 2;
  e = win::GetTextExtent(font, "ABCDE");
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->width, 6000, 1);
  // A width of its own: the average character width asked for.
  font.xPerY = 1;
  font.height = 2288;
  std::optional<win::TextMetrics> m = win::GetTextMetrics(font);
  ASSERT_TRUE(m);
  const std::int32_t full = win::GetTextExtent(font, "ABCDE")->width;
  font.width = m->aveCharWidth / 2;
  EXPECT_NEAR(win::GetTextMetrics(font)->aveCharWidth, font.width, 1);
  const std::int32_t half = full / 2;
  EXPECT_NEAR(win::GetTextExtent(font, "ABCDE")->width, half, 2);
}

TEST(Font, EnumeratingAFaceListsItsStandInsStylesUnderItsName) {
  const std::vector<win::EnumeratedFont> arial = win::EnumFontFamilies("Arial", 100);
  std::vector<std::string> styles;
  for (const win::EnumeratedFont& f : arial) {
    EXPECT_EQ(f.faceName, "Arial");
    EXPECT_EQ(f.metrics.height, 100);
    styles.push_back(f.style);
  }
  ASSERT_EQ(styles.size(), 4u);
  EXPECT_EQ(styles.front(), "Regular") << "regular first";
  EXPECT_EQ(std::set<std::string>(styles.begin(), styles.end()),
            (std::set<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
  // The spelling asked for is the one listed; a face without a stand-in
  // lists nothing, nor does one longer than a record holds.
  EXPECT_EQ(win::EnumFontFamilies("arial", 100).front().faceName, "arial");
  EXPECT_TRUE(win::EnumFontFamilies("No Such Face Anywhere", 100).empty());
  EXPECT_TRUE(win::EnumFontFamilies(std::string(30, 'A'), 100).empty());
  // The list without a face: one font a family.
  const std::vector<win::EnumeratedFont> all = win::EnumFontFamilies("", 100);
  std::set<std::string> names;
  for (const win::EnumeratedFont& f : all) EXPECT_TRUE(names.insert(f.faceName).second) << f.faceName;
  EXPECT_TRUE(names.count("Liberation Sans"));
  EXPECT_TRUE(names.count("Times New Roman"));
}

}  // namespace
