// ZPL II options, job and label commands, font fitting and measuring.
#include <cstdint>
#include <cstring>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {
namespace {

#include "drivers/caret2/width_tables.inc"

// Large-set fonts 7 to 13 (sub-type 10) by font index.
constexpr const std::uint16_t* kLargeWidths[] = {kLargeWidths7,  kLargeWidths8,  kLargeWidths9,
                                                 kLargeWidths10, kLargeWidths11, kLargeWidths12,
                                                 kLargeWidths13};

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

void Emit(RequestBlock& block, std::string_view text) { drv::EmitBytes(block, text); }

// Formats a command into the work string and sends it.
template <class... A>
void Send(RequestBlock& block, const char* format, A... args) {
  std::string& text = WorkOf(block).commandText;
  text = drv::Format(format, args...);
  drv::EmitBytes(block, text);
}

bool IsStripe(int sub) { return sub == 7 || sub == 10; }

// The highest index of "Print Speed:" by sub-type.
int HighestSpeed(int sub) {
  if (sub == 8) return 1;
  if (sub == 9 || sub == 10) return 0;
  return 3;
}

}  // namespace

Work& WorkOf(RequestBlock& block) { return *static_cast<Work*>(S(block).extension); }

std::int16_t Caret2DefineOption(RequestBlock& block, std::int16_t i, drv::OptionDefinition& def) {
  const State& s = S(block);
  const int sub = s.modelWords[0];
  const bool stripe = IsStripe(sub);
  def.choices.clear();
  def.range = 0;
  std::int32_t lo = 0, hi = 0, dflt = 0;
  auto menu = [&](const char* label, std::initializer_list<const char*> choices, std::int32_t d) {
    def.label = label;
    def.type = drv::kOptionMenu;
    for (const char* c : choices) def.choices.emplace_back(c);
    hi = static_cast<std::int32_t>(def.choices.size()) - 1;
    dflt = d;
  };
  auto number = [&](const char* label, std::int32_t d) {
    def.label = label;
    def.type = drv::kOptionNumber;
    def.range = 3;
    hi = 999;
    dflt = d;
  };
  switch (i) {
    case 0: menu("Stock Type:", {"Continuous", "Labels", "Notched Tag"}, 1); break;
    case 1:
      if (sub == 8) menu("Print Speed:", {"Slow", "Medium"}, 0);
      else if (sub == 9 || sub == 10) menu("Print Speed:", {"Slow"}, 0);
      else menu("Print Speed:", {"Slow", "Medium", "Fast", "Very Fast"}, 1);
      break;
    case 2:
      if (stripe) menu("Print Mode:", {"Tear Off", "Rewind", "Peel Off"}, 0);
      else number("Network Printer Address:", 0);
      break;
    case 3:
      if (stripe) menu("Print Darkness:", {"Very Light", "Light", "Medium", "Dark", "Very Dark"}, 3);
      else number("Qty of Network Printers:", 0);
      break;
    case 4: menu("Cutter Enabled:", {"No", "Yes"}, 0); break;
    case 5: menu("Pause Enabled:", {"No", "Yes"}, 0); break;
    case 6: menu("Format During Printing:", {"No", "Yes", "No/Use Overlay", "Yes/Use Overlay"}, 1); break;
    case 7: number("Ribbon Save Amount:", 0); break;
    case 8: menu("Printer Supports UPC Above:", {"No", "Yes"}, 1); break;
    case 9: {
      const std::int16_t p = s.modelWords[1];
      menu("Use Spacing For OCR:", {"No", "Yes"}, p == 0 || p == 1 ? p : 0);
      break;
    }
    default:
      def.label.clear();
      def.type = 0;
      def.value = 0;
      return 0;
  }
  if (!InRange(def.value, lo, hi)) def.value = dflt;
  return 0;
}

