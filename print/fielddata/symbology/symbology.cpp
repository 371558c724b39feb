#include "print/fielddata/symbology/symbology.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "print/fielddata/barcode/encoders.h"

// Check-digit mode names.
// clang-format off
const std::array<const char*, kCheckDigitModeCount + 1> kCheckDigitModeNames = {
    "None",   "Mod 10",  "Mod 10 (IBM)",   "Mod 11",            "Mod 16",       "Mod 43",
    "Mod 47", "Mod 103", "2 Mod 10 (IBM)", "Mod 11 & 10 (IBM)", "Mod 10 & 103", "2 Mod 47",
    "",
};
// clang-format on

// Symbology index to encoder family, variant and ratio use.
const std::array<SymbologyInfo, kSymbologyCount> kSymbologies = {{
    {kSymbologyNames[0], kFamilyUpcA, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[1], kFamilyNone, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[2], kFamilyNone, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[3], kFamilyUpcE, kUpceSixSystem1, kCode128Auto, false},
    {kSymbologyNames[4], kFamilyUpcE, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[5], kFamilyUpcE, kUpceSixSystem0, kCode128Auto, false},
    {kSymbologyNames[6], kFamilyEan13, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[7], kFamilyEan8, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[8], kFamilyCode128, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[9], kFamilyCode128, kUpceFrom11, kCode128A, false},
    {kSymbologyNames[10], kFamilyCode128, kUpceFrom11, kCode128B, false},
    {kSymbologyNames[11], kFamilyCode128, kUpceFrom11, kCode128C, false},
    {kSymbologyNames[12], kFamilyCodabar, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[13], kFamilyInterleaved25, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[14], kFamilyCode39, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[15], kFamilyExtended39, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[16], kFamilyCode93, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[17], kFamilyExtended93, kUpceFrom11, kCode128Auto, false},
    {kSymbologyNames[18], kFamilyMsi, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[19], kFamilyHibc, kUpceFrom11, kCode128Auto, true},
    {kSymbologyNames[20], kFamilyUcc128, kUpceFrom11, kCode128C, false},
    {kSymbologyNames[21], kFamilyPostnet, kUpceFrom11, kCode128Auto, false},
}};

namespace {
constexpr uint32_t Modes(std::initializer_list<int> modes) {
  uint32_t bits = 0;
  for (int m : modes) bits |= uint32_t{1} << m;
  return bits;
}
constexpr std::string_view kCode128Functions{"\x80\x81\x82\x83\x84", 5};
}  // namespace

// Allowed check-digit modes, character classes and extra characters.
const std::array<SymbologyDefault, kSymbologyCount> SymbologyDefaults = {{
    {Modes({1}), 4, ""},                  // 0 UPC-A
    {Modes({1}), 4, ""},                  // 1 UPC-B
    {Modes({1}), 4, ""},                  // 2 UPC-C
    {Modes({1}), 4, ""},                  // 3 UPC-E1
    {Modes({1}), 4, ""},                  // 4 UPC-E
    {Modes({1}), 4, ""},                  // 5 UPC-E0
    {Modes({1}), 4, ""},                  // 6 EAN-13
    {Modes({1}), 4, ""},                  // 7 EAN-8
    {Modes({7}), 95, kCode128Functions},  // 8 Code 128 Auto
    {Modes({7}), 93, kCode128Functions},  // 9 Code 128 A
    {Modes({7}), 31, kCode128Functions},  // 10 Code 128 B
    {Modes({7}), 4, "\x81"},              // 11 Code 128 C
    {Modes({0, 1, 4}), 4, "-$:/.+ABCD"},  // 12 Codabar
    {Modes({0, 1}), 4, ""},               // 13 Int 2 of 5
    {Modes({0, 5}), 13, "-.$/+%"},        // 14 3 of 9
    {Modes({0, 5}), 95, ""},              // 15 Extended 39
    {Modes({11}), 13, "-.$/+%"},          // 16 Code 93
    {Modes({11}), 95, ""},                // 17 Extended 93
    {Modes({2, 8, 9}), 4, ""},            // 18 MSI Plessey
    {Modes({5}), 13, "-.$/+%"},           // 19 HIBC
    {Modes({7, 10}), 4, ""},              // 20 UCC-128
    {0, 4, ""},                           // 21 Zip+4 Postnet
}};

const SymbologyInfo* FindSymbology(int16_t symbology) {
  if (symbology < 0 || symbology >= kSymbologyCount) return nullptr;
  return &kSymbologies[static_cast<std::size_t>(symbology)];
}

int16_t EncodingOption(int16_t symbology, int16_t mode) {
  switch (symbology) {
    case sym::kMsi: return mode == 8 ? 1 : mode == 9 ? 2 : 0;
    case sym::kCodabar: return mode == 1 ? 2 : mode == 4 ? 1 : 0;
    case sym::kUcc128: return mode == 7 ? 1 : 2;
    default: return mode == 0 ? 0 : 1;
  }
}

