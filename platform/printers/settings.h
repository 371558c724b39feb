// Inside the printer layer: a destination's facts turned into what a
// Windows printer driver answers (the settings record, the paper list) and
// the page a settings record lays out.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/printers/printers.h"

namespace win::printers {

// The resolution a destination prints at when it names none.
inline constexpr std::int32_t kFallbackDpi = 300;

// Names compare without regard to case (ASCII), as CUPS and profiles compare them.
bool SameName(std::string_view a, std::string_view b);

// The settings record of a destination as it stands.
DevMode SettingsOf(const PrinterFacts& facts);

// Tenths of a millimetre from CUPS's hundredths, rounded.
std::int16_t Tenths(std::int32_t hundredths);

// The page of a settings record on a destination: the medium it names, the
// size (tenths of a millimetre, after the orientation), the resolution and
// the printable area in dots.
struct PageLayout {
  const PrinterMedium* medium = nullptr;  // the destination's medium, when the record names one
  std::int32_t width = 0;
  std::int32_t length = 0;
  std::int32_t dpiX = kFallbackDpi;
  std::int32_t dpiY = kFallbackDpi;
  std::int32_t printableWidth = 0;   // HORZRES
  std::int32_t printableLength = 0;  // VERTRES
  std::int32_t marginLeft = 0;       // thousandths of an inch
  std::int32_t marginTop = 0;
};
PageLayout LayoutOf(const PrinterFacts& facts, const DevMode& settings);

}  // namespace win::printers
