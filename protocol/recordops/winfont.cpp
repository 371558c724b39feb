/*
 * Translates font records to and from the Windows structures, scaling between thousandths of an
 * inch and device units with rounding in 64-bit arithmetic. Outgoing, a FontSpec becomes a logical
 * font, and MakeFont builds the framework's font from that. Incoming, text metrics and device
 * capabilities fill a FontSpec, whose kind is settled first because the style and rotation
 * capabilities depend on it.
 */
#include <algorithm>

#include "protocol/recordops/recordops.h"

namespace {

// 32-bit two's-complement wrap of a wide intermediate.
std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(v); }

// (v * dpi + 500) / 1000: design thousandths of an inch to device units.
std::int32_t ToDevice(std::int32_t v, int dpi) { return Wrap32((static_cast<std::int64_t>(v) * dpi + 500) / 1000); }

// (v * 1000 + dpi / 2) / dpi: device units to thousandths of an inch.
std::int32_t FromDevice(std::int32_t v, int dpi) {
  if (dpi == 0) return 0;  // a device without a resolution measures nothing
  // At 203 dpi a height of 34 gives (34000 + 101) / 203 = 167.
  return Wrap32((static_cast<std::int64_t>(v) * 1000 + dpi / 2) / dpi);
}

// The family nibble of tmPitchAndFamily as a FontSpec family.
std::int16_t FamilyOf(std::uint8_t pitchAndFamily) {
  // FontSpec numbers the families differently from the nibble: modern is 3 there but 7 here, which
  // moves script and decorative down by one.
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return 1;  // roman
    case 0x20: return 2;  // swiss
    case 0x30: return 7;  // modern
    case 0x40: return 3;  // script
    case 0x50: return 4;  // decorative
    default: return 0;
  }
}

}  // namespace

std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return 0;
  // The product of two 32-bit values fits in 64 bits, so only the quotient can be too large for
  // the result.
  return Wrap32((static_cast<std::int64_t>(a) * b + c / 2) / c);
}

void LogFontFromFontSpec(const FontSpec& desc, int rotation, int dpi, LogFont& lf) {
  const std::string_view face = desc.FaceName();
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0');
  // FaceName gives at most 29 characters and the field has 32, so the zero fill above always
  // leaves a terminator.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  lf.lfPitchAndFamily = (desc.style & FontSpec::kVariablePitch) ? 2 : 1;
  lf.lfHeight = ToDevice(desc.height, dpi);
  lf.lfWidth = (desc.rotationCaps & FontSpec::kFreeWidth) ? 0 : ToDevice(desc.averageWidth, dpi);
  lf.lfWeight = (desc.style & FontSpec::kBold) ? 700 : 400;
  lf.lfItalic = (desc.style & FontSpec::kItalic) ? 1 : 0;
  lf.lfUnderline = (desc.style & FontSpec::kUnderline) ? 1 : 0;
  lf.lfStrikeOut = (desc.style & FontSpec::kStrikeOut) ? 1 : 0;
  // A quarter turn is 900 tenths of a degree, so 3 turns give 2700. The rotation is not reduced to
  // 0 to 3.
  lf.lfEscapement = Wrap32(static_cast<std::int64_t>(rotation) * 900);
  lf.lfOrientation = lf.lfEscapement;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = 0;
  lf.lfClipPrecision = 0;
  lf.lfQuality = 0;
}

void MakeFont(const FontSpec& desc, int rotation, int dpi, zFont& out) {
  LogFont lf;
  LogFontFromFontSpec(desc, rotation, dpi, lf);
  zFontDescription d;
  d.face = std::string(lf.lfFaceName, std::find(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0'));
  d.width = lf.lfWidth;
  d.weight = lf.lfWeight;
  d.italic = lf.lfItalic != 0;
  d.underline = lf.lfUnderline != 0;
  d.strikeOut = lf.lfStrikeOut != 0;
  d.escapement = lf.lfEscapement;
  // The same rounding as lfHeight, since half of 1000 is the 500 that ToDevice adds.
  d.height = MulDivRound(desc.height, dpi, 1000);
  out = zFont(std::move(d));
}

void FontSpecFromTextMetric(const TextMetric& tm, std::string_view face, std::uint16_t textCaps, int dpi,
                            FontSpec& desc) {
  desc.size = 110;
  // Tested before the device bit, so a font with both bits counts as scalable.
  if (tm.tmPitchAndFamily & TextMetric::kTrueType) {
    desc.kind = FontSpec::kScalable;
  } else if (tm.tmPitchAndFamily & TextMetric::kDevice) {
    desc.kind = FontSpec::kDevice;
  } else {
    desc.kind = 0;
  }
  desc.index = 0;
  desc.SetFaceName(face);
  desc.family = FamilyOf(tm.tmPitchAndFamily);
  desc.height = FromDevice(tm.tmHeight, dpi);
  desc.ascent = FromDevice(tm.tmAscent, dpi);
  desc.externalLeading = FromDevice(tm.tmExternalLeading, dpi);
  desc.averageWidth = FromDevice(tm.tmAveCharWidth, dpi);

  std::int32_t style = 0;
  if (tm.tmPitchAndFamily & TextMetric::kVariablePitch) style |= FontSpec::kVariablePitch;
  if (tm.tmStruckOut) style |= FontSpec::kStrikeOut;
  if (tm.tmItalic) style |= FontSpec::kItalic;
  if (tm.tmUnderlined) style |= FontSpec::kUnderline;
  // The same 700 that LogFontFromFontSpec writes for bold, so the flag survives a round trip.
  if (tm.tmWeight >= 700) style |= FontSpec::kBold;
  desc.style = style;

  if (desc.kind == FontSpec::kScalable) {
    // Italic, bold, strike-out and underline together: 1 + 2 + 4 + 8.
    desc.styleCaps = 15;
    // All four quarter turns plus the free width, 15 + 16, so a logical font made from this record
    // has width 0.
    desc.rotationCaps = 31;
  } else if (desc.kind == FontSpec::kDevice) {
    // Bold is not reported here, whatever the device capabilities say.
    std::int32_t caps = 0;
    if (textCaps & TC_SO_ABLE) caps |= FontSpec::kStrikeOut;
    if (textCaps & TC_UA_ABLE) caps |= FontSpec::kUnderline;
    if (textCaps & TC_IA_ABLE) caps |= FontSpec::kItalic;
    desc.styleCaps = caps;
    desc.rotationCaps = (textCaps & (TC_CR_90 | TC_CR_ANY)) ? 15 : 1;
  } else {
    desc.styleCaps = 0;
    desc.rotationCaps = 1;
  }
  // Back to the default filter: all classes and no extra characters.
  desc.filter = CharFilter{};
}
