#include "platform/font/font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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

// One scalable font fontconfig lists.
struct ListedFont {
  std::string family;  // its first family name
  FontFace face;
  int weight = FC_WEIGHT_REGULAR;  // fontconfig's scale
  int slant = FC_SLANT_ROMAN;
};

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

  // The cairo face of a font file with the styles cairo makes up for it.
  cairo_font_face_t* CairoFace(const FontFace& font, unsigned synthesize) {
    auto key = std::make_tuple(font.file.string(), font.index, synthesize);
    if (auto it = cairoFaces_.find(key); it != cairoFaces_.end()) return it->second;
    cairo_font_face_t* face = nullptr;
    if (FcPattern* p = FcPatternCreate()) {
      FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str()));
      FcPatternAddInteger(p, FC_INDEX, font.index);
      face = cairo_ft_font_face_create_for_pattern(p);
      FcPatternDestroy(p);
      cairo_ft_font_face_set_synthesize(face, synthesize);
    }
    return cairoFaces_.emplace(std::move(key), face).first->second;
  }

  bool HasFontconfig() const { return fontconfig_; }
  // Another library holds fontconfig's caches until the process ends.
  void Share() { shared_ = true; }

  fs::path pinned;
  // Face names, weights and slants resolved so far.
  std::map<std::tuple<std::string, int, bool>, std::optional<FontFace>> resolved;
  // The scalable fonts fontconfig has, read once.
  std::optional<std::vector<ListedFont>> installed;
  // Enumerations so far, by face (lower case), cell height and x per y.
  std::map<std::tuple<std::string, std::int32_t, double>, std::vector<EnumeratedFont>> enumerated;

 private:
  Engine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    fontconfig_ = FcInit();
  }
  ~Engine() {
    for (auto& [key, face] : cairoFaces_) cairo_font_face_destroy(face);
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
  std::map<std::tuple<std::string, int, unsigned>, cairo_font_face_t*> cairoFaces_;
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
  if (!(v < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::llround(v));
}

}  // namespace

void PinFontFile(const fs::path& file) { Engine::Get().pinned = file; }

namespace {

std::optional<FontFace> Match(const std::string& family, int weight, bool italic) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  // The name goes in as a value, never parsed as a fontconfig pattern text.
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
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

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A face name up to its first NUL, as Windows reads it.
std::string_view FaceNameOf(std::string_view faceName) { return faceName.substr(0, faceName.find('\0')); }

// The scalable fonts fontconfig has.
const std::vector<ListedFont>& Installed() {
  Engine& engine = Engine::Get();
  if (engine.installed) return *engine.installed;
  engine.installed.emplace();
  if (!engine.HasFontconfig()) return *engine.installed;
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  if (!pattern || !objects) {
    if (objects) FcObjectSetDestroy(objects);
    return *engine.installed;
  }
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcFontSet* set = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    ListedFont f;
    f.family = PatternString(p, FC_FAMILY);
    f.face.file = PatternString(p, FC_FILE);
    if (f.family.empty() || f.face.file.empty()) continue;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &f.face.index) != FcResultMatch) f.face.index = 0;
    f.face.family = f.family;
    f.face.style = PatternString(p, FC_STYLE);
    if (FcPatternGetInteger(p, FC_WEIGHT, 0, &f.weight) != FcResultMatch) f.weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(p, FC_SLANT, 0, &f.slant) != FcResultMatch) f.slant = FC_SLANT_ROMAN;
    engine.installed->push_back(std::move(f));
  }
  if (set) FcFontSetDestroy(set);
  // Regular first, then by weight and slant; the file decides the rest, so
  // that every run lists the same.
  auto rank = [](const ListedFont& f) {
    return std::make_tuple(std::abs(f.weight - FC_WEIGHT_REGULAR), f.slant, f.weight, f.face.file.string(),
                           f.face.index);
  };
  std::stable_sort(engine.installed->begin(), engine.installed->end(),
                   [&](const ListedFont& a, const ListedFont& b) { return rank(a) < rank(b); });
  return *engine.installed;
}

// The installed family of that name (without regard to case), or empty.
std::string InstalledFamily(std::string_view name) {
  const std::string lower = Lower(name);
  for (const ListedFont& f : Installed())
    if (Lower(f.family) == lower) return f.family;
  return {};
}

