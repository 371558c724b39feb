// Reading a .BMP or .PCX graphic file into a monochrome bitmap.
#pragma once

#include <cstdint>

#include "kit/string/zstring.h"
#include "platform/bitmap/bitmap.h"

struct GraphicFileResult {
  win::UniqueBitmap bitmap;  // the picture, or none
  int16_t loaded = 0;        // 1 when the file was read successfully
  int16_t errorCode = 0;     // a load error of the file's format, 0 none
  bool opened = false;       // false: errorCode is left as the graphic had it
};

// Reads the graphic file named by a design (a DOS path): a BMP or PCX file
// by its extension.
GraphicFileResult ReadGraphicFile(const zString& name);
