// Codabar with an optional Mod 16 or Mod 10 check character.
#include <algorithm>
#include <array>

#include "print/fielddata/barcode/alphabet.h"
#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Codabar alphabet; a character's value is its position.
constexpr std::string_view kAlphabet = "0123456789-$:/.+ABCD";

// Codabar patterns, 7 elements bar first, 1 = wide, in alphabet order.
constexpr std::array<uint16_t, 20> kPatterns = {
    0b0000011, 0b0000110, 0b0001001, 0b1100000, 0b0010010,  // 0-4
    0b1000010, 0b0100001, 0b0100100, 0b0110000, 0b1001000,  // 5-9
    0b0001100, 0b0011000, 0b1000101, 0b1010001, 0b1010100,  // - $ : / .
    0b0010101, 0b0011010, 0b0101001, 0b0001011, 0b0001110,  // + A B C D
};

// Values by character code (lower case folded), -1 for none.
constexpr std::array<int8_t, 256> kValues = AlphabetValues(kAlphabet);

int Value(char c) { return kValues[static_cast<unsigned char>(c)]; }

bool IsStartStop(int value) { return value >= 16; }

// A character and the narrow space after it (an eighth, narrow element).
void Draw(int value) { AppendWideNarrow(static_cast<uint16_t>(kPatterns[static_cast<std::size_t>(value)] << 1), 8); }

// The check characters of data that ends at its end (no NUL inside).
int16_t Mod16Of(std::string_view data) {
  int sum = 0;
  for (char c : data) sum += std::max(Value(c), 0);
  return static_cast<int16_t>((16 - sum % 16) % 16);
}

}  // namespace

int16_t CodabarMod16(std::string_view data) { return Mod16Of(Terminated(data)); }

int16_t CodabarMod10(std::string_view data) {
  data = Terminated(data);
  if (data.size() < 2) return 0;
  const std::string_view inner = data.substr(1, data.size() - 2);
  int sum = 0;
  bool doubled = true;  // the rightmost is in odd position
  for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
    int v = Value(*it) < 0 ? 0 : Value(*it);
    if (doubled) v = static_cast<uint8_t>(v * 2);
    if (v >= 10) v -= 9;
    sum += v;
    doubled = !doubled;
  }
  return static_cast<int16_t>((10 - sum % 10) % 10);
}

int16_t EncodeCodabar(std::string_view data, int16_t option) {
  data = Terminated(data);
  if (data.empty()) return 1;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const int v = Value(data[i]);
    const bool end = i == 0 || i + 1 == data.size();
    if (v < 0 || IsStartStop(v) != end) return 1;
  }
  ResetModules();
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i + 1 == data.size() && i > 0 && option != 0) {
      const int check = option == 1 ? Mod16Of(data) : CodabarMod10(data);
      BarcodeEncoder().CheckChar = static_cast<uint8_t>(kAlphabet[static_cast<std::size_t>(check)]);
      Draw(check);
    }
    Draw(Value(data[i]));
  }
  return ModuleOverflow();
}
