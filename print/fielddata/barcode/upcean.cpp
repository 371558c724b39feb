// UPC-A, UPC-E, EAN-13, EAN-8 and their 2- and 5-digit add-ons.
#include <array>

#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

// Digit patterns of the UPC/EAN standard, 7 modules, most significant first.
// Set A: odd parity, left half.
// clang-format off
constexpr std::array<uint16_t, 10> kSetA = {
    0b0001101, 0b0011001, 0b0010011, 0b0111101, 0b0100011,
    0b0110001, 0b0101111, 0b0111011, 0b0110111, 0b0001011,
};
// Set B: even parity, left half of EAN-13, UPC-E and add-ons.
constexpr std::array<uint16_t, 10> kSetB = {
    0b0100111, 0b0110011, 0b0011011, 0b0100001, 0b0011101,
    0b0111001, 0b0000101, 0b0010001, 0b0001001, 0b0010111,
};
// Set C: right half.
constexpr std::array<uint16_t, 10> kSetC = {
    0b1110010, 0b1100110, 0b1101100, 0b1000010, 0b1011100,
    0b1001110, 0b1010000, 0b1000100, 0b1001000, 0b1110100,
};
// clang-format on

// Fixed module groups: bits and module count.
struct Group {
  // Right-aligned, so leading spaces show only through the count: 0b01010 has the value 10 but
  // stands for five modules.
  uint16_t bits;
  int16_t count;
};
constexpr Group kNormalGuard{0b101, 3};
constexpr Group kCentreGuard{0b01010, 5};
constexpr Group kUpceEndGuard{0b010101, 6};
constexpr Group kAddOnGap{0b000000000, 9};
constexpr Group kAddOnStart{0b1011, 4};
constexpr Group kAddOnSeparator{0b01, 2};

// EAN-13 parity of the six left-half digits by the first digit.
// clang-format off
constexpr std::array<const char*, 10> kEan13Parity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};
// UPC-E parity of the six digits by the check digit, number system 0.
constexpr std::array<const char*, 10> kUpceParity = {
    "BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
    "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB",
};
// 5-digit add-on parity by the add-on checksum.
constexpr std::array<const char*, 10> kAddOn5Parity = {
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
    "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB",
};
// clang-format on

void Append(Group g) { AppendModules(g.bits, g.count); }

// The digit indexes the table unchecked. Callers pass only characters that DigitPart has accepted
// or a computed check digit.
void AppendDigit(const std::array<uint16_t, 10>& set, char digit) {
  AppendModules(set[static_cast<std::size_t>(digit - '0')], 7);
}

