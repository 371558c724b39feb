// Fuzz target: the dif reader behind the data-file handle.
#include "print/fielddata/datafile/fuzz/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return datafile_fuzz::Run(DataFile::kDif, data, size);
}
