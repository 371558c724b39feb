// The ZPL pieces of CARET2LBL that the older ZPL driver CARET1LBL links as
// well: the national character sets and the choice among them, "^FH" hex
// escapes, bar-code parameter templates, the Code 128 and Code 93 data
// conversions, the Codabar start and stop letters, and the graphic names,
// rows and the graphic end and delete hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace caret2 {

// National character sets 0-13 for "^CI%d": the codes of positions 1 to 12
// of the standard row; 0xFE marks a position the set does not fill.
inline constexpr std::uint8_t kNationalSets[14][12] = {
    {0x23, 0x30, 0x40, 0x5B, 0x9B, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E},
    {0xFE, 0x30, 0xFE, 0xAD, 0xFE, 0xAE, 0xFE, 0xFE, 0xAC, 0xAB, 0xAF, 0xFE},
    {0x9C, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x9F, 0x30, 0xEB, 0xFE, 0xF5, 0xFE, 0xFE, 0xFE, 0xFE, 0x98, 0xFE, 0xFE},
    {0xFE, 0x30, 0xFE, 0x92, 0x30, 0x8F, 0xFE, 0xFE, 0x91, 0xED, 0x86, 0xFE},
    {0x9A, 0x30, 0x90, 0x8E, 0x99, 0x8F, 0x9A, 0x82, 0x84, 0x94, 0x86, 0x81},
    {0xFE, 0x30, 0xEB, 0x8E, 0x99, 0x9A, 0xFE, 0xFE, 0x84, 0x94, 0x81, 0xE1},
    {0x9C, 0xFE, 0x85, 0xFE, 0x87, 0xFE, 0xFE, 0xFE, 0x82, 0xFE, 0x97, 0x8A},
    {0xFE, 0x30, 0x85, 0x83, 0x87, 0x88, 0x8C, 0x93, 0x82, 0x97, 0x8A, 0x96},
    {0x9C, 0xFE, 0xEB, 0xFE, 0x87, 0x82, 0xFE, 0x97, 0x85, 0x95, 0x8A, 0x8D},
    {0xFE, 0x30, 0xEB, 0xAD, 0xA5, 0xA8, 0xFE, 0xFE, 0xFE, 0xA4, 0x87, 0xFE},
    {0x9C, 0xFE, 0x90, 0x8E, 0x99, 0x9A, 0xFE, 0x84, 0x89, 0x8B, 0x94, 0x81},
    {0x23, 0x30, 0x40, 0x5B, 0x9D, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E},
    {0x23, 0x30, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E},
};

// The standard row: set 0 with position 5 the backslash.
inline constexpr std::uint8_t kStandardRow[12] = {0x23, 0x30, 0x40, 0x5B, 0x5C, 0x5D,
                                                  0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};

// The ^A and ^B orientation letters by quarter turns.
inline constexpr char kOrientation[] = {'N', 'B', 'I', 'R'};

// The national set of a text among the first `sets` sets: the one whose row
// holds most of its characters (each character counted once per set), the
// lowest on a tie, 0 when no row holds any; every character found in the
// chosen row is rewritten into the standard row at its first position.
struct NationalChoice {
  int set = 0;
  bool matched = false;  // some character was found in some row
};
NationalChoice ChooseNationalSet(std::string& data, int sets);

// The common words of every ZPL printer: state word 5, origin mode 3,
// bitmap rows for graphics that it takes downloaded, 60 graphics, recalls at
// job level, 9999 copies; the feature word is the model's.
void SetZplCommonWords(drv::DriverState& s, std::uint16_t featureWord);

// "~NR~NC%03d", which addresses one printer of a network, unless the
// address is 0.
void SendNetworkPrefix(RequestBlock& block, std::int16_t address);

// The entry of a text's font, or null for an index outside the model's list
// or a font without a size.
const drv::DriverFontEntry* TextFont(const drv::DriverState& s, int font);

// "^CI%d" with the set, unless it is the one the job has selected.
void SelectCharSet(RequestBlock& block, std::int16_t& currentCharSet, int set);

// A text's field data: "^SN%s,%d,Y^FS\r\n" for a text the printer counts
// (the increment in bits 0-11 of the variation word, negative with bit 15),
// else "^FD%s^FS\r\n".
void SendTextData(RequestBlock& block, std::uint16_t variation, const std::string& data);

// "^PQ%u,%d,1,%c": a label's copies, the cutter, and 'N' with a pause after
// each label, else 'Y'.
void SendQuantity(RequestBlock& block, std::uint16_t copies, std::int16_t cutter, bool pause);

// Writes every byte that escape picks as '_' and its code in two hex digits,
// for a field sent with "^FH"; answers whether any was written.
using EscapeTest = bool (*)(std::uint8_t c);
bool WriteHexEscapes(std::string& data, EscapeTest escape, bool upperCase);
// One byte as it goes into a "^FH" field: itself, or its escape.
void AppendEscaped(std::string& out, std::uint8_t c, EscapeTest escape, bool upperCase);

// The values of a bar-code command's parameter template.
struct BarcodeParams {
  std::uint16_t rotation = 0;
  std::int32_t barDots = 0;      // 'b'
  bool checkDigit = false;       // 'e'
  int textPlacement = 0;         // 'f' and 'g': 0 none, 1 below, 2 above
  char start = 'A', stop = 'A';  // 'k' and 'l'
};
// The row of a symbology in a driver's table of bar-code commands, or null.
template <class Command, std::size_t N>
const Command* CommandFor(const Command (&commands)[N], int symbology) {
  for (const Command& c : commands) {
    if (c.symbology == symbology) return &c;
  }
  return nullptr;
}

// "^B%c" with the command letter, then for each letter of the template a
// comma and its value, the first comma left out.
std::string BarcodeCommandText(char letter, const char* templ, const BarcodeParams& p);

// Code 128 data: the start of subset A, B or C, then each character as
// ^BC takes it (invocation pairs, subset A as two digits).
std::string_view Code128Start(int symbology);
void AppendCode128(std::string& out, int symbology, std::uint8_t c);
// Code 93 full-ASCII data: each character by its class.
void AppendCode93(std::string& out, std::uint8_t c);

// Codabar data split into its start letter, its body and its stop letter:
// the first and the last character when they are A to D (in either case),
// else 'A'; only those two are taken off the body.
struct CodabarParts {
  char start = 'A', stop = 'A';
  std::string body;
};
CodabarParts SplitCodabar(std::string_view data);

// The 8-character printer name of a graphic: its characters without '.',
// cut at 8, padded with 'A'.
std::string PrinterGraphicName(const char* name);
// One graphic row, its bytes in hex and CR LF, sent `times` times.
void SendGraphicRow(RequestBlock& block, const drv::GraphicRowField& row, int times);

// The graphic end and delete hooks of both ZPL drivers.
std::int16_t Caret2GraphicEnd(RequestBlock& block, const drv::GraphicField& g);
std::int16_t Caret2GraphicDelete(RequestBlock& block, const drv::GraphicField& g);

}  // namespace caret2