void AppendParity(char parity, char digit) { AppendDigit(parity == 'B' ? kSetB : kSetA, digit); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part read up to its stated length or its terminator, all digits.
bool DigitPart(std::string_view part, std::size_t length, std::string& out) {
  part = Terminated(part);
  part = part.substr(0, length);
  if (part.size() != length) return false;
  for (char c : part) {
    if (!IsDigit(c)) return false;
  }
  // Appended only once the whole part has passed, so a failed part adds nothing. Successive calls
  // build up one digit string, which the encoders rely on for their indexes.
  out.append(part);
  return true;
}

// The digit also indexes the UPC-E parity table, so the Mod 10 value has to lie in 0 to 9.
char CheckDigitChar(std::string_view digits) { return static_cast<char>('0' + Mod10Weight3(digits)); }

// Zero suppression of manufacturer M1..M5 and item I1..I5 into six digits.
std::optional<std::string> SuppressZeros(std::string_view m, std::string_view i) {
  auto zeros = [](std::string_view s, std::size_t n) {
    return s.substr(0, n).find_first_not_of('0') == std::string_view::npos;
  };
  std::string six;
  // The forms are tried from the most trailing manufacturer zeros to the fewest. A failed item
  // test can return at once, because the later forms need at least as many leading item zeros.
  // Here M3 moves to the end: 12000 and 00345 give 123450.
  if (m[4] == '0' && m[3] == '0' && m[2] <= '2') {
    if (!zeros(i, 2)) return std::nullopt;
    six = {m[0], m[1], i[2], i[3], i[4], m[2]};
  } else if (m[4] == '0' && m[3] == '0') {
    // With M3 from 3 to 9 only two item digits fit: 12300 and 00045 give 123453.
    if (!zeros(i, 3)) return std::nullopt;
    six = {m[0], m[1], m[2], i[3], i[4], '3'};
  } else if (m[4] == '0') {
    // One item digit fits beside four manufacturer digits: 12340 and 00005 give 123454.
    if (!zeros(i, 4)) return std::nullopt;
    six = {m[0], m[1], m[2], m[3], i[4], '4'};
  } else {
    // The item digit itself becomes the sixth digit, and 0 to 4 there already mean the other
    // forms. So 12345 with 00009 gives 123459, while 00004 has no short form.
    if (!zeros(i, 4) || i[4] < '5') return std::nullopt;
    six = {m[0], m[1], m[2], m[3], m[4], i[4]};
  }
  return six;
}

// The ten UPC-A digits (manufacturer and item) of six UPC-E digits.
std::string ExpandSix(std::string_view d) {
  // The sixth digit chooses where the zeros go back. For 0 to 2 it is also the third manufacturer
  // digit: 123450 gives 12000 00345.
  switch (d[5]) {
    case '0':
    case '1':
    case '2': return {d[0], d[1], d[5], '0', '0', '0', '0', d[2], d[3], d[4]};
    case '3': return {d[0], d[1], d[2], '0', '0', '0', '0', '0', d[3], d[4]};
    case '4': return {d[0], d[1], d[2], d[3], '0', '0', '0', '0', '0', d[4]};
    default: return {d[0], d[1], d[2], d[3], d[4], '0', '0', '0', '0', d[5]};
  }
}

// Draws UPC-E from its six digits and the check digit of the UPC-A form.
int16_t DrawUpcE(char numberSystem, std::string_view six, std::string_view upcaForm) {
  // Taken over the number system and the ten expanded digits, not over the six drawn ones. For
  // 04210000526 the sum is 3 * 13 + 7 = 46, so the check digit is 4.
  const char check = CheckDigitChar(upcaForm);
  BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  // The check digit gets no bars of its own; the order of sets A and B conveys it. Check digit 4
  // gives BABBAA.
  const char* parity = kUpceParity[static_cast<std::size_t>(check - '0')];
  ResetModules();
  Append(kNormalGuard);
  for (std::size_t i = 0; i < 6; ++i) {
    // Number system 1 swaps the two sets, so BABBAA is drawn as ABAABB. That swap is the only
    // trace of the number system in the symbol.
    const bool setB = (parity[i] == 'B') != (numberSystem == '1');
    AppendDigit(setB ? kSetB : kSetA, six[i]);
  }
  Append(kUpceEndGuard);
  return ModuleOverflow();
}

}  // namespace

int16_t EncodeUpcA(char numberSystem, std::string_view left, std::string_view right) {
  std::string digits{numberSystem};
  // The parts are appended in this order, leaving the number system at index 0 and the ten digits
  // after it. A refusal returns before the check digit or the buffer is touched.
  if (!IsDigit(numberSystem) || !DigitPart(left, 5, digits) || !DigitPart(right, 5, digits)) return 1;
  const char check = CheckDigitChar(digits);
  BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  ResetModules();
  Append(kNormalGuard);
  for (std::size_t i = 0; i < 6; ++i) AppendDigit(kSetA, digits[i]);
  Append(kCentreGuard);
  for (std::size_t i = 6; i < 11; ++i) AppendDigit(kSetC, digits[i]);
  // The check digit is the sixth digit of the right half and is drawn in set C like the others.
  AppendDigit(kSetC, check);
  Append(kNormalGuard);
  return ModuleOverflow();
}

int16_t EncodeUpcE11(char numberSystem, std::string_view left, std::string_view right) {
  std::string digits{numberSystem};
  if ((numberSystem != '0' && numberSystem != '1') || !DigitPart(left, 5, digits) || !DigitPart(right, 5, digits)) {
    return 1;
  }
  const std::string_view all = digits;
  // Index 0 is the number system, 1 to 5 the manufacturer and 6 to 10 the item.
  const auto six = SuppressZeros(all.substr(1, 5), all.substr(6, 5));
  if (!six) return 1;
  return DrawUpcE(numberSystem, *six, digits);
}

int16_t EncodeUpcE6(char numberSystem, std::string_view six) {
  std::string digits;
  if ((numberSystem != '0' && numberSystem != '1') || !DigitPart(six, 6, digits)) return 1;
  // The expansion serves only the check digit; the bars come from the six digits as given.
  const std::string upca = numberSystem + ExpandSix(digits);
  return DrawUpcE(numberSystem, digits, upca);
}