// The installed family that stands for a face name: the face itself, or
// the first installed family that fontconfig's configuration binds to the
// name as strongly as the name itself (its aliases, not its fallbacks).
std::string StandIn(std::string_view name) {
  if (std::string family = InstalledFamily(name); !family.empty()) return family;
  if (!Engine::Get().HasFontconfig() || name.empty()) return {};
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return {};
  const std::string face(name);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcPatternIter iter;
  if (!FcPatternFindIter(pattern.get(), &iter, FC_FAMILY)) return {};
  const int n = FcPatternIterValueCount(pattern.get(), &iter);
  for (int i = 0; i < n; ++i) {
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    if (FcPatternIterGetValue(pattern.get(), &iter, i, &value, &binding) != FcResultMatch) continue;
    if (binding == FcValueBindingWeak || value.type != FcTypeString) continue;
    if (std::string family = InstalledFamily(reinterpret_cast<const char*>(value.u.s)); !family.empty()) return family;
  }
  return {};
}

// The Windows faces that designs name most, listed where fontconfig gives
// them a stand-in.
constexpr std::string_view kWindowsFaces[] = {"Arial", "Courier New", "Times New Roman"};

// A logical font on the face it resolves to: the scale from font units to
// y units, the width's own factor, and what cairo makes up.
struct Realized {
  FontFace file;
  FT_Face face = nullptr;
  double scale = 0;       // y units per font unit
  double widthScale = 1;  // from the logical font's width
  double xPerY = 1;
  bool synthBold = false;
  bool synthItalic = false;
};

const TT_OS2* Os2(FT_Face face) {
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return os2 && os2->version != 0xFFFF ? os2 : nullptr;
}

std::optional<Realized> RealizeOn(const FontFace& file, const LogicalFont& font) {
  if (font.height == 0) return std::nullopt;
  Realized r;
  r.file = file;
  r.face = Engine::Get().Face(file.file, file.index);
  if (!r.face || !FT_IS_SCALABLE(r.face) || r.face->units_per_EM == 0) return std::nullopt;
  r.xPerY = font.xPerY > 0 ? font.xPerY : 1.0;
  r.scale = font.height > 0 ? font.height / static_cast<double>(CellUnits(r.face))
                            : -static_cast<double>(font.height) / r.face->units_per_EM;
  const TT_OS2* os2 = Os2(r.face);
  if (font.width != 0 && os2 && os2->xAvgCharWidth > 0)
    r.widthScale = std::abs(static_cast<double>(font.width)) / (os2->xAvgCharWidth * r.scale * r.xPerY);
  r.synthBold = font.weight >= 600 && !(r.face->style_flags & FT_STYLE_FLAG_BOLD);
  r.synthItalic = font.italic && !(r.face->style_flags & FT_STYLE_FLAG_ITALIC);
  return r;
}

std::optional<Realized> Realize(const LogicalFont& font) {
  if (font.height == 0) return std::nullopt;
  std::optional<FontFace> file = ResolveFont(font.faceName, font.weight, font.italic);
  if (!file) return std::nullopt;
  return RealizeOn(*file, font);
}

// The advance of every character in font units.
std::vector<FT_Fixed> Advances(FT_Face face, std::string_view text, std::vector<FT_UInt>* glyphs = nullptr) {
  std::vector<FT_Fixed> advances;
  advances.reserve(text.size());
  for (char c : text) {
    const FT_UInt g = Glyph(face, static_cast<unsigned char>(c));
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance) != 0 || advance < 0) advance = 0;
    advances.push_back(advance);
    if (glyphs) glyphs->push_back(g);
  }
  return advances;
}

// The family nibble Windows reports: from the face's pitch, its PANOSE
// classification, else its IBM font class.
std::uint8_t FamilyOf(FT_Face face) {
  if (FT_IS_FIXED_WIDTH(face)) return FF_MODERN;
  const TT_OS2* os2 = Os2(face);
  if (!os2) return 0;
  switch (os2->panose[0]) {
    case 3: return FF_SCRIPT;
    case 4:
    case 5: return FF_DECORATIVE;
    case 2:
      if (os2->panose[1] >= 11 && os2->panose[1] <= 15) return FF_SWISS;
      if (os2->panose[1] >= 2 && os2->panose[1] <= 10) return FF_ROMAN;
      break;
    default: break;
  }
  switch (os2->sFamilyClass >> 8) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 9:
    case 12: return FF_DECORATIVE;
    case 10: return FF_SCRIPT;
    default: return 0;
  }
}

