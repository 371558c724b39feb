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

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
// normal), upright; the pinned file when one is pinned. None when fontconfig
// finds no font at all.
std::optional<FontFace> ResolveFont(std::string_view faceName, int weight);

struct TextExtent {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The extent of an ANSI (Windows-1252) text in the font made from faceName,
// height and weight, like GetTextExtent in MM_HIENGLISH. Height 0 measures
// as an empty extent. None when no font can be loaded.
std::optional<TextExtent> MeasureText(std::string_view faceName, std::int32_t height, int weight,
                                      std::string_view text);

// Tests: every face name resolves to this file (face 0); an empty path
// returns to fontconfig.
void PinFontFile(const std::filesystem::path& file);

// The Unicode code point of a Windows-1252 byte; the five codes the code
// page leaves undefined stand for the C1 controls of the same value.
char32_t AnsiCodePoint(unsigned char byte);

// Another library of the process (a screen's toolkit) uses fontconfig and
// keeps its caches to the end: fontconfig is then not finished at exit.
void ShareFontconfig();

}  // namespace win
