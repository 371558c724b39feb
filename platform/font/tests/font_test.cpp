#include "platform/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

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

}  // namespace