std::int16_t Caret2ApplyOption(RequestBlock& block, std::int16_t i, std::int32_t v) {
  State& s = S(block);
  const int sub = s.modelWords[0];
  switch (i) {
    case 0: s.stockType = static_cast<std::int16_t>(InRange(v, 0, 2) ? v : 1); break;
    case 1: {
      const int top = HighestSpeed(sub);
      s.printSpeed = static_cast<std::int16_t>(InRange(v, 0, top) ? v : (top == 3 ? 1 : 0));
      break;
    }
    case 2:
      s.printMode = 0;
      s.networkAddress = 0;
      if (IsStripe(sub)) s.printMode = static_cast<std::int16_t>(InRange(v, 0, 2) ? v : 0);
      else s.networkAddress = static_cast<std::int16_t>(InRange(v, 0, 999) ? v : 0);
      break;
    case 3:
      s.darkness = 0;
      s.networkCount = 0;
      if (IsStripe(sub)) s.darkness = static_cast<std::int16_t>(InRange(v, 0, 4) ? v : 3);
      else s.networkCount = static_cast<std::int16_t>(InRange(v, 0, 999) ? v : 0);
      break;
    case 4: s.cutter = static_cast<std::int16_t>(InRange(v, 0, 1) ? v : 0); break;
    case 5: s.pause = static_cast<std::int16_t>(InRange(v, 0, 1) ? v : 0); break;
    case 6: {
      const std::int32_t f = InRange(v, 0, 3) ? v : 1;
      s.formatDuringPrinting = static_cast<std::int16_t>(f & 1);
      s.storedFormat = static_cast<std::int16_t>(f & 2);
      s.storedFormatAnswer = s.storedFormat;
      break;
    }
    case 7: s.ribbonSave = static_cast<std::int16_t>(InRange(v, 160, 999) ? v : 0); break;
    case 8:
      s.upcAbove = static_cast<std::int16_t>(InRange(v, 0, 1) ? v : 1);
      BuildModelTables(block);
      break;
    case 9: {
      const std::int16_t p = s.modelWords[1];
      s.ocrSpacing = static_cast<std::int16_t>(InRange(v, 0, 1) ? v : (p == 0 || p == 1 ? p : 0));
      // The OCR widths of the font table follow the setting at once.
      BuildModelTables(block);
      break;
    }
    default: break;
  }
  return 0;
}

std::int16_t Caret2JobStart(RequestBlock& block) {
  State& s = S(block);
  s.fontCacheSize = 0;
  // The printer may still have another job's character set selected, so the
  // first text of the job always selects its own.
  s.currentCharSet = -1;
  s.copyCount = 1;
  if (s.networkAddress != 0) {
    drv::EmitBytes(block, "~NR", 3);
    Send(block, "~NC%03d", static_cast<int>(s.networkAddress));
  }
  drv::EmitBytes(block, "^XA", 3);
  if (s.lastImageArea != 0) {
    Send(block, "^IA%d", 0);
    s.lastImageArea = 0;
  }
  if (s.downloadFonts) {
    drv::EmitBytes(block, "^CW1,DOWNLD1\r\n", 14);
    drv::EmitBytes(block, "^CW2,DOWNLD2\r\n", 14);
    drv::EmitBytes(block, "^CW3,DOWNLD3\r\n", 14);
    drv::EmitBytes(block, "^CW4,DOWNLD4\r\n", 14);
  }
  drv::EmitBytes(block, "^COY,0\r\n", 8);
  if (s.stripe) {
    static constexpr int kDarkness[] = {-10, -5, 0, 5, 10};
    const int mode = s.printMode >= 0 && s.printMode < 5 ? s.printMode : 0;
    const int dark = s.darkness >= 0 && s.darkness < 5 ? s.darkness : 2;
    Send(block, "^MM%c^MD%d", "TRPCA"[mode], kDarkness[dark]);
  }
  drv::EmitBytes(block, "^XZ       \r\n", 12);
  return 0;
}

std::int16_t Caret2LabelBegin(RequestBlock& block, std::uint16_t page) {
  State& s = S(block);
  s.currentPage = static_cast<std::int16_t>(page);
  drv::EmitBytes(block, "\r\n^XA", 5);
  if ((page == 1 && s.storedFormat == 0) || (s.mode == 0 && s.storedFormat != 0)) {
    Send(block, "^PR%c^FS\r\n", static_cast<char>('A' + s.printSpeed));
    if (s.stockType == 0) {
      if (s.stripe) Emit(block, "^MNN");
      const auto dots = static_cast<std::int32_t>(std::int64_t{s.labelLength} * s.dpiY / 1000);
      Send(block, "^LL%d^FS\r\n", static_cast<int>(static_cast<std::int16_t>(dots * (1 + s.brady))));
    }
  }
  if (s.mode != 3) return 0;
  if (s.storedFormat) drv::EmitBytes(block, "^ILQUILLFRG^FS\r\n", 16);
  Send(block, "^MS%c", s.formatDuringPrinting ? 'Y' : 'N');
  Send(block, "^PF%d^FS\r\n", static_cast<int>(s.ribbonSave));
  return 0;
}

std::int16_t Caret2LabelEnd(RequestBlock& block, std::uint16_t) {
  State& s = S(block);
  if (s.currentPage >= 1) {
    Send(block, "^PQ%u,%d,1,%c", static_cast<unsigned>(s.copyCount), static_cast<int>(s.cutter),
         s.pause ? 'N' : 'Y');
    if (s.cutter == 0 && s.pause) drv::EmitBytes(block, "^PP", 3);
  }
  if (s.storedFormat && s.mode == 0) drv::EmitBytes(block, "^ISQUILLFRG,N^FS\r\n", 18);
  drv::EmitBytes(block, "^XZ", 3);
  return 0;
}

