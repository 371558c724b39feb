// The printer-independent font, bar-code and character-filter records. They
// cross between the print program and the driver libraries and are addressed
// by offset on both sides, so each keeps its exact byte layout: little-endian,
// packed, no pointers. Sizes are in thousandths of an inch unless a field
// says otherwise.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the records are laid out little-endian");

#pragma pack(push, 1)

// The set of characters a font, a symbology or a data element accepts.
struct CharFilter {
  // Class bits of `classes`.
  static constexpr std::int32_t kUpper = 1;         // A-Z
  static constexpr std::int32_t kLower = 2;         // a-z
  static constexpr std::int32_t kDigits = 4;        // 0-9
  static constexpr std::int32_t kSpace = 8;         // the space
  static constexpr std::int32_t kPunctuation = 16;  // 33-47, 58-64, 91-96, 123-126
  static constexpr std::int32_t kHigh = 32;         // codes 128-255
  static constexpr std::int32_t kControl = 64;      // codes 1-31
  static constexpr std::int32_t kAll = 127;
  // extraChars holds at most this many characters before its NUL.
  static constexpr std::size_t kMaxExtraChars = 29;

  std::int32_t classes = kAll;
  char extraChars[30] = {};

  // The extra characters up to the first NUL, never more than 29 (the field
  // may come from a driver or a file without its NUL).
  std::string_view ExtraChars() const;
  // Stores text cut to 29 characters, NUL-terminated and NUL-filled.
  void SetExtraChars(std::string_view text);
};

struct FontSpec {
  // `kind` values and bits.
  static constexpr std::int16_t kFixedSize = 1;  // bit 0: a driver does not fit the size
  static constexpr std::int16_t kDevice = 2;     // printer (device) font
  static constexpr std::int16_t kScalable = 8;   // scalable (TrueType) font
  // `style` and `styleCaps` bits.
  static constexpr std::int32_t kItalic = 1;
  static constexpr std::int32_t kBold = 2;
  static constexpr std::int32_t kStrikeOut = 4;
  static constexpr std::int32_t kUnderline = 8;
  static constexpr std::int32_t kVariablePitch = 16;
  // `rotationCaps`: bits 0-3 one per quarter turn; bit 4 the width is free
  // (follows the height).
  static constexpr std::int32_t kAllRotations = 15;
  static constexpr std::int32_t kFreeWidth = 16;
  // faceName holds at most this many characters before its NUL.
  static constexpr std::size_t kMaxFaceName = 29;

  std::int16_t size = 110;
  std::int16_t kind = 0;
  std::int16_t index = -1;  // number in the driver's list; -1 when not from a list
  char faceName[30] = "Arial";
  std::int16_t family = 2;  // 0 any, 1 roman, 2 swiss, 3 script, 4 decorative, 7 modern
  std::int32_t height = 167;
  std::int32_t ascent = 150;
  std::int32_t externalLeading = 0;
  std::int32_t averageWidth = 100;
  std::int32_t style = kVariablePitch;
  std::int32_t styleCaps = 0;
  std::int32_t rotationCaps = kAllRotations;
  CharFilter filter;
  // The driver's own value (its "spacing"); copied, never interpreted here.
  std::int16_t driverWord = 0;
  std::uint8_t reserved[8] = {};

  std::string_view FaceName() const;
  void SetFaceName(std::string_view name);
};

struct BarcodeSpec {
  // `flags` bits.
  static constexpr std::int16_t kDrawnByHost = 1;  // the print program draws it as a bitmap
  static constexpr std::int16_t kDerived = 4;      // entry derived from another symbology's
  // `options`: ratio of wide to narrow (bit 0 2:1, else bit 1 2.5:1, else
  // 3:1, which bit 2 names explicitly) and the UPC/EAN add-on (bit 5 five
  // digits, else bit 4 two digits).
  static constexpr std::int32_t kRatio2 = 1;
  static constexpr std::int32_t kRatio25 = 2;
  static constexpr std::int32_t kRatio3 = 4;
  static constexpr std::int32_t kAddOn2 = 16;
  static constexpr std::int32_t kAddOn5 = 32;
  // `rotationCaps`: bits 0-3 one per quarter turn; bits 11 and 13 mark the
  // text of placement 1 (below) and 2 (above) for a substituted symbology;
  // bits 12 and 14 set that text into the bars.
  static constexpr std::int32_t kAllRotations = 15;
  static constexpr std::int32_t kTextBelowMarked = 0x0800;
  static constexpr std::int32_t kTextBelowInBars = 0x1000;
  static constexpr std::int32_t kTextAboveMarked = 0x2000;
  static constexpr std::int32_t kTextAboveInBars = 0x4000;