std::string ModuleRow::ToString() const {
  std::string s;
  s.reserve(count);
  for (std::size_t k = 0; k < count; ++k) s += At(k) ? '1' : '0';
  return s;
}

BarcodeEncoderState gBarcodeEncoder;

void ResetModules() {
  auto& st = BarcodeEncoder();
  st.ModuleBuffer.bytes.fill(0);
  st.ModuleBuffer.count = 0;
  st.overflow = false;
}

namespace {

// Appends count (at most 57) modules given in module order (bit 0 first).
void AppendModuleBits(uint64_t bits, int count) {
  auto& st = BarcodeEncoder();
  ModuleRow& row = st.ModuleBuffer;
  // A symbol longer than the buffer is refused as a whole, never cut.
  if (row.count + static_cast<std::size_t>(count) > kMaxModules) {
    st.overflow = true;
    return;
  }
  const std::size_t shift = row.count % 8;
  const std::size_t first = row.count / 8;
  bits <<= shift;
  if constexpr (std::endian::native == std::endian::little) {
    // Module k is bit k of a little-endian word: one load and store.
    if (first + sizeof(uint64_t) <= row.bytes.size()) {
      uint64_t word;
      std::memcpy(&word, row.bytes.data() + first, sizeof word);
      word |= bits;
      std::memcpy(row.bytes.data() + first, &word, sizeof word);
      row.count = static_cast<uint16_t>(row.count + count);
      return;
    }
  }
  for (std::size_t byte = first, n = (shift + static_cast<std::size_t>(count) + 7) / 8; n > 0;
       --n, ++byte, bits >>= 8) {
    row.bytes[byte] = static_cast<uint8_t>(row.bytes[byte] | (bits & 0xFFu));
  }
  row.count = static_cast<uint16_t>(row.count + count);
}

}  // namespace

void AppendModules(uint16_t pattern, int16_t count) {
  if (count <= 0 || count > 16) return;
  // The pattern's bits in module order.
  const uint32_t reversed =
      (uint32_t{kReversedBytes[pattern & 0xFFu]} << 8 | kReversedBytes[pattern >> 8]) >> (16 - count);
  AppendModuleBits(reversed, count);
}

namespace {

// Eight elements, bar first, expanded into modules in module order: a wide
// element is 3 modules, a narrow one 1.
struct ExpandedElements {
  uint32_t bits;
  uint8_t modules;
};
constexpr std::array<ExpandedElements, 256> kEightElements = [] {
  std::array<ExpandedElements, 256> table{};
  for (unsigned p = 0; p < 256; ++p) {
    uint32_t bits = 0;
    unsigned modules = 0;
    bool bar = true;
    for (int bit = 7; bit >= 0; --bit, bar = !bar) {
      const unsigned width = (p >> bit & 1u) != 0 ? 3 : 1;
      if (bar) bits |= ((1u << width) - 1) << modules;
      modules += width;
    }
    table[p] = {bits, static_cast<uint8_t>(modules)};
  }
  return table;
}();

}  // namespace

void AppendWideNarrow(uint16_t pattern, int16_t count) {
  if (count <= 0 || count > 16) return;
  // Elements bar first, alternating; at most 48 modules, gathered in module
  // order and appended at once. The first count mod 8 elements one by one,
  // then whole groups of eight from the table (a group of eight leaves the
  // colour where it was).
  uint64_t bits = 0;
  int modules = 0;
  bool bar = true;
  const int single = count % 8;
  for (int bit = count - 1; bit >= count - single; --bit, bar = !bar) {
    const int width = (pattern >> bit & 1u) != 0 ? 3 : 1;
    if (bar) bits |= ((uint64_t{1} << width) - 1) << modules;
    modules += width;
  }
  for (int low = count - single - 8; low >= 0; low -= 8) {
    const ExpandedElements& e = kEightElements[(pattern >> low) & 0xFFu];
    const uint32_t group = bar ? e.bits : ~e.bits & ((uint32_t{1} << e.modules) - 1);
    bits |= uint64_t{group} << modules;
    modules += e.modules;
  }
  AppendModuleBits(bits, modules);
}

int16_t ModuleOverflow() { return BarcodeEncoder().overflow ? 1 : 0; }

int16_t Mod10Weight3(std::string_view digits) {
  digits = Terminated(digits);
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int value = static_cast<unsigned char>(*it) - '0';
    sum += weight * value;  // at most 348 digits of 27: no overflow
    weight = weight == 3 ? 1 : 3;
  }
  sum = (sum % 10 + 10) % 10;
  return static_cast<int16_t>((10 - sum) % 10);
}

