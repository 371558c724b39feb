// Constant tables of the Blazer driver: models, fonts, symbologies and the
// widths of the proportional Ultra fonts.
#pragma once

#include <array>
#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace bang {

// The model table: name, product codes, the model code and -1, -1, -1 and
// the answer to CAP_MODEL_PARAM.
inline constexpr drv::ModelEntry kModels[] = {
    {"Barcode Blazer 1", "MW,VX", {0, -1, -1, -1, -1}},
    {"Barcode Blazer 2", "MW,VX", {1, -1, -1, -1, 1}},
    {"Upwriter", "MW,VX", {2, -1, -1, -1, -1}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

struct FontRow {
  const char* name;
  const char* code;
  std::uint16_t attribute;
  std::uint8_t pitchDots;   // cell width at 100 dpi
  std::uint8_t ascentDots;  // cell height at 100 dpi
  std::uint16_t maxHeight, maxCharWidth;
  std::uint16_t height, width;
  std::uint16_t classes;
};

// The seven resident fonts, then the four Ultra fonts of the models above
// the Barcode Blazer 1.
inline constexpr FontRow kFonts[] = {
    {"3X5", "5", 0x1F00, 4, 5, 780, 400, 78, 40, 0x021D},
    {"5X7", "7", 0x1F00, 6, 8, 1240, 600, 124, 60, 0x021F},
    {"8X8", "8", 0x1F00, 9, 8, 1240, 900, 124, 90, 0x021F},
    {"9X12", "12", 0x1F00, 10, 12, 1870, 900, 187, 90, 0x021F},
    {"12X16", "16", 0x1F00, 13, 16, 2490, 1200, 249, 120, 0x021F},
    {"18X23", "23", 0x1F00, 19, 23, 3580, 1800, 358, 180, 0x021F},
    {"24X31", "31", 0x1F00, 25, 31, 4820, 2400, 482, 240, 0x021D},
    {"Ultra Font A", "AN", 0x1E80, 1, 1, 9999, 9999, 1, 1, 0x025F},
    {"Ultra Font B", "BN", 0x1E80, 1, 1, 9999, 9999, 1, 1, 0x025F},
    {"Proportional Ultra Font A", "A1", 0x1E90, 13, 13, 9999, 9999, 166, 83, 0x025F},
    {"Proportional Ultra Font B", "B1", 0x1E90, 13, 13, 9999, 9999, 166, 83, 0x025F},
};

// Rows of each resident font's cell above the baseline at multiplier 1.
inline constexpr std::int16_t kBaselines[7] = {5, 7, 7, 11, 13, 18, 26};

// Widths of the proportional Ultra fonts in 64ths of the nominal character
// width: 0 for codes 0-31, 176-223, 254 and 255, the nominal width for every
// other code but those of the rows below.
inline constexpr std::int8_t kNominalWidth = 58;

struct WidthRow {
  std::int8_t width;
  const char* characters;
};

// clang-format off
inline constexpr WidthRow kWidthRows[] = {
    {5, "i"},
    {10, "!',;l|\xAD\xF9"},
    {12, "\xFA"},
    {16, ".:"},
    {20, "\xF8"},
    {24, "j"},
    {34, "<>"},
    {42, "1IJ[]^bcdefghknopqrstuvxyz}~\x82\x87\x88\x8A\x8B\x8C\x8D\x93\x94\x95\x96\x97\x9B\x9F"
         "\xA1\xA2\xA3\xA4\xA6\xA7\xAE\xAF\xF2\xF3\xF4\xF5"},
    {44, "\x81\x89\x98"},
    {45, "("},
    {50, "a\x83\x84\x85\x86\xA0"},
    {60, "?\x8E\x91\x9A\xA8\xF6"},
    {68, "G"},
};
// clang-format on

constexpr std::array<std::int8_t, 256> UltraWidthTable() {
  std::array<std::int8_t, 256> widths{};
  for (int c = 32; c < 254; ++c) widths[static_cast<std::size_t>(c)] = c >= 176 && c <= 223 ? 0 : kNominalWidth;
  for (const WidthRow& row : kWidthRows) {
    for (const char* p = row.characters; *p; ++p) widths[static_cast<unsigned char>(*p)] = row.width;
  }
  return widths;
}

inline constexpr std::array<std::int8_t, 256> kUltraWidths = UltraWidthTable();
static_assert(kUltraWidths[31] == 0 && kUltraWidths[' '] == 58 && kUltraWidths[175] == 42 && kUltraWidths[176] == 0 &&
              kUltraWidths[223] == 0 && kUltraWidths[224] == 58 && kUltraWidths[253] == 58 && kUltraWidths[254] == 0 &&
              kUltraWidths['w'] == 58);

struct SymbologyRow {
  std::int16_t symbology;
  const char* typeName;  // null: the printer has no type name for it
  std::uint16_t capabilities;
  std::uint16_t options;
};

// The symbologies in their listing order.
// clang-format off
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, "UPCA", 0x0397, 0x0423},         {sym::kUpcE0, "UPCE", 0x0397, 0x0423},
    {sym::kEan8, "EAN8", 0x0397, 0x0423},         {sym::kEan13, "EAN13", 0x0397, 0x0423},
    {sym::kInterleaved25, "I2OF5", 0x1C97, 0x0413}, {sym::kCode39, "CODE39", 0x1C97, 0x0413},
    {sym::kMsi, "PLESSEY", 0x1C97, 0x0413},       {sym::kCode128A, "128A", 0x0097, 0x0413},
    {sym::kCode128B, "128B", 0x0097, 0x0413},     {sym::kCode128C, "128C", 0x0097, 0x0413},
    {sym::kCodabar, "CODABAR", 0x1097, 0x0413},   {sym::kPostnet, nullptr, 0x80F0, 0},
};
// clang-format on

}  // namespace bang