std::int16_t Caret2JobEnd(RequestBlock& block) {
  const State& s = S(block);
  drv::EmitBytes(block, "^XA", 3);
  if (s.storedFormat) drv::EmitBytes(block, "^IDQUILLFRG\r\n", 13);
  drv::EmitBytes(block, "^XZ", 3);
  return 0;
}

std::int16_t Caret2TextMetrics(RequestBlock& block, std::int16_t i, drv::FontFit& fit) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount) return 0;
  const drv::DriverFontEntry& e = s.fonts[i];
  const std::int32_t height = fit.height, width = fit.width;
  if (((e.fontFlags >> 7) & 3) == 1) {
    if (std::int64_t{fit.height} * s.dpiY / 1000 > 1500) fit.height = 150 * s.dotPitchY;
    if (std::int64_t{fit.width} * s.dpiX / 1000 > 1000) fit.width = 100 * s.dotPitchX;
  } else if (e.height != 0 && e.width != 0) {
    const auto sum = static_cast<std::uint16_t>(e.height / 2 + fit.height);
    std::int32_t n = sum / e.height;
    std::int32_t m = (e.width / 2 + fit.width) / e.width;
    n = n < 1 ? 1 : n > 10 ? 10 : n;
    m = m < 1 ? 1 : m > 10 ? 10 : m;
    fit.height = n * e.height;
    fit.width = m * e.width;
  }
  std::int16_t r = fit.height != height || fit.width != width ? 1 : 0;
  if (static_cast<std::uint16_t>(fit.driverWord) != e.driverWord) {
    fit.driverWord = static_cast<std::int16_t>(e.driverWord);
    r = 1;
  }
  return r;
}

std::int32_t Caret2CharWidths(RequestBlock& block, std::int32_t width, std::string_view text) {
  const State& s = S(block);
  if (s.dpiX == 0) return 0;
  const std::int64_t scale = (std::int64_t{width} * s.dpiX / 1000) * 1000 / 759;
  std::int64_t sum = 0;
  for (char ch : text) {
    const std::uint16_t w = kSmoothWidths[static_cast<std::uint8_t>(ch)];
    sum += (scale * (w ? w : 610) + 500) / 1000;
  }
  return static_cast<std::int32_t>(sum * 1000 / s.dpiX);
}

std::int32_t Caret2CharWidthsScaled(RequestBlock& block, int font, std::int32_t width,
                                    std::string_view text) {
  const State& s = S(block);
  if (font < 7 || font > 13 || font >= s.fontCount || s.dpiX == 0) return 0;
  const std::uint16_t* table = kLargeWidths[font - 7];
  const std::int32_t w = s.fonts[font].width;
  if (w == 0) return 0;
  const std::int32_t n = (width + w / 2) / w;
  std::int64_t sum = 0;
  for (char ch : text) {
    const std::uint16_t c = table[static_cast<std::uint8_t>(ch)];
    sum += c ? c : table[static_cast<unsigned char>('M')];
  }
  return static_cast<std::int32_t>(sum * n * 1000 / s.dpiX);
}

std::int16_t Caret2MeasureText(RequestBlock& block, std::int16_t i, std::int32_t, std::int32_t width,
                               std::int16_t, std::int16_t, std::int16_t, const char* text) {
  const State& s = S(block);
  if (i < 0 || i >= s.fontCount || !(s.fonts[i].fontFlags & 0x10)) return 0;
  const std::string_view t = text ? text : "";
  const std::int32_t thousandths =
      s.subType == 10 ? Caret2CharWidthsScaled(block, i, width, t) : Caret2CharWidths(block, width, t);
  return static_cast<std::int16_t>(thousandths / 10);
}

std::int16_t Caret2UsesStoredFormat(RequestBlock& block) { return S(block).storedFormat; }

std::int16_t Caret2NotesText(RequestBlock& block, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Make sure that the printer paper width setting on the",
      "printer is set to the maximum print width.  Do not set",
      nullptr,
      "nothing will print.  (0 disables ribbon save).",
      "An IA limitation may cause incorrect graphic printing.",
      "When downloading a font, name the font DOWNLD1 for the",
      "first font, DOWNLD2 for the second, etc.",
  };
  text.clear();
  if (line == 2) {
    const int dpi = S(block).dpi;
    text = dpi == 152   ? "the Ribbon Save Amount parameter to less than 160 or"
           : dpi == 300 ? "the Ribbon Save Amount parameter to less than 306 or"
                        : "the Ribbon Save Amount parameter to less than 210 or";
  } else if (line >= 0 && line <= 6) {
    text = kNotes[line];
  }
  return 0;
}

std::int16_t Caret2StoreFormat(RequestBlock& block) { return drv::StoreFormat(block); }
std::int16_t Caret2PrintCopies(RequestBlock& block) { return drv::PrintCopies(block); }

}  // namespace caret2
