// ZPL II field commands: bars, texts, bar codes and stored graphics.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {
namespace {

constexpr char kOrientation[] = {'N', 'B', 'I', 'R'};

char OrientationLetter(std::uint16_t r) { return kOrientation[r & 3]; }

template <class... A>
void Send(RequestBlock& block, const char* format, A... args) {
  std::string& text = WorkOf(block).commandText;
  text = drv::Format(format, args...);
  drv::EmitBytes(block, text);
}

// The field origin: 'T' on stripe printers, 'O' on the others.
void SendOrigin(RequestBlock& block, std::int32_t x, std::int32_t y) {
  const State& s = S(block);
  Send(block, "^F%c%s%ld,%ld", s.stripe ? 'T' : 'O', s.fieldPrefix ? s.fieldPrefix : "",
       static_cast<long>(x), static_cast<long>(y));
}

// Escapes the field data with "^FH": codes of 128 and above, '~' and '_' as
// the printer reads them, and '^' so that data never ends the field. Answers
// whether anything was escaped.
bool HexEscape(std::string& data, bool alwaysHighAndUnderscore) {
  bool needed = false;
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == '^' || c == '~' || (alwaysHighAndUnderscore && (c >= 128 || c == '_'))) needed = true;
  }
  if (!needed) return false;
  std::string out;
  out.reserve(data.size() * 3);
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c >= 128 || c == '~' || c == '_' || c == '^') {
      out += drv::Format("_%02x", static_cast<unsigned>(c));
    } else {
      out += ch;
    }
  }
  data = std::move(out);
  return true;
}

// Chooses the national set for a text, rewrites its characters into the
// standard row and answers the set.
int NationalSet(std::string& data) {
  int counts[14] = {};
  for (int set = 0; set < 14; ++set) {
    for (char ch : data) {
      const auto c = static_cast<std::uint8_t>(ch);
      if (c == 0xFE) continue;
      if (std::find(std::begin(kNationalSets[set]), std::end(kNationalSets[set]), c) !=
          std::end(kNationalSets[set])) {
        ++counts[set];
      }
    }
  }
  int chosen = 0;
  for (int set = 1; set < 14; ++set) {
    if (counts[set] > counts[chosen]) chosen = set;
  }
  if (counts[chosen] == 0) return 0;
  for (char& ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == 0xFE) continue;
    for (int j = 0; j < 12; ++j) {
      if (kNationalSets[chosen][j] == c) {
        ch = static_cast<char>(kStandardRow[j]);
        break;
      }
    }
  }
  return chosen;
}

const BarcodeCommand* CommandFor(int symbology) {
  for (const BarcodeCommand& c : kBarcodeCommands) {
    if (c.symbology == symbology) return &c;
  }
  return nullptr;
}

std::string Code128Data(int symbology, std::string_view data) {
  const bool subsetA = symbology == 9;
  std::string out = ">";
  out += symbology == 9 ? '9' : symbology == 10 ? ':' : ';';
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case 30: case '~': out += ">="; continue;
      case 31: case 127: out += ">1"; continue;
      case '>': out += ">0"; continue;
      case '^': out += "><"; continue;
      case 0x80: out += ">4"; continue;
      case 0x81: out += ">8"; continue;
      case 0x82: out += ">3"; continue;
      case 0x83: out += ">2"; continue;
      case 0x84: out += subsetA ? ">7" : ">6"; continue;
      default: break;
    }
    if (subsetA) {
      const int v = c < 32 ? c + 64 : c - 32;
      if (v <= 99) out += drv::Format("%02d", v);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Code93Data(std::string_view data) {
  std::string out;
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    switch (Code93Class(c)) {
      case 0: out += ch; break;
      case 2: out += '&'; out += static_cast<char>(c + 64); break;
      case 3: out += '('; out += static_cast<char>(c + 32); break;
      case 4: out += ')'; out += static_cast<char>(c - 32); break;
      default:
        out += '"';
        if (c == 0) out += 'U';
        else if (c == 64) out += 'V';
        else if (c == 96) out += 'W';
        else if (c >= 27 && c <= 31) out += static_cast<char>(c + 38);
        else if (c >= 59 && c <= 63) out += static_cast<char>(c + 11);
        else if (c >= 91 && c <= 95) out += static_cast<char>(c - 16);
        else out += static_cast<char>(c - 43);
        break;
    }
  }
  return out;
}

