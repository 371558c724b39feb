// Constant tables of the EPL2 driver.
#pragma once

#include <cstdint>

#include "drivers/comma/comma.h"
#include "drivers/framework/framework.h"
#include "protocol/symbology.h"

namespace comma {

// The model table: name, product codes, sub-type (the model code) and 0, 0, 0, 0.
inline constexpr drv::ModelEntry kModels[] = {
    {"Eltron LP-2142", "VX,MW", {1, 0, 0, 0, 0}},
    {"Eltron LP-2144", "VX,MW", {0, 0, 0, 0, 0}},
    {nullptr, nullptr, {0, 0, 0, 0, 0}},
};

struct ModelTraits {
  std::int32_t printWidth;      // maxWidth, thousandths
  std::int32_t bytesPerDotRow;  // of the image buffer, for the memory split
  const char* referencePoint;   // the "R" command
};

// What differs by model code: the LP-2142 (1) and the LP-2144 (any other).
inline constexpr ModelTraits kLp2142 = {2200, 56, "R0,0\n"};
inline constexpr ModelTraits kLp2144 = {4000, 104, "R8,0\n"};
inline const ModelTraits& TraitsOf(const State& s) { return s.modelCode == 1 ? kLp2142 : kLp2144; }

struct FontRow {
  const char* name;
  const char* code;          // the printer's font number
  std::uint16_t attributes;  // bit 8, and bits 9-12 the rotations
  std::uint16_t cellHeight;  // thousandths, truncated from the cell's exact height
  std::uint16_t cellWidth;   // thousandths
  std::uint16_t charClasses;
  std::uint8_t clippingPitch;  // character advance in dots at multiplier 1
  std::uint8_t baselineStep;   // dots from the reference point up to the cell's top
};

// The five resident fonts: display name, printer code, attributes, cell
// height (from 85.30191428571429, 119.881998, 130.85982905982908,
// 166.4195652173913 and 393.7011428571429), cell width, classes (31 all
// printable, 29 without lower case), clipping pitch, baseline step.
// clang-format off
inline constexpr FontRow kFonts[] = {
    {"8 X 12", "1", 0x1F00, 85, 49, 31, 8, 10},
    {"10 X 18", "2", 0x1F00, 119, 59, 31, 8, 14},
    {"12 X 20", "3", 0x1F00, 130, 69, 31, 8, 16},
    {"14 X 24", "4", 0x1F00, 166, 78, 31, 8, 20},
    {"32 X 48", "5", 0x0B00, 393, 179, 29, 8, 48},
};
// clang-format on
inline constexpr std::uint16_t kFontSpacing = 4;

// The eleven symbologies the printer draws, as the listing's entries:
// symbology, capability word, a byte the framework does not read, the
// readable-text font, option word, an unread word, classes, extra
// characters.
// clang-format off
inline constexpr drv::DriverBarcodeEntry kSymbologies[] = {
    {sym::kUpcA, 0x03F7, 0, 1, 0x0021, 0, 0, ""},
    {sym::kUpcE0, 0x03F7, 0, 1, 0x0021, 0, 0, ""},
    {sym::kEan8, 0x03F7, 0, 1, 0x0021, 0, 0, ""},
    {sym::kEan13, 0x03F7, 0, 1, 0x0021, 0, 0, ""},
    {sym::kInterleaved25, 0x1CFF, 0, 2, 0x0011, 0, 0, ""},
    {sym::kCode39, 0x1CF7, 0, 2, 0x0101, 0, 0, ""},
    {sym::kCode93, 0x1CF7, 0, 2, 0x0011, 0, 0, ""},
    {sym::kCode128B, 0x1CFF, 0, 2, 0x0011, 0, 0, ""},
    {sym::kCode128C, 0x1CFF, 0, 2, 0x0011, 0, 0, ""},
    {sym::kCodabar, 0x1CF7, 0, 2, 0x0011, 0, 0, ""},
    {sym::kPostnet, 0x00F0, 0, 0, 0x0000, 0, 0, ""},
};
// clang-format on

enum class DataRule { AsItComes, Blanks19, Postnet };

struct BarcodeCommand {
  sym::Symbology symbology;
  const char* typeCodes[3];  // by add-on: none, two digits, five digits
  DataRule data;
  bool upcFamily;  // the printer's readable text, the quiet-zone shift
};

// The "B" command by symbology: EPL2 type codes and the data rule.
inline constexpr BarcodeCommand kBarcodeCommands[] = {
    {sym::kUpcA, {"UA0", "UA2", "UA5"}, DataRule::AsItComes, true},
    {sym::kUpcE0, {"UE0", "UE2", "UE5"}, DataRule::AsItComes, true},
    {sym::kEan13, {"E30", "E32", "E35"}, DataRule::AsItComes, true},
    {sym::kEan8, {"E80", "E82", "E85"}, DataRule::AsItComes, true},
    {sym::kCode128Auto, {"0", "0", "0"}, DataRule::Blanks19, false},
    {sym::kCode128B, {"1", "1", "1"}, DataRule::AsItComes, false},
    {sym::kCode128C, {"1", "1", "1"}, DataRule::AsItComes, false},
    {sym::kCodabar, {"K", "K", "K"}, DataRule::AsItComes, false},
    {sym::kInterleaved25, {"2", "2", "2"}, DataRule::AsItComes, false},
    {sym::kCode39, {"3", "3", "3"}, DataRule::AsItComes, false},
    {sym::kCode93, {"9", "9", "9"}, DataRule::AsItComes, false},
    {sym::kPostnet, {"P", "P", "P"}, DataRule::Postnet, false},
};

// Where a field goes, by kind and variability, for each output method and
// mode: direct printing in the stored format and in a label, stand-alone in
// the stored format and in a label, and at job level.
struct PlacementRow {
  FieldKind kind;
  bool variable;
  Place directFormat, directLabel, aloneFormat, aloneLabel, job;
};

inline constexpr PlacementRow kPlacement[] = {
    {FieldKind::Rule, false, Place::InForm, Place::Nothing, Place::InForm, Place::InForm, Place::Nothing},
    {FieldKind::Rule, true, Place::Nothing, Place::Write, Place::InForm, Place::InForm, Place::Nothing},
    {FieldKind::Field, false, Place::InForm, Place::Write, Place::InForm, Place::InForm, Place::InForm},
    {FieldKind::Field, true, Place::Nothing, Place::Write, Place::Declare, Place::Reference, Place::Nothing},
    {FieldKind::Graphic, false, Place::InForm, Place::Write, Place::InForm, Place::InForm, Place::Nothing},
};

}  // namespace comma
