// Runs one data-file reader over a fuzzer's input: the input becomes a file,
// which is detected, opened as the reader's kind and read to the end of the
// data (a bounded number of answers), with measuring reads, a seek and a
// second pass.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "print/fielddata/datafile/datafile.h"

namespace datafile_fuzz {

// The input as a file of its own, removed when the run ends.
class InputFile {
 public:
  InputFile(const uint8_t* data, std::size_t size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "datafile-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    path_ = pattern;
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }
  ~InputFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void ReadSome(DataFile& file, int answers) {
  std::string text;
  for (int i = 0; i < answers; ++i) {
    int16_t length = (i % 3 == 0) ? int16_t{-1} : int16_t{256};
    char buffer[257];
    const int16_t answer = file.ReadField(buffer, length);
    if (answer == DataFile::kEndOfData) break;
    if (answer != DataFile::kField && answer != DataFile::kEndOfRecord) std::abort();
  }
}

inline int Run(int16_t kind, const uint8_t* data, std::size_t size) {
  // The first two bytes choose the field count and the delimiter; the rest
  // is the file.
  if (size < 2) return 0;
  const auto fieldCount = static_cast<int16_t>(data[0] % 16);
  const auto delimiter = static_cast<int16_t>(data[1]);
  const InputFile input(data + 2, size - 2);
  const std::filesystem::path& name = input.path();
  DataFile::DetectKind(name);
  DataFile file;
  file.kind = kind;
  file.fieldCount = fieldCount;
  file.delimiter = delimiter;
  if (file.Open(name) != 1) return 0;
  ReadSome(file, 4000);
  int32_t position = 0;
  file.RecordPosition(position);
  file.RecordCount();
  file.SeekRecord(name, position);
  ReadSome(file, 200);
  file.SeekRecord(name, static_cast<int32_t>(size / 2));
  ReadSome(file, 200);
  file.Close();
  return 0;
}

}  // namespace datafile_fuzz
