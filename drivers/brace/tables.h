// Constant tables of the TEC driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace brace {

// clang-format off

// The model table: name, product codes, sub-type, -1, -1, -1 and the answer
// to CAP_MODEL_PARAM.
inline constexpr drv::ModelEntry kModels[] = {
    {"TEC B-30", "VX,QT,MW,KN", {0, -1, -1, -1, -1}},
    {"TEC B-65", "VX,QT,MW,KN", {1, -1, -1, -1, -1}},
    {"TEC B-400 Series", "VX,MW,KN", {2, -1, -1, -1, -1}},
    {"TEC B-600 Series", "VX,MW,KN", {3, -1, -1, -1, 2}},
    {"Century 600D", "MW,KN", {3, -1, -1, -1, 0}},
    {"Century 1000D", "MW,KN", {1, -1, -1, -1, 0}},
    {"C.Itoh CT-40", "VX,MW,KN", {4, -1, -1, -1, 1}},
    {"C.Itoh CT-60", "VX,MW,KN", {5, -1, -1, -1, 2}},
    {"Century 300D", "MW,KN", {0, -1, -1, -1, 0}},
    {"Intermec 8700", "VX,MW,KN", {1, -1, -1, -1, -1}},
    {"Intermec 8710", "VX,MW,KN", {3, -1, -1, -1, 2}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

// Per sub-type 0-5: page limits (thousandths), fonts listed, whether labels
// narrower than the head are centred.
struct SubTypeRow {
  std::int32_t maxWidth;
  std::int32_t maxLength;
  std::uint8_t fontCount;
  bool centreLabel;
};
inline constexpr SubTypeRow kSubTypes[] = {
    {3150, 9800, 9, false},   {10000, 40000, 12, true}, {4570, 12900, 12, false},
    {6690, 39360, 15, false}, {4570, 12900, 12, false}, {6690, 39360, 15, false},
};
inline constexpr std::int32_t kDefaultLength = 4000;

// The font attribute words: dot fonts (sizing class 2), scalable ones (1),
// the proportional scalable one (bit 4: widths from the width table).
inline constexpr std::uint16_t kDotFont = 0x3F40;
inline constexpr std::uint16_t kWritableFont = 0x1F40;
inline constexpr std::uint16_t kOutlineFont = 0x3EC0;
inline constexpr std::uint16_t kOutlineProportional = 0x3ED0;
inline constexpr std::uint16_t kSpacing = 4;

struct FontRow {
  const char* name;
  const char* code;
  std::uint16_t attribute;
  std::uint8_t ascentRatio;  // 140ths of the height above the base line
  std::uint16_t cellHeight, cellWidth;   // thousandths
  std::uint16_t maxHeight, maxCharWidth;  // thousandths
  std::uint16_t classes;
  const char* extra;
};

// The fonts by index: name, printer code, attribute, ascent ratio, cell
// height and width, largest height and width, classes, extra characters.
// Fonts 0-7 on every sub-type.
inline constexpr FontRow kDotFonts[] = {
    {"Standard", "A", kDotFont, 110, 118, 84, 1888, 1344, 0x1F, ""},
    {"Bold         ", "C", kDotFont, 122, 236, 163, 3776, 2608, 0x1F, ""},
    {"Writable font", "D", kWritableFont, 110, 118, 79, 1888, 1264, 0x1F, ""},
    {"Reduced", "E", kDotFont, 106, 89, 40, 1424, 640, 0x1F, ""},
    {"OCR-MA", "F", kDotFont, 140, 103, 98, 1648, 1568, 0x0D, "$+-./<>"},
    {"OCR-B", "G", kDotFont, 140, 103, 98, 1648, 1568, 0x0D, "$+-./<>"},
    {"Smallest", "I", kDotFont, 90, 54, 30, 864, 480, 0x1F, ""},
    {"Reduced OCR-B", "J", kDotFont, 140, 79, 54, 1264, 864, 0x0C, "HN"},
};
// Fonts 8-10, the scalable outline fonts, on sub-types 1-5; the sizes of
// sub-type 1 (the others take kOutlineSizes).
inline constexpr FontRow kOutlineFonts[] = {
    {"FONT0", "A", kOutlineFont, 125, 248, 165, 9999, 9999, 0x0D, "$^-,./"},
    {"FONT1", "B", kOutlineFont, 125, 248, 165, 9999, 9999, 0x5F, ""},
    {"FONT1 Prop", "D", kOutlineProportional, 125, 248, 165, 9999, 9999, 0x5F, ""},
};
struct OutlineSizes {
  std::uint16_t cellHeight, cellWidth, maxHeight, maxCharWidth;
};
inline constexpr OutlineSizes kOutlineSizes = {118, 79, 3543, 3543};
// Fonts 11-13, the highlight fonts, on sub-types 3 and 5.
inline constexpr FontRow kHighlightFonts[] = {
    {"Highlight FONT0", "A", kOutlineFont, 125, 118, 79, 3543, 3543, 0x0D, "$^-,./"},
    {"Highlight FONT1", "B", kOutlineFont, 125, 118, 79, 3543, 3543, 0x5F, ""},
    {"Highlight FONT1 Prop", "D", kOutlineProportional, 125, 118, 79, 3543, 3543, 0x5F, ""},
};
// The last font of every sub-type, nameless: the bar codes' readable text.
inline constexpr FontRow kReadableFont = {"", "J", kDotFont, 120, 79, 54, 1264, 864, 0x0C, "HN"};
inline constexpr int kFirstOutlineFont = 8;
inline constexpr int kFirstHighlightFont = 11;

struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t caps;         // capability word (UPC/EAN: sub-types 1-5)
  std::uint16_t options;      // option word
  bool readableFont;          // the readable text in the nameless font, else font 0
};
// The fourteen symbologies the printers draw: symbology, capability word,
// option word, readable text in the nameless font.
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 0x1C23, true},
    {sym::kUpcE0, 0x03FF, 0x1C23, true},
    {sym::kEan8, 0x03FF, 0x1C23, true},
    {sym::kEan13, 0x03FF, 0x1C23, true},
    {sym::kInterleaved25, 0x1CFF, 0x3503, false},
    {sym::kCode39, 0x1CFF, 0x3503, false},
    {sym::kCode93, 0x00FF, 0x3503, false},
    {sym::kMsi, 0x1CFF, 0x3503, false},
    {sym::kCode128Auto, 0x00FF, 0x3503, false},
    {sym::kCode128A, 0x00FF, 0x3503, false},
    {sym::kCode128B, 0x00FF, 0x3503, false},
    {sym::kCode128C, 0x00FF, 0x3503, false},
    {sym::kCodabar, 0x1CFF, 0x3503, false},
    {sym::kPostnet, 0x80F0, 0x0000, false},
};
// UPC and EAN on sub-type 0 offer no add-ons.
inline constexpr std::uint16_t kUpcCapsSubType0 = 0x00FF;
inline constexpr std::uint16_t kBarHeightWord = 39000;
inline constexpr std::uint16_t kPostnetBarHeightWord = 120;

