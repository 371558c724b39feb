// EPL2 field commands: where each field goes, form variables, rules on the
// 8-dot grid and texts.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "drivers/comma/comma.h"
#include "drivers/comma/tables.h"

namespace comma {

using drv::SendCommand;

Place PlaceOf(const State& s, FieldKind kind, bool variable) {
  for (const PlacementRow& row : kPlacement) {
    if (row.kind != kind || row.variable != variable) continue;
    const bool alone = s.standAlone == 1;
    switch (s.mode) {
      case drv::kModeStoredFormat: return alone ? row.aloneFormat : row.directFormat;
      case drv::kModeLabel: return alone ? row.aloneLabel : row.directLabel;
      default: return row.job;
    }
  }
  return Place::Nothing;
}

Place OpenFor(RequestBlock& block, FieldKind kind, bool variable) {
  const Place place = PlaceOf(S(block), kind, variable);
  if (place == Place::InForm || place == Place::Declare || place == Place::Reference) CommaFormBegin(block);
  return place;
}

Place FieldPlace(RequestBlock& block, bool variable, const char* prompt, std::size_t length) {
  const Place place = OpenFor(block, FieldKind::Field, variable);
  if (place != Place::Declare) return place;
  DeclareVariable(block, prompt, length);
  return Place::Nothing;
}

namespace {

constexpr int kMaxVariables = 100;  // V00 to V99

// A variable holds 1 to 99 characters.
int DeclaredLength(std::size_t length) { return static_cast<int>(std::clamp<std::size_t>(length, 1, kFieldTextMax)); }

}  // namespace

void DeclareVariable(RequestBlock& block, const char* prompt, std::size_t length) {
  State& s = S(block);
  if (s.declaredVars >= kMaxVariables) return;
  SendCommand(block, "V%02d,%d,L,\"%s %d\"\n", static_cast<int>(s.declaredVars), DeclaredLength(length), prompt,
              s.declaredVars + 1);
  ++s.declaredVars;
}

int ReferenceVariable(RequestBlock& block, const char* prompt, std::size_t length) {
  State& s = S(block);
  if (s.usedVars >= kMaxVariables) return -1;
  // The n-th variable field of the form declares variable n just before
  // its first reference.
  if (s.usedVars >= s.declaredVars) {
    s.declaredVars = s.usedVars;
    DeclareVariable(block, prompt, length);
  }
  return s.usedVars++;
}

void SendField(RequestBlock& block, const std::string& head, Place place, const char* prompt, std::size_t length) {
  const int variable = place == Place::Reference ? ReferenceVariable(block, prompt, length) : -1;
  if (variable >= 0) {
    SendCommand(block, "%sV%02d\n", head.c_str(), variable);
  } else {
    SendCommand(block, "%s\"%s\"\n", head.c_str(), WorkOf(block).fieldText.c_str());
  }
}

std::string FieldText(std::string_view data) {
  std::string out;
  for (char c : data) {
    if (c == '\r' || c == '\n' || c == '\0') continue;
    const bool escaped = c == '"' || c == '\\';
    if (out.size() + (escaped ? 2 : 1) > kFieldTextMax) break;
    if (escaped) out += '\\';
    out += c;
  }
  return out;
}

void CommaPadField(std::string& text, char fill, std::size_t n) {
  if (text.size() < n) text.append(n - text.size(), fill);
  text.resize(n);
}

// --- Rules -------------------------------------------------------------------

std::int16_t CommaBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint16_t, std::uint16_t) {
  if (OpenFor(block, FieldKind::Rule, S(block).dataFlag != 0) == Place::Nothing) return 0;
  return CommaEmitRule(block, x0, y0, x1, y1);
}

