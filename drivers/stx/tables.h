// Constant tables of the DPL driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace stx {

// The model table: name, product codes, and model class, format-start kind
// (1: "~L"), -1, -1, the answer to CAP_MODEL_PARAM.
// clang-format off
inline constexpr drv::ModelEntry kModels[] = {
    {"Fargo Prodigy", "VX,MW", {0, -1, -1, -1, -1}},
    {"Fargo Prodigy Plus", "VX,MW", {1, -1, -1, -1, 2}},
    {"Fargo Allegro", "VX,MW", {2, -1, -1, -1, 1}},
    {"Avery Soabar SPX-360", "MW", {0, 1, -1, -1, 0}},
    {"Intermec 3100", "VX,MW", {2, -1, -1, -1, 1}},
    {"Intermec 4000", "VX,MW", {1, -1, -1, -1, 2}},
    {"Unimark U300", "VX,MW", {1, -1, -1, -1, 2}},
    {"Unimark U400", "VX,MW", {0, -1, -1, -1, 0}},
    {"Unimark U500", "VX,MW", {1, -1, -1, -1, 2}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};
// clang-format on

// Font attribute words: all four rotations; bit 4 the scalable fonts.
inline constexpr std::uint16_t kBitmapFont = 0x3F00;
inline constexpr std::uint16_t kScalableFont = 0x3F10;
inline constexpr std::uint16_t kFontSpacing = 4;

// Extra characters of the large bitmap fonts ("list A").
inline constexpr const char kListA[] = "#$%&*()+:-,./\x80\x8E\x8F\x90\x92\x99\x9A\x9B\x9C\xA5\xA8\xE1";
static_assert(sizeof kListA - 1 == 25);

struct BitmapFontRow {
  const char* name;
  const char* code;       // the printer font code
  std::uint16_t height;   // cell height, thousandths at the 203-dpi head
  std::uint16_t width;    // cell width
  std::uint8_t cellDots;  // cell width in dots at one-times size
  std::int8_t baselineDots;
  std::uint16_t charClasses;
  const char* extraChars;
};

// The nine bitmap fonts: name, font code, cell height and width, cellDots,
// baselineDots, character classes, extra characters.
inline constexpr BitmapFontRow kBitmapFonts[] = {
    {"6 X 7", "0", 58, 30, 6, -3, 0x001F, ""},
    {"9 X 13", "1", 80, 45, 9, 15, 0x005F, ""},
    {"12 X 18", "2", 154, 60, 12, -4, 0x005F, ""},
    {"16 X 27", "3", 230, 80, 16, -1, 0x000D, kListA},
    {"21 X 36", "4", 300, 105, 21, -2, 0x000D, kListA},
    {"21 X 52", "5", 440, 105, 21, -10, 0x000D, kListA},
    {"36 X 64", "6", 520, 180, 36, -2, 0x000D, kListA},
    {"OCR-A", "7", 189, 100, 20, 75, 0x001D, ""},
    {"OCR-B", "8", 235, 100, 20, -3, 0x000C, "CENSTXZ+<>|"},
};

struct ScalableFontRow {
  const char* name;
  std::uint16_t fontIdBase;  // kept in the cell-height word
};

// The six scalable fonts of model classes 1 and 2 (font code "9", classes
// 0x005F, cell width 0): name, font id base.
inline constexpr ScalableFontRow kScalableFonts[] = {
    {"CG Triumvirate", 1},
    {"Times Roman (Cartridge)", 201},
    {"Times Roman Bold (Cart.)", 221},
    {"Triumvirate Italic (Cart.)", 101},
    {"Triumvirate Bold (Cart.)", 121},
    {"Futura Bold Cond. (Cart.)", 301},
};
inline constexpr const char* kScalableFontCode = "9";
inline constexpr std::uint16_t kScalableClasses = 0x005F;

struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t capabilities;
  std::uint16_t options;
};

