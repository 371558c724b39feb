// Reads a design file with LoadDesign; whatever loads must save again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "print/design/document/designfile.h"
#include "print/settings/settings.h"

namespace {

std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "design-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void RemoveFolder();
const std::string& Folder() {
  static const std::string folder = TempFolder();
  // Registered after the folder's name is built, so it runs before the name
  // is destroyed.
  static const bool cleanup = (std::atexit(RemoveFolder), true);
  (void)cleanup;
  return folder;
}
void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // An empty Windows directory and no printer bound: nothing is fitted to a
  // driver.
  static const bool ready = [] {
    setenv("VTX_WINDIR", Folder().c_str(), 1);
    setenv("VTX_HEADLESS", "1", 1);
    return true;
  }();
  (void)ready;
  static Settings settings;
  SetProgramSettings(&settings);

  const std::string path = Folder() + "/input.lbx";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Ref<sConfig> doc(LoadDesign(path, BindNoPrinter));
  if (doc) {
    SaveDesign(Folder() + "/output.lbx", *doc);
  }
  return 0;
}