// Sends "^F..^B%c" with the template's parameters, then the data.
void SendBarcodeField(RequestBlock& block, std::int32_t x, std::int32_t y, char letter,
                      const char* templ, std::uint16_t rotation, std::int32_t barDots,
                      bool checkDigit, int t, std::string data) {
  SendOrigin(block, x, y);
  std::string& cmd = WorkOf(block).commandText;
  cmd = drv::Format("^B%c", letter);
  for (const char* p = templ; *p; ++p) {
    if (p != templ) cmd += ',';
    switch (*p) {
      case 'a': cmd += OrientationLetter(rotation); break;
      case 'b': cmd += drv::Format("%d", static_cast<int>(static_cast<std::int16_t>(barDots))); break;
      case 'e': cmd += checkDigit ? 'Y' : 'N'; break;
      case 'E': cmd += 'A'; break;
      case 'f': cmd += t != 0 ? 'Y' : 'N'; break;
      case 'g': cmd += t == 2 ? 'Y' : 'N'; break;
      case 'h': cmd += 'N'; break;
      default: cmd += 'A'; break;  // 'k', 'l'
    }
  }
  drv::EmitBytes(block, cmd);
  if (HexEscape(data, false)) drv::EmitBytes(block, "^FH", 3);
  Send(block, "^FD%s^FS\r\n", data.c_str());
}

}  // namespace

bool PassWrites(const State& s, bool variable) {
  const bool formatField = s.storedFormat != 0 && !variable;
  return formatField ? s.mode == 0 : s.mode != 0;
}

std::string PrinterGraphicName(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p && out.size() < 8; ++p) {
    if (*p != '.') out += *p;
  }
  out.resize(8, 'A');
  return out;
}

std::int16_t Caret2Box(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, std::uint16_t shade, std::uint16_t) {
  const State& s = S(block);
  const drv::DriverHooks& h = drv::HooksOf(block);
  std::int32_t X0 = h.ToDeviceX(block, x0), Y0 = h.ToDeviceY(block, y0);
  std::int32_t X1 = h.ToDeviceX(block, x1), Y1 = h.ToDeviceY(block, y1);
  if (s.brady) {
    Y0 *= 2;
    Y1 *= 2;
  }
  return Caret2EmitBox(block, X0, Y0, X1, Y1, shade);
}

std::int16_t Caret2EmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                           std::int32_t y1, std::uint16_t shade) {
  const State& s = S(block);
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  const std::int64_t w = std::int64_t{x1} - x0, h = std::int64_t{y1} - y0;
  std::int64_t width, height, thickness;
  if (w >= h) {
    width = w + 1, height = 0, thickness = h + 1;
  } else {
    width = 0, height = h + 1, thickness = w + 1;
  }
  Send(block, "^FO%s%ld,%ld^GB%ld,%ld,%ld,%c^FS\r\n", s.fieldPrefix ? s.fieldPrefix : "",
       static_cast<long>(x0), static_cast<long>(y0), static_cast<long>(width),
       static_cast<long>(height), static_cast<long>(thickness), shade < 50 ? 'W' : 'B');
  return 0;
}

std::int16_t Caret2ClipText(RequestBlock& block, std::int32_t& X, std::int32_t& Y, std::int32_t a,
                            std::uint16_t r, std::string& text) {
  const State& s = S(block);
  const std::int64_t left = s.printArea[0], top = s.printArea[1];
  const std::int64_t right = s.printArea[2], bottom = s.printArea[3];
  const std::int64_t n = static_cast<std::int64_t>(text.size());
  if (a <= 0) return 0;
  auto q = [a](std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::int16_t>(v / a)); };
  std::int64_t skip = 0, keep = n;
  bool dropped = false;
  switch (r) {
    case 0:
      if (X < left) skip = q(left - X) + 1;
      if (X + n * a > right) keep = q(right - X);
      X = static_cast<std::int32_t>(X + skip * a);
      dropped = Y > bottom || Y < top;
      break;
    case 1:
      if (Y > bottom) skip = q(Y - bottom) + 1;
      if (Y - n * a < top) keep = q(Y - top);
      Y = static_cast<std::int32_t>(Y - skip * a);
      dropped = X > right || X < left;
      break;
    case 2:
      if (X > right) skip = q(X - right) + 1;
      if (X - n * a < left) keep = q(X - left);
      X = static_cast<std::int32_t>(X - skip * a);
      dropped = Y > bottom || Y < top;
      break;
    case 3:
      if (Y < top) skip = q(top - Y) + 1;
      if (Y + n * a > bottom) keep = q(bottom - Y);
      Y = static_cast<std::int32_t>(Y + skip * a);
      dropped = X > right || X < left;
      break;
    default:
      break;
  }
  if (dropped) return 1;
  keep = std::min(keep, n);
  if (skip < 0) skip = 0;
  text = skip < keep ? text.substr(static_cast<std::size_t>(skip), static_cast<std::size_t>(keep - skip))
                     : std::string();
  return 0;
}

