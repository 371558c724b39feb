// Writes dBase III tables in the layout of the example stock design (ITEM
// C(20), EAN C(12)), for the long runs of the tests and benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// The EAN field of record i.
inline std::string StockEan(int i) {
  char ean[13];
  std::snprintf(ean, sizeof ean, "4006%08u", static_cast<unsigned>(i) % 100000000u);
  return ean;
}

// The ITEM field of record i (without its blank fill).
inline std::string StockItem(int i) { return "Part " + std::to_string(i); }

// A table of n records, header and field descriptors as dBase III writes them.
inline void WriteStockTable(const std::filesystem::path& path, int n) {
  std::string file(32, '\0');
  file[0] = 0x03;
  file[1] = 126;
  file[2] = 12;
  file[3] = 26;
  auto put = [&](std::size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  put(4, static_cast<uint32_t>(n), 4);
  put(8, 32 + 2 * 32 + 1, 2);
  put(10, 1 + 20 + 12, 2);
  auto field = [&](const char* name, uint8_t length) {
    std::string d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = 'C';
    d[16] = static_cast<char>(length);
    file += d;
  };
  field("ITEM", 20);
  field("EAN", 12);
  file += '\r';
  for (int i = 0; i < n; ++i) {
    std::string item = StockItem(i);
    item.resize(20, ' ');
    file += ' ';
    file += item;
    file += StockEan(i);
  }
  file += '\x1a';
  std::ofstream(path, std::ios::binary) << file;
}

}  // namespace testing_support
