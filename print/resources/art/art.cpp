/*
 * Turns resource numbers into bitmaps decoded from embedded BMP bytes, with an empty optional for
 * unknown numbers.
 */
#include "print/resources/art/art.h"

#include <cstdint>
#include <span>

namespace resources::art {
extern const std::span<const std::uint8_t> kPrintBmp;
extern const std::span<const std::uint8_t> kCancelBmp;
extern const std::span<const std::uint8_t> kIconBmp;
}  // namespace resources::art

std::optional<zBitmap> LoadBitmapResource(int id) {
  switch (id) {
    case 101: return zBitmap::FromBmp(resources::art::kPrintBmp);
    case 102: return zBitmap::FromBmp(resources::art::kCancelBmp);
    default: return std::nullopt;
  }
}

// Icons are numbered apart from bitmaps: 102 is the icon here but the CANCEL strip in
// LoadBitmapResource.
std::optional<zBitmap> LoadIconResource(int id) {
  if (id != 102) return std::nullopt;
  return zBitmap::FromBmp(resources::art::kIconBmp);
}
