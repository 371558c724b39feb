/*
 * Carries out the kit's painting with FLTK and translates the kit's fonts and colours, and FLTK's
 * keys, between the two. FontTable turns a font description into an FLTK font number and pixel
 * size and caches what it finds; ScreenPaint asks it for the font before measuring or drawing
 * text. The current font and colour are global to FLTK, so fl_width, fl_height and fl_descent
 * answer for the last fl_font call, and the order of calls matters throughout. Bitmaps are scaled
 * into an RGB buffer first and drawn as one image.
 */
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/screen/screen_internal.h"
#include "kit/string/ansi.h"
#include "platform/bitmap/bitmap.h"
#include "platform/font/font.h"

namespace kit {

namespace {

constexpr const char* kDialogFace = "MS Sans Serif";
constexpr int kDialogPoints = 8;

// The screen's vertical resolution (96 when it reports none that is sane).
double ScreenDpi() {
  float h = 0, v = 0;
  Fl::screen_dpi(h, v, 0);
  return (v >= 48 && v <= 480) ? v : 96.0;
}

}  // namespace

Fl_Color ToFl(zColour c) { return fl_rgb_color(c.r, c.g, c.b); }

// The cache key is the face as requested, not the family found, so two names that resolve to the
// same family still get a font number each. An empty face resolves as the dialog face.
Fl_Font FontTable::Face(const std::string& face, bool bold, bool italic) {
  const auto key = std::make_tuple(face, bold, italic);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  // The Windows face name resolves through fontconfig, as every text of the
  // program measures; the toolkit gets the family it found.
  std::optional<win::FontFace> resolved = win::ResolveFont(face.empty() ? kDialogFace : face, bold ? 700 : 400);
  // When nothing resolves, the generic "sans" family stands in, so a usable number is still
  // returned.
  std::string family = resolved ? resolved->family : std::string("sans");
  // The toolkit reads the style from the name's first character.
  names_.push_back(std::string(1, bold ? (italic ? 'P' : 'B') : (italic ? 'I' : ' ')) + family);
  const Fl_Font f = next_++;
  // FLTK keeps this pointer and does not copy the name, so the string in names_ must stay alive
  // and in place as long as the font is in use.
  Fl::set_font(f, names_.back().c_str());
  faces_[key] = f;
  return f;
}

FontTable::Choice FontTable::DialogFont() {
  // Points become pixels at 72 points to the inch: 8 points at 96 dpi is 10.67, rounded to 11.
  const int px = static_cast<int>(std::lround(kDialogPoints * ScreenDpi() / 72.0));
  return {Face(kDialogFace, false, false), std::max(1, px)};
}

// The sign of the height picks the rule: 0 takes the dialog font's size, a negative height is the
// character size itself (-11 gives 11), and a positive one is a whole cell that has to be searched
// for. A weight of 600 or more selects the bold face.
FontTable::Choice FontTable::For(const zFont& font) {
  const zFontDescription& d = font.Description();
  if (d.face.empty() && d.height == 0) return DialogFont();
  const Fl_Font f = Face(d.face, d.weight >= 600, d.italic);
  if (d.height == 0) return {f, DialogFont().size};
  if (d.height < 0) return {f, std::max(1, -d.height)};
  // A cell height: the size whose ascent and descent make it.
  const auto key = std::make_tuple(f, d.height);
  if (auto it = sizes_.find(key); it != sizes_.end()) return {f, it->second};
  // The search starts from an estimate, 14 for a cell of 16, and moves one pixel at a time for at
  // most eight tries.
  int size = std::max(1, d.height * 7 / 8);
  for (int tries = 0; tries < 8; ++tries) {
    fl_font(f, size);
    const int h = fl_height();
    if (h < d.height) {
      // Looks one size ahead: if that would overshoot the cell, the smaller size stands, which
      // also stops the search swinging between two neighbours. FLTK is then left on the larger
      // size, so callers must set the font from the returned choice.
      fl_font(f, size + 1);
      if (fl_height() > d.height) break;
      ++size;
    } else if (h > d.height && size > 1) {
      --size;
    } else {
      break;
    }
  }
  sizes_[key] = size;
  return {f, size};
}

zSize FontTable::BaseUnits() {
  // Measured once and kept. Only the first call changes FLTK's current font, so a caller must not
  // count on which font is set afterwards.
  if (!base_) {
    const Choice c = DialogFont();
    fl_font(c.font, c.size);
    const double letters = fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 letters, rounded in integers: 300 pixels give 300 / 26 = 11, and
    // (11 + 1) / 2 = 6.
    const int average = (static_cast<int>(letters) / 26 + 1) / 2;
    base_ = zSize{std::max(1, average), std::max(1, fl_height())};
  }
  return *base_;
}

ScreenPaint::ScreenPaint(FontTable& fonts, Fl_Widget& widget, zRect client)
    : fonts_(fonts), ox_(widget.x()), oy_(widget.y()), area_(client) {
  fl_push_clip(widget.x(), widget.y(), widget.w(), widget.h());
}

// Pops the clip pushed by the constructor. FLTK's clips form a stack, so a ScreenPaint must end
// before any clip pushed ahead of it is popped.
ScreenPaint::~ScreenPaint() { fl_pop_clip(); }

void ScreenPaint::FillRect(const zRect& r, zColour c) { fl_rectf(ox_ + r.x, oy_ + r.y, r.width, r.height, ToFl(c)); }

void ScreenPaint::UseFont() {
  const FontTable::Choice c = fonts_.For(Font());
  fl_font(c.font, c.size);
}

zSize ScreenPaint::TextExtent(std::string_view text) {
  UseFont();
  const std::string utf8 = AnsiToUtf8(text);
  return {static_cast<int>(std::lround(fl_width(utf8.c_str(), static_cast<int>(utf8.size())))), fl_height()};
}

void ScreenPaint::TextOut(int x, int y, std::string_view text, bool transparent) {
  // Besides measuring, this call sets the font that fl_height, fl_descent and fl_draw below rely
  // on.
  const zSize e = TextExtent(text);
  const std::string utf8 = AnsiToUtf8(text);
  const zFontDescription& d = Font().Description();
  if (!transparent) FillRect({x, y, e.width, e.height}, BackColour());
  // Set after the background fill, because FillRect changes FLTK's current colour.
  fl_color(ToFl(TextColour()));
  const int baseline = y + fl_height() - fl_descent();
  if (d.escapement != 0) {
    // The escapement is in tenths of a degree and FLTK takes whole degrees, so 900 draws at 90.
    // Turned text returns here, without underline or strike-out.
    fl_draw(d.escapement / 10, utf8.c_str(), static_cast<int>(utf8.size()), ox_ + x, oy_ + baseline);
    return;
  }
  fl_draw(utf8.c_str(), static_cast<int>(utf8.size()), ox_ + x, oy_ + baseline);
  if (d.underline) fl_xyline(ox_ + x, oy_ + baseline + 1, ox_ + x + e.width - 1);
  if (d.strikeOut) fl_xyline(ox_ + x, oy_ + baseline - fl_height() / 3, ox_ + x + e.width - 1);
}

namespace {

// Destination step j of m to source step of n, nearest pixel.
int Nearest(int j, int m, int n) { return static_cast<int>((2LL * j + 1) * n / (2LL * m)); }

}  // namespace

void ScreenPaint::DrawBitmap(const zBitmap& bitmap, const zRect& from, const zRect& to) {
  // Keeps zero and negative sizes away from the buffer's size and from the division in Nearest.
  if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) return;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) * 3);
  std::size_t k = 0;
  for (int y = 0; y < to.height; ++y) {
    // Enlarging 2 rows to 4 reads rows 0, 0, 1, 1. The clamp repeats the edge pixels where the
    // source rectangle reaches past the bitmap.
    const int sy = std::clamp(from.y + Nearest(y, to.height, from.height), 0, bitmap.Height() - 1);
    for (int x = 0; x < to.width; ++x) {
      const int sx = std::clamp(from.x + Nearest(x, to.width, from.width), 0, bitmap.Width() - 1);
      const zColour c = bitmap.Pixel(sx, sy);
      rgb[k++] = c.r;
      rgb[k++] = c.g;
      rgb[k++] = c.b;
    }
  }
  fl_draw_image(rgb.data(), ox_ + to.x, oy_ + to.y, to.width, to.height, 3);
}

