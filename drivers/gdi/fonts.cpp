// The printer's fonts: the list, one font of every family; fitting a
// requested font to the closest font of its face; measuring a text.
#include <algorithm>
#include <cstring>
#include <limits>

#include "drivers/gdi/gdi.h"
#include "protocol/recordops/recordops.h"

namespace gdi {
namespace {

// A record with every byte 0, so that nothing unset reaches a list, an
// image or a design file.
FontSpec ZeroedFontSpec() {
  FontSpec record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  return record;
}

std::int16_t To16(std::int32_t v) {
  return static_cast<std::int16_t>(
      std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

TextMetric TextMetricOf(const win::TextMetrics& m) {
  TextMetric tm;
  tm.tmHeight = To16(m.height);
  tm.tmAscent = To16(m.ascent);
  tm.tmExternalLeading = To16(m.externalLeading);
  tm.tmAveCharWidth = To16(m.aveCharWidth);
  tm.tmWeight = To16(m.weight);
  tm.tmItalic = m.italic ? 1 : 0;
  tm.tmUnderlined = m.underlined ? 1 : 0;
  tm.tmStruckOut = m.struckOut ? 1 : 0;
  tm.tmPitchAndFamily = m.pitchAndFamily;
  return tm;
}

// The FontSpec of a listed font: heights with the y resolution, the average
// width with the x resolution.
FontSpec RecordOf(const win::EnumeratedFont& font, int textCaps, const GdiDriverState& state) {
  FontSpec record = ZeroedFontSpec();
  const TextMetric tm = TextMetricOf(font.metrics);
  FontSpecFromTextMetric(tm, font.faceName, static_cast<std::uint16_t>(textCaps), state.dpiY, record);
  record.averageWidth = MulDivRound(tm.tmAveCharWidth, 1000, state.dpiX);
  return record;
}

// The fonts of a face (every family without one), listed at the size of the
// print program's default font record.
std::vector<win::EnumeratedFont> Enumerate(const GdiDriverState& state, std::string_view face) {
  const std::int32_t cell = MulDivRound(FontSpec{}.height, state.dpiY, 1000);
  const double xPerY = state.dpiY > 0 ? static_cast<double>(state.dpiX) / state.dpiY : 1.0;
  return win::EnumFontFamilies(face, cell, xPerY);
}

bool IsTrueType(const win::EnumeratedFont& font) {
  return (font.metrics.pitchAndFamily & (win::TMPF_TRUETYPE | win::TMPF_DEVICE)) != 0;
}

}  // namespace

win::LogicalFont GdiLogicalFont(const GdiDriverState& state, const FontSpec& record, int rotation) {
  LogFont lf;
  LogFontFromFontSpec(record, rotation, state.dpiY, lf);
  // A width is an x size: it goes with the x resolution.
  if (lf.lfWidth != 0) lf.lfWidth = MulDivRound(record.averageWidth, state.dpiX, 1000);
  win::LogicalFont font;
  font.faceName = std::string(lf.lfFaceName, ::strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
  font.height = lf.lfHeight;
  font.width = lf.lfWidth;
  font.weight = lf.lfWeight;
  font.italic = lf.lfItalic != 0;
  font.underline = lf.lfUnderline != 0;
  font.strikeOut = lf.lfStrikeOut != 0;
  font.escapement = lf.lfEscapement;
  font.xPerY = state.dpiY > 0 ? static_cast<double>(state.dpiX) / state.dpiY : 1.0;
  return font;
}

std::int16_t GdiEnumFonts(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!state || !args) return 1;
  const win::PrinterDC* ic = GdiAcquireInfoContext(*state);
  const int textCaps = ic ? ic->GetDeviceCaps(win::TEXTCAPS) : 0;
  for (const win::EnumeratedFont& font : Enumerate(*state, {})) {
    // Only TrueType and device fonts are offered.
    if (!IsTrueType(font)) continue;
    const FontSpec record = RecordOf(font, textCaps, *state);
    EnumerateItem(block, *args, &record);
  }
  GdiReleaseInfoContext(*state);
  return 1;
}

std::int16_t GdiTextMetrics(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  auto* args = static_cast<SpecArgs*>(block.args);
  if (!state || !args || !args->Font()) return static_cast<std::int16_t>(kNoFit);
  FontSpec& requested = *args->Font();
  const win::PrinterDC* ic = GdiAcquireInfoContext(*state);
  const int textCaps = ic ? ic->GetDeviceCaps(win::TEXTCAPS) : 0;
  FontFitting fitting{requested, requested, kNoFit};
  if (requested.height > 0) {
    for (const win::EnumeratedFont& font : Enumerate(*state, requested.FaceName()))
      GdiFitCandidate(fitting, RecordOf(font, textCaps, *state));
  }
  requested = fitting.best;
  GdiReleaseInfoContext(*state);
  return static_cast<std::int16_t>(fitting.score);
}

std::int16_t GdiMeasureText(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  auto* args = static_cast<MeasureArgs*>(block.args);
  if (!state || !args || !args->font) return 1;
  GdiAcquireInfoContext(*state);
  const std::optional<win::TextExtent> extent =
      win::GetTextExtent(GdiLogicalFont(*state, *args->font, 0), args->text ? args->text : "");
  args->width = To16(MulDivRound(extent ? extent->width : 0, 1000, state->dpiX));
  GdiReleaseInfoContext(*state);
  return 1;
}

}  // namespace gdi
