// Constant tables of the older ZPL driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace caret1 {

// The model table: both rows behave alike; the printer variant is an option.
inline constexpr drv::ModelEntry kModels[] = {
    {"Zebra Model 130/220", "VX,MW", {-1, -1, -1, -1, -1}},
    {"Zebra Model 130", "VX,MW,QT", {-1, -1, -1, -1, -1}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

// Fixed cells that scale by whole multiples, turned by 0 and 3 quarter turns.
inline constexpr std::uint16_t kFontFlags = 0x3340;

// CharFilter classes 63, 29 and 31 as DriverFontEntry class words.
inline constexpr std::uint16_t kClasses63 = drv::kClassesBasic | drv::kClassesHigh;
inline constexpr std::uint16_t kClasses29 = 0x1D;
inline constexpr std::uint16_t kClasses31 = drv::kClassesBasic;

struct FontRow {
  const char* name;
  const char* code;
  std::uint8_t dotHeight, dotWidth, cellWidth, cellHeight;
  std::uint16_t driverWord;
  std::uint16_t charClasses;
};

// The fonts in list order: name, code, dots in the printer (height, width),
// cell width and height in dots, driver word, classes. The OCR fonts' cells
// come with the printer variant (kVariants).
inline constexpr FontRow kFonts[] = {
    {"9 X 5", "A", 9, 5, 6, 7, 2, kClasses63},
    {"11 X 7", "B", 11, 7, 9, 11, 4, kClasses29},
    {"\xFF 14 X 10", "C", 15, 10, 12, 14, 2, kClasses31},
    {"18 X 10", "D", 18, 10, 12, 14, 3, kClasses63},
    {"26 X 13", "F", 26, 13, 16, 21, 2, kClasses63},
    {"60 X 40", "G", 60, 40, 48, 48, 4, kClasses63},
    {"OCR-A", "H", 0, 0, 0, 0, 2, kClasses29},
    {"OCR-B", "E", 0, 0, 0, 0, 2, kClasses31},
};
inline constexpr std::int16_t kOcrAFont = 6, kOcrBFont = 7;

struct Density {
  std::uint16_t dpi, dotPitch;
};
struct OcrCell {
  std::uint8_t dotHeight, dotWidth, cellWidth, cellHeight;
};
struct Variant {
  std::int32_t paperWidth;
  Density high, low;
  OcrCell ocrA, ocrB;
};

// By "Zebra Model Number:": largest print width, resolution and dot pitch
// at "High" and "Low", the OCR-A and OCR-B cells (dots in the printer, then
// cell width and height).
// clang-format off
inline constexpr Variant kVariants[] = {
    {5060, {203, 49}, {102, 98}, {21, 13, 19, 21}, {28, 15, 20, 23}},   // "Z-130"
    {5060, {152, 66}, {76, 132}, {17, 11, 15, 17}, {21, 10, 13, 16}},   // "Z-130RS"
    {8500, {203, 49}, {102, 98}, {21, 13, 19, 21}, {28, 15, 20, 23}},   // "Z-220"
};
// clang-format on

struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t flagsA;
  std::uint8_t ownByte;
  std::uint16_t flagsB;
  std::uint16_t maxBarHeight;
};

// The twelve symbologies: number, flagsA, the byte after it, flagsB, max
// bar height.
// clang-format off
inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x039F, 99, 0x10A3, 5000},
    {sym::kUpcE, 0x039F, 99, 0x10A3, 5000},
    {sym::kEan8, 0x039F, 99, 0x10A3, 5000},
    {sym::kEan13, 0x039F, 99, 0x10A3, 5000},
    {sym::kInterleaved25, 0x1C9F, 99, 0x1053, 5000},
    {sym::kCode39, 0x1C9F, 99, 0x1053, 5000},
    {sym::kCode93, 0x009F, 99, 0x1053, 5000},
    {sym::kCode128A, 0x009F, 99, 0x1053, 5000},
    {sym::kCode128B, 0x009F, 99, 0x1053, 5000},
    {sym::kCode128C, 0x009F, 99, 0x1053, 5000},
    {sym::kCodabar, 0x049F, 99, 0x1053, 5000},
    {sym::kPostnet, 0x80F0, 0, 0x0000, 120},
};
// clang-format on

enum class DataRule { AsGiven, Code128, Codabar, Code93 };

// The ratio in tenths; 0 takes it from the record.
inline constexpr int kRatioByRecord = 0;

struct BarcodeCommand {
  sym::Symbology symbology;
  char letter;
  const char* templ;
  int ratio;
  int mainLength;  // UPC and EAN: digits of the main symbol; 0 no add-on
  DataRule data;
  bool checkDigit;  // the printer adds the check digit (UPC)
};

// Bar-code commands by symbology: "^B%c" letter, parameter template, ratio,
// main length, data, check digit set.
inline constexpr BarcodeCommand kBarcodeCommands[] = {
    {sym::kUpcA, 'U', "abfge", 30, 11, DataRule::AsGiven, true},
    {sym::kUpcE, '9', "abfge", 30, 11, DataRule::AsGiven, true},
    {sym::kUpcE0, '9', "abfge", 30, 6, DataRule::AsGiven, false},
    {sym::kEan13, 'E', "abfg", 30, 12, DataRule::AsGiven, false},
    {sym::kEan8, '8', "abfg", 30, 7, DataRule::AsGiven, false},
    {sym::kCode128A, 'C', "abfge", 25, 0, DataRule::Code128, false},
    {sym::kCode128B, 'C', "abfge", 25, 0, DataRule::Code128, false},
    {sym::kCode128C, 'C', "abfge", 25, 0, DataRule::Code128, false},
    {sym::kCodabar, 'K', "aebfgkl", 20, 0, DataRule::Codabar, false},
    {sym::kInterleaved25, '2', "abfge", kRatioByRecord, 0, DataRule::AsGiven, false},
    {sym::kCode39, '3', "aebfg", kRatioByRecord, 0, DataRule::AsGiven, false},
    {sym::kCode93, 'A', "abfge", 20, 0, DataRule::Code93, false},
    {sym::kMsi, 'M', "aEbfgh", kRatioByRecord, 0, DataRule::AsGiven, false},
};

}  // namespace caret1
