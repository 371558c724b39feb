// Code 39, Extended Code 39, HIBC, Code 93 and Extended Code 93.
#include <array>
#include <string>

#include "print/fielddata/barcode/alphabet.h"
#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Code 39 alphabet in table order; '*' (start/stop) is not part of it.
constexpr std::string_view kCode39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Code 39 patterns, 9 elements bar first, 1 = wide, in alphabet order.
constexpr std::array<uint16_t, 43> kCode39 = {
    0b000110100, 0b100100001, 0b001100001, 0b101100000, 0b000110001,  // 0-4
    0b100110000, 0b001110000, 0b000100101, 0b100100100, 0b001100100,  // 5-9
    0b100001001, 0b001001001, 0b101001000, 0b000011001, 0b100011000,  // A-E
    0b001011000, 0b000001101, 0b100001100, 0b001001100, 0b000011100,  // F-J
    0b100000011, 0b001000011, 0b101000010, 0b000010011, 0b100010010,  // K-O
    0b001010010, 0b000000111, 0b100000110, 0b001000110, 0b000010110,  // P-T
    0b110000001, 0b011000001, 0b111000000, 0b010010001, 0b110010000,  // U-Y
    0b011010000, 0b010000101, 0b110000100, 0b011000100, 0b010101000,  // Z - . space $
    0b010100010, 0b010001010, 0b000101010,                            // / + %
};
// Code 39 start/stop '*'.
constexpr uint16_t kCode39StartStop = 0b010010100;

// Code 93 shift characters as data bytes: ($), (%), (/), (+).
constexpr char kShiftDollar = static_cast<char>(0xA4);
constexpr char kShiftPercent = static_cast<char>(0xA5);
constexpr char kShiftSlash = static_cast<char>(0xAF);
constexpr char kShiftPlus = static_cast<char>(0xAB);

// Code 93 patterns, 9 modules, 1 = bar: the Code 39 alphabet, then ($) (%) (/) (+).
constexpr std::array<uint16_t, 47> kCode93 = {
    0b100010100, 0b101001000, 0b101000100, 0b101000010, 0b100101000,  // 0-4
    0b100100100, 0b100100010, 0b101010000, 0b100010010, 0b100001010,  // 5-9
    0b110101000, 0b110100100, 0b110100010, 0b110010100, 0b110010010,  // A-E
    0b110001010, 0b101101000, 0b101100100, 0b101100010, 0b100110100,  // F-J
    0b100011010, 0b101011000, 0b101001100, 0b101000110, 0b100101100,  // K-O
    0b100010110, 0b110110100, 0b110110010, 0b110101100, 0b110100110,  // P-T
    0b110010110, 0b110011010, 0b101101100, 0b101100110, 0b100110110,  // U-Y
    0b100111010, 0b100101110, 0b111010100, 0b111010010, 0b111001010,  // Z - . space $
    0b101101110, 0b101110110, 0b110101110,                            // / + %
    0b100100110, 0b111011010, 0b111010110, 0b100110010,               // ($) (%) (/) (+)
};
// Code 93 start (9 modules) and stop with termination bar (10 modules).
constexpr uint16_t kCode93Start = 0b101011110;
constexpr uint16_t kCode93Stop = 0b1010111101;

// Code 39 values by character code (lower case folded), -1 for none.
constexpr std::array<int8_t, 256> kCode39Values = AlphabetValues(kCode39Alphabet);

int Code39Value(char c) { return kCode39Values[static_cast<unsigned char>(c)]; }

// Code 93 values: the Code 39 ones and the four shift characters.
constexpr std::array<int8_t, 256> kCode93Values = [] {
  std::array<int8_t, 256> table = kCode39Values;
  int8_t v = 43;
  for (const char shift : {kShiftDollar, kShiftPercent, kShiftSlash, kShiftPlus})
    table[static_cast<unsigned char>(shift)] = v++;
  return table;
}();

int Code93Value(char c) { return kCode93Values[static_cast<unsigned char>(c)]; }

char Code93Char(int value) {
  constexpr std::array<char, 4> kShifts = {kShiftDollar, kShiftPercent, kShiftSlash, kShiftPlus};
  return value < 43 ? kCode39Alphabet[static_cast<std::size_t>(value)] : kShifts[static_cast<std::size_t>(value - 43)];
}

