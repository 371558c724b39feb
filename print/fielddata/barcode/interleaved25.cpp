// Interleaved 2 of 5 with an optional Mod 10 check digit.
#include <array>
#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Interleaved 2 of 5 digit patterns, 5 elements, 1 = wide.
constexpr std::array<uint16_t, 10> kDigits = {
    0b00110, 0b10001, 0b01001, 0b11000, 0b00101,
    0b10100, 0b01100, 0b00011, 0b10010, 0b01010,
};

}  // namespace

int16_t EncodeInterleaved25(std::string_view data, int16_t option) {
  std::string digits(data.substr(0, data.find('\0')));
  for (char c : digits) {
    if (c < '0' || c > '9') return 1;
  }
  if (option != 0) {
    const char check = static_cast<char>('0' + Mod10Weight3(digits));
    digits += check;
    BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  }
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  ResetModules();
  AppendWideNarrow(0b0000, 4);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const unsigned bars = kDigits[static_cast<std::size_t>(digits[i] - '0')];
    const unsigned spaces = kDigits[static_cast<std::size_t>(digits[i + 1] - '0')];
    unsigned pair = 0;
    for (int bit = 4; bit >= 0; --bit) pair = pair << 2 | (bars >> bit & 1u) << 1 | (spaces >> bit & 1u);
    AppendWideNarrow(static_cast<uint16_t>(pair), 10);
  }
  AppendWideNarrow(0b100, 3);
  return ModuleOverflow();
}
