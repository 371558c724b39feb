// The 50-byte header row at the start of a design file, which names the
// file's kind and version.
#pragma once

#include <cstdint>

#include "print/design/stream/stream.h"

struct FileVersion {
  int16_t kind = 0;
  int16_t version = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

inline constexpr std::size_t kDesignHeaderBytes = 50;
// The header row SaveDesign writes.
inline constexpr FileVersion kCurrentDesignVersion{6, 102};

// Writes the 50-byte text of the last header row whose kind and version equal
// v; nothing when no row does.
void WriteDesignHeader(zStoreStream& stream, FileVersion v);
// Reads 50 bytes and identifies them by the last header row whose text
// equals them. No match: v = (0, 0) and the stream moves back to where it
// was; the bytes could not be read: v = (0, 0).
void ReadDesignHeader(zStoreStream& stream, FileVersion& v);