TextMetrics MetricsOf(const Realized& r, const LogicalFont& font) {
  FT_Face face = r.face;
  const TT_OS2* os2 = Os2(face);
  const std::int64_t cell = CellUnits(face);
  std::int64_t ascent = face->ascender;
  if (os2 && std::int64_t{os2->usWinAscent} + os2->usWinDescent > 0) ascent = os2->usWinAscent;
  const double x = r.scale * r.widthScale * r.xPerY;
  TextMetrics m;
  m.height = ClampToInt32(cell * r.scale);
  m.ascent = ClampToInt32(ascent * r.scale);
  m.descent = m.height - m.ascent;
  m.internalLeading = m.height - ClampToInt32(face->units_per_EM * r.scale);
  // Windows' rule: the line gap beyond what the Windows ascent and descent
  // already cover.
  if (auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
    const std::int64_t gap = std::int64_t{hhea->Line_Gap} - (cell - (std::int64_t{hhea->Ascender} - hhea->Descender));
    m.externalLeading = gap > 0 ? ClampToInt32(gap * r.scale) : 0;
  }
  m.aveCharWidth = ClampToInt32((os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->max_advance_width / 2) * x);
  m.maxCharWidth = ClampToInt32(face->max_advance_width * x);
  const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) || r.synthBold;
  m.weight = os2 && os2->usWeightClass > 0 ? os2->usWeightClass : (bold ? FW_BOLD : FW_NORMAL);
  if (r.synthBold) m.weight = FW_BOLD;
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || r.synthItalic;
  m.underlined = font.underline;
  m.struckOut = font.strikeOut;
  m.pitchAndFamily = static_cast<std::uint8_t>((FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                               TMPF_TRUETYPE | FamilyOf(face));
  return m;
}

}  // namespace

std::optional<FontFace> ResolveFont(std::string_view faceName, int weight, bool italic) {
  Engine& engine = Engine::Get();
  if (!engine.pinned.empty()) {
    FT_Face face = engine.Face(engine.pinned, 0);
    if (!face) return std::nullopt;
    return FontFace{engine.pinned, 0, face->family_name ? face->family_name : "",
                    face->style_name ? face->style_name : ""};
  }
  if (!engine.HasFontconfig()) return std::nullopt;
  auto key = std::make_tuple(std::string(FaceNameOf(faceName)),
                             weight <= FW_DONTCARE ? FW_NORMAL : std::min(weight, 1000), italic);
  auto it = engine.resolved.find(key);
  if (it == engine.resolved.end())
    it = engine.resolved.emplace(key, Match(std::get<0>(key), std::get<1>(key), italic)).first;
  return it->second;
}

std::optional<TextExtent> GetTextExtent(const LogicalFont& font, std::string_view text) {
  if (font.height == 0) return TextExtent{};
  std::optional<Realized> r = Realize(font);
  if (!r) return std::nullopt;
  std::int64_t units = 0;
  for (FT_Fixed advance : Advances(r->face, text)) units += advance;
  TextExtent extent;
  extent.width = ClampToInt32(static_cast<double>(units) * r->scale * r->widthScale * r->xPerY);
  extent.height = font.height > 0 ? font.height : ClampToInt32(CellUnits(r->face) * r->scale);
  return extent;
}

std::optional<TextExtent> MeasureText(std::string_view faceName, std::int32_t height, int weight,
                                      std::string_view text) {
  LogicalFont font;
  font.faceName = faceName;
  font.height = height;
  font.weight = weight;
  return GetTextExtent(font, text);
}

std::optional<TextMetrics> GetTextMetrics(const LogicalFont& font) {
  std::optional<Realized> r = Realize(font);
  if (!r) return std::nullopt;
  return MetricsOf(*r, font);
}

namespace {

// One font a family, by name: the first of its fonts, which is its regular
// one; the Windows faces a stand-in serves are families of their own.
std::vector<std::pair<std::string, const ListedFont*>> Families() {
  std::vector<std::pair<std::string, const ListedFont*>> families;
  auto listed = [&](const std::string& name) {
    return std::any_of(families.begin(), families.end(), [&](const auto& f) { return Lower(f.first) == Lower(name); });
  };
  for (const ListedFont& f : Installed())
    if (f.family.size() <= kMaxFaceName && !listed(f.family)) families.emplace_back(f.family, &f);
  for (std::string_view windows : kWindowsFaces) {
    const std::string name(windows);
    if (listed(name)) continue;
    const std::string family = StandIn(name);
    if (family.empty()) continue;
    for (const ListedFont& f : Installed()) {
      if (f.family != family) continue;
      families.emplace_back(name, &f);
      break;
    }
  }
  std::sort(families.begin(), families.end(),
            [](const auto& a, const auto& b) { return Lower(a.first) < Lower(b.first); });
  return families;
}

}  // namespace

