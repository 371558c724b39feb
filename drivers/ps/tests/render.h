// PostScript jobs of the driver rendered by Ghostscript at the printer's
// 203 dots per inch, with the bar-code encoders of libpostscriptbarcode and
// the tests' prologue standing in for the printers' own operators, and the
// pages' bar codes read back by zbarimg.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace pstest {

namespace fs = std::filesystem;

inline const fs::path kBarcodeEncoders = "/usr/share/libpostscriptbarcode/barcode.ps";
inline fs::path Prologue() { return fs::path(VTX_SOURCE_DIR) / "drivers/ps/tests/prologue.ps"; }

// Fails when a checker is missing (scripts/setup installs them).
inline void RequireCheckers() {
  for (const char* tool : {"gs", "zbarimg"}) {
    ASSERT_EQ(testing_support::RunCommand(std::string("command -v ") + tool + " >/dev/null").status, 0)
        << tool << " is missing: run scripts/setup";
  }
  ASSERT_TRUE(fs::exists(kBarcodeEncoders)) << "libpostscriptbarcode is missing: run scripts/setup";
}

// A folder of its own for one test's files.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vtx-ps-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Rendered {
  int status = -1;
  std::string messages;  // what Ghostscript printed
  std::vector<fs::path> files;
  std::vector<testing_support::Picture> pages;
};

// Renders a job, each page a PBM in folder; the files before it (the
// encoders and the prologue unless said) run first.
inline Rendered Render(const std::string& job, const fs::path& folder,
                       const std::vector<fs::path>& before = {kBarcodeEncoders, Prologue()}) {
  const fs::path file = folder / "job.ps";
  std::ofstream(file, std::ios::binary) << job;
  Rendered r;
  std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r203 -sOutputFile='" +
                        (folder / "page-%03d.pbm").string() + "'";
  for (const fs::path& p : before) command += " '" + p.string() + "'";
  command += " '" + file.string() + "' 2>&1";
  const testing_support::CommandResult run = testing_support::RunCommand(command);
  r.status = run.status;
  r.messages = run.output;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.pbm", i);
    const fs::path page = folder / name;
    if (!fs::exists(page)) break;
    r.files.push_back(page);
    r.pages.push_back(testing_support::ReadNetpbm(testing_support::ReadFileText(page)));
  }
  return r;
}

// What zbarimg reads on a picture: "TYPE:data" lines, sorted.
inline std::vector<std::string> Decoded(const fs::path& picture, const std::string& options = "") {
  const testing_support::CommandResult run =
      testing_support::RunCommand("zbarimg --nodbus -q " + options + " '" + picture.string() + "' 2>/dev/null");
  std::vector<std::string> lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The dark pixels' bounding box within a part of a page (dots from the
// page's top left corner); empty (right < left) when none.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < left; }
};

inline Box DarkBox(const testing_support::Picture& page, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = std::max(y0, 0); y < std::min(y1, page.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, page.width); ++x) {
      if (!page.Dark(x, y)) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

}  // namespace pstest
