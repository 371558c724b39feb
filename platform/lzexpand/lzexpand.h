// Files in the Microsoft compress format (SZDD), the stand-in for LZEXPAND:
// LZOpenFile opens a file, and Expand hands its expanded bytes to a sink in
// blocks of a chosen size, so that the caller can serve its messages and
// stop between blocks. A file without the compress signature reads as it is,
// as LZOpenFile did. The expansion itself is libmspack's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "platform/files/files.h"

namespace win {

enum class LzStatus {
  Done,     // every byte went to the sink
  Stopped,  // the sink asked to stop
  Damaged,  // the file could not be read to its end or its data are not valid
};

// Answers whether to go on.
using LzSink = std::function<bool(std::span<const std::uint8_t> block)>;

class LzFile {
 public:
  // Expands the whole file into sink: blocks of blockSize bytes, the last
  // one shorter (none for an empty file). Call once.
  LzStatus Expand(std::size_t blockSize, const LzSink& sink);

  // Whether the file carries the compress signature (known after opening).
  bool Compressed() const { return compressed_; }

 private:
  friend std::optional<LzFile> LZOpenFile(const std::filesystem::path& path);
  LzFile(UniqueFd fd, std::span<const std::uint8_t> head, bool compressed);
  LzStatus Copy(std::size_t blockSize, const LzSink& sink);

  UniqueFd fd_;
  std::uint8_t head_[14] = {};  // the bytes read to recognise the format
  std::size_t headSize_ = 0;
  bool compressed_ = false;
};

// Opens path for reading; nothing when it cannot be opened (missing, a
// folder, no access). The file is closed with the LzFile (LZClose).
std::optional<LzFile> LZOpenFile(const std::filesystem::path& path);

}  // namespace win
