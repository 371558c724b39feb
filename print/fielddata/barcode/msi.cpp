// MSI with one Mod 10 digit, two Mod 10 digits or Mod 11 then Mod 10.
#include <array>
#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// MSI digit patterns: the 4 bits of the digit, most significant first, each
// as a bar and a space (1 = wide).
constexpr std::array<uint16_t, 10> kDigits = {
    0b01010101, 0b01010110, 0b01011001, 0b01011010, 0b01100101,
    0b01100110, 0b01101001, 0b01101010, 0b10010101, 0b10010110,
};

void Draw(char digit) { AppendWideNarrow(kDigits[static_cast<std::size_t>(digit - '0')], 8); }

}  // namespace

int16_t MsiMod10(std::string_view digits) {
  digits = Terminated(digits);
  // Doubling the odd-position digits as one number and adding its digits
  // equals adding the digit sums of each doubled digit.
  int sum = 0;
  bool odd = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int v = static_cast<unsigned char>(*it) - '0';
    if (odd) {
      const int d = 2 * v;
      sum += d / 10 + d % 10;
    } else {
      sum += v;
    }
    odd = !odd;
  }
  sum = (sum % 10 + 10) % 10;
  return static_cast<int16_t>((10 - sum) % 10);
}

int16_t MsiMod11(std::string_view digits) {
  digits = Terminated(digits);
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += weight * (static_cast<unsigned char>(*it) - '0');
    weight = weight == 7 ? 2 : weight + 1;
  }
  const int r = (sum % 11 + 11) % 11;
  return static_cast<int16_t>(r == 0 ? 0 : 11 - r);
}

int16_t EncodeMsi(std::string_view data, int16_t option) {
  std::string copy(Terminated(data));
  for (char c : copy) {
    if (c < '0' || c > '9') return 1;
  }
  auto& st = BarcodeEncoder();
  ResetModules();
  AppendWideNarrow(0b10, 2);
  // Two digits at a time: 16 elements, as drawing them one by one.
  std::size_t i = 0;
  for (; i + 1 < copy.size(); i += 2) {
    AppendWideNarrow(static_cast<uint16_t>(kDigits[static_cast<std::size_t>(copy[i] - '0')] << 8 |
                                           kDigits[static_cast<std::size_t>(copy[i + 1] - '0')]),
                     16);
  }
  if (i < copy.size()) Draw(copy[i]);
  if (option == 1 || option == 2) {
    const int first = option == 2 ? MsiMod11(copy) : MsiMod10(copy);
    if (first == 10) return 1;
    const char digit = static_cast<char>('0' + first);
    Draw(digit);
    copy += digit;
    st.CheckChar = static_cast<uint8_t>(digit);
  }
  const char last = static_cast<char>('0' + MsiMod10(copy));
  Draw(last);
  (option != 0 ? st.SecondCheckChar : st.CheckChar) = static_cast<uint8_t>(last);
  AppendWideNarrow(0b010, 3);
  return ModuleOverflow();
}
