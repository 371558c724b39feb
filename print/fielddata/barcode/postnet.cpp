// Postnet: five bars per digit and a check digit between tall frame bars.
#include <array>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Postnet digit patterns, 5 bars, 1 = tall.
// clang-format off
constexpr std::array<uint16_t, 10> kDigits = {
    0b11000, 0b00011, 0b00101, 0b00110, 0b01001,
    0b01010, 0b01100, 0b10001, 0b10010, 0b10100,
};
// clang-format on

}  // namespace

int16_t PostnetCheck(std::string_view digits) {
  int sum = 0;
  for (char c : Terminated(digits)) sum += static_cast<unsigned char>(c) - '0';
  sum = (sum % 10 + 10) % 10;
  return static_cast<int16_t>((10 - sum) % 10);
}

int16_t EncodePostnet(std::string_view data) {
  data = Terminated(data);
  for (char c : data) {
    if (c < '0' || c > '9') return 1;
  }
  ResetModules();
  AppendModules(1, 1);
  for (char c : data) AppendModules(kDigits[static_cast<std::size_t>(c - '0')], 5);
  const int check = PostnetCheck(data);
  BarcodeEncoder().CheckChar = static_cast<uint8_t>('0' + check);
  AppendModules(kDigits[static_cast<std::size_t>(check)], 5);
  AppendModules(1, 1);
  return ModuleOverflow();
}