// The printer starts lines on its 8-dot grid: a rule that starts r dots past
// a grid point is drawn from that point, and its first r dots whitened again
// (invert 8, paint r, invert 8), which also whitens what lay there before.
std::int16_t CommaEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const State& s = S(block);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  long X0 = CommaToDeviceX(block, x0), X1 = CommaToDeviceX(block, x1);
  long Y0 = CommaToDeviceY(block, y0), Y1 = CommaToDeviceY(block, y1);
  const drv::PrintArea& a = s.printArea;
  if (X0 >= a.right || X1 <= a.left || Y0 >= a.bottom || Y1 <= a.top) return 0;
  X0 = std::max<long>(X0, a.left);
  X1 = std::min<long>(X1, a.right);
  Y0 = std::max<long>(Y0, a.top);
  Y1 = std::min<long>(Y1, a.bottom);
  const int r = static_cast<std::int16_t>(X0) % 8;
  X0 -= r;
  // A rule is at least one dot each way.
  const long w = std::max(X1 - X0, 1L), h = std::max(Y1 - Y0, 1L);
  SendCommand(block, "LO%ld,%ld,%ld,%ld\n", X0, Y0, w, h);
  if (r != 0) {
    SendCommand(block, "LE%ld,%ld,%d,%ld\n", X0, Y0, 8, h);
    SendCommand(block, "LO%ld,%ld,%d,%ld\n", X0, Y0, r, h);
    SendCommand(block, "LE%ld,%ld,%d,%ld\n", X0, Y0, 8, h);
  }
  return 0;
}

// A box outline of four rules of thickness t centred on its edges.
std::int16_t CommaRuleBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          std::int32_t t, std::uint16_t) {
  if (OpenFor(block, FieldKind::Rule, S(block).dataFlag != 0) == Place::Nothing) return 0;
  const std::int32_t h = static_cast<std::int16_t>(t) / 2;
  x0 -= h, y0 -= h, x1 -= h, y1 -= h;
  CommaEmitRule(block, x1, y0, x1 + t, y1 + t);
  CommaEmitRule(block, x0, y0, x0 + t, y1 + t);
  CommaEmitRule(block, x0, y0, x1 + t, y0 + t);
  CommaEmitRule(block, x0, y1, x1 + t, y1 + t);
  return 0;
}

// --- Text ----------------------------------------------------------------------

std::int16_t CommaText(RequestBlock& block, const drv::TextField& f) {
  const State& s = S(block);
  if (f.font < 0 || f.font >= s.fontCount) return 0;  // not a font of this model
  const std::string_view text = f.text ? f.text : "";
  const Place place = FieldPlace(block, f.variation != 0, "Text variable", text.size());
  if (place == Place::Nothing) return 0;
  const drv::DriverFontEntry& e = s.fonts[f.font];
  const FontRow& row = kFonts[f.font];
  std::int32_t hm = CellMultiplier(f.width, e.width), vm = CellMultiplier(f.height, e.height);
  const std::uint16_t r = f.rotation & 3;
  std::int32_t X = CommaToDeviceX(block, f.x), Y = CommaToDeviceY(block, f.y);
  // Clipped as it prints, then escaped.
  std::string run(text);
  if (drv::ClipTextRun(s, X, Y, e.ownByte * hm, r, run) != 0) return 0;
  std::string& data = WorkOf(block).fieldText;
  data = FieldText(run);
  // From the reference point up, in the text's own direction, to the cell's top.
  const std::int32_t step = vm * row.baselineStep;
  switch (r) {
    case 0: Y -= step; break;
    case 1: X -= step; break;
    case 2: Y += step; break;
    default: X += step; break;
  }
  if (r & 1) std::swap(hm, vm);
  const int p = (4 - r) % 4;
  SendField(block,
            drv::Format("A%ld,%ld,%d,%s,%d,%d,N,", static_cast<long>(X), static_cast<long>(Y), p, row.code,
                        static_cast<int>(hm), static_cast<int>(vm)),
            place, "Text variable", text.size());
  return 0;
}

}  // namespace comma
