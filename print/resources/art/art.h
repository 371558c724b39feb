// The program's bitmaps and icons (our own artwork, drawn by draw.py).
#pragma once

#include <optional>

#include "kit/draw/bitmap.h"

// Bitmap 101 (PRINT) and 102 (CANCEL): strips of four 90 x 30 button frames.
std::optional<zBitmap> LoadBitmapResource(int id);
// Icon 102, 32 x 32; its transparent pixels are magenta (255, 0, 255).
std::optional<zBitmap> LoadIconResource(int id);
inline constexpr zColour kIconTransparent{255, 0, 255};
