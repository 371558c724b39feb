#include "platform/printers/settings.h"

#include <algorithm>
#include <utility>

namespace win::printers {
namespace {

// Letter, the page of a record that names no paper.
constexpr std::int16_t kLetterWidth = 2159;
constexpr std::int16_t kLetterLength = 2794;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The medium a destination's default is: by name, else the first of the
// same size (CUPS names a margin-less medium of its list "..._borderless").
const PrinterMedium* DefaultInList(const PrinterFacts& facts) {
  const PrinterMedium& d = facts.defaultMedium;
  for (const PrinterMedium& m : facts.media)
    if (!d.name.empty() && m.name == d.name) return &m;
  for (const PrinterMedium& m : facts.media)
    if (d.width > 0 && m.width == d.width && m.length == d.length) return &m;
  return nullptr;
}

PrinterResolution ResolutionOf(const PrinterFacts& facts) {
  PrinterResolution r = facts.resolution;
  if (r.x <= 0 && !facts.resolutions.empty()) r = facts.resolutions.front();
  if (r.x <= 0) r = {kFallbackDpi, kFallbackDpi};
  if (r.y <= 0) r.y = r.x;
  return r;
}

std::int16_t Dpi16(std::int32_t dpi) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(dpi, 0, 32767)); }

bool Landscape(int orientation) {
  return orientation == kOrientationLandscape || orientation == kOrientationReverseLandscape;
}

// Thousandths of an inch from tenths of a millimetre, as the page geometry
// converts them.
std::int32_t Mils(std::int32_t tenths) { return static_cast<std::int32_t>((std::int64_t{tenths} * 1000 + 127) / 254); }

// Dots of a length in hundredths of a millimetre.
std::int32_t Dots(std::int64_t hundredths, std::int32_t dpi) {
  return hundredths <= 0 ? 0 : static_cast<std::int32_t>(hundredths * dpi / 2540);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::int16_t Tenths(std::int32_t hundredths) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>((std::int64_t{hundredths} + 5) / 10, 0, 32767));
}

DevMode SettingsOf(const PrinterFacts& facts) {
  DevMode dm;
  dm.dmDeviceName = facts.name;
  dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
  dm.dmOrientation = Landscape(facts.orientation) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  const PrinterMedium* medium = DefaultInList(facts);
  const auto index = medium ? medium - facts.media.data() : 0;
  if (medium && index <= 32767 - DMPAPER_USER) {
    dm.dmFields |= DM_PAPERSIZE;
    dm.dmPaperSize = static_cast<std::int16_t>(DMPAPER_USER + index);
  } else if (facts.defaultMedium.width > 0 && facts.defaultMedium.length > 0) {
    // A size of the user's own, outside the list.
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = Tenths(facts.defaultMedium.width);
    dm.dmPaperLength = Tenths(facts.defaultMedium.length);
  }
  const PrinterResolution r = ResolutionOf(facts);
  dm.dmPrintQuality = Dpi16(r.x);
  dm.dmYResolution = Dpi16(r.y);
  dm.dmColor = facts.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  return dm;
}

PageLayout LayoutOf(const PrinterFacts& facts, const DevMode& settings) {
  PageLayout p;
  std::int32_t width = kLetterWidth, length = kLetterLength;
  if (settings.dmFields & DM_PAPERSIZE) {
    const std::int32_t index = std::int32_t{settings.dmPaperSize} - DMPAPER_USER;
    if (index >= 0 && static_cast<std::size_t>(index) < facts.media.size()) {
      p.medium = &facts.media[static_cast<std::size_t>(index)];
      width = Tenths(p.medium->width);
      length = Tenths(p.medium->length);
    }
  }
  if ((settings.dmFields & DM_PAPERWIDTH) && settings.dmPaperWidth > 0) width = settings.dmPaperWidth;
  if ((settings.dmFields & DM_PAPERLENGTH) && settings.dmPaperLength > 0) length = settings.dmPaperLength;

  // The margins of the medium on which the page lies; a size of the user's
  // own has the default medium's when it is that size.
  const PrinterMedium* margins = p.medium;
  const PrinterMedium& d = facts.defaultMedium;
  if (!margins && Tenths(d.width) == width && Tenths(d.length) == length) margins = &d;
  std::int64_t across = margins ? std::int64_t{margins->left} + margins->right : 0;
  std::int64_t down = margins ? std::int64_t{margins->top} + margins->bottom : 0;
  if ((settings.dmFields & DM_ORIENTATION) && settings.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(width, length);
    std::swap(across, down);
  }
  p.width = width;
  p.length = length;

  const PrinterResolution r = ResolutionOf(facts);
  p.dpiX = (settings.dmFields & DM_PRINTQUALITY) && settings.dmPrintQuality > 0 ? settings.dmPrintQuality : r.x;
  p.dpiY = (settings.dmFields & DM_YRESOLUTION) && settings.dmYResolution > 0 ? settings.dmYResolution : p.dpiX;
  p.printableWidth = Dots(std::int64_t{width} * 10 - across, p.dpiX);
  p.printableLength = Dots(std::int64_t{length} * 10 - down, p.dpiY);
  // The printable area lies centred: half of what it leaves of the page on
  // either side, as the page geometry reports it.
  p.marginLeft = (Mils(width) - static_cast<std::int32_t>(std::int64_t{p.printableWidth} * 1000 / p.dpiX)) / 2;
  p.marginTop = (Mils(length) - static_cast<std::int32_t>(std::int64_t{p.printableLength} * 1000 / p.dpiY)) / 2;
  return p;
}

}  // namespace win::printers
