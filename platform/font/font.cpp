#include "platform/font/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace win {
namespace {

namespace fs = std::filesystem;

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct PatternCloser {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternCloser>;

// The FreeType library and the faces opened so far, kept for the program's
// life: measuring happens for every text of every label.
class Engine {
 public:
  static Engine& Get() {
    static Engine engine;
    return engine;
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The face, opened on first use; null when the file cannot be read as a font.
  FT_Face Face(const fs::path& file, int index) {
    if (!library_) return nullptr;
    auto key = std::make_pair(file.string(), index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(library_, key.first.c_str(), index, &face) != 0) face = nullptr;
    return faces_.emplace(std::move(key), FacePtr(face)).first->second.get();
  }

  bool HasFontconfig() const { return fontconfig_; }
  // Another library holds fontconfig's caches until the process ends.
  void Share() { shared_ = true; }

  fs::path pinned;
  // Face names and weights resolved so far.
  std::map<std::pair<std::string, int>, std::optional<FontFace>> resolved;

 private:
  Engine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    fontconfig_ = FcInit();
  }
  ~Engine() {
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
    // Fontconfig keeps its caches until told to let go; not while another
    // library still holds them.
    if (fontconfig_ && !shared_) FcFini();
  }

  FT_Library library_ = nullptr;
  bool fontconfig_ = false;
  bool shared_ = false;
  std::map<std::pair<std::string, int>, FacePtr> faces_;
};

std::string PatternString(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

FT_UInt Glyph(FT_Face face, unsigned char byte) {
  if (face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
    // Symbol fonts place their glyphs at U+F000 plus the byte.
    if (FT_UInt g = FT_Get_Char_Index(face, 0xF000u + byte)) return g;
    return FT_Get_Char_Index(face, byte);
  }
  return FT_Get_Char_Index(face, win::AnsiCodePoint(byte));
}

// The cell height in font units: the Windows ascent plus descent, else the
// font's ascender minus descender, else the em.
std::int64_t CellUnits(FT_Face face) {
  if (auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    std::int64_t cell = std::int64_t{os2->usWinAscent} + os2->usWinDescent;
    if (cell > 0) return cell;
  }
  std::int64_t cell = std::int64_t{face->ascender} - face->descender;
  return cell > 0 ? cell : std::max<std::int64_t>(face->units_per_EM, 1);
}

std::int32_t ClampToInt32(double v) {
  if (!(v < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::llround(v));
}

}  // namespace

void PinFontFile(const fs::path& file) { Engine::Get().pinned = file; }

namespace {

std::optional<FontFace> Match(const std::string& family, int weight) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  // The name goes in as a value, never parsed as a fontconfig pattern text.
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return std::nullopt;
  FontFace found;
  found.file = PatternString(match.get(), FC_FILE);
  if (found.file.empty()) return std::nullopt;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
  found.family = PatternString(match.get(), FC_FAMILY);
  found.style = PatternString(match.get(), FC_STYLE);
  return found;
}

}  // namespace

std::optional<FontFace> ResolveFont(std::string_view faceName, int weight) {
  Engine& engine = Engine::Get();
  if (!engine.pinned.empty()) {
    FT_Face face = engine.Face(engine.pinned, 0);
    if (!face) return std::nullopt;
    return FontFace{engine.pinned, 0, face->family_name ? face->family_name : "", face->style_name ? face->style_name : ""};
  }
  if (!engine.HasFontconfig()) return std::nullopt;
  auto key = std::make_pair(std::string(faceName.substr(0, faceName.find('\0'))),
                            weight <= FW_DONTCARE ? FW_NORMAL : std::min(weight, 1000));
  auto it = engine.resolved.find(key);
  if (it == engine.resolved.end()) it = engine.resolved.emplace(key, Match(key.first, key.second)).first;
  return it->second;
}

std::optional<TextExtent> MeasureText(std::string_view faceName, std::int32_t height, int weight, std::string_view text) {
  if (height == 0) return TextExtent{};
  std::optional<FontFace> font = ResolveFont(faceName, weight);
  if (!font) return std::nullopt;
  FT_Face face = Engine::Get().Face(font->file, font->index);
  if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) return std::nullopt;

  std::int64_t units = 0;
  for (char c : text) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, Glyph(face, static_cast<unsigned char>(c)), FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
      units += advance;
  }
  const double cell = static_cast<double>(CellUnits(face));
  const double em = face->units_per_EM;
  // Thousandths of an inch per font unit.
  double scale = height > 0 ? height / cell : -static_cast<double>(height) / em;
  TextExtent extent;
  extent.width = ClampToInt32(static_cast<double>(units) * scale);
  extent.height = height > 0 ? height : ClampToInt32(cell * scale);
  return extent;
}

char32_t AnsiCodePoint(unsigned char byte) {
  // Windows-1252 code points of 0x80..0x9F; the five unassigned bytes keep
  // their own value.
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : byte;
}

void ShareFontconfig() { Engine::Get().Share(); }

}  // namespace win
