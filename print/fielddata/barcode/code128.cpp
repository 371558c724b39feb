// Code 128 with automatic or fixed code sets, and UCC-128.
#include <array>
#include <string>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Code 128 codeword patterns for values 0 to 105, 11 modules, 1 = bar.
// clang-format off
constexpr std::array<uint16_t, 106> kCodewords = {
    0b11011001100, 0b11001101100, 0b11001100110, 0b10010011000, 0b10010001100,
    0b10001001100, 0b10011001000, 0b10011000100, 0b10001100100, 0b11001001000,
    0b11001000100, 0b11000100100, 0b10110011100, 0b10011011100, 0b10011001110,
    0b10111001100, 0b10011101100, 0b10011100110, 0b11001110010, 0b11001011100,
    0b11001001110, 0b11011100100, 0b11001110100, 0b11101101110, 0b11101001100,
    0b11100101100, 0b11100100110, 0b11101100100, 0b11100110100, 0b11100110010,
    0b11011011000, 0b11011000110, 0b11000110110, 0b10100011000, 0b10001011000,
    0b10001000110, 0b10110001000, 0b10001101000, 0b10001100010, 0b11010001000,
    0b11000101000, 0b11000100010, 0b10110111000, 0b10110001110, 0b10001101110,
    0b10111011000, 0b10111000110, 0b10001110110, 0b11101110110, 0b11010001110,
    0b11000101110, 0b11011101000, 0b11011100010, 0b11011101110, 0b11101011000,
    0b11101000110, 0b11100010110, 0b11101101000, 0b11101100010, 0b11100011010,
    0b11101111010, 0b11001000010, 0b11110001010, 0b10100110000, 0b10100001100,
    0b10010110000, 0b10010000110, 0b10000101100, 0b10000100110, 0b10110010000,
    0b10110000100, 0b10011010000, 0b10011000010, 0b10000110100, 0b10000110010,
    0b11000010010, 0b11001010000, 0b11110111010, 0b11000010100, 0b10001111010,
    0b10100111100, 0b10010111100, 0b10010011110, 0b10111100100, 0b10011110100,
    0b10011110010, 0b11110100100, 0b11110010100, 0b11110010010, 0b11011011110,
    0b11011110110, 0b11110110110, 0b10101111000, 0b10100011110, 0b10001011110,
    0b10111101000, 0b10111100010, 0b11110101000, 0b11110100010, 0b10111011110,
    0b10111101110, 0b11101011110, 0b11110101110, 0b11010000100, 0b11010010000,
    0b11010011100,
};
// clang-format on
// Stop pattern, 13 modules.
constexpr uint16_t kStop = 0b1100011101011;

// Data bytes above 7-bit ASCII stand for the function characters. Value turns them into codewords;
// in set C only FNC1 has one.
constexpr unsigned char kShift = 0x80;
constexpr unsigned char kFnc1 = 0x81;
constexpr unsigned char kFnc2 = 0x82;
constexpr unsigned char kFnc3 = 0x83;
constexpr unsigned char kFnc4 = 0x84;

// In force before the first codeword of automatic mode, so that ChooseSet's rules for staying in
// set C do not apply yet.
constexpr int kNoSet = 0;

// With sets A, B and C numbered 1 to 3 this gives 103 to 105, the last three entries of
// kCodewords.
int StartValue(int set) { return 102 + set; }
// Runs the other way: 101 changes to set A, 100 to B and 99 to C.
int ChangeValue(int set) { return 102 - set; }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Fixed set C: every run between FNC1 characters gets even length, an odd
// one a '0' in front.
std::string PadRuns(std::string_view data) {
  // For example 123, FNC1, 45 becomes 0123, FNC1, 45. An empty run has even length and stays
  // empty, so empty data gives empty text.
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = data.find(static_cast<char>(kFnc1), start);
    const std::string_view run = data.substr(start, end == std::string_view::npos ? end : end - start);
    if (run.size() % 2 != 0) out += '0';
    out += run;
    if (end == std::string_view::npos) break;
    out += static_cast<char>(kFnc1);
    start = end + 1;
  }
  return out;
}

// The automatic choice of set for the character at i.
int ChooseSet(const std::string& text, std::size_t i, int inForce, unsigned char nulMarker) {
  // Answers 0 past the end, which is not a digit, so the digit tests below need no length check.
  const auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
  const unsigned char c = at(i);
  if (inForce == kCode128C && c == kFnc1) return kCode128C;
  // Staying in set C takes two digits, but entering it takes four, as a change costs a codeword of
  // its own. 12345 is therefore sent as 12 and 34 in set C, then 5 in set B.
  if (inForce == kCode128C && IsDigit(c) && IsDigit(at(i + 1))) return kCode128C;
  if (IsDigit(c) && IsDigit(at(i + 1)) && IsDigit(at(i + 2)) && IsDigit(at(i + 3))) return kCode128C;
  // Looks ahead for the first character that only one of the sets A and B can hold. Characters
  // common to both are passed over, so a control character further on can already select set A
  // here.
  for (std::size_t k = i; k < text.size(); ++k) {
    const unsigned char d = at(k);
    if (d < 0x20 || (nulMarker != 0 && d == nulMarker)) return kCode128A;
    if (d >= 0x60 && d <= 0x7F) return kCode128B;
  }
  return kCode128B;
}

