// Constant tables of the ZPL II driver.
#pragma once

#include <cstdint>
#include <span>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace caret2 {

// The model table: name, product codes, sub-type and -1, 0, 0, 0.
// clang-format off
inline constexpr drv::ModelEntry kModels[] = {
    {"Zebra 90", "VX,MW", {0, -1, 0, 0, 0}},
    {"Zebra 140", "VX,MW", {1, -1, 0, 0, 0}},
    {"Zebra 91", "VX,MW", {2, -1, 0, 0, 0}},
    {"Zebra 105", "VX,MW", {3, -1, 0, 0, 0}},
    {"Zebra 95", "VX,MW", {4, -1, 0, 0, 0}},
    {"Zebra 221", "VX,MW", {5, -1, 0, 0, 0}},
    {"Zebra 90a", "VX,MW", {6, -1, 0, 0, 0}},
    {"Brady 203s", "MW", {8, -1, 0, 0, 0}},
    {"Brady 300s", "MW", {9, -1, 0, 0, 0}},
    {"Zebra Stripe 500", "VX,MW", {7, -1, 0, 0, 0}},
    {"Zebra Stripe 300", "VX,MW", {10, -1, 0, 0, 0}},
    {"Zebra 7516", "VX,MW", {7, -1, 0, 0, 0}},
    {"Zebra 7517", "VX,MW", {7, -1, 0, 0, 0}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};
// clang-format on

enum class FontSet { Small, Standard, Large };

struct FontRow {
  const char* name;
  const char* code;
  bool byResolution;  // the OCR fonts: sizes from kOcrSizes
  std::uint8_t dotHeight, dotWidth, cellWidth, cellHeight;
  std::uint16_t driverWord;
  std::uint16_t charClasses;  // coded as DriverFontEntry.charClasses
  std::uint16_t fontFlags;
};

// CharFilter classes 63, 29 and 31 as DriverFontEntry class words.
inline constexpr std::uint16_t kClasses63 = 0x5F;
inline constexpr std::uint16_t kClasses29 = 0x1D;
inline constexpr std::uint16_t kClasses31 = 0x1F;

// The printer fonts: name, code, dots in the printer (height, width), cell
// width and height in dots, driver word, classes, font flags. In the font
// entries the cell bytes keep the advance and the height above the baseline
// in dots at the base size, the driver-owned byte 0.
inline constexpr FontRow kFonts[] = {
    {"9 X 5", "A", false, 9, 5, 6, 7, 2, kClasses63, 0x3F40},
    {"11 X 7", "B", false, 11, 7, 9, 11, 4, kClasses29, 0x3F40},
    {"18 X 10", "D", false, 18, 10, 12, 14, 3, kClasses63, 0x3F40},
    {"26 X 13", "F", false, 26, 13, 16, 21, 2, kClasses63, 0x3F40},
    {"60 X 40", "G", false, 60, 40, 48, 48, 4, kClasses63, 0x3F40},
    {"OCR-A", "H", true, 0, 0, 0, 0, 2, kClasses29, 0x3F40},
    {"OCR-B", "E", true, 0, 0, 0, 0, 2, kClasses31, 0x3F40},
    {"Smooth", "0", false, 255, 255, 22, 16, 2, kClasses63, 0x3ED0},
    {"Download 1", "1", false, 255, 255, 11, 110, 2, kClasses63, 0x3ED0},
    {"Download 2", "2", false, 255, 255, 11, 110, 2, kClasses63, 0x3ED0},
    {"Download 3", "3", false, 255, 255, 11, 110, 2, kClasses63, 0x3ED0},
    {"Download 4", "4", false, 255, 255, 11, 110, 2, kClasses63, 0x3ED0},
    {"20 X 18", "P", false, 20, 18, 18, 15, 2, kClasses63, 0x3F50},
    {"28 X 24", "Q", false, 28, 24, 23, 22, 2, kClasses63, 0x3F50},
    {"35 X 31", "R", false, 35, 31, 31, 28, 2, kClasses63, 0x3F50},
    {"40 X 35", "S", false, 40, 35, 34, 31, 2, kClasses63, 0x3F50},
    {"48 X 42", "T", false, 48, 42, 41, 37, 2, kClasses63, 0x3F50},
    {"59 X 53", "U", false, 59, 53, 52, 46, 2, kClasses63, 0x3F50},
    {"80 X 71", "V", false, 80, 71, 70, 62, 2, kClasses63, 0x3F50},
};

struct OcrSize {
  std::uint16_t dpi;
  std::uint8_t height, width, spacedWidth, advance, ascent;
};

// OCR fonts by resolution: dots (height, width, width with "Use Spacing For
// OCR:"), advance and ascent.
// clang-format off
inline constexpr OcrSize kOcrA[] = {
    {152, 17, 11, 15, 15, 17}, {203, 21, 13, 19, 19, 21}, {300, 30, 19, 28, 28, 30}};
inline constexpr OcrSize kOcrB[] = {
    {152, 21, 10, 13, 13, 16}, {203, 28, 15, 20, 20, 23}, {300, 40, 20, 29, 29, 30}};
// clang-format on

inline const OcrSize& OcrSizeFor(int dpi, bool ocrA) {
  const OcrSize* rows = ocrA ? kOcrA : kOcrB;
  for (int i = 0; i < 3; ++i) {
    if (rows[i].dpi == dpi) return rows[i];
  }
  return rows[1];
}

// The font sets in list order.
inline constexpr const char* kSmallSet[] = {"9 X 5", "18 X 10", "OCR-A", "OCR-B", "Smooth"};
// clang-format off
inline constexpr const char* kStandardSet[] = {
    "9 X 5", "11 X 7", "18 X 10", "26 X 13", "60 X 40", "OCR-A", "OCR-B", "Smooth",
    "Download 1", "Download 2", "Download 3", "Download 4"};
inline constexpr const char* kLargeSet[] = {
    "9 X 5", "11 X 7", "18 X 10", "26 X 13", "60 X 40", "OCR-A", "OCR-B",
    "20 X 18", "28 X 24", "35 X 31", "40 X 35", "48 X 42", "59 X 53", "80 X 71"};
// clang-format on

inline std::span<const char* const> FontSetNames(FontSet set) {
  switch (set) {
    case FontSet::Small: return kSmallSet;
    case FontSet::Large: return kLargeSet;
    default: return kStandardSet;
  }
}

struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t flagsA;
  std::uint16_t flagsB, flagsBBrady;
  std::uint16_t maxBarHeight, maxBarHeightBrady;
  std::uint8_t ownByte;
};

