/*
 * Turns what the bitmap file reader decodes into an owned bitmap handle; a decoded picture that
 * gets no handle counts as not loaded, with kGraphicUnreadable.
 */
#include "print/design/graphics/graphicfile.h"

#include "print/design/bitmapfiles/bitmapfiles.h"

GraphicFileResult ReadGraphicFile(const zString& name) {
  BitmapFileResult read = LoadBitmapFile(name.view());
  GraphicFileResult result;
  result.opened = read.opened;
  result.errorCode = read.error;
  if (read.ok()) {
    result.bitmap = win::UniqueBitmap(win::AddBitmap(std::move(*read.bitmap)));
    result.loaded = result.bitmap.Get() ? 1 : 0;
    if (!result.loaded) result.errorCode = kGraphicUnreadable;
  }
  return result;
}