// The codeword of the character at i in a set, and how many characters it
// takes; -1 when the set cannot hold it.
int Value(const std::string& text, std::size_t& i, int set, unsigned char nulMarker) {
  // On success i moves past the characters used, one or two; on -1 it stays where it was.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (set == kCode128C) {
    if (c == kFnc1) {
      ++i;
      return 102;
    }
    if (i + 1 < text.size() && IsDigit(c) && IsDigit(static_cast<unsigned char>(text[i + 1]))) {
      // A digit pair is its own value: 4 and 7 give 47.
      const int v = (c - '0') * 10 + (text[i + 1] - '0');
      i += 2;
      return v;
    }
    return -1;
  }
  int v = -1;
  switch (c) {
    case kShift: v = 98; break;
    case kFnc1: v = 102; break;
    case kFnc2: v = 97; break;
    case kFnc3: v = 96; break;
    // FNC4 shares its codeword with the change to the set already in force, so it differs between
    // A and B.
    case kFnc4: v = set == kCode128A ? 101 : 100; break;
    default:
      if (set == kCode128A) {
        if (nulMarker != 0 && c == nulMarker)
          v = 64;
        else if (c < 0x20)
          v = c + 64;
        else if (c <= 0x5F)
          v = c - 32;
      } else if (c >= 0x20 && c <= 0x7F) {
        // Set B runs from the blank, value 0, to 0x7F, value 95; a lower-case a is 97 - 32 = 65.
        v = c - 32;
      }
  }
  if (v >= 0) ++i;
  return v;
}

void Draw(int value) { AppendModules(kCodewords[static_cast<std::size_t>(value)], 11); }

// The characters to encode: UCC/EAN-128 digits after FNC1 (with their
// check digit by option 2), set C's runs padded, else the data itself;
// false for UCC/EAN-128 data that is not all digits.
bool SymbolText(std::string_view data, int16_t ucc, int16_t option, int fixedSet, std::string& text) {
  if (ucc == 0) {
    text = fixedSet == kCode128C ? PadRuns(data) : std::string(data);
    return true;
  }
  text.assign(data);
  // The check digit is computed before FNC1 goes in front, so FNC1 takes no part in it.
  if (option == 2) {
    const char digit = static_cast<char>('0' + Mod10Weight3(text));
    text += digit;
    BarcodeEncoder().CheckChar = static_cast<uint8_t>(digit);
  }
  // Only digits are checked, not their number. An odd count passes here, but then Value finds a
  // single digit left over in set C and EncodeCode128 answers 1.
  for (char c : text) {
    if (!IsDigit(static_cast<unsigned char>(c))) return false;
  }
  text.insert(text.begin(), static_cast<char>(kFnc1));
  return true;
}

}  // namespace

int16_t EncodeCode128(std::string_view data, int16_t ucc, int16_t option) {
  auto& st = BarcodeEncoder();
  data = Terminated(data);
  ResetModules();
  // UCC/EAN-128 uses set C whatever set is configured.
  const int fixedSet = ucc != 0 ? static_cast<int>(kCode128C) : st.code128Set;

  std::string text;
  if (!SymbolText(data, ucc, option, fixedSet, text)) return 1;

  const bool automatic = ucc == 0 && fixedSet == kCode128Auto;
  int inForce = kNoSet;
  if (!automatic) {
    inForce = fixedSet;
  } else if (text.size() == 2) {
    // Lets a text of just two digits start in set C, which ChooseSet would otherwise enter only
    // for four. For other texts of two characters ChooseSet still picks A or B.
    inForce = kCode128C;
  }
  int checksum = 0;
  int position = 0;
  bool first = true;
  for (std::size_t i = 0; i < text.size();) {
    const int set = automatic ? ChooseSet(text, i, inForce, st.nulMarker) : inForce;
    // The start character already names the set, so no change codeword is drawn with it.
    if (first) {
      Draw(StartValue(set));
      checksum = StartValue(set);
      first = false;
    } else if (set != inForce) {
      Draw(ChangeValue(set));
      // A change codeword takes a weight like any other. For 12345: start 105, plus 1 x 12 leaves
      // 14, plus 2 x 34 is 82, plus 3 x 100 for the change to B leaves 73, plus 4 x 21 leaves a
      // check value of 54.
      checksum = (checksum + ++position * ChangeValue(set)) % 103;
    }
    inForce = set;
    const int value = Value(text, i, set, st.nulMarker);
    if (value < 0) return 1;
    Draw(value);
    checksum = (checksum + ++position * value) % 103;
  }
  if (first) {
    // Empty data: the start of the set in force, set B when there is none.
    const int set = inForce == kNoSet ? kCode128B : inForce;
    Draw(StartValue(set));
    checksum = StartValue(set);
  }
  // Reduced again for empty data, where the checksum is the bare start value: 104 for set B gives
  // 1. With UCC/EAN-128 the value goes to SecondCheckChar, because CheckChar may hold the mod 10
  // digit from SymbolText.
  const int check = checksum % 103;
  Draw(check);
  (ucc != 0 ? st.SecondCheckChar : st.CheckChar) = static_cast<uint8_t>(check);
  AppendModules(kStop, 13);
  return ModuleOverflow();
}
