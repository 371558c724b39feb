// Constant tables of the PostScript driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace ps {

// The model table: both models behave alike and read no model value.
inline constexpr drv::ModelEntry kModels[] = {
    {"Century 500D", "MW,VX", {-1, -1, -1, -1, -1}},
    {"Codewriter 5106", "MW,VX", {-1, -1, -1, -1, -1}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

inline constexpr const char kFamilyName[] = "Codewriter 5106";

// Every font: spacing 4, letters, digits, space, punctuation and high codes.
inline constexpr std::uint16_t kFontSpacing = 4;
inline constexpr std::uint16_t kFontClasses = 0x005F;
inline constexpr std::int16_t kFirstUserFont = 3;

// One resident font: display name, printer font code (the base of the
// PostScript name), attribute word (all rotations; bit 4 measured from the
// width tables), average width in percent of the height, and the sizes the
// printer holds it in (ascending, 0-terminated; none for a user font).
struct FontRow {
  const char* name;
  const char* code;
  std::uint16_t attributes;
  std::uint16_t widthPercent;
  std::int16_t pointSizes[10];
};

inline constexpr FontRow kFonts[] = {
    {"OCR-A", "OCRA", 0x1F00, 71, {5, 9, 18, 0}},
    {"OCR-B", "OCRB", 0x1F00, 73, {6, 8, 10, 12, 14, 0}},
    {"Sans-Serif", "Sans", 0x1F10, 60, {6, 8, 10, 12, 14, 0}},
    {"User_Font_1", "User_Font_1", 0x1F10, 60, {6, 8, 10, 12, 14, 18, 24, 30, 36, 0}},
    {"User_Font_2", "User_Font_2", 0x1F10, 60, {0}},
};

// One symbology the printer draws with its bar-code operator: symbology,
// capability word, option word, the operator's type name. Readable text in
// font 0.
struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t capabilities;
  std::uint16_t options;
  const char* typeName;
};

// clang-format off
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 0x024, "UPCA"},
    {sym::kEan8, 0x00FF, 0x024, "EAN8"},
    {sym::kEan13, 0x03FF, 0x024, "EAN13"},
    {sym::kInterleaved25, 0x1CFF, 0x053, "I2of5"},
    {sym::kCode39, 0x1CFF, 0x053, "Code39"},
    {sym::kCode128A, 0x00FF, 0x053, "Code128"},
    {sym::kCode128B, 0x00FF, 0x053, "Code128"},
    {sym::kCode128C, 0x00FF, 0x053, "Code128"},
    {sym::kCodabar, 0x00FF, 0x053, "Codabar"},
    {sym::kCode93, 0x00FF, 0x053, "Code93"},
    {sym::kUpcE, 0x00FF, 0x024, "UPCE"},
    {sym::kUpcE0, 0x00FF, 0x024, "UPCE"},
    {sym::kPostnet, 0x80F0, 0x000, ""},
};
// clang-format on

// The design sizes of the width tables, points.
inline constexpr std::int32_t kDesignSizes[9] = {6, 8, 10, 12, 14, 18, 24, 30, 36};

// setpagedevice values by option: "Print Speed:" and "Print Darkness:"
// (0, "Default", writes no entry).
inline constexpr int kFeedRates[5] = {0, 50, 65, 85, 95};
inline constexpr int kImprintLevels[5] = {0, 20, 30, 40, 50};

// The melodies of "Job End Sound:" 1 and 3-5, each line one call of the
// printer's melody operator; "Lasers" (2) is built from its notes.
inline constexpr const char* kMelodies[6][2] = {
    {nullptr, nullptr},
    {"(T100L4o4MNCCC) _play\r\n", nullptr},
    {nullptr, nullptr},
    {"(T180o4MNL8CCL4DCFL2EL8CCL4DCGL2F) _play\r\n", "(L8CCL4o5Co4AFEL2DL8B-B-L4AFGL2F) _play\r\n"},
    {"(T150o4MSL8EEEMNL2CMSL8DDDo3L2B) _play\r\n", nullptr},
    {"(T180o3MNL8EEL2GL8EEL2GL8EGL4o4Co3B.L8AL4AG) _play\r\n", nullptr},
};
inline constexpr int kLasers = 2;
inline constexpr int kLaserRepeats = 4;
inline constexpr int kLaserHighNote = 84, kLaserLowNote = 2;

// The notes that go with the options.
inline constexpr const char* kNotes[] = {
    "When using slower printing speeds, be sure to reduce",
    "the print darkness as well.  To use the User Selectable",
    "Fonts, send the following command to the printer",
    "before starting this program:",
    "         /User_Font_1 {/Times-Roman} def",
    "  (Replace 'Times-Roman' with the font you want)",
    "Use DTR/CTS handshaking in the printer setup screen.",
    "In the printer's menu, set Serial Handshaking to Hardware.",
};

}  // namespace ps
