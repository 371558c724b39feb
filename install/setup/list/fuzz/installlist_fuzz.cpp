// The install-list reader on arbitrary text: it must not crash, and every
// entry it keeps stays inside the install directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install/setup/list/installlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ListReading r = ReadInstallList(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const FileEntry& e : r.list.files)
    if (!StaysInside(e.directory + e.fileName) || e.disk == 0 || e.fileName.empty()) std::abort();
  for (const JoinEntry& j : r.list.joins)
    if (!StaysInside(j.firstPart) || !StaysInside(j.secondPart) || !StaysInside(j.target)) std::abort();
  return 0;
}
