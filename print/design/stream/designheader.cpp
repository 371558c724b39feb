#include "print/design/stream/designheader.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

struct HeaderRow {
  FileVersion v;
  std::string_view text;
};

// Design file header rows: kind, version, text (the texts keep their
// trailing spaces); the last matching row wins, a kind of 0 ends the table.
// clang-format off
constexpr HeaderRow kHeaderRows[] = {
    {{4, 100}, "No header provided in LBN v1.00 "},
    {{5, 100}, "Veltrascribe for Windows v1.00  "},
    {{6, 101}, "Quillforge Design File v1.01    "},
    {{6, 102}, "Quillforge Design File v3.00"},
    {{7, 102}, "Markwright Design File v3.00"},
    {{0, 0}, ""},
};
// clang-format on

// Every text ends in CR LF and Ctrl-Z, then NUL bytes up to 50.
constexpr std::string_view kTextEnd = "\r\n\x1a";

std::array<uint8_t, kDesignHeaderBytes> RowBytes(const HeaderRow& row) {
  std::array<uint8_t, kDesignHeaderBytes> bytes{};
  std::memcpy(bytes.data(), row.text.data(), row.text.size());
  std::memcpy(bytes.data() + row.text.size(), kTextEnd.data(), kTextEnd.size());
  return bytes;
}

}  // namespace

void WriteDesignHeader(zStoreStream& stream, FileVersion v) {
  const HeaderRow* found = nullptr;
  for (const HeaderRow& row : kHeaderRows) {
    if (row.v.kind == 0) break;
    if (row.v == v) found = &row;
  }
  if (!found) return;
  auto bytes = RowBytes(*found);
  stream.PutBytes(bytes);
}

void ReadDesignHeader(zStoreStream& stream, FileVersion& v) {
  v = {};
  uint64_t start = stream.Tell();
  std::array<uint8_t, kDesignHeaderBytes + 1> bytes{};  // ends after the 50th byte
  stream.GetBytes(std::span(bytes).first(kDesignHeaderBytes));
  if (!stream.IsOk()) return;
  // Compared as NUL-terminated text: whatever follows the first NUL is not
  // looked at.
  const char* text = reinterpret_cast<const char*>(bytes.data());
  for (const HeaderRow& row : kHeaderRows) {
    if (row.v.kind == 0) break;
    auto want = RowBytes(row);
    if (std::strcmp(text, reinterpret_cast<const char*>(want.data())) == 0) v = row.v;
  }
  if (v.kind == 0) stream.Seek(start);
}
