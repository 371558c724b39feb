/*
 * Reads a drawn bar code back with an outside decoder and reports the text it found. ReadWithZbar
 * and ReadWithZxing only build the command line; Read writes the bitmap to a temporary file, adds
 * its path as the last argument, runs the tool and deletes the file. StretchToBox and RowBars work
 * on the bitmap alone, to scale it and to list the pixels of one row.
 */
#include "testing/barcodecheck/render_check.h"

#include <unistd.h>

#include "testing/command/command.h"

namespace {

using Run = testing_support::ToolRun;
// Standard error is discarded, so the text Read returns holds only what the tool printed as its
// result.
Run RunTool(std::vector<std::string> args) { return testing_support::RunTool(std::move(args), false); }

// A binary grey map (0 black, 255 white; both readers take it) of the
// bitmap inside a white margin.
std::string WritePbm(const win::Bitmap& bitmap, int quiet) {
  char path[] = "/tmp/vtx-render-XXXXXX.pgm";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return {};
  // The margin counts on both sides: a 100 pixel wide bitmap with quiet 10 gives 120.
  const int w = bitmap.Width() + 2 * quiet, h = bitmap.Height() + 2 * quiet;
  std::string pbm = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int bx = x - quiet, by = y - quiet;
      const bool inside = bx >= 0 && by >= 0 && bx < bitmap.Width() && by < bitmap.Height();
      // A set pixel is white and a clear one black. The test of inside comes first, so Pixel is
      // never asked for a point in the margin.
      pbm += inside && !bitmap.Pixel(bx, by) ? '\0' : '\xFF';
    }
  }
  const bool written = write(fd, pbm.data(), pbm.size()) == static_cast<ssize_t>(pbm.size());
  close(fd);
  if (!written) {
    unlink(path);
    return {};
  }
  // The file now belongs to the caller, who must delete it; an empty path means there is none.
  return path;
}

ToolResult Read(std::vector<std::string> args, const win::Bitmap& bitmap, int quiet, const char* tool) {
  ToolResult result;
  const std::string path = WritePbm(bitmap, quiet);
  if (path.empty()) {
    result.error = "cannot write the image";
    return result;
  }
  args.push_back(path);
  const Run run = RunTool(args);
  unlink(path.c_str());
  if (!run.started) {
    result.error = std::string(tool) + " is not installed (scripts/setup installs it)";
    return result;
  }
  result.text = run.output;
  while (!result.text.empty() && (result.text.back() == '\n' || result.text.back() == '\r')) result.text.pop_back();
  // A tool that exits with 0 but prints nothing has not read the code, so empty text fails too.
  if (run.exitCode != 0 || result.text.empty()) {
    result.error = std::string(tool) + " read nothing: " + run.output;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

win::Bitmap StretchToBox(const win::Bitmap& bitmap, int widthDots, int heightDots) {
  win::Bitmap box = *win::Bitmap::Create(widthDots, heightDots);
  win::StretchBlt(box, 0, 0, widthDots, heightDots, bitmap, 0, 0, bitmap.Width(), bitmap.Height(), win::SRCCOPY);
  return box;
}

std::string RowBars(const win::Bitmap& bitmap, int y) {
  std::string s;
  // The digits are the reverse of the pixel values, since a set pixel is white: white, black,
  // black gives "011".
  for (int x = 0; x < bitmap.Width(); ++x) s += bitmap.Pixel(x, y) ? '0' : '1';
  return s;
}

ToolResult ReadWithZbar(const win::Bitmap& bitmap, int quiet, const std::vector<std::string>& args) {
  std::vector<std::string> cmd = {"zbarimg", "--nodbus", "-q", "--raw"};
  cmd.insert(cmd.end(), args.begin(), args.end());
  return Read(cmd, bitmap, quiet, "zbarimg");
}

ToolResult ReadWithZxing(const win::Bitmap& bitmap, int quiet, const std::vector<std::string>& args) {
  std::vector<std::string> cmd = {"ZXingReader"};
  cmd.insert(cmd.end(), args.begin(), args.end());
  return Read(cmd, bitmap, quiet, "ZXingReader");
}