  std::int16_t size = 176;  // drivers' lists put 4 here; not interpreted
  std::int16_t flags = 0;
  std::int16_t index = 0;
  std::int16_t symbology = 0;  // 0-21
  std::int16_t height = 0;
  std::int16_t extent = 0;          // symbol width, set when prepared; 0 in every list
  std::int16_t moduleWidth = 0;     // narrow module, printer dots
  std::int16_t barOption = 0;       // 1 in lists and images; carried unchanged
  std::int16_t checkDigitMode = 0;  // the check-digit method; 0 none
  std::int16_t textMode = 0;        // human-readable placement: 0 none, 1 below the bars, 2 above
  std::int32_t options = 0;         // selected options
  std::int32_t optionCaps = 0;      // options the driver offers
  std::int32_t rotationCaps = 0;    // allowed rotations and the text bits
  CharFilter filter;
  FontSpec textFont;
};

#pragma pack(pop)

static_assert(sizeof(CharFilter) == 34);
static_assert(offsetof(CharFilter, classes) == 0);
static_assert(offsetof(CharFilter, extraChars) == 4);

static_assert(sizeof(FontSpec) == 110);
static_assert(offsetof(FontSpec, size) == 0);
static_assert(offsetof(FontSpec, kind) == 2);
static_assert(offsetof(FontSpec, index) == 4);
static_assert(offsetof(FontSpec, faceName) == 6);
static_assert(offsetof(FontSpec, family) == 36);
static_assert(offsetof(FontSpec, height) == 38);
static_assert(offsetof(FontSpec, ascent) == 42);
static_assert(offsetof(FontSpec, externalLeading) == 46);
static_assert(offsetof(FontSpec, averageWidth) == 50);
static_assert(offsetof(FontSpec, style) == 54);
static_assert(offsetof(FontSpec, styleCaps) == 58);
static_assert(offsetof(FontSpec, rotationCaps) == 62);
static_assert(offsetof(FontSpec, filter) == 66);
static_assert(offsetof(FontSpec, driverWord) == 100);
static_assert(offsetof(FontSpec, reserved) == 102);

static_assert(sizeof(BarcodeSpec) == 176);
static_assert(offsetof(BarcodeSpec, size) == 0);
static_assert(offsetof(BarcodeSpec, flags) == 2);
static_assert(offsetof(BarcodeSpec, index) == 4);
static_assert(offsetof(BarcodeSpec, symbology) == 6);
static_assert(offsetof(BarcodeSpec, height) == 8);
static_assert(offsetof(BarcodeSpec, extent) == 10);
static_assert(offsetof(BarcodeSpec, moduleWidth) == 12);
static_assert(offsetof(BarcodeSpec, barOption) == 14);
static_assert(offsetof(BarcodeSpec, checkDigitMode) == 16);
static_assert(offsetof(BarcodeSpec, textMode) == 18);
static_assert(offsetof(BarcodeSpec, options) == 20);
static_assert(offsetof(BarcodeSpec, optionCaps) == 24);
static_assert(offsetof(BarcodeSpec, rotationCaps) == 28);
static_assert(offsetof(BarcodeSpec, filter) == 32);
static_assert(offsetof(BarcodeSpec, textFont) == 66);

// Inline so that drivers need no library for the records themselves.

namespace record_text {
inline std::string_view Read(const char* field, std::size_t max) {
  std::size_t n = 0;
  while (n < max && field[n] != '\0') ++n;
  return {field, n};
}
inline void Store(char* field, std::size_t fieldSize, std::string_view text) {
  const std::size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
  for (std::size_t i = 0; i < fieldSize; ++i) field[i] = i < n ? text[i] : '\0';
}
}  // namespace record_text

inline std::string_view CharFilter::ExtraChars() const { return record_text::Read(extraChars, kMaxExtraChars); }
inline void CharFilter::SetExtraChars(std::string_view text) {
  record_text::Store(extraChars, sizeof extraChars, text);
}
inline std::string_view FontSpec::FaceName() const { return record_text::Read(faceName, kMaxFaceName); }
inline void FontSpec::SetFaceName(std::string_view name) { record_text::Store(faceName, sizeof faceName, name); }
