// Symbology numbering shared by designs, the host and the drivers, the
// encoder families behind it, and EncodeBarcode with its program-wide module
// buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/symbology.h"

// Symbology index 0..21 as stored in every bar-code record.
constexpr int16_t kSymbologyCount = sym::kCount;
// Check-digit mode 0..11 as stored beside it.
constexpr int16_t kCheckDigitModeCount = 12;

// Encoder families 1..15; 0 means the symbology is refused.
enum EncoderFamily : int16_t {
  kFamilyNone = 0,
  kFamilyUpcA = 1,
  kFamilyUpcE = 2,
  kFamilyEan13 = 3,
  kFamilyEan8 = 4,
  kFamilyCode39 = 5,
  kFamilyExtended39 = 6,
  kFamilyInterleaved25 = 7,
  kFamilyCode128 = 8,
  kFamilyCodabar = 9,
  kFamilyPostnet = 10,
  kFamilyMsi = 11,
  kFamilyCode93 = 12,
  kFamilyExtended93 = 13,
  kFamilyUcc128 = 14,
  kFamilyHibc = 15,
};

// UPC-E variant read by EncodeBarcode for family 2.
enum UpceVariant : int16_t {
  kUpceFrom11 = 0,      // number system and ten digits
  kUpceSixSystem0 = 1,  // six digits, number system 0
  kUpceSixSystem1 = 2,  // six digits, number system 1
};

// Code 128 set read by the Code 128 encoder: 0 automatic, 1 A, 2 B, 3 C.
enum Code128Set : int16_t {
  kCode128Auto = 0,
  kCode128A = 1,
  kCode128B = 2,
  kCode128C = 3,
};

// One row of the symbology table: what PrepareBarcode sets before encoding.
struct SymbologyInfo {
  const char* name;
  int16_t family;       // EncoderFamily
  int16_t upceVariant;  // for family 2
  int16_t code128Set;   // for families 8 and 14
  bool ratioBased;      // wide elements follow the ratio setting
};

// Per-symbology defaults of the host's bar-code entries.
struct SymbologyDefault {
  uint32_t allowedModes;   // bit m set when check-digit mode m is allowed
  uint16_t classes;        // character-filter class bits
  std::string_view extra;  // extra characters allowed
};

// Display names of symbologies 0..21, closed by an empty string.
inline constexpr const auto& kSymbologyNames = sym::kNames;
// Names of check-digit modes 0..11, closed by an empty string.
extern const std::array<const char*, kCheckDigitModeCount + 1> kCheckDigitModeNames;
extern const std::array<SymbologyInfo, kSymbologyCount> kSymbologies;
extern const std::array<SymbologyDefault, kSymbologyCount> SymbologyDefaults;

// The table row of a symbology, or nullptr for an index outside 0..21.
const SymbologyInfo* FindSymbology(int16_t symbology);
// The encoding option handed to the encoder for a symbology and its mode.
int16_t EncodingOption(int16_t symbology, int16_t checkDigitMode);

constexpr std::size_t kModuleBytes = 320;
constexpr std::size_t kMaxModules = kModuleBytes * 8;
// The working copy holds at most this many characters plus its terminator.
constexpr std::size_t kWorkingCopySize = 348;
constexpr std::size_t kMaxDataLength = 80;

// A row of modules: module k is bit k mod 8 of byte k div 8, 1 = bar. For
// Postnet each module is one bar, 1 tall and 0 short.
// The bits of a byte in reverse order: a row keeps module k in bit k mod 8,
// patterns and bitmaps run most significant bit first.
inline constexpr std::array<uint8_t, 256> kReversedBytes = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (int b = 0; b < 8; ++b) r |= ((v >> b) & 1u) << (7 - b);
    table[v] = static_cast<uint8_t>(r);
  }
  return table;
}();

struct ModuleRow {
  std::array<uint8_t, kModuleBytes> bytes{};
  uint16_t count = 0;

  bool At(std::size_t k) const { return k < count && (bytes[k / 8] >> (k % 8) & 1) != 0; }
  std::string ToString() const;  // '0' and '1', one per module
};

// Encoder state that outlives one call. There is one copy in the program;
// each encoding overwrites what the previous one left.
struct BarcodeEncoderState {
  ModuleRow ModuleBuffer;
  uint8_t CheckChar = 0;
  uint8_t SecondCheckChar = 0;
  std::string workingCopy;            // the data EncodeBarcode encodes
  int16_t upceVariant = kUpceFrom11;  // set by PrepareBarcode
  int16_t code128Set = kCode128Auto;  // set by PrepareBarcode
  uint8_t nulMarker = 0;              // data byte standing for NUL; 0 none
  bool overflow = false;              // an append did not fit the buffer
};

// The program's one encoder state.
extern BarcodeEncoderState gBarcodeEncoder;
inline BarcodeEncoderState& BarcodeEncoder() { return gBarcodeEncoder; }

// Encodes zero-terminated data (the view ends at its first NUL) with an
// encoder family and option: 0 encoded into the module buffer, 1 invalid.
int16_t EncodeBarcode(std::string_view data, int16_t family, int16_t option);

// Module buffer helpers used by every encoder.
void ResetModules();
// Appends count modules from bit count-1 down to bit 0; nothing when count
// is above 16 or the modules do not fit the buffer.
void AppendModules(uint16_t pattern, int16_t count);
// Appends count elements from bit count-1 down to bit 0, bar first and
// alternating; a 1 bit is a wide element (3 modules), 0 a narrow one.
void AppendWideNarrow(uint16_t pattern, int16_t count);
// What an encoder answers once drawn: 1 when its symbol did not fit the
// buffer (the modules that did not fit were not written), else 0.
int16_t ModuleOverflow();
// Check digit shared by UPC/EAN, Interleaved 2 of 5 and UCC-128.
int16_t Mod10Weight3(std::string_view digits);
