// Fonts and text extents through FreeType and fontconfig. A Windows face name
// resolves through fontconfig, whose aliases map "Arial", "Times New Roman"
// and "Courier New" to the metric-compatible Liberation faces; an unknown
// name gets fontconfig's nearest face, as Windows substitutes one.
//
// Heights follow CreateFont: a positive height is the cell height (ascent
// plus descent as the font's Windows metrics give them), a negative one the
// character height (the em). Lengths are in thousandths of an inch
// (MM_HIENGLISH); widths are the font's unhinted advances, without kerning,
// rounded once for the whole text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

struct FontFace {
  std::filesystem::path file;
  int index = 0;       // face within the file
  std::string family;  // as the file names it ("Liberation Sans")
  std::string style;   // as the file names it ("Bold")
};

// The face fontconfig picks for a face name and a weight (FW_DONTCARE is
// normal), upright unless italic is asked for; the pinned file when one is
// pinned. None when fontconfig finds no font at all.
std::optional<FontFace> ResolveFont(std::string_view faceName, int weight, bool italic = false);

struct TextExtent {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The extent of an ANSI (Windows-1252) text in the font made from faceName,
// height and weight, like GetTextExtent in MM_HIENGLISH. Height 0 measures
// as an empty extent. None when no font can be loaded.
std::optional<TextExtent> MeasureText(std::string_view faceName, std::int32_t height, int weight,
                                      std::string_view text);

// A font as CreateFontIndirect takes it, in a device's units: heights and
// the escapement's vertical in y units, widths in x units. A device whose x
// and y resolutions differ has xPerY x units to a y unit; a text keeps its
// shape there.
struct LogicalFont {
  std::string faceName;
  std::int32_t height = 0;  // positive: the cell height; negative: the character height; 0: nothing
  std::int32_t width = 0;   // the average character width; 0: the width follows the height
  int weight = FW_DONTCARE;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise on the page
  double xPerY = 1.0;
};

// TMPF_ bits of TextMetrics::pitchAndFamily; the family is its high nibble.
inline constexpr std::uint8_t TMPF_FIXED_PITCH = 0x01;  // set: variable pitch
inline constexpr std::uint8_t TMPF_VECTOR = 0x02;
inline constexpr std::uint8_t TMPF_TRUETYPE = 0x04;
inline constexpr std::uint8_t TMPF_DEVICE = 0x08;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;

// GetTextMetrics of a realised font, in the units of its LogicalFont.
struct TextMetrics {
  std::int32_t height = 0;
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t internalLeading = 0;
  std::int32_t externalLeading = 0;
  std::int32_t aveCharWidth = 0;
  std::int32_t maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underlined = false;
  bool struckOut = false;
  std::uint8_t pitchAndFamily = 0;
};

// The metrics of the face the logical font resolves to; none when no font
// can be loaded or the height is 0.
std::optional<TextMetrics> GetTextMetrics(const LogicalFont& font);

// GetTextExtent: the width (x units) and height (y units) of an ANSI text
// in the logical font, unturned; none when no font can be loaded. The
// width is what DrawText advances.
std::optional<TextExtent> GetTextExtent(const LogicalFont& font, std::string_view text);

// What EnumFontFamilies hands its callback for one font: the face name it
// is listed under and the font's metrics at the height asked for.
struct EnumeratedFont {
  std::string faceName;
  std::string style;  // as the font file names it ("Bold Italic")
  TextMetrics metrics;
};

// Face names longer than this are left out of the lists: a FontSpec keeps
// no more.
inline constexpr std::size_t kMaxFaceName = 29;

// EnumFontFamilies of a printer: without a face, one font of every scalable
// family (its regular style), together with the Windows faces that
// fontconfig's aliases give a stand-in, in name order; with a face, every
// style of the face or of the family fontconfig's aliases bind it to,
// listed under the face as given, regular first. Every font is a TrueType
// font; its metrics are those of a cell height of cellHeight (y units),
// with xPerY as in LogicalFont.
std::vector<EnumeratedFont> EnumFontFamilies(std::string_view faceName, std::int32_t cellHeight, double xPerY = 1.0);

// TextOut with a transparent background: the text's left end at (x, y) on
// its base line, in the context's user units, drawn in its current source
// and turned with the escapement; underline and strike-out from the face's
// own metrics. False when no font can be loaded.
bool DrawText(cairo_t* cr, const LogicalFont& font, double x, double y, std::string_view text);

// Tests: every face name resolves to this file (face 0); an empty path
// returns to fontconfig.
void PinFontFile(const std::filesystem::path& file);

// The Unicode code point of a Windows-1252 byte; the five codes the code
// page leaves undefined stand for the C1 controls of the same value.
char32_t AnsiCodePoint(unsigned char byte);
// The same code point as UTF-8, appended to out.
void AppendAnsiAsUtf8(std::string& out, unsigned char byte);

// Another library of the process (a screen's toolkit) uses fontconfig and
// keeps its caches to the end: fontconfig is then not finished at exit.
void ShareFontconfig();

}  // namespace win