std::int16_t Caret2Text(RequestBlock& block, const drv::TextField& f) {
  State& s = S(block);
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  if (!PassWrites(s, f.variation != 0)) return 0;
  const int i = f.font;
  if (i < 0 || i >= s.fontCount) return 0;  // not a font of this model
  const drv::DriverFontEntry& e = s.fonts[i];
  if (e.width == 0 || e.height == 0) return 0;
  const std::uint16_t r = f.rotation & 3;

  // Size.
  const std::int32_t H = static_cast<std::int32_t>(std::int64_t{f.height} * s.dpiY / 1000);
  const std::int32_t W = static_cast<std::int32_t>(std::int64_t{f.width} * s.dpiX / 1000);
  const std::int32_t A = H * 11 / 14, D = H * 3 / 14;
  const std::uint16_t nw = static_cast<std::uint16_t>(f.width + e.width / 2) / e.width;
  const std::uint16_t nh = static_cast<std::uint16_t>(f.height + e.height / 2) / e.height;
  const bool scalable = ((e.fontFlags >> 7) & 3) == 1;
  std::int32_t aHeight, aWidth;
  if (scalable) {
    aHeight = H * 12 / 14;
    aWidth = static_cast<std::int32_t>(std::int64_t{W} * 1000 / 759);
  } else {
    aHeight = s.fontDotHeight[i] * nh;
    aWidth = s.fontDotWidth[i] * nw;
  }

  // Font cache.
  if (scalable) {
    const auto cells = static_cast<std::uint16_t>(static_cast<std::uint32_t>(aWidth / 8 + 1) *
                                                  static_cast<std::uint32_t>(aHeight / 8 + 1));
    auto c = static_cast<std::uint16_t>(cells / 128 + 1);
    if (c <= 64) c = static_cast<std::uint16_t>(c * 2);
    if (c > 300) c = 300;
    if (c > s.fontCacheSize && c > 22) {
      s.fontCacheSize = static_cast<std::int16_t>(c);
      Send(block, "^COY,%d\r\n", static_cast<int>(c));
    }
  }

  std::int32_t X = hooks.ToDeviceX(block, f.x), Y = hooks.ToDeviceY(block, f.y);
  std::string& data = WorkOf(block).dataText;
  data = f.text ? f.text : "";

  // Text length in dots.
  std::int32_t L, m;
  if (e.fontFlags & 0x10) {
    L = static_cast<std::int32_t>(std::int64_t{Caret2CharWidths(block, f.width, data)} * s.dpiX / 1000);
    m = nw;
  } else {
    const std::int32_t a = scalable ? aWidth : e.cellWidthDots * nw;
    if (!scalable && Caret2ClipText(block, X, Y, a, r, data) == 1) return 0;
    L = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{a} * data.size(), INT32_MAX));
    m = 0;
  }

  // An empty text sends nothing at all, not even a white text's box.
  if (data.empty()) return 0;

  if (f.shade < 50) {
    std::int32_t bx0, by0, bx1, by1;
    switch (r) {
      case 0: bx0 = X - nw, by0 = Y - A, bx1 = X + L + m, by1 = Y + D; break;
      case 1: bx0 = X - A, by0 = Y - m - L, bx1 = X + D, by1 = Y + nw; break;
      case 2: bx0 = X - L - m, by0 = Y - D, bx1 = X + nw, by1 = Y + A; break;
      default: bx0 = X - D, by0 = Y - nw, bx1 = X + A, by1 = Y + L + m; break;
    }
    if (s.brady) {
      by0 *= 2;
      by1 *= 2;
    }
    Caret2EmitBox(block, bx0, by0, bx1, by1, 100);
  }

  if (!s.stripe) {
    std::int32_t A2, D2;
    if (scalable) {
      A2 = H * 9 / 14;
      D2 = D;
    } else {
      A2 = e.cellHeightDots * nh;
      D2 = (s.fontDotHeight[i] - e.cellHeightDots) * nh;
    }
    switch (r) {
      case 0: Y -= A2; break;
      case 1: X -= A2, Y -= L; break;
      case 2: X -= L, Y -= D2; break;
      default: X -= D2; break;
    }
  }

  const int set = NationalSet(data);
  if (set != s.currentCharSet) {
    Send(block, "^CI%d", set);
    s.currentCharSet = static_cast<std::int16_t>(set);
  }
  const bool escaped = HexEscape(data, true);

  if (!scalable && s.smallFontSet && (r == 1 || r == 3)) {
    aWidth = s.fontDotWidth[i] * nh;
    aHeight = s.fontDotHeight[i] * nw;
  }
  if (s.brady) {
    Y *= 2;
    if (r == 1 || r == 3) aWidth *= 2;
    else aHeight *= 2;
  }

  Send(block, "^F%c%s%ld,%ld^A%s%c,%u,%u%s%s", s.stripe ? 'T' : 'O',
       s.fieldPrefix ? s.fieldPrefix : "", static_cast<long>(X), static_cast<long>(Y),
       e.fontCode ? e.fontCode : "", OrientationLetter(r),
       static_cast<unsigned>(static_cast<std::uint16_t>(aHeight)),
       static_cast<unsigned>(static_cast<std::uint16_t>(aWidth)), f.shade < 50 ? "^FR" : "",
       escaped ? "^FH" : "");

  const std::uint16_t v = f.variation;
  if (v != 0 && v != 0xFFFF) {
    int step = v & 0x0FFF;
    if (v & 0x8000) step = -step;
    Send(block, "^SN%s,%d,Y^FS\r\n", data.c_str(), step);
  } else {
    Send(block, "^FD%s^FS\r\n", data.c_str());
  }
  return 0;
}