void ScreenPaint::DrawMonoBitmap(const win::Bitmap& bitmap, const zRect& from, const zRect& to) {
  if (to.width <= 0 || to.height <= 0) return;
  // The scaling is done in monochrome, into a temporary bitmap of the target's size, and colours
  // are applied afterwards. If either step fails nothing is drawn.
  std::optional<win::Bitmap> scaled = win::Bitmap::Create(to.width, to.height);
  if (!scaled || !win::StretchBlt(*scaled, 0, 0, to.width, to.height, bitmap, from.x, from.y, from.width, from.height,
                                  win::SRCCOPY))
    return;
  const zColour ink = TextColour();
  const zColour paper = BackColour();
  std::vector<unsigned char> rgb(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height) * 3);
  std::size_t k = 0;
  for (int y = 0; y < to.height; ++y)
    for (int x = 0; x < to.width; ++x) {
      // As when Windows copies a monochrome bitmap to a colour surface, set pixels take the
      // background colour and clear ones the text colour.
      const zColour c = scaled->Pixel(x, y) ? paper : ink;
      rgb[k++] = c.r;
      rgb[k++] = c.g;
      rgb[k++] = c.b;
    }
  fl_draw_image(rgb.data(), ox_ + to.x, oy_ + to.y, to.width, to.height, 3);
}

