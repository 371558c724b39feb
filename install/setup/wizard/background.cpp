/*
 * Paints the setup's background: 64 horizontal bands that darken from top to bottom, then the
 * maker's name and tagline at the foot and the product name at the head. Texts, fonts and screen
 * size come from SetupGlobals. The bands fill the pane's client area, whereas the lettering is
 * placed by the screen size, so the two agree only when the pane covers the screen.
 */
#include "install/setup/wizard/background.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr zColour kLogoGrey{192, 192, 192};
constexpr int kBands = 64;

zFontDescription Font(const char* face, int height, int weight, bool italic) {
  zFontDescription d;
  d.face = face;
  d.height = height;
  d.weight = weight;
  d.italic = italic;
  return d;
}

}  // namespace

SetupGlobals::SetupGlobals()
    : fonts{Font("Arial", 50, 900, false), Font("Times New Roman", 50, 400, false),
            Font("Times New Roman", 20, 400, true), Font("Times New Roman", 150, 400, false),
            Font("Times New Roman", 30, 400, false)} {}

void SetupGlobals::ScaleFonts(int height) {
  // The heights are meant for a screen 600 high: at 768 the 20 becomes 25.6, cut to 25. The result
  // replaces the old height, so a second call would scale it again. The fifth font, used for the
  // registered sign, keeps its 30.
  for (int i = 0; i < 4; ++i) fonts[i].height = static_cast<int>(std::trunc(fonts[i].height * height * (1.0 / 600)));
}

BackgroundPane::BackgroundPane(zWindow& frame, const SetupGlobals& globals) : zPane(&frame), globals_(globals) {}

zColour BackgroundPane::BandColour(int i) {
  // From 255 at the top band down to 4 at the last: the low 8 bits of
  // -255 i / 64 (truncated) - 1.
  const auto v = static_cast<std::uint8_t>((-255 * i) / kBands - 1);
  // Blue follows green through the upper half and then stays at 128. Band 31 has 132 and band 32
  // has 128, so there is no visible jump where the rule changes.
  return {0, v, i < kBands / 2 ? v : std::uint8_t{128}};
}

zRect BackgroundPane::Band(int i, int width, int height) {
  const int top = height * i / kBands;
  // Measured to the next band's top, so rounding leaves no gap or overlap: at height 100 the first
  // band is 1 high and the second 2.
  return {0, top, width, height * (i + 1) / kBands - top};
}

void BackgroundPane::Paint(zPaintContext& pc) {
  const zRect client = ClientRect();
  for (int i = 0; i < kBands; ++i) pc.FillRect(Band(i, client.width, client.height), BandColour(i));

  const SetupGlobals& g = globals_;
  const int ws = g.screenWidth;
  const int hs = g.screenHeight;
  const zColour textBefore = pc.SetTextColour(kLogoGrey);

  // The tagline at the foot, centred, with the maker's name on top of it.
  const zFont before = pc.SelectFont(zFont(g.fonts[2]));
  zSize e = pc.TextExtent(g.tagline);
  int x = ws / 2 - e.width / 2;
  int y = static_cast<int>(std::trunc(e.height * -1.2 + hs));
  pc.TextOut(x, y, g.tagline, true);
  pc.SelectFont(zFont(g.fonts[0]));
  e = pc.TextExtent(g.quill);
  // Raised by its own height, the name rests on the tagline's top edge; x is still the tagline's
  // left edge.
  y -= e.height;
  pc.TextOut(x, y, g.quill, true);
  x += e.width;
  pc.SelectFont(zFont(g.fonts[1]));
  pc.TextOut(x, y, g.forge, true);

  // The product name at the head, centred, the registered sign at its
  // upper right.
  pc.SetTextColour(kBlack);
  pc.SelectFont(zFont(g.fonts[3]));
  e = pc.TextExtent(g.productName);
  x = ws / 2 - e.width / 2;
  y = hs / 60;
  pc.TextOut(x, y, g.productName, true);
  x += e.width;
  y = static_cast<int>(std::trunc(e.height * 0.25 + y));
  pc.SelectFont(zFont(g.fonts[4]));
  pc.TextOut(x, y, g.registered, true);

  // The context gets back the font and text colour it had before the lettering.
  pc.SelectFont(before);
  pc.SetTextColour(textBefore);
}
