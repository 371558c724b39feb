// What windows paint with: rectangles and colours, the kit's font
// description, and the paint context a window draws through while it serves
// WM_PAINT (on screen, or recorded headless).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace win {
class Bitmap;
}

class zBitmap;

struct zRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const zRect&, const zRect&) = default;
};

struct zPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const zPoint&, const zPoint&) = default;
};

struct zSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const zSize&, const zSize&) = default;
};

struct zColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const zColour&, const zColour&) = default;
};

inline constexpr zColour kLightGrey{192, 192, 192};
inline constexpr zColour kDarkGrey{128, 128, 128};
inline constexpr zColour kWhite{255, 255, 255};
inline constexpr zColour kBlack{0, 0, 0};

// The framework's font description, as a logical font gives it. Heights are
// in pixels: a positive height is the cell height (ascent plus descent), a
// negative one the character height, 0 the size of the system font. An empty
// face is the system (dialog) font.
struct zFontDescription {
  std::string face;
  int height = 0;
  int width = 0;     // average character width; 0 follows the height
  int weight = 400;  // 700 and above is bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  friend bool operator==(const zFontDescription&, const zFontDescription&) = default;
};

// A font object: what a paint context selects.
class zFont {
 public:
  zFont() = default;  // the system font
  explicit zFont(zFontDescription description) : description_(std::move(description)) {}
  const zFontDescription& Description() const { return description_; }
  friend bool operator==(const zFont&, const zFont&) = default;

 private:
  zFontDescription description_;
};

// Drawing for one paint. Text is Windows ANSI (Windows-1252), positions are
// the text's top-left corner. The text and background colours and the font
// stay selected until replaced; each setter answers what it replaced, so a
// caller can put it back.
class zPaintContext {
 public:
  virtual ~zPaintContext() = default;

  // The area to be painted.
  virtual zRect PaintArea() const = 0;
  virtual void FillRect(const zRect& r, zColour c) = 0;
  // Width and height of text in the current font.
  virtual zSize TextExtent(std::string_view text) = 0;
  // With transparent false the text's extent is filled with the background
  // colour first.
  virtual void TextOut(int x, int y, std::string_view text, bool transparent) = 0;
  // Copies from of a bitmap onto to, stretched to its size (nearest pixel).
  virtual void DrawBitmap(const zBitmap& bitmap, const zRect& from, const zRect& to) = 0;
  // The same for a monochrome bitmap: 0 bits take the text colour, 1 bits
  // the background colour; a shrinking stretch keeps black (win::StretchBlt).
  virtual void DrawMonoBitmap(const win::Bitmap& bitmap, const zRect& from, const zRect& to) = 0;

  zFont SelectFont(const zFont& font) {
    zFont before = font_;
    font_ = font;
    return before;
  }
  const zFont& Font() const { return font_; }
  zColour SetTextColour(zColour c) {
    zColour before = text_;
    text_ = c;
    return before;
  }
  zColour TextColour() const { return text_; }
  zColour SetBackColour(zColour c) {
    zColour before = back_;
    back_ = c;
    return before;
  }
  zColour BackColour() const { return back_; }

 private:
  zFont font_;
  zColour text_ = kBlack;
  zColour back_ = kWhite;
};
