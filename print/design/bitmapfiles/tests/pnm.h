// Pictures read through netpbm for the bitmap file tests: the output of a
// shell command, turned into raw PPM with ppmtoppm, parsed here.
#pragma once

#include "testing/command/command.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bitmap/bitmap.h"

namespace pnmtest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top first
  bool White(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return 299 * p[0] + 587 * p[1] + 114 * p[2] >= 127500;
  }
};

inline std::string Capture(const std::string& command) { return testing_support::RunCommand(command).output; }

// command's standard output (any PNM) as a picture; empty when the command
// gave nothing readable (a missing netpbm then fails the comparison).
inline Picture ReadPnm(const std::string& command) {
  const std::string bytes = Capture("(" + command + ") 2>/dev/null | ppmtoppm 2>/dev/null");
  Picture pic;
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> pic.width >> pic.height >> maxval;
  if (magic != "P6" || maxval != 255 || pic.width <= 0 || pic.height <= 0) return {};
  in.get();
  pic.rgb.resize(static_cast<std::size_t>(pic.width) * pic.height * 3);
  in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
  if (static_cast<std::size_t>(in.gcount()) != pic.rgb.size()) return {};
  return pic;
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

inline std::string Data(const std::string& name) {
  return std::string(VTX_TEST_DATA_DIR) + "/tests/data/" + name;
}

}  // namespace pnmtest