int16_t EncodeEan13(std::string_view firstTwo, std::string_view left, std::string_view right) {
  std::string digits;
  if (!DigitPart(firstTwo, 2, digits) || !DigitPart(left, 5, digits) || !DigitPart(right, 5, digits)) return 1;
  const char check = CheckDigitChar(digits);
  BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  // The first digit is not drawn but chooses the sets of the next six. A 5 gives ABBAAB; a 0 gives
  // all A, which is the UPC-A pattern.
  const char* parity = kEan13Parity[static_cast<std::size_t>(digits[0] - '0')];
  ResetModules();
  Append(kNormalGuard);
  for (std::size_t i = 1; i < 7; ++i) AppendParity(parity[i - 1], digits[i]);
  Append(kCentreGuard);
  for (std::size_t i = 7; i < 12; ++i) AppendDigit(kSetC, digits[i]);
  AppendDigit(kSetC, check);
  Append(kNormalGuard);
  return ModuleOverflow();
}

int16_t EncodeEan8(std::string_view first, std::string_view rest) {
  std::string digits;
  if (!DigitPart(first, 2, digits) || !DigitPart(rest, 5, digits)) return 1;
  const char check = CheckDigitChar(digits);
  BarcodeEncoder().CheckChar = static_cast<uint8_t>(check);
  ResetModules();
  Append(kNormalGuard);
  // The halves hold four digits each, whatever the split of the arguments: two from the first part
  // and two from the rest here, then three and the check digit.
  for (std::size_t i = 0; i < 4; ++i) AppendDigit(kSetA, digits[i]);
  Append(kCentreGuard);
  for (std::size_t i = 4; i < 7; ++i) AppendDigit(kSetC, digits[i]);
  AppendDigit(kSetC, check);
  Append(kNormalGuard);
  return ModuleOverflow();
}

// Does not reset the buffer, so the main symbol must already be drawn. A refusal comes before the
// gap is appended and leaves that symbol as it was.
int16_t EncodeAddOn2(std::string_view digitsIn) {
  std::string d;
  if (!DigitPart(digitsIn, 2, d)) return 1;
  const int value = (d[0] - '0') * 10 + (d[1] - '0');
  Append(kAddOnGap);
  Append(kAddOnStart);
  // The value modulo 4 sets the parity, its upper bit for the first digit and its lower bit for
  // the second: 12 gives AA, 13 AB, 14 BA and 15 BB.
  AppendDigit((value & 2) != 0 ? kSetB : kSetA, d[0]);
  Append(kAddOnSeparator);
  AppendDigit((value & 1) != 0 ? kSetB : kSetA, d[1]);
  return ModuleOverflow();
}

int16_t AddOn5Checksum(std::string_view digits) {
  digits = Terminated(digits);
  int sum = 0;
  for (std::size_t i = 0; i < digits.size() && i < 5; ++i) {
    const int v = static_cast<unsigned char>(digits[i]) - '0';
    // Weights run 3, 9, 3, 9, 3: 52495 gives 3 * 14 + 9 * 11 = 141, so checksum 1 and parity
    // BABAA.
    sum += (i % 2 == 0 ? 3 : 9) * v;
  }
  // Characters below '0' can make the sum negative, and the second step brings the remainder back
  // into 0 to 9: -48 gives -8, then 2.
  return static_cast<int16_t>((sum % 10 + 10) % 10);
}

int16_t EncodeAddOn5(std::string_view digitsIn) {
  std::string d;
  if (!DigitPart(digitsIn, 5, d)) return 1;
  const char* parity = kAddOn5Parity[static_cast<std::size_t>(AddOn5Checksum(d))];
  Append(kAddOnGap);
  Append(kAddOnStart);
  for (std::size_t i = 0; i < 5; ++i) {
    // Separators stand between digits only, four in all, since the start pattern already precedes
    // the first.
    if (i > 0) Append(kAddOnSeparator);
    AppendParity(parity[i], d[i]);
  }
  return ModuleOverflow();
}

std::optional<std::string> UpcaToUpce(std::string_view text) {
  text = Terminated(text);
  std::string digits;
  // Only the first eleven characters must be digits; the length test keeps the fixed offsets below
  // within the text.
  if (text.size() < 11 || !DigitPart(text.substr(0, 11), 11, digits)) return std::nullopt;
  const auto six = SuppressZeros(text.substr(1, 5), text.substr(6, 5));
  if (!six) return std::nullopt;
  std::string out{text[0]};
  out += *six;
  // The add-on is carried over unchecked and is examined only when it is encoded.
  out += text.substr(11);
  return out;
}

std::string UpceToUpca(std::string_view six) {
  six = Terminated(six);
  std::string digits;
  if (!DigitPart(six, 6, digits)) return {};
  // The number system is always 0, because six digits alone do not tell it.
  std::string out(1, '0');
  out += ExpandSix(digits);
  out.append(six.substr(6));
  return out;
}
