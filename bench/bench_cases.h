// The fixed set of data per symbology that both benchmarks run. The longest
// data stays inside libzint's limits (60 Code 128 characters, 85 Code 39 and
// 107 Code 93 characters after the full-ASCII pairs, 65 MSI digits), so that
// both draw the same symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BenchCase {
  int16_t symbology;
  std::vector<std::string> data;
  int16_t checkDigitMode;
};

inline const std::vector<BenchCase>& BenchCases() {
  static const std::vector<BenchCase> cases = {
      {0, {"01234567890", "0123456789012", "0123456789012345"}, 1},
      {4, {"01200000345", "0123400000512"}, 1},
      {5, {"123450", "12345612345"}, 1},
      {6, {"590123412345", "59012341234512345"}, 1},
      {7, {"9638507", "963850712"}, 1},
      {8, {"ab1234cd", "ORDER-000123/456", std::string(48, 'x')}, 7},
      {9, {"HELLO\x01WORLD", std::string(48, 'A')}, 7},
      {11, {"0123456789", std::string(80, '7')}, 7},
      {12, {"A40156B", "1234567890"}, 4},
      {13, {"1234567890", std::string(80, '3')}, 1},
      {14, {"CODE39", std::string(80, 'Z')}, 5},
      {15, {"Code 39 ext!", std::string(40, 'a')}, 5},
      {16, {"TEST93", std::string(80, 'Q')}, 11},
      {17, {"Code 93 ext!", std::string(50, 'a')}, 11},
      {18, {"1234567", std::string(60, '8')}, 9},
      {19, {"A123BJC5D6E71"}, 5},
      {20, {"12345678901234567", "0012345678901234567"}, 10},
      {21, {"12345", "123456789", "12345678901"}, 0},
  };
  return cases;
}