std::int16_t Caret2Barcode(RequestBlock& block) {
  State& s = S(block);
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  auto* rec = static_cast<drv::BarcodeFieldRecord*>(block.args);
  if (!rec || rec->symbology == -1) return 0;
  if (!PassWrites(s, rec->minusDataFlag != 0)) return 0;

  std::int32_t e = rec->moduleWidth;
  std::int32_t y = rec->y;
  std::int32_t extent = rec->extentDots;
  std::int32_t barHeight = rec->barHeight;
  const std::uint16_t r = rec->rotation & 3;
  if (s.brady) {
    y *= 2;
    if (r & 1) {
      extent *= 2;
      e *= 2;
    } else {
      barHeight *= 2;
    }
  }
  int t = s.brady ? 0 : rec->textPlacement;

  std::int32_t X = hooks.ToDeviceX(block, rec->x), Y = hooks.ToDeviceY(block, y);
  const std::int32_t B = static_cast<std::int32_t>(std::int64_t{barHeight} * s.dpiX / 1000);
  const std::int32_t e2 = std::min<std::int32_t>(e, 2);

  if (!s.stripe) {
    switch (r) {
      case 0: Y -= B; break;
      case 1: Y -= extent, X -= B; break;
      case 2:
        X -= extent;
        if (t == 1) Y -= e2 * 5;
        break;
      default: break;
    }
  }

  const BarcodeCommand* cmd = CommandFor(rec->symbology);
  if (!cmd) return 1;
  std::string data = rec->data ? rec->data : "";
  const char* templ = cmd->templ;
  if (rec->symbology == 0 || rec->symbology == 4) {
    if (!s.upcAbove) templ = "abfe";
    if (s.barcodeCount > 0) {
      auto& flagsB = s.barcodes[0].flagsB;
      flagsB = static_cast<std::uint16_t>(s.upcAbove ? flagsB & ~0x400u : flagsB | 0x400u);
    }
    rec->checkDigitMode = 1;
  }

  // UPC and EAN add-ons: the digits beyond the main part.
  std::string addOn;
  std::int32_t S_ = 0;
  int n = 0;
  if (cmd->mainLength > 0) {
    n = static_cast<int>(data.size()) - cmd->mainLength;
    if (n < 0) n = 0;
    S_ = extent - (9 * n + 4) * e;
    if (n != 0) {
      addOn = data.substr(static_cast<std::size_t>(cmd->mainLength));
      data.resize(static_cast<std::size_t>(cmd->mainLength));
    }
  }
  switch (cmd->data) {
    case DataRule::UpcE: data = data.empty() ? data : data.substr(1, 10); break;
    case DataRule::Codabar:
      data.erase(std::remove_if(data.begin(), data.end(),
                                [](char c) { return c == 'A' || c == 'B' || c == 'C' || c == 'D'; }),
                 data.end());
      break;
    case DataRule::Code128: data = Code128Data(rec->symbology, data); break;
    case DataRule::Code93: data = Code93Data(data); break;
    default: break;
  }

  int whole = 3, tenth = 0;
  const Ratio ratio = cmd->ratio;
  if (ratio == Ratio::Fixed25 || (ratio == Ratio::ByRecord && rec->ratio == 1)) {
    whole = 2, tenth = 5;
  } else if (ratio == Ratio::ByRecord && rec->ratio == 0) {
    whole = 2, tenth = 0;
  }
  Send(block, "^BY%d,%d.%d^FS\r\n", static_cast<int>(static_cast<std::int16_t>(e)), whole, tenth);
  if (n != 0) {
    const std::int32_t G = S_ - 11 * e;
    if (r == 1) Y += extent - G;
    if (r == 2) X += extent - G;
  }
  const bool checkDigit = rec->checkDigitMode != 0;
  SendBarcodeField(block, X, Y, cmd->letter, templ, r, B, checkDigit, cmd->data == DataRule::Code128 ? 0 : t,
                   data);

  if (n != 0) {
    // The add-on follows the main symbol: its width in modules plus the gap.
    std::int32_t K;
    switch (rec->symbology) {
      case 0: case 6: K = 105 * e; break;
      case 7: K = 77 * e; break;
      default: K = 61 * e; break;
    }
    switch (r) {
      case 0:
        X += K;
        if (t == 1) Y += e2 * 10;
        break;
      case 1:
        Y -= K;
        if (t == 1) X += e2 * 10;
        break;
      case 2:
        X -= K + 29 * e;
        if (t == 1) Y -= e2 * 5;
        break;
      default:
        Y += K;
        if (t == 1) X -= e2 * 10;
        break;
    }
    t = t == 1 ? 2 : t == 2 ? 1 : 0;
    SendBarcodeField(block, X, Y, 'S', "abfg", r, B, checkDigit, t, addOn);
  }
  return 0;
}

