// The page geometry: the paper of the printer's settings, in thousandths of
// an inch, with its printable area centred on it.
#include <utility>
#include <vector>

#include "drivers/gdi/gdi.h"

namespace gdi {
namespace {

// Letter, in tenths of a millimetre.
constexpr std::int32_t kLetterWidth = 2159;
constexpr std::int32_t kLetterLength = 2794;

std::int32_t Mils(std::int32_t tenths) { return static_cast<std::int32_t>((std::int64_t{tenths} * 1000 + 127) / 254); }

// Half of what the printable area leaves of the page; 0 without a resolution.
std::int32_t Margin(std::int32_t page, std::int32_t dots, std::int32_t dpi) {
  if (dpi == 0) return 0;
  return static_cast<std::int32_t>((page - std::int64_t{dots} * 1000 / dpi) / 2);
}

}  // namespace

std::int16_t GdiGetGeometry(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  const auto* args = static_cast<const GeometryArgs*>(block.args);
  if (!state || !args || !args->geometry) return 1;
  const win::PrinterDC* ic = GdiAcquireInfoContext(*state);
  win::PrinterDriver* driver = GdiLoadPrinterDriver(*state);
  Printer* p = state->printer;

  std::int32_t width = kLetterWidth, length = kLetterLength;
  // Without a settings record the page stays letter, portrait.
  const win::DevMode* settings = p && p->settings ? &*p->settings : nullptr;
  if (settings && driver && (settings->dmFields & win::DM_PAPERSIZE)) {
    const int n =
        driver->DeviceCapabilities(p->deviceName, p->port, win::DC_PAPERS, std::span<std::uint16_t>{}, settings);
    // A printer driver that gives no papers leaves the size as it is.
    if (n > 0) {
      std::vector<std::uint16_t> codes(static_cast<std::size_t>(n));
      std::vector<win::PaperSize> sizes(static_cast<std::size_t>(n));
      driver->DeviceCapabilities(p->deviceName, p->port, win::DC_PAPERS, codes, settings);
      driver->DeviceCapabilities(p->deviceName, p->port, win::DC_PAPERSIZE, sizes, settings);
      for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != static_cast<std::uint16_t>(settings->dmPaperSize)) continue;
        width = sizes[i].width;  // a later match replaces an earlier one
        length = sizes[i].length;
      }
    }
  }
  if (settings && (settings->dmFields & win::DM_PAPERWIDTH)) width = settings->dmPaperWidth;
  if (settings && (settings->dmFields & win::DM_PAPERLENGTH)) length = settings->dmPaperLength;
  if (settings && (settings->dmFields & win::DM_ORIENTATION) && settings->dmOrientation == win::DMORIENT_LANDSCAPE)
    std::swap(width, length);

  const std::int32_t w = Mils(width), l = Mils(length);
  const std::int32_t horz = ic ? ic->GetDeviceCaps(win::HORZRES) : 0;
  const std::int32_t vert = ic ? ic->GetDeviceCaps(win::VERTRES) : 0;
  PageGeometry& g = *args->geometry;
  g.maxWidth = w;
  g.maxLength = l;
  g.minWidth = 0;
  g.minLength = 0;
  g.defaultWidth = w;
  g.defaultLength = l;
  g.requestedWidth = w;
  g.requestedLength = l;
  g.extraWidth = 0;
  g.extraLength = 0;
  g.widthDots = horz;
  g.lengthDots = vert;
  g.leftMargin = Margin(w, horz, ic ? ic->GetDeviceCaps(win::LOGPIXELSX) : 0);
  g.topMargin = Margin(l, vert, ic ? ic->GetDeviceCaps(win::LOGPIXELSY) : 0);

  GdiReleasePrinterDriver(*state);
  GdiReleaseInfoContext(*state);
  return 1;
}

}  // namespace gdi
