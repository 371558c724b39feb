// Constant tables of the SATO driver.
#pragma once

#include <cstdint>

#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace esc {

// The model table: name, product codes, sub-type, -1, -1, -1 and the answer
// to CAP_MODEL_PARAM. The second "Sato 8400" row is listed for QT only: an
// open by name always finds the first.
inline constexpr drv::ModelEntry kModels[] = {
    {"Sato 4638 Mark II", "VX,MW,KN", {0, -1, -1, -1, 0}},
    {"Sato 4760", "VX,MW,KN", {1, -1, -1, -1, 0}},
    {"Sato 8400", "VX,MW,KN", {2, -1, -1, -1, 2}},
    {"Sato 8400", "QT", {2, -1, -1, -1, -1}},
    {"Sato 8400S", "VX,MW,KN", {4, -1, -1, -1, 0}},
    {"Sato 8450", "VX,MW,KN", {3, -1, -1, -1, 2}},
    {"Unimark U420", "VX,MW,KN", {2, -1, -1, -1, 0}},
    {"Unimark U522", "VX,MW,KN", {3, -1, -1, -1, 0}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

// The model classes by sub-type 0-4.
inline constexpr std::int16_t kModelClass[] = {0, 1, 2, 2, 2};

// Font attribute words: all four rotations, bits 7-8 the kind (2 bitmap, 1
// scalable vector), bit 4 proportional spacing.
inline constexpr std::uint16_t kBitmapFont = 0x1F40;
inline constexpr std::uint16_t kVectorFont = 0x1ED0;
inline constexpr std::uint16_t kSpacingWord = 4;
inline constexpr std::uint16_t kClassesText = 0x005F;  // letters, digits, space, punctuation, high codes
inline constexpr std::uint16_t kClassesOcr = 0x001D;   // upper case, digits, space, punctuation

// One printer font: name, code (for a vector font the proportional and the
// fixed code), advance and ascent in dots at 203 dpi, those on sub-type 3.
struct FontRow {
  const char* name;
  const char* code;
  const char* fixedCode;  // vector fonts: the code while the spacing is fixed
  std::uint8_t pitchDots, ascentDots;
  std::uint8_t pitchDots3, ascentDots3;
  std::uint16_t charClasses;
};

// In a font entry the cell bytes keep the advance (pitchDots) and the
// height above the baseline (ascentDots) in dots, heightX10 and widthX10
// the largest size the fitting allows (maxHeight, maxCharWidth).
inline constexpr FontRow kFonts[] = {
    {"Small", "U", nullptr, 7, 7, 7, 7, kClassesText},
    {"Medium", "S", nullptr, 10, 12, 10, 12, kClassesText},
    {"Large", "M", nullptr, 15, 17, 15, 17, kClassesText},
    {"OCR-A", "OA", nullptr, 17, 22, 24, 32, kClassesOcr},
    {"OCR-B", "OB", nullptr, 22, 24, 23, 30, kClassesOcr},
    {"Smooth (L)", "WB", nullptr, 20, 26, 20, 26, kClassesText},
    {"Smooth (XL)", "WL", nullptr, 30, 44, 30, 44, kClassesText},
    {"Standard Vector", "A0", "B0", 0, 0, 0, 0, kClassesText},
    {"Light Shade Vector", "A2", "B2", 0, 0, 0, 0, kClassesText},
    {"Medium Shade Vector", "A3", "B3", 0, 0, 0, 0, kClassesText},
    {"Dark Shade Vector", "A4", "B4", 0, 0, 0, 0, kClassesText},
    {"Open Vector", "A1", "B1", 0, 0, 0, 0, kClassesText},
    {"Open Shadow Vector", "A6", "B6", 0, 0, 0, 0, kClassesText},
    {"Italic Vector", "A8", "B8", 0, 0, 0, 0, kClassesText},
};
inline constexpr std::int16_t kFirstVectorFont = 7;

// Character widths of the vector fonts, by code; 0 for the codes without one.
// clang-format off
inline constexpr std::uint8_t kVectorWidths[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    30, 8, 16, 30, 27, 41, 34, 14, 12, 12, 18, 31, 8, 31, 8, 33,   // space ! " # $ % & ' ( ) * + , - . /
    31, 14, 26, 28, 30, 29, 28, 28, 30, 28, 8, 8, 30, 31, 30, 28,  // 0-9 : ; < = > ?
    47, 34, 31, 38, 32, 27, 27, 38, 30, 8, 25, 31, 26, 38, 31, 38,  // @ A-O
    29, 38, 31, 30, 30, 31, 34, 50, 34, 33, 31, 8, 33, 8, 22, 30,   // P-Z [ \ ] ^ _
    8, 28, 28, 24, 28, 25, 17, 27, 24, 7, 11, 25, 7, 39, 25, 26,    // ` a-o
    28, 28, 17, 24, 17, 25, 27, 38, 28, 26, 22, 12, 8, 12, 30, 0,   // p-z { | } ~
};
// clang-format on
// Codes without a width of their own, those from 128 on included.
inline constexpr std::int32_t kDefaultVectorWidth = 12;

// One symbology the printer draws: number, capability word, option word,
// character classes on classes 0/1 and on class 2.
struct SymbologyRow {
  sym::Symbology symbology;
  std::uint16_t flagsA;
  std::uint16_t flagsB;
  std::uint16_t charClasses, charClasses2;
};

inline constexpr SymbologyRow kSymbologies[] = {
    {sym::kUpcA, 0x03FF, 0x0F03, 0, 0},
    {sym::kUpcE0, 0x03FF, 0x0F03, 0, 0},
    {sym::kEan8, 0x03FF, 0x0F03, 0, 0},
    {sym::kEan13, 0x03FF, 0x0F03, 0, 0},
    {sym::kInterleaved25, 0x1CFF, 0x0503, 0, 0},
    {sym::kMsi, 0x1CFF, 0x0503, 0, 0},
    {sym::kCode39, 0x1CFF, 0x0503, 0, 0},
    {sym::kCode93, 0x00FF, 0x0503, 0, 0},
    {sym::kCode128A, 0x00FF, 0x0503, 0, 0},
    {sym::kCode128B, 0x00FF, 0x0503, 0, 0},
    {sym::kCode128C, 0x00FF, 0x0503, 0x0004, 0},
    {sym::kCodabar, 0x1CFF, 0x0503, 0, 0},
    {sym::kPostnet, 0x80F0, 0, 0, 0},
};

// How a symbology's data is written.
enum class Data {
  Upc,      // "0", the main digits, the encoder character (UPC-A)
  Main,     // the main digits, with the encoder character when withCheck
  Code128,  // by the model class
  AsItComes,
  Code39,   // between asterisks
  Counted,  // "%02d" length first (Code 93)
};

// Bar-code commands: number, command letter, ratio prefix, data rule, main
// length of the UPC/EAN family (0 without an add-on), encoder character
// appended.
struct BarcodeCommand {
  sym::Symbology symbology;
  char letter;
  bool ratio;
  Data data;
  std::int16_t mainLength;
  bool withCheck;
};

inline constexpr BarcodeCommand kBarcodeCommands[] = {
    {sym::kUpcA, '3', false, Data::Upc, 11, true},
    {sym::kUpcE0, 'E', false, Data::Main, 6, false},
    {sym::kEan13, '3', false, Data::Main, 12, true},
    {sym::kEan8, '4', false, Data::Main, 7, true},
    {sym::kCode128A, 'G', false, Data::Code128, 0, false},
    {sym::kCode128B, 'G', false, Data::Code128, 0, false},
    {sym::kCode128C, 'G', false, Data::Code128, 0, false},
    {sym::kCodabar, '0', true, Data::AsItComes, 0, false},
    {sym::kInterleaved25, '2', true, Data::AsItComes, 0, false},
    {sym::kCode39, '1', true, Data::Code39, 0, false},
    {sym::kCode93, 'C', false, Data::Counted, 0, false},
    {sym::kMsi, 'A', true, Data::AsItComes, 0, false},
};
// The Code 128 command letter on the 4638 and the 4760.
inline constexpr char kCode128Letter01 = '9';

}  // namespace esc
