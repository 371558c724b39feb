// Pictures read through netpbm for the bitmap file tests: the output of a
// shell command, read by the tests' one netpbm reader.
#pragma once

#include "testing/command/command.h"
#include "testing/netpbm/netpbm.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap/bitmap.h"

namespace pnmtest {

using testing_support::Picture;

inline std::string Capture(const std::string& command) { return testing_support::RunCommand(command).output; }

// command's standard output (any PNM) as a picture; empty when the command
// gave nothing readable (a missing netpbm then fails the comparison).
inline Picture ReadPnm(const std::string& command) {
  return testing_support::ReadNetpbm(Capture("(" + command + ") 2>/dev/null"));
}

// The pixels of bitmap that differ from the picture's black and white, or -1
// for different sizes.
inline long Differences(const win::Bitmap& bitmap, const Picture& pic) {
  if (bitmap.Width() != pic.width || bitmap.Height() != pic.height) return -1;
  long n = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) n += bitmap.Pixel(x, y) != pic.White(x, y);
  return n;
}

inline std::string Data(const std::string& name) { return std::string(VTX_TEST_DATA_DIR) + "/tests/data/" + name; }

}  // namespace pnmtest