std::int16_t Caret2GraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  const State& s = S(block);
  const drv::DriverHooks& hooks = drv::HooksOf(block);
  const std::string name = PrinterGraphicName(g.name);
  if (s.mode == 7) {
    const long rowBytes = g.widthDots > 0 ? (g.widthDots + 7) / 8 : 0;
    long rows = g.heightDots > 0 ? g.heightDots : 0;
    if (s.brady) rows *= 2;
    Send(block, "~DG%s,%05ld,%03u,\r\n", name.c_str(), rows * rowBytes,
         static_cast<unsigned>(static_cast<std::uint16_t>(rowBytes)));
    return 0;
  }
  if (!PassWrites(s, s.dataFlag != 0)) return 0;
  const std::int32_t X = hooks.ToDeviceX(block, g.x0);
  std::int32_t Y = hooks.ToDeviceY(block, g.y0);
  if (s.brady) Y *= 2;
  Caret2EmitBox(block, X, Y, X + g.widthDots - 1, Y + g.heightDots - 1, 0);
  Send(block, "^FO%s%ld,%ld^XG%s,1,1^FS\r\n", s.fieldPrefix ? s.fieldPrefix : "", static_cast<long>(X),
       static_cast<long>(Y), name.c_str());
  return 0;
}

std::int16_t Caret2GraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  const State& s = S(block);
  const std::size_t bytes = row.widthDots > 0 ? static_cast<std::size_t>(row.widthDots + 7) / 8 : 0;
  std::string& text = WorkOf(block).commandText;
  text.clear();
  text.reserve(bytes * 2 + 2);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes && row.bits; ++i) {
    text += kHex[row.bits[i] >> 4];
    text += kHex[row.bits[i] & 15];
  }
  text += "\r\n";
  drv::EmitBytes(block, text);
  if (s.brady) drv::EmitBytes(block, text);
  return 0;
}

std::int16_t Caret2GraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  drv::EmitBytes(block, "               \r\n", 17);
  return 0;
}

std::int16_t Caret2GraphicDelete(RequestBlock& block, const drv::GraphicField& g) {
  drv::EmitBytes(block, "^XA ", 4);
  Send(block, "^ID%s^FS\r\n", PrinterGraphicName(g.name).c_str());
  drv::EmitBytes(block, "^XZ\r\n", 5);
  return 0;
}

}  // namespace caret2
