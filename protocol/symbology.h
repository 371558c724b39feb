// The bar-code symbologies, numbered once for the whole system: designs,
// the host, its encoders and every driver carry these numbers in their
// bar-code records and requests.
#pragma once

#include <array>
#include <cstdint>

namespace sym {

enum Symbology : std::int16_t {
  kUpcA = 0,
  kUpcB = 1,
  kUpcC = 2,
  kUpcE1 = 3,  // six digits, number system 1
  kUpcE = 4,   // eleven digits
  kUpcE0 = 5,  // six digits, number system 0
  kEan13 = 6,
  kEan8 = 7,
  kCode128Auto = 8,
  kCode128A = 9,
  kCode128B = 10,
  kCode128C = 11,
  kCodabar = 12,
  kInterleaved25 = 13,
  kCode39 = 14,
  kExtended39 = 15,
  kCode93 = 16,
  kExtended93 = 17,
  kMsi = 18,
  kHibc = 19,
  kUcc128 = 20,
  kPostnet = 21,
};

inline constexpr std::int16_t kCount = 22;

// The names the program shows, by number, closed by an empty text. The name
// of Code 128 A ends in a blank.
// clang-format off
inline constexpr std::array<const char*, kCount + 1> kNames = {
    "UPC-A",         "UPC-B",       "UPC-C",         "UPC-E1: 6 dgt", "UPC-E: 11 dgt",
    "UPC-E0: 6 dgt", "EAN/JAN-13",  "EAN/JAN-8",     "Code 128 Auto", "Code 128 A ",
    "Code 128 B",    "Code 128 C",  "Codabar",       "Int 2 of 5",    "3 of 9",
    "Extended 39",   "Code 93",     "Extended 93",   "MSI Plessey",   "HIBC",
    "UCC-128",       "Zip+4 Postnet", "",
};

// The full-ASCII pairs of Code 39 and Code 93: the characters that stand
// for each code 0-127 ($ % / + shift the next character).
inline constexpr std::array<const char*, 128> kFullAsciiPairs = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};
// clang-format on

}  // namespace sym
