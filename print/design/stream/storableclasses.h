// The design model's sixteen storable classes: their ids (the order of
// registration), the names written into files, and the sets of classes that
// may stand at each place of a design file.
#pragma once

#include <array>
#include <cstdint>

#include "print/design/stream/stream.h"

enum StorableClassId : int16_t {
  kConfigClass = 1,
  kDatabaseClass = 2,
  kDatabaseFieldClass = 3,
  kImageClass = 4,
  kLineImageClass = 5,
  kBackgroundImageClass = 6,
  kRectangleImageClass = 7,
  kTextImageClass = 8,
  kBarcodeImageClass = 9,
  kElementClass = 10,
  kElementComboClass = 11,
  kBmpHandlerClass = 12,
  kBmpClass = 13,
  kEmbeddedBmpClass = 14,
  kFileBmpClass = 15,
  kBitmapImageClass = 16,
};

// Class names in the file, in registration order (entry i has id i + 1).
// clang-format off
inline constexpr std::array<const char*, 16> kStorableClassNames = {
    "sConfig",         "sDatabase",   "sDatabaseField", "sImage",
    "LineImage",       "BackgroundImage", "RectangleImage", "TextImage",
    "BarcodeImage",    "sElement",    "sElementCombo",  "sBmpHandler",
    "sBmp",            "sEmbeddedBmp", "sFileBmp",      "BitmapImage",
};
// clang-format on

// What may stand at each place of a design file.
inline constexpr ClassSet kDocumentClasses{kConfigClass};
inline constexpr ClassSet kDataSourceClasses{kDatabaseClass};
inline constexpr ClassSet kImageClasses{kImageClass,          kLineImageClass, kBackgroundImageClass,
                                        kRectangleImageClass, kTextImageClass, kBarcodeImageClass,
                                        kBitmapImageClass};
inline constexpr ClassSet kElementClasses{kElementClass};
inline constexpr ClassSet kGraphicClasses{kBmpClass, kEmbeddedBmpClass, kFileBmpClass};

// Registers the sixteen classes with ids 1 to 16. Part of the program's
// start-up, after the "<No Data>" text and before the list of loaded
// drivers; it must come before any other registration. Later calls do nothing.
void RegisterStorableClasses();

// The record registered under a design-model id (1 to 16), or null.
const zClassRecord* StorableClass(int16_t id);
