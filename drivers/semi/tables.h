// Constant tables of the RJS driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace semi {

// The model table: one printer.
inline constexpr drv::ModelEntry kModels[] = {
    {"RJS Thermabar - 5 mil head", "VX,QT,MW,KN", {-1, -1, -1, -1, 1}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

// Font attribute words: bit 4 proportional, bits 7-8 the kind (1 scalable,
// 2 dot font), bits 9-12 the rotations.
inline constexpr std::uint16_t kFontProportional = drv::kFontOwnWidths;
inline constexpr std::uint16_t kFontDotKind = 2;
constexpr bool DotFont(std::uint16_t fontFlags) { return ((fontFlags >> drv::kFontSizingShift) & 3) == kFontDotKind; }

// Character classes 31 and 95 as font class words.
inline constexpr std::uint16_t kClasses31 = drv::kClassesBasic;
inline constexpr std::uint16_t kClasses95 = drv::kClassesBasic | drv::kClassesHigh;

struct FontRow {
  const char* name;
  const char* code;
  std::uint16_t attributes;
  std::int8_t italic;
  std::uint8_t pitchDots, ascentDots;     // dot fonts: advance and height above the base line
  std::uint16_t maxHeight, maxCharWidth;  // thousandths
  std::uint16_t cellHeight, cellWidth;    // thousandths
  std::uint16_t classes;
  std::uint8_t dotCellHeight, dotCharWidth;  // dots, dot fonts
};

// The thirteen fonts: display name, printer code, attribute word, italic
// byte, pitch and ascent dots, largest height and character width, cell
// height and width, classes, dot cell height and character width.
inline constexpr FontRow kFonts[] = {
    {"Tipton Gothic Monospace", "", 0x2280, 0, 0, 0, 3300, 2500, 100, 50, kClasses31, 0, 0},
    {"Tipton Gothic Mono. Italic", "", 0x2280, 1, 0, 0, 3300, 2500, 100, 50, kClasses31, 0, 0},
    {"Tipton Gothic Proportional", "", 0x2290, 0, 0, 0, 3300, 2500, 100, 50, kClasses31, 0, 0},
    {"Tipton Gothic Prop. Italic", "", 0x2290, 1, 0, 0, 3300, 2500, 100, 50, kClasses31, 0, 0},
    {"Rotatable", "", 0x3EC0, 0, 0, 0, 9750, 6000, 50, 25, kClasses95, 0, 0},
    {"Extra Small", "1", 0x3F40, 0, 6, 7, 880, 480, 55, 30, kClasses31, 9, 5},
    {"Semi Small", "5", 0x3F40, 0, 7, 8, 1008, 560, 63, 35, kClasses31, 8, 6},
    {"Small", "2", 0x3F40, 0, 8, 11, 1376, 640, 86, 40, kClasses31, 14, 7},
    {"Medium", "3", 0x3F40, 0, 12, 16, 2000, 960, 125, 60, kClasses31, 20, 10},
    {"Large", "4", 0x3F40, 0, 18, 24, 3008, 1440, 188, 90, kClasses31, 30, 15},
    {"OCR-B", "6", 0x3F40, 0, 16, 22, 2752, 1280, 172, 80, kClasses31, 27, 14},
    {"OCR-A", "9", 0x3F40, 0, 16, 22, 2752, 1280, 172, 80, kClasses31, 27, 14},
    {"Swiss Smooth", "0", 0x3ED0, 0, 16, 22, 2752, 1280, 172, 80, kClasses95, 27, 14},
};

// Font indexes with rules of their own.
inline constexpr std::int16_t kMonospace = 0;
inline constexpr std::int16_t kMonoItalic = 1;
inline constexpr std::int16_t kLastTipton = 3;
inline constexpr std::int16_t kRotatable = 4;
inline constexpr std::int16_t kSwissSmooth = 12;

inline constexpr std::uint16_t kFontSpacing = 4;

struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t capabilities;
  std::uint8_t ownByte;
  std::int8_t textFont;
  std::uint16_t options;  // bit 12: the printer counts the data itself
  std::uint16_t barHeight;
};

// The thirteen symbologies: number, capability word, byte, font of the
// readable text, option word, bar-height word.
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 99, 4, 0x1021, 3000},           // "UPC-A"
    {sym::kUpcE, 0x03FF, 99, 4, 0x1021, 3000},           // "UPC-E: 11 dgt"
    {sym::kEan8, 0x03FF, 99, 4, 0x1021, 3000},           // "EAN/JAN-8"
    {sym::kEan13, 0x03FF, 99, 4, 0x1021, 3000},          // "EAN/JAN-13"
    {sym::kInterleaved25, 0x1CFF, 99, 4, 0x1503, 9000},  // "Int 2 of 5"
    {sym::kMsi, 0x1CFF, 99, 4, 0x1503, 9000},            // "MSI Plessey"
    {sym::kCode39, 0x1CFF, 99, 4, 0x1503, 9000},         // "3 of 9"
    {sym::kCode93, 0x00FF, 99, 4, 0x1503, 9000},         // "Code 93"
    {sym::kCode128A, 0x00FF, 99, 4, 0x1503, 9000},       // "Code 128 A "
    {sym::kCode128B, 0x00FF, 99, 4, 0x1503, 9000},       // "Code 128 B"
    {sym::kCode128C, 0x00FF, 99, 4, 0x1503, 9000},       // "Code 128 C"
    {sym::kCodabar, 0x10F7, 99, 4, 0x1503, 9000},        // "Codabar"
    {sym::kPostnet, 0x80F0, 0, 0, 0x0000, 120},          // "Zip+4 Postnet"
};