// Widths of the proportional fonts' characters, 0x20-0xBF then 0xE0-0xFF,
// in 256ths less 30 of the average width; 0 and 255 stand for 256.
inline constexpr std::uint8_t kCharWidths[192] = {
    132, 47,  101, 229, 156, 233, 178, 43,  87,  83,  163, 163, 45,  163, 45,  165,  // 0x20
    163, 91,  143, 152, 159, 152, 156, 142, 161, 153, 45,  45,  136, 163, 136, 142,  // 0x30
    226, 187, 162, 182, 166, 152, 142, 186, 161, 49,  132, 179, 139, 197, 165, 195,  // 0x40
    155, 204, 162, 168, 167, 163, 171, 254, 177, 171, 165, 69,  165, 69,  91,  163,  // 0x50
    43,  139, 144, 140, 144, 147, 93,  143, 133, 45,  69,  147, 43,  212, 134, 153,  // 0x60
    142, 142, 87,  130, 91,  136, 141, 207, 147, 145, 125, 99,  35,  99,  78,  233,  // 0x70
    181, 136, 147, 142, 142, 142, 142, 140, 147, 147, 147, 79,  91,  62,  187, 187,  // 0x80
    152, 238, 242, 153, 153, 153, 136, 136, 145, 195, 163, 141, 155, 171, 219, 163,  // 0x90
    142, 62,  153, 136, 134, 165, 142, 153, 139, 156, 156, 251, 252, 47,  155, 155,  // 0xA0
    142, 153, 254, 159, 145, 128, 102, 145, 94,  134, 160, 195, 225, 255, 255, 255,  // 0xB0
    192, 193, 158, 214, 168, 182, 172, 165, 211, 195, 229, 154, 227, 190, 147, 163,  // 0xE0
    161, 165, 135, 135, 97,  99,  161, 161, 87,  87,  41,  177, 68,  67,  87,  255,  // 0xF0
};

// Text rotation codes ("%02d") and bar-code rotation codes ("%d") by
// quarter turns.
inline constexpr int kTextRotationCodes[] = {0, 33, 22, 11};
inline constexpr int kBarcodeRotationCodes[] = {0, 3, 2, 1};

// The issue letters of sub-types 3 and 5 by "Cut\Issue Mode:".
inline constexpr char kIssueLetters[] = "DIECFGH";

// clang-format on

}  // namespace brace
