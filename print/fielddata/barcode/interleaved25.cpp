// Interleaved 2 of 5 with an optional Mod 10 check digit.
#include <algorithm>
#include <array>
#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Interleaved 2 of 5 digit patterns, 5 elements, 1 = wide.
// clang-format off
constexpr std::array<uint16_t, 10> kDigits = {
    0b00110, 0b10001, 0b01001, 0b11000, 0b00101,
    0b10100, 0b01100, 0b00011, 0b10010, 0b01010,
};
// clang-format on

}  // namespace

int16_t EncodeInterleaved25(std::string_view data, int16_t option) {
  data = Terminated(data);
  for (char c : data) {
    if (c < '0' || c > '9') return 1;
  }
  // The digits with the check digit, and a leading zero for an even count.
  std::array<char, kWorkingCopySize + 2> digits{};
  if (data.size() + 2 > digits.size()) return 1;
  char check = 0;
  if (option != 0) {
    check = static_cast<char>('0' + Mod10Weight3(data));
    BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  }
  const std::size_t count = data.size() + (check != 0 ? 1 : 0);
  const std::size_t lead = count % 2;
  if (lead) digits[0] = '0';
  std::copy(data.begin(), data.end(), digits.begin() + static_cast<std::ptrdiff_t>(lead));
  if (check != 0) digits[lead + data.size()] = check;
  const std::size_t total = count + lead;
  ResetModules();
  AppendWideNarrow(0b0000, 4);
  for (std::size_t i = 0; i < total; i += 2) {
    const unsigned bars = kDigits[static_cast<std::size_t>(digits[i] - '0')];
    const unsigned spaces = kDigits[static_cast<std::size_t>(digits[i + 1] - '0')];
    unsigned pair = 0;
    for (int bit = 4; bit >= 0; --bit) pair = pair << 2 | (bars >> bit & 1u) << 1 | (spaces >> bit & 1u);
    AppendWideNarrow(static_cast<uint16_t>(pair), 10);
  }
  AppendWideNarrow(0b100, 3);
  return ModuleOverflow();
}