// Capability bits 5 and 6, set for every printer model but "TX240/340".
inline constexpr std::uint16_t kCapsModelBits = 0x0060;

// Advances of the proportional fonts by character code, in 1/4320 of the
// font's average width.
inline constexpr std::int16_t kWidthUnit = 4320;
inline constexpr std::int16_t kCharWidths[256] = {
    0,    3790, 3790, 4260, 4260, 4260, 4260, 2966, 4320, 3386, 4320, 3550, 3550, 2300, 3104, 3790,  // 00
    2600, 2600, 2160, 2850, 2160, 2160, 4090, 2160, 2160, 2160, 4320, 4320, 3600, 4320, 2600, 2600,  // 10
    1226, 1426, 1432, 3320, 2450, 3716, 3030, 1126, 1600, 1600, 2160, 3600, 1226, 1446, 1226, 1370,  // 20
    2450, 2450, 2450, 2450, 2450, 2450, 2450, 2450, 2450, 2450, 1326, 1326, 3600, 3600, 3600, 2410,  // 30
    4320, 2966, 3040, 3214, 3140, 2820, 2586, 3358, 3210, 1326, 2390, 3036, 2504, 3766, 3200, 3410,  // 40
    2880, 3410, 3086, 2880, 2566, 3098, 2700, 4036, 2706, 2686, 2596, 1650, 1370, 1650, 4320, 2160,  // 50
    1126, 2430, 2650, 2380, 2656, 2462, 1400, 2636, 2600, 1178, 1170, 2396, 1190, 3790, 2580, 2626,  // 60
    2650, 2650, 1660, 2360, 1376, 2580, 2290, 3304, 2230, 2320, 2184, 2160, 2160, 2160, 4320, 3750,  // 70
    3214, 2580, 2462, 2430, 2430, 2430, 2430, 2380, 2462, 2462, 2462, 1178, 1178, 1178, 2966, 2966,  // 80
    2820, 3820, 4330, 2626, 2626, 2626, 2580, 2580, 2320, 3410, 3098, 2450, 2450, 2590, 3158, 2450,  // 90
    2430, 1178, 2626, 2580, 2580, 3200, 1822, 1970, 2410, 3600, 3600, 3808, 3808, 1426, 1934, 1934,  // A0
    4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320,  // B0
    4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320,  // C0
    4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320, 4320,  // D0
    2630, 2630, 2530, 2780, 2530, 2796, 2636, 1950, 3210, 3410, 3320, 2566, 3600, 3040, 2264, 3600,  // E0
    3600, 3600, 3600, 3600, 2738, 2738, 3600, 3600, 1420, 2550, 1226, 2838, 2600, 1618, 2910, 0,     // F0
};

}  // namespace semi