// Full ASCII: writes the Code 39 pair for one data character at out, with
// the four shift characters given, and answers how many characters it wrote
// (none when the character is dropped).
struct Shifts {
  char dollar, percent, slash, plus;
};
std::size_t FullAscii(char* out, unsigned char c, unsigned char nulMarker, const Shifts& s, bool passHigh) {
  const auto pair = [out](char shift, int letter) {
    out[0] = shift;
    out[1] = static_cast<char>(letter);
    return std::size_t{2};
  };
  if (nulMarker != 0 && c == nulMarker) return pair(s.percent, 'U');
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == ' ') {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c >= 'a' && c <= 'z') return pair(s.plus, c - 32);
  if (c >= 1 && c <= 26) return pair(s.dollar, c + 64);
  if (c >= 27 && c <= 31) return pair(s.percent, c + 38);
  if (c >= 32 && c <= 58) return pair(s.slash, c + 32);
  if (c >= 59 && c <= 63) return pair(s.percent, c + 11);
  if (c == '@') return pair(s.percent, 'V');
  if (c >= 91 && c <= 95) return pair(s.percent, c - 16);
  if (c == '`') return pair(s.percent, 'W');
  if (c >= 123 && c <= 127) return pair(s.percent, c - 43);
  if (!passHigh) return 0;
  out[0] = static_cast<char>(c);
  return 1;
}

std::string MapFullAscii(std::string_view data, const Shifts& shifts, bool passHigh) {
  const unsigned char nulMarker = BarcodeEncoder().nulMarker;
  std::string work(2 * data.size(), '\0');
  std::size_t length = 0;
  for (char c : data)
    length += FullAscii(work.data() + length, static_cast<unsigned char>(c), nulMarker, shifts, passHigh);
  work.resize(length);
  return work;
}

}  // namespace

void AppendWithGap(uint16_t pattern, int16_t count) {
  AppendWideNarrow(pattern, count);
  AppendModules(0, 1);
}

int16_t EncodeCode39(std::string_view data, int16_t option) {
  data = Terminated(data);
  for (char c : data) {
    if (Code39Value(c) < 0) return 1;
  }
  ResetModules();
  AppendWithGap(kCode39StartStop, 9);
  int sum = 0;
  for (char c : data) {
    const int v = Code39Value(c);
    sum = (sum + v) % 43;
    AppendWithGap(kCode39[static_cast<std::size_t>(v)], 9);
  }
  if (option != 0) {
    BarcodeEncoder().CheckChar = static_cast<uint8_t>(kCode39Alphabet[static_cast<std::size_t>(sum)]);
    AppendWithGap(kCode39[static_cast<std::size_t>(sum)], 9);
  }
  AppendWithGap(kCode39StartStop, 9);
  return ModuleOverflow();
}

int16_t EncodeExtended39(std::string_view data, int16_t option) {
  return EncodeCode39(MapFullAscii(Terminated(data), {'$', '%', '/', '+'}, false), option);
}

int16_t EncodeHibc(std::string_view data, int16_t option) {
  std::string work(1, '+');
  work.append(Terminated(data));
  return EncodeCode39(work, option);
}

int16_t EncodeCode93(std::string_view data, int16_t option) {
  data = Terminated(data);
  for (char c : data) {
    if (Code93Value(c) < 0) return 1;
  }
  ResetModules();
  AppendModules(kCode93Start, 9);
  for (char c : data) AppendModules(kCode93[static_cast<std::size_t>(Code93Value(c))], 9);

  // C weights run 1..20 and K weights 1..15 from the rightmost character,
  // K starting at 2 there because C follows the data.
  // The sums are reduced once, at the end.
  int64_t sumC = 0;
  int64_t sumK = 0;
  int weightC = 1;
  int weightK = 2;
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    const int v = Code93Value(*it);
    sumC += weightC * v;
    sumK += weightK * v;
    weightC = weightC == 20 ? 1 : weightC + 1;
    weightK = weightK == 15 ? 1 : weightK + 1;
  }
  const auto c = static_cast<int>(sumC % 47);
  const auto k = static_cast<int>((sumK + c) % 47);
  auto& st = BarcodeEncoder();
  st.CheckChar = static_cast<uint8_t>(Code93Char(c));
  st.SecondCheckChar = static_cast<uint8_t>(Code93Char(k));
  if (option != 0) {
    AppendModules(kCode93[static_cast<std::size_t>(c)], 9);
    AppendModules(kCode93[static_cast<std::size_t>(k)], 9);
  }
  AppendModules(kCode93Stop, 10);
  return ModuleOverflow();
}

int16_t EncodeExtended93(std::string_view data, int16_t option) {
  return EncodeCode93(MapFullAscii(Terminated(data), {kShiftDollar, kShiftPercent, kShiftSlash, kShiftPlus}, true),
                      option);
}
