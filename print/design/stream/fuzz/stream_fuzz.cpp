// Reads a design header and one object tree through the stream, with the
// test classes standing in for the design model.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/design/stream/designheader.h"
#include "print/design/stream/stream.h"
#include "print/design/stream/tests/testsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    streamtest::RegisterTestClasses();
    std::atexit(streamtest::RemoveTempFiles);
    return streamtest::TempPath("input");
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  zStoreStream s(path, false);
  FileVersion v;
  ReadDesignHeader(s, v);
  std::unique_ptr<streamtest::TestNode> root;
  s.GetPointer(root, streamtest::NodeClasses());
  auto unclaimed = s.TakeUnclaimed();
  // Whatever was read must write back without trouble.
  if (root && s.IsOk()) {
    zStoreStream out(path + ".out", true);
    out.PutPointer(root.get());
  }
  return 0;
}