// The fourteen symbologies: number, flagsA, flagsB (Brady), max bar height
// (Brady), the byte after flagsA.
// clang-format off
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 0x1423, 0x0603, 5000, 2500, 99},   // "UPC-A"
    {sym::kUpcE, 0x03FF, 0x10A3, 0x0603, 5000, 2500, 99},   // "UPC-E: 11 dgt"
    {sym::kEan8, 0x03FF, 0x10A3, 0x0603, 5000, 2500, 99},   // "EAN/JAN-8"
    {sym::kEan13, 0x03FF, 0x10A3, 0x0603, 5000, 2500, 99},   // "EAN/JAN-13"
    {sym::kInterleaved25, 0x1CFF, 0x1053, 0x0503, 5000, 2500, 99},  // "Int 2 of 5"
    {sym::kCode39, 0x1CFF, 0x1053, 0x0503, 5000, 2500, 99},  // "3 of 9"
    {sym::kCode93, 0x04FF, 0x1053, 0x0503, 5000, 2500, 99},  // "Code 93"
    {sym::kExtended93, 0x04FF, 0x1053, 0x0503, 5000, 2500, 99},  // "Extended 93"
    {sym::kMsi, 0x1CFF, 0x1053, 0x0503, 5000, 2500, 99},  // "MSI Plessey"
    {sym::kCode128A, 0x00FF, 0x1503, 0x0503, 5000, 2500, 99},   // "Code 128 A "
    {sym::kCode128B, 0x00FF, 0x1503, 0x0503, 5000, 2500, 99},  // "Code 128 B"
    {sym::kCode128C, 0x00FF, 0x1503, 0x0503, 5000, 2500, 99},  // "Code 128 C"
    {sym::kCodabar, 0x1CFF, 0x1053, 0x0503, 5000, 2500, 99},  // "Codabar"
    {sym::kPostnet, 0x80F0, 0x0000, 0x0000, 120, 120, 0},     // "Zip+4 Postnet"
};
// clang-format on

enum class Ratio { Fixed20, Fixed25, Fixed30, ByRecord };
enum class DataRule { AsItComes, UpcE, Codabar, Code128, Code93 };

struct BarcodeCommand {
  sym::Symbology symbology;
  char letter;
  const char* templ;  // UPC-A and UPC-E: "abfge" when upcAbove, else "abfe"
  Ratio ratio;
  DataRule data;
  int mainLength;  // UPC/EAN: characters of the main part; 0 no add-on
};

// Bar-code commands by symbology: "^B%c" letter, parameter template, ratio,
// data conversion, length of the UPC/EAN main part.
inline constexpr BarcodeCommand kBarcodeCommands[] = {
    {sym::kUpcA, 'U', "abfge", Ratio::Fixed30, DataRule::AsItComes, 11},
    {sym::kUpcE, '9', "abfge", Ratio::Fixed30, DataRule::UpcE, 11},
    {sym::kEan13, 'E', "abfg", Ratio::Fixed30, DataRule::AsItComes, 12},
    {sym::kEan8, '8', "abfg", Ratio::Fixed30, DataRule::AsItComes, 7},
    {sym::kCode128A, 'C', "abfge", Ratio::Fixed25, DataRule::Code128, 0},
    {sym::kCode128B, 'C', "abfge", Ratio::Fixed25, DataRule::Code128, 0},
    {sym::kCode128C, 'C', "abfge", Ratio::Fixed25, DataRule::Code128, 0},
    {sym::kCodabar, 'K', "aebfgkl", Ratio::ByRecord, DataRule::Codabar, 0},
    {sym::kInterleaved25, '2', "abfge", Ratio::ByRecord, DataRule::AsItComes, 0},
    {sym::kCode39, '3', "aebfg", Ratio::ByRecord, DataRule::AsItComes, 0},
    {sym::kCode93, 'A', "abfge", Ratio::Fixed30, DataRule::Code93, 0},
    {sym::kExtended93, 'A', "abfge", Ratio::Fixed30, DataRule::Code93, 0},
    {sym::kMsi, 'M', "aEbfgh", Ratio::ByRecord, DataRule::AsItComes, 0},
    {sym::kPostnet, 'Z', "abfg", Ratio::Fixed30, DataRule::AsItComes, 0},
};

}  // namespace caret2
