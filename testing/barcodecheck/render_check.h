// Independent checks of drawn bar codes: the bitmap printed at its real size
// is written as a PBM file and read back by zbarimg or ZXingReader. A
// missing tool fails the check.
#pragma once

#include <string>
#include <vector>

#include "platform/bitmap/bitmap.h"

struct ToolResult {
  bool ok = false;
  std::string error;
  std::string text;  // what the tool printed, the last line end removed
};

// The bitmap stretched to widthDots x heightDots as the page records print it.
win::Bitmap StretchToBox(const win::Bitmap& bitmap, int widthDots, int heightDots);
// '0' space and '1' bar, one character per pixel of row y.
std::string RowBars(const win::Bitmap& bitmap, int y);
// Decodes the bitmap with a quiet zone of quiet pixels around it.
ToolResult ReadWithZbar(const win::Bitmap& bitmap, int quiet, const std::vector<std::string>& args = {});
ToolResult ReadWithZxing(const win::Bitmap& bitmap, int quiet, const std::vector<std::string>& args = {});