namespace {

// A character of the working copy from 1, or the empty text past its end.
std::string_view Slice(std::string_view copy, std::size_t from1, std::size_t length) {
  if (from1 - 1 >= copy.size()) return {};
  return copy.substr(from1 - 1, length);
}

// Encodes the add-on after a main symbol that succeeded; the add-on's answer
// becomes the answer.
int16_t WithAddOn(int16_t mainResult, std::string_view copy, std::size_t from1, std::size_t mainLength) {
  if (mainResult != 0) return mainResult;
  const std::size_t addOn = copy.size() - mainLength;
  if (addOn == 2) return EncodeAddOn2(Slice(copy, from1, 2));
  if (addOn == 5) return EncodeAddOn5(Slice(copy, from1, 5));
  return 0;
}

bool OneOf(std::size_t length, std::initializer_list<std::size_t> accepted) {
  return std::find(accepted.begin(), accepted.end(), length) != accepted.end();
}

int16_t EncodeUpcAFamily(std::string_view c, int16_t) {
  if (!OneOf(c.size(), {11, 13, 16})) return 1;
  return WithAddOn(EncodeUpcA(c[0], Slice(c, 2, 5), Slice(c, 7, 5)), c, 12, 11);
}

int16_t EncodeUpcEFamily(std::string_view c, int16_t) {
  const int16_t variant = BarcodeEncoder().upceVariant;
  if (variant == kUpceSixSystem0 || variant == kUpceSixSystem1) {
    if (!OneOf(c.size(), {6, 8, 11})) return 1;
    const char system = variant == kUpceSixSystem0 ? '0' : '1';
    return WithAddOn(EncodeUpcE6(system, Slice(c, 1, 6)), c, 7, 6);
  }
  if (!OneOf(c.size(), {11, 13, 16})) return 1;
  return WithAddOn(EncodeUpcE11(c[0], Slice(c, 2, 5), Slice(c, 7, 5)), c, 12, 11);
}

int16_t EncodeEan13Family(std::string_view c, int16_t) {
  if (!OneOf(c.size(), {12, 14, 17})) return 1;
  return WithAddOn(EncodeEan13(Slice(c, 1, 2), Slice(c, 3, 5), Slice(c, 8, 5)), c, 13, 12);
}

int16_t EncodeEan8Family(std::string_view c, int16_t) {
  if (!OneOf(c.size(), {7, 9, 12})) return 1;
  return WithAddOn(EncodeEan8(Slice(c, 1, 2), Slice(c, 3, 5)), c, 8, 7);
}

int16_t EncodePostnetFamily(std::string_view c, int16_t) {
  if (!OneOf(c.size(), {5, 9, 11})) return 1;
  return EncodePostnet(c);
}

int16_t EncodeCode128Family(std::string_view c, int16_t) { return EncodeCode128(c, 0, 1); }
int16_t EncodeUcc128Family(std::string_view c, int16_t option) { return EncodeCode128(c, 1, option); }

using FamilyEncoder = int16_t (*)(std::string_view copy, int16_t option);

struct FamilyEntry {
  int16_t family;
  bool limitedTo80;  // the 80-character rule; the others check their own lengths
  FamilyEncoder encode;
};

// One entry point per encoder family.
constexpr std::array<FamilyEntry, 15> kFamilies = {{
    {kFamilyUpcA, false, EncodeUpcAFamily},
    {kFamilyUpcE, false, EncodeUpcEFamily},
    {kFamilyEan13, false, EncodeEan13Family},
    {kFamilyEan8, false, EncodeEan8Family},
    {kFamilyCode39, true, EncodeCode39},
    {kFamilyExtended39, true, EncodeExtended39},
    {kFamilyInterleaved25, true, EncodeInterleaved25},
    {kFamilyCode128, true, EncodeCode128Family},
    {kFamilyCodabar, true, EncodeCodabar},
    {kFamilyPostnet, false, EncodePostnetFamily},
    {kFamilyMsi, true, EncodeMsi},
    {kFamilyCode93, true, EncodeCode93},
    {kFamilyExtended93, true, EncodeExtended93},
    {kFamilyUcc128, true, EncodeUcc128Family},
    {kFamilyHibc, true, EncodeHibc},
}};

bool IsCodabarStartStop(char c) { return c >= 'A' && c <= 'D'; }

}  // namespace

int16_t EncodeBarcode(std::string_view data, int16_t family, int16_t option) {
  auto& st = BarcodeEncoder();
  st.CheckChar = 0;
  st.SecondCheckChar = 0;
  st.overflow = false;
  data = Terminated(data);
  if (data.size() + 1 > kWorkingCopySize) return 1;
  st.workingCopy.assign(data);
  std::string& copy = st.workingCopy;

  if (family < 1 || family > static_cast<int16_t>(kFamilies.size())) return 1;
  const FamilyEntry& entry = kFamilies[static_cast<std::size_t>(family - 1)];

  if (family == kFamilyCodabar) {
    // Start and stop letters are added only while the copy still has room.
    if ((copy.empty() || !IsCodabarStartStop(copy.front())) && copy.size() + 2 <= kWorkingCopySize) {
      copy.insert(copy.begin(), 'A');
    }
    if (!IsCodabarStartStop(copy.back()) && copy.size() + 2 <= kWorkingCopySize) copy.push_back('A');
  }
  if (entry.limitedTo80 && copy.size() > kMaxDataLength) return 1;

  const int16_t result = entry.encode(copy, option);
  // A symbol that needed more than the buffer holds is invalid, not cut.
  if (st.overflow) return 1;
  return result;
}