std::vector<EnumeratedFont> EnumFontFamilies(std::string_view faceName, std::int32_t cellHeight, double xPerY) {
  Engine& engine = Engine::Get();
  const std::string_view face = FaceNameOf(faceName);
  auto key = std::make_tuple(Lower(face), cellHeight, xPerY);
  if (auto it = engine.enumerated.find(key); it != engine.enumerated.end()) {
    std::vector<EnumeratedFont> fonts = it->second;
    if (!face.empty())
      for (EnumeratedFont& f : fonts) f.faceName = face;
    return fonts;
  }
  LogicalFont size;
  size.height = cellHeight;
  size.xPerY = xPerY;
  auto add = [&](std::vector<EnumeratedFont>& out, std::string_view name, const ListedFont& listed) {
    std::optional<Realized> r = RealizeOn(listed.face, size);
    if (r) out.push_back({std::string(name), listed.face.style, MetricsOf(*r, size)});
  };
  std::vector<EnumeratedFont> fonts;
  if (face.empty()) {
    for (const auto& [name, f] : Families()) add(fonts, name, *f);
  } else if (face.size() <= kMaxFaceName) {
    const std::string family = StandIn(face);
    for (const ListedFont& f : Installed())
      if (!family.empty() && f.family == family) add(fonts, face, f);
  }
  engine.enumerated.emplace(std::move(key), fonts);
  return fonts;
}

namespace {

// The glyphs along the base line in square units (y units), placed by the
// same advances that GetTextExtent adds up, with the text as UTF-8 and a
// cluster a character.
struct GlyphRun {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double width = 0;
};

GlyphRun GlyphsOf(FT_Face face, std::string_view text, double step) {
  std::vector<FT_UInt> ids;
  const std::vector<FT_Fixed> advances = Advances(face, text, &ids);
  GlyphRun run;
  run.glyphs.reserve(text.size());
  run.clusters.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    run.glyphs.push_back({ids[i], run.width, 0});
    run.width += advances[i] * step;
    const std::size_t before = run.utf8.size();
    AppendAnsiAsUtf8(run.utf8, static_cast<unsigned char>(text[i]));
    run.clusters.push_back({static_cast<int>(run.utf8.size() - before), 1});
  }
  return run;
}

// Outlines as the advances were measured: unhinted.
void SetUnhinted(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Underline and strike-out: strokes along the whole text (width units),
// from the face's own positions (at least one unit thick).
void StrokeLines(cairo_t* cr, const LogicalFont& font, FT_Face face, double scale, double width) {
  auto stroke = [&](double top, double thickness) {
    thickness = std::max(thickness, 1.0);
    cairo_rectangle(cr, 0, top, width, thickness);
    cairo_fill(cr);
  };
  const double underlineThickness =
      face->underline_thickness > 0 ? face->underline_thickness * scale : face->units_per_EM / 20.0 * scale;
  if (font.underline) {
    // FreeType's position is the stroke's centre, above the base line.
    const double centre = -face->underline_position * scale;
    stroke(centre - std::max(underlineThickness, 1.0) / 2, underlineThickness);
  }
  if (font.strikeOut) {
    const TT_OS2* os2 = Os2(face);
    // The strike-out's top above the base line.
    const double top = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutPosition : face->units_per_EM * 0.3;
    const double size = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize * scale : underlineThickness;
    stroke(-top * scale, size);
  }
}

}  // namespace

bool DrawText(cairo_t* cr, const LogicalFont& font, double x, double y, std::string_view text) {
  if (!cr) return false;
  if (font.height == 0) return true;
  std::optional<Realized> r = Realize(font);
  if (!r) return false;
  FT_Face face = r->face;
  cairo_font_face_t* cairoFace =
      Engine::Get().CairoFace(r->file, (r->synthBold ? unsigned{CAIRO_FT_SYNTHESIZE_BOLD} : 0u) |
                                           (r->synthItalic ? unsigned{CAIRO_FT_SYNTHESIZE_OBLIQUE} : 0u));
  if (!cairoFace || cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS) return false;

  const double step = r->scale * r->widthScale;
  const GlyphRun run = GlyphsOf(face, text, step);

  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, r->xPerY, 1.0);
  cairo_rotate(cr, -font.escapement * std::numbers::pi / 1800.0);
  cairo_set_font_face(cr, cairoFace);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, face->units_per_EM * step, face->units_per_EM * r->scale);
  cairo_set_font_matrix(cr, &matrix);
  SetUnhinted(cr);
  if (!run.glyphs.empty())
    cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                           static_cast<int>(run.glyphs.size()), run.clusters.data(),
                           static_cast<int>(run.clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
  StrokeLines(cr, font, face, r->scale, run.width);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_restore(cr);
  return ok;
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

void AppendAnsiAsUtf8(std::string& out, unsigned char byte) {
  // Every code point of the code page lies below U+10000.
  const char32_t cp = AnsiCodePoint(byte);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void ShareFontconfig() { Engine::Get().Share(); }

}  // namespace win
