// Operations on the font, bar-code and character-filter records: the
// character filter, the closest-font search, and the conversions between a
// FontSpec and the Windows font records. They live in the shared library
// because the page-printer driver links the conversions too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kit/draw/paint.h"
#include "protocol/records.h"

// The text keeps only the characters the filter allows, in their order.
// Answers 1 when a character was removed, else 0.
int ApplyCharFilter(std::string& text, const CharFilter& filter);

// Whether the filter allows one character (as an unsigned byte).
bool CharFilterAllows(const CharFilter& filter, unsigned char c);

// The driver's fitting of one candidate (the driver object's FitFont); empty
// when no driver is given.
using FitFontFunction = std::function<void(FontSpec&)>;

// Replaces wanted by the entry of list that scores best against it (the
// earlier entry on a tie); with an empty list, by the default FontSpec.
void FindClosestFont(FontSpec& wanted, const FitFontFunction& fit, std::span<const FontSpec> list);

// The score of one candidate against the wanted font; lower is closer.
int FontDistance(const FontSpec& wanted, const FontSpec& candidate);

// The Windows logical font, as much of it as the conversions fill.
struct LogFont {
  std::int32_t lfHeight = 0;       // positive: a cell height, in device units
  std::int32_t lfWidth = 0;        // 0: the width follows the height
  std::int32_t lfEscapement = 0;   // tenths of a degree
  std::int32_t lfOrientation = 0;  // tenths of a degree
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;  // 1 fixed pitch, 2 variable pitch
  char lfFaceName[32] = {};
};

// The Windows text metrics of a realised font (16-bit, as the device gives
// them).
struct TextMetric {
  // tmPitchAndFamily bits; bit 0 set means variable pitch.
  static constexpr std::uint8_t kVariablePitch = 0x01;
  static constexpr std::uint8_t kTrueType = 0x04;  // TMPF_TRUETYPE
  static constexpr std::uint8_t kDevice = 0x08;    // TMPF_DEVICE

  std::int16_t tmHeight = 0;
  std::int16_t tmAscent = 0;
  std::int16_t tmExternalLeading = 0;
  std::int16_t tmAveCharWidth = 0;
  std::int16_t tmWeight = 0;
  std::uint8_t tmItalic = 0;
  std::uint8_t tmUnderlined = 0;
  std::uint8_t tmStruckOut = 0;
  std::uint8_t tmPitchAndFamily = 0;  // low nibble bits above, high nibble the family
};

// Device text capabilities (TEXTCAPS) that FontSpecFromTextMetric reads.
inline constexpr std::uint16_t TC_CR_90 = 0x0008;
inline constexpr std::uint16_t TC_CR_ANY = 0x0010;
inline constexpr std::uint16_t TC_IA_ABLE = 0x0400;
inline constexpr std::uint16_t TC_UA_ABLE = 0x0800;
inline constexpr std::uint16_t TC_SO_ABLE = 0x1000;

// The logical font for desc at dpi dots per inch, turned by rotation quarter
// turns.
void LogFontFromFontSpec(const FontSpec& desc, int rotation, int dpi, LogFont& lf);

// The framework's font object for desc at dpi dots per inch, turned by
// rotation quarter turns: the logical font's description with the height
// MulDivRound(height, dpi, 1000).
void MakeFont(const FontSpec& desc, int rotation, int dpi, zFont& out);

// The FontSpec of a device's font from its metrics at dpi dots per inch.
// driverWord and the reserved bytes of desc are left as they are.
void FontSpecFromTextMetric(const TextMetric& tm, std::string_view face, std::uint16_t textCaps, int dpi,
                            FontSpec& desc);

// (a * b + c / 2) / c, truncating; 0 when c is 0.
std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c);