// The thirteen symbologies the printer draws (readable text in font 0):
// symbology, capability word, option word.
// clang-format off
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 0x1523},           {sym::kUpcE0, 0x03FF, 0x1523},
    {sym::kEan8, 0x03FF, 0x1523},           {sym::kEan13, 0x03FF, 0x1523},
    {sym::kInterleaved25, 0x1CFF, 0x1503},  {sym::kCode39, 0x1CFF, 0x1503},
    {sym::kCode93, 0x00FF, 0x1503},         {sym::kMsi, 0x1CFF, 0x1503},
    {sym::kCode128A, 0x00FF, 0x1503},       {sym::kCode128B, 0x00FF, 0x1503},
    {sym::kCode128C, 0x00FF, 0x1503},       {sym::kCodabar, 0x10FF, 0x1503},
    {sym::kPostnet, 0x80F0, 0x0000},
};
// clang-format on

// The point sizes of the scalable fonts, 0-terminated.
inline constexpr std::int16_t kPointSizes[11] = {6, 8, 10, 12, 14, 18, 24, 30, 36, 48, 0};

// Multipliers of the bitmap fonts, 0-terminated.
inline constexpr std::int16_t kWidthMultipliers[] = {1, 2, 4, 0};
inline constexpr std::int16_t kHeightMultipliers[] = {1, 2, 4, 8, 0};

// The DPL digit of a bar width of 0 to 24 dots.
inline constexpr char kBarWidthChars[] = "1123456789ABCDEFGHIJKLMNO";

// How a bar-code record is made, by symbology. baseLength: the length of
// the main symbol of the UPC/EAN family (the data beyond it is the add-on);
// wide: the wide factor in tenths (0: by ratio code 20, 25, 30); addOnShift:
// the add-on correction in module widths for rotation 0 or 2 and 1 or 3.
enum class DataRule { AsItComes, Code128, Code93 };
struct BarcodeRule {
  sym::Symbology symbology;
  char letter;
  int baseLength;  // 0 outside the UPC/EAN family
  int wide;
  DataRule data;
  int addOnShift[2];
};

// Symbology, DPL letter, base length, wide factor, data rule, add-on shift.
inline constexpr BarcodeRule kBarcodeRules[] = {
    {sym::kUpcA, 'b', 11, 10, DataRule::AsItComes, {3, 5}},
    {sym::kUpcE0, 'c', 6, 10, DataRule::AsItComes, {10, 12}},
    {sym::kEan13, 'f', 12, 10, DataRule::AsItComes, {10, 13}},
    {sym::kEan8, 'g', 7, 10, DataRule::AsItComes, {-9, -8}},
    {sym::kCode128A, 'e', 0, 10, DataRule::Code128, {0, 0}},
    {sym::kCode128B, 'e', 0, 10, DataRule::Code128, {0, 0}},
    {sym::kCode128C, 'e', 0, 10, DataRule::Code128, {0, 0}},
    {sym::kCodabar, 'i', 0, 30, DataRule::AsItComes, {0, 0}},
    {sym::kInterleaved25, 'd', 0, 0, DataRule::AsItComes, {0, 0}},
    {sym::kCode39, 'a', 0, 0, DataRule::AsItComes, {0, 0}},
    {sym::kCode93, 'o', 0, 10, DataRule::Code93, {0, 0}},
    {sym::kMsi, 'k', 0, 0, DataRule::AsItComes, {0, 0}},
    {sym::kHibc, 'h', 0, 0, DataRule::AsItComes, {0, 0}},
};

// Wide factors in tenths by ratio code (2:1, 2.5:1, 3:1).
inline constexpr int kRatioWide[3] = {20, 25, 30};

// The notes that go with the options; line 7 only in model class 0.
inline constexpr const char* kNotes[] = {
    "Only 8 of the same bar code type can be",
    "placed on any label format.  To print graphics",
    "images, you need the extra memory option.",
    "Note that only 99 images can be placed on a label.",
    "Any image that overlays another image will reverse",
    "all areas where both pixels are the same color.",
    "Images too close to the top will be adjusted down.",
    "The printer must have version 2.0 or above ROMs.",
};

}  // namespace stx