// Answers 0 for a key without a counterpart here, which the widgets' handlers take as a key not to
// post. Letters become capitals ('a' gives 'A') and function keys count up from 0x70, so F5 gives
// 0x74.
int VirtualKey(int k) {
  if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
  if ((k >= '0' && k <= '9') || k == ' ') return k;
  if (k >= FL_F + 1 && k <= FL_F + 12) return 0x70 + (k - FL_F - 1);
  switch (k) {
    case FL_Left: return win::VK_LEFT;
    case FL_Up: return win::VK_UP;
    case FL_Right: return win::VK_RIGHT;
    case FL_Down: return win::VK_DOWN;
    case FL_Tab: return win::VK_TAB;
    case FL_Enter:
    case FL_KP_Enter: return win::VK_RETURN;
    case FL_Escape: return win::VK_ESCAPE;
    case FL_BackSpace: return 0x08;
    case FL_Delete: return 0x2E;
    case FL_Insert: return 0x2D;
    case FL_Home: return 0x24;
    case FL_End: return 0x23;
    case FL_Page_Up: return 0x21;
    case FL_Page_Down: return 0x22;
    case FL_Shift_L:
    case FL_Shift_R: return win::VK_SHIFT;
    case FL_Control_L:
    case FL_Control_R: return win::VK_CONTROL;
    case FL_Alt_L:
    case FL_Alt_R: return win::VK_MENU;
    default: return 0;
  }
}

// Reads the state of the event FLTK is handling now, so it must be called inside the handler; the
// result then travels with the posted message.
std::uint8_t Modifiers() {
  const int s = Fl::event_state();
  return static_cast<std::uint8_t>(((s & FL_SHIFT) ? kShift : 0) | ((s & FL_CTRL) ? kCtrl : 0) |
                                   ((s & FL_ALT) ? kAlt : 0));
}

}  // namespace kit
