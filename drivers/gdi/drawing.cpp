// Drawing on the open document's page, in device dots: slanted lines, filled
// boxes, text at its base line, and the print program's monochrome bitmaps.
// Outside a page nothing is drawn.
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "drivers/gdi/gdi.h"
#include "platform/bitmap/bitmap.h"

namespace gdi {
namespace {

// The current page's drawing; null outside a document's page.
cairo_t* Page(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  if (!state || !state->printer || !state->printer->printingDC) return nullptr;
  return state->printer->printingDC->Cairo();
}

// Below half a shade the protocol prints white, as the label printers do.
constexpr std::uint16_t kWhiteBelow = 50;

void SetColour(cairo_t* cr, GdiColour c) { cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0); }

void SetColour(cairo_t* cr, std::uint16_t code, std::uint16_t shade) {
  SetColour(cr, shade < kWhiteBelow ? GdiColour{255, 255, 255} : GdiColourFromCode(code));
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A monochrome bitmap as a one-bit mask: its set bits (the printed dots)
// opaque. Null when cairo cannot hold it.
SurfacePtr MaskOf(const win::Bitmap& bitmap) {
  SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A1, bitmap.Width(), bitmap.Height()));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(mask.get());
  unsigned char* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  // cairo's one-bit rows are 32-bit words with the leftmost pixel in the
  // word's lowest bit on a little-endian machine, its highest on a big one.
  const bool little = [] {
    const std::uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
  }();
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (!bitmap.Pixel(x, y)) continue;
      const int bit = little ? x % 32 : 31 - x % 32;
      row[x / 32] |= std::uint32_t{1} << bit;
    }
  }
  cairo_surface_mark_dirty(mask.get());
  return mask;
}

}  // namespace

GdiColour GdiColourFromCode(std::uint16_t code) {
  // The two greys, compared as whole values.
  if (code == 7) return {192, 192, 192};
  if (code == 8) return {128, 128, 128};
  const std::uint8_t on = (code & 8) ? 255 : 128;
  return {static_cast<std::uint8_t>((code & 4) ? on : 0), static_cast<std::uint8_t>((code & 2) ? on : 0),
          static_cast<std::uint8_t>((code & 1) ? on : 0)};
}

std::int16_t GdiLine(RequestBlock& block) {
  cairo_t* cr = Page(block);
  const auto* s = static_cast<const ShapeArgs*>(block.args);
  if (!cr || !s) return 1;
  cairo_save(cr);
  SetColour(cr, s->colour, s->shade);
  // A pen of 0 or 1 is one dot wide, from the first dot's centre to the
  // last's, both dots drawn; a wider pen has round ends, as GDI's.
  const bool thin = s->thickness <= 1;
  cairo_set_line_width(cr, thin ? 1.0 : s->thickness);
  cairo_set_line_cap(cr, thin ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, s->x0 + 0.5, s->y0 + 0.5);
  cairo_line_to(cr, s->x1 + 0.5, s->y1 + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  return 1;
}

std::int16_t GdiBox(RequestBlock& block) {
  cairo_t* cr = Page(block);
  const auto* s = static_cast<const ShapeArgs*>(block.args);
  if (!cr || !s) return 1;
  cairo_save(cr);
  SetColour(cr, s->colour, s->shade);
  // The box covers both corner dots.
  const double x0 = s->x0, y0 = s->y0;
  cairo_rectangle(cr, x0, y0, s->x1 + 1.0 - x0, s->y1 + 1.0 - y0);
  cairo_fill(cr);
  cairo_restore(cr);
  return 1;
}

std::int16_t GdiText(RequestBlock& block) {
  cairo_t* cr = Page(block);
  const auto* t = static_cast<const TextArgs*>(block.args);
  if (!cr || !t || !t->font || !t->text) return 1;
  cairo_save(cr);
  SetColour(cr, t->colour, t->shade);
  // The text alone is drawn: what lies beneath it stays.
  win::DrawText(cr, GdiLogicalFont(*StateOf(block), *t->font, t->rotation % 4), t->x, t->y, t->text);
  cairo_restore(cr);
  return 1;
}

std::int16_t GdiDrawBitmap(RequestBlock& block) {
  cairo_t* cr = Page(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  if (!cr || !g) return 1;
  // The print program owns the bitmap and deletes it after the request.
  const win::Bitmap* bitmap = win::BitmapFromHandle(win::HBITMAP{static_cast<std::uint16_t>(g->recordId)});
  if (!bitmap || !bitmap->IsMonochrome() || g->width <= 0 || g->height <= 0) return 1;
  SurfacePtr mask = MaskOf(*bitmap);
  if (!mask) return 1;
  cairo_save(cr);
  cairo_translate(cr, g->x0, g->y0);
  cairo_scale(cr, static_cast<double>(g->width) / bitmap->Width(), static_cast<double>(g->height) / bitmap->Height());
  cairo_rectangle(cr, 0, 0, bitmap->Width(), bitmap->Height());
  cairo_clip(cr);
  // Clear bits white, set bits in the text colour; every dot stretched to
  // the nearest, never smoothed, so that bars keep their widths.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  SetColour(cr, GdiColourFromCode(static_cast<std::uint16_t>(g->colour)));
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.get());
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  return 1;
}

}  // namespace gdi
