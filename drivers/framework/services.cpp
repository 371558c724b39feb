// The framework's services: listings, records, options, output, shared hooks
// and client runs.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

// Packs a driver's class bits into the filter's layout: the low five stay, 0x40 becomes 32 and
// 0x200 becomes 64, and other bits are dropped. 0x25F gives 31 + 32 + 64 = 127.
std::int32_t FilterClasses(std::uint16_t charClasses) {
  std::int32_t classes = charClasses & 0x1F;
  if (charClasses & 0x40) classes += 32;
  if (charClasses & 0x200) classes += 64;
  return classes;
}

bool ValidFont(const DriverState& s, int i) {
  return i >= 0 && i < s.fontCount && i < kMaxFonts;
}

// The leading decimal number of a text, as a standard decimal conversion
// reads it; out-of-range numbers end at the 32-bit limits.
std::int32_t DecimalValue(const char* text) {
  errno = 0;
  // Reading stops at the first character that is no digit, so "1200 or so" gives 1200 and a text
  // without a number gives 0.
  const long v = std::strtol(text, nullptr, 10);
  // Where long has 64 bits, strtol can return values past 32 bits, which the cast below would cut
  // to unrelated numbers.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// Copies text into a fixed NUL-terminated field, cut to fit.
void CopyField(char* field, std::size_t size, std::string_view text) {
  // The last byte is kept for the NUL, so size must be at least 1. A field of 80 takes 79
  // characters at most.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

// The index travels in the pointer value itself, so the receiver must convert it back and not
// dereference it.
void* LabelIndexArg(int i) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(i)); }

}  // namespace

// Formats in two passes, the first only to learn the length. It needs its own copy of the
// arguments because vsnprintf uses up the list it is handed. An empty result or a format error
// gives the empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

// The answer is 1 for an unknown index too, and then desc holds its default values, so callers
// cannot tell the two apart by the answer.
std::int16_t FillFontInfo(const DriverState& s, int i, FontSpec& desc) {
  desc = FontSpec{};
  if (!ValidFont(s, i)) return 1;
  const DriverFontEntry& e = s.fonts[i];
  desc.size = 110;
  desc.kind = 2;
  desc.index = static_cast<std::int16_t>(i);
  desc.SetFaceName(s.fontNames[i] ? s.fontNames[i] : "");
  desc.family = 2;
  desc.height = e.height;
  // Eleven fourteenths of the height, rounded down: 80 gives 880 / 14 = 62.
  desc.ascent = desc.height * 11 / 14;
  desc.externalLeading = 0;
  desc.averageWidth = e.width;
  desc.style = 0;
  desc.styleCaps = 0;
  desc.driverWord = static_cast<std::int16_t>(e.driverWord ? e.driverWord : 2);
  desc.rotationCaps = (e.fontFlags >> 9) & 0xF;
  desc.filter.classes = FilterClasses(e.charClasses);
  desc.filter.SetExtraChars(e.extraChars ? e.extraChars : "");
  return 1;
}

std::int16_t FillBarcodeInfo(const DriverState& s, int i, BarcodeSpec& desc) {
  desc = BarcodeSpec{};
  if (i < 0 || i >= s.barcodeCount || i >= kMaxBarcodes) return 1;
  const DriverBarcodeEntry& e = s.barcodes[i];
  const unsigned a = e.flagsA;
  const unsigned b = e.flagsB;
  desc.size = 4;
  // The top two bits choose: 0 gives 0, 2 gives 8, and both 1 and 3 give 1.
  switch (a >> 14) {
    case 0: desc.flags = 0; break;
    case 2: desc.flags = 8; break;
    default: desc.flags = 1; break;
  }
  desc.index = static_cast<std::int16_t>(i);
  desc.symbology = static_cast<std::int16_t>(e.symbology);
  desc.height = 500;
  desc.extent = 0;
  // Fifteen thousandths of an inch in whole dots: 3 at 203 dpi, where 3045 / 1000 is cut.
  desc.moduleWidth = static_cast<std::int16_t>(s.dpiX * 15 / 1000);
  desc.barOption = 1;
  desc.checkDigitMode = 0;
  desc.textMode = 1;
  desc.options = 12;
  std::int32_t caps = 8;
  if (a & (1u << 10)) caps |= 1;
  if (a & (1u << 11)) caps |= 2;
  if (a & (1u << 12)) caps |= 4;
  if (a & (1u << 8)) caps |= 16;
  if (a & (1u << 9)) caps |= 32;
  // With none of bits 10 to 13 set, bit value 4 is given anyway, so an entry that states nothing
  // here is listed with that one option.
  if ((a & 0x3C00) == 0) caps |= 4;
  desc.optionCaps = caps;
  // The low four bits come straight from flagsA; the additions from flagsB use separate higher
  // bits, so they cannot carry into one another. flagsB 0x1423 adds 0x1000 for its 0x20 bit and
  // 0x2000 for its 0x400 bit, as neither 0xC0 bit is set.
  std::int32_t rot = static_cast<std::int32_t>((a >> 4) & 0xF);
  if (b & 0x880) rot += 0x4000;
  if (b & 0x220) rot += 0x1000;
  if ((b & 0x300) && !(b & 0x30)) rot += 0x800;
  if ((b & 0xC00) && !(b & 0xC0)) rot += 0x2000;
  desc.rotationCaps = rot;
  desc.filter.classes = FilterClasses(e.charClasses);
  desc.filter.SetExtraChars(e.extraChars ? e.extraChars : "");
  FillFontInfo(s, e.textFontIndex, desc.textFont);
  return 1;
}

std::int16_t EnumFonts(RequestBlock& block) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args) return 0;
  const auto& s = StateOf(block);
  for (int i = 0; i < s.fontCount && i < kMaxFonts; ++i) {
    FontSpec desc;
    FillFontInfo(s, i, desc);
    EnumerateItem(block, *args, &desc);
  }
  return 0;
}

std::int16_t EnumBarcodes(RequestBlock& block) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args) return 0;
  const auto& s = StateOf(block);
  for (int i = 0; i < s.barcodeCount && i < kMaxBarcodes; ++i) {
    BarcodeSpec desc;
    FillBarcodeInfo(s, i, desc);
    EnumerateItem(block, *args, &desc);
  }
  return 0;
}

// args.desc must not be null, since it is read at once; null data is taken as an empty text.
void MakeBarcodeRecord(RequestBlock& block, const BarcodeArgs& args, BarcodeFieldRecord& r) {
  const auto& s = StateOf(block);
  const BarcodeSpec& desc = *args.desc;
  r = BarcodeFieldRecord{};
  r.symbology = desc.symbology;
  r.x = args.x;
  r.y = args.y;
  r.barHeight = desc.height;
  r.rotation = args.rotation;
  r.colour = args.colour;
  r.data = args.data ? args.data : "";
  // The host sets textMode to 0 when it prints the line itself, so the
  // printer's own line follows the bar-code record wherever the host left it.
  r.textPlacement = desc.textMode == 1 || desc.textMode == 2 ? desc.textMode : 0;
  // The ratio as the host reads the options: bit 0 2:1, else bit 1 2.5:1, else 3:1.
  r.ratio = (desc.options & 1) ? 0 : (desc.options & 2) ? 1 : 2;
  r.moduleWidth = static_cast<std::uint16_t>(desc.moduleWidth);
  r.hostCheckChar = args.encoderChar;
  r.checkDigitMode = static_cast<std::uint16_t>(desc.checkDigitMode);
  // Moves option bits 5 and 4 down to a number from 0 to 3: options 0x30 give 3, 0x20 give 2.
  r.option45 = static_cast<std::uint16_t>(2 * ((desc.options >> 5) & 1) + ((desc.options >> 4) & 1));
  r.minusDataFlag = static_cast<std::uint16_t>(0 - s.dataFlag);
  r.dataFlag = s.dataFlag;
  r.extentDots = static_cast<std::uint16_t>(std::int32_t{desc.extent} * s.dpiX / 1000);
}

void MakeGraphicRecord(RequestBlock& block, FileGraphicRecord& r) {
  const auto& s = StateOf(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  r = FileGraphicRecord{};
  if (!g) return;
  r.x = ToThousandths(g->x0, s.dpiX);
  r.y = ToThousandths(g->y0, s.dpiY);
  r.totalBytes = g->pcxLength;
  r.chunkLength = g->chunkLength;
  if (g->chunk && g->pcxData) {
    r.chunkOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(g->chunk) -
                                               reinterpret_cast<std::uintptr_t>(g->pcxData));
  }
  r.chunk = g->chunk;
  r.graphicId = static_cast<std::uint16_t>(g->recordId & 0xFFFF);
  r.name = g->name;
}

void SetOptionValue(RequestBlock& block, int i, std::int32_t value) {
  if (i >= 0 && i < kOptionCount) StateOf(block).optionValues[i] = value;
}

// For an index out of range value keeps what the caller put there, so callers set it beforehand.
void GetOptionValue(RequestBlock& block, int i, std::int32_t& value) {
  if (i >= 0 && i < kOptionCount) value = StateOf(block).optionValues[i];
}

// Per option, the driver defines it, the host is asked for the stored text, and the result is
// applied and kept. The first definition of type 0 ends the list.
void LoadOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  for (int i = 0; i < kOptionCount; ++i) {
    OptionDefinition def;
    def.value = -1;
    h.DefineOption(block, static_cast<std::int16_t>(i), def);
    if (def.type == 0) break;
    char buffer[80] = {};
    OptionArgs args;
    args.key = def.label.c_str();
    args.value = buffer;
    args.size = sizeof buffer;
    CallService(block, HOST_GET_OPTION, &args);
    buffer[sizeof buffer - 1] = '\0';
    std::int32_t value = def.value;
    if (def.type == kOptionMenu) {
      for (std::size_t j = 0; j < def.choices.size(); ++j) {
        // The match is exact, case included; a text that matches no choice keeps the default.
        if (def.choices[j] == buffer) value = static_cast<std::int32_t>(j);
      }
    } else if (buffer[0] != '\0') {
      value = DecimalValue(buffer);
    }
    h.ApplyOption(block, static_cast<std::int16_t>(i), value);
    // Keeps the number handed to the hook, not what the hook made of it, so saving writes back
    // what was read.
    SetOptionValue(block, i, value);
  }
}

void SaveOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  for (int i = 0; i < kOptionCount; ++i) {
    OptionDefinition def;
    def.value = -1;  // gives the default, saved for a menu value outside its choices
    h.DefineOption(block, static_cast<std::int16_t>(i), def);
    if (def.type == 0) break;
    std::int32_t value = 0;
    GetOptionValue(block, i, value);
    std::string text;
    if (def.type == kOptionMenu) {
      const auto n = static_cast<std::int64_t>(def.choices.size());
      if (value >= 0 && value < n) {
        text = def.choices[static_cast<std::size_t>(value)];
      } else if (def.value >= 0 && def.value < n) {
        // When neither the value nor the default is a choice, the text stays empty and is still
        // sent.
        text = def.choices[static_cast<std::size_t>(def.value)];
      }
    } else {
      text = std::to_string(value);
    }
    OptionArgs args;
    args.key = def.label.c_str();
    args.value = text.data();
    CallService(block, HOST_PUT_OPTION, &args);
  }
}

void EditOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto table = std::make_unique<OptionTable>();
  // CopyField fills the labels, but the choice lists rely on this zeroing for their separators and
  // closing empty text.
  std::memset(table.get(), 0, sizeof(OptionTable));
  int count = 0;
  while (count < kOptionCount) {
    OptionDescriptor& d = table->options[count];
    OptionDefinition def;
    // Puts the present value in the definition before the driver completes it, where loading and
    // saving put -1.
    GetOptionValue(block, count, def.value);
    h.DefineOption(block, static_cast<std::int16_t>(count), def);
    CopyField(d.label, sizeof d.label, def.label);
    d.type = def.type;
    d.range = def.range;
    std::int32_t value = 0;
    GetOptionValue(block, count, value);
    d.value = value;
    if (def.type == kOptionMenu) {
      // Each text with its NUL, then the empty text; texts that would not
      // leave room for the closing NUL are left out.
      std::size_t at = 0;
      for (const std::string& choice : def.choices) {
        // The 2 are the text's own NUL and the one that closes the list.
        if (at + choice.size() + 2 > sizeof d.choices) break;
        std::memcpy(d.choices + at, choice.data(), choice.size());
        at += choice.size() + 1;
      }
    }
    // Counted before the type is tested, so the closing entry of type 0 is part of the table:
    // three options give a count of 4.
    ++count;
    if (def.type == 0) break;
  }
  table->count = static_cast<std::uint16_t>(count);
  OptionTableArgs args;
  args.table = table.get();
  CallService(block, HOST_OPTION_DIALOG, &args);
  for (int i = 0; i < count; ++i) {
    h.ApplyOption(block, static_cast<std::int16_t>(i), table->options[i].value);
    SetOptionValue(block, i, table->options[i].value);
  }
  // SaveOptions reads the kept values, so it must follow the loop that stores the dialog's
  // results.
  SaveOptions(block);
  block.args = nullptr;
  block.number = DRV_EDIT_OPTIONS;
}

void EmitBytes(RequestBlock& block, const char* bytes, std::int16_t length) {
  WriteArgs args;
  args.bytes = bytes;
  args.length = length;
  CallService(block, HOST_WRITE, &args);
}

void EmitBytes(RequestBlock& block, std::string_view bytes) {
  // A write carries a 16-bit length; longer texts go in pieces.
  constexpr std::size_t kPiece = 32767;
  // An empty text writes nothing; 70000 bytes go as 32767, 32767 and 4466.
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    EmitBytes(block, bytes.data() + at, static_cast<std::int16_t>(n));
  }
}

std::int16_t ReadPrinterReply(RequestBlock& block, std::span<char> buffer, std::int16_t count,
                              std::uint8_t terminator) {
  ReadArgs args;
  args.buffer = buffer.data();
  args.count = count;
  if (count > 0 && static_cast<std::size_t>(count) > buffer.size()) {
    // A request for 16 bytes into a buffer of 8 becomes a request for 8, so the host is not told
    // to write past the end.
    args.count = static_cast<std::int16_t>(std::min<std::size_t>(buffer.size(), INT16_MAX));
  }
  args.terminator = terminator;
  args.bufferSize = static_cast<std::uint16_t>(std::min<std::size_t>(buffer.size(), UINT16_MAX));
  return static_cast<std::int16_t>(CallService(block, HOST_READ_REPLY, &args));
}

std::int32_t ToDeviceX(RequestBlock& block, std::int32_t v) {
  // The product needs 64 bits: at 203 dpi it passes 32 bits from about 10.6 million up. The
  // division cuts toward zero.
  return static_cast<std::int32_t>(std::int64_t{v} * StateOf(block).dpiX / 1000);
}

std::int32_t ToDeviceY(RequestBlock& block, std::int32_t v) {
  return static_cast<std::int32_t>(std::int64_t{v} * StateOf(block).dpiY / 1000);
}

std::int16_t SetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height) {
  const DriverHooks& h = HooksOf(block);
  auto& s = StateOf(block);
  // Goes through the hooks, not the functions above, so a driver that shifts its positions gets an
  // area shifted alike.
  s.printArea[0] = h.ToDeviceX(block, left);
  s.printArea[1] = h.ToDeviceY(block, top);
  s.printArea[2] = h.ToDeviceX(block, width);
  s.printArea[3] = h.ToDeviceY(block, height);
  return 0;
}

std::int16_t SetCopyCount(RequestBlock& block, std::uint16_t copies) {
  StateOf(block).copyCount = copies;
  return 0;
}

std::int16_t FinishRun(RequestBlock& block) {
  ClientCall(block, CLIENT_RUN_END, block.args);
  return HooksOf(block).JobEnd(block);
}

// Each group of bits adds its own power of two once, however many of its bits are set: capsA
// 0x3C00 gives 1 + 4 = 5.
std::int16_t QueryCapabilities(RequestBlock& block) {
  const auto& s = StateOf(block);
  std::int16_t r = 0;
  if (s.capsA & 0x0C00) r += 1;
  if (s.capsA & 0x3000) r += 4;
  if (s.capsA & 0xC000) r += 16;
  if (s.capsB & 0x0003) r += 8;
  return r;
}

std::int16_t QueryBarcodeCaps(RequestBlock&) { return 0; }

std::int16_t QueryFontUsable(RequestBlock& block) {
  return static_cast<std::int16_t>((StateOf(block).featureWord >> 12) & 1);
}

// Usable means that the index lies in the listing, the entry's 0x1000 bit is set and no check
// digit mode is chosen; a missing record or description answers 0.
std::int16_t QueryBarcodeUsable(RequestBlock& block) {
  const auto& s = StateOf(block);
  const auto* args = static_cast<const SpecArgs*>(block.args);
  if (!args || !args->desc) return 0;
  const BarcodeSpec& desc = *args->Barcode();
  if (desc.index < 0 || desc.index >= s.barcodeCount || desc.index >= kMaxBarcodes) return 0;
  return (s.barcodes[desc.index].flagsB & 0x1000) && desc.checkDigitMode == 0 ? 1 : 0;
}

std::int16_t ErrorText(RequestBlock&, std::int16_t, std::string& text) {
  text.clear();
  return 1;
}

std::int16_t StoreFormat(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto& s = StateOf(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  s.mode = 7;
  h.JobStart(block);
  const int n = args ? args->labelCount : 0;
  h.LabelBegin(block, 0);
  ClientCall(block, CLIENT_FORMAT_READY, record);
  s.mode = 0;
  // Without a stored format the labels are left out, but LabelBegin and LabelEnd still run as a
  // pair.
  if (h.UsesStoredFormat(block) != 0) {
    for (int i = 1; i <= n; ++i) {
      ClientCall(block, CLIENT_SELECT_LABEL, LabelIndexArg(i));
      RenderArgs render;
      render.firstMask = 0;
      render.secondMask = 31;
      render.labelIndex = static_cast<std::int16_t>(i);
      ClientCall(block, CLIENT_RENDER_LABEL, &render);
    }
  }
  return h.LabelEnd(block, 0);
}

std::int16_t PrintCopies(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto& s = StateOf(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  if (!args) return 1;
  unsigned remaining = args->copies;
  const std::uint16_t page = args->page;
  const int n = args->labelCount;
  ClientCall(block, CLIENT_LABEL_COUNT, record);
  // A printer that repeats no label itself still prints one copy per batch.
  const unsigned most = s.maxCopies ? s.maxCopies : 1;
  // Zero copies skip the loop, though the client has already had CLIENT_LABEL_COUNT.
  while (remaining > 0) {
    const unsigned batch = remaining > most ? most : remaining;
    s.mode = 7;
    ClientCall(block, CLIENT_BATCH_BEGIN, record);
    h.SetCopyCount(block, static_cast<std::uint16_t>(batch));
    h.LabelBegin(block, page);
    // Asked after LabelBegin and once per batch, so the labels of one batch share the answer.
    const bool stored = h.UsesStoredFormat(block) != 0;
    for (int i = 1; i <= n; ++i) {
      ClientCall(block, CLIENT_SELECT_LABEL, LabelIndexArg(i));
      s.mode = 3;
      RenderArgs render;
      render.firstMask = 31;
      // With a stored format the second mask is 0, the reverse of StoreFormat, which passes 0 and
      // 31.
      render.secondMask = stored ? 0 : 31;
      render.labelIndex = static_cast<std::int16_t>(i);
      ClientCall(block, CLIENT_RENDER_LABEL, &render);
      ClientCall(block, CLIENT_LABEL_STEP_A, LabelIndexArg(i));
      ClientCall(block, CLIENT_LABEL_STEP_B, LabelIndexArg(i));
    }
    h.LabelEnd(block, page);
    ClientCall(block, CLIENT_BATCH_END, record);
    remaining -= batch;
  }
  return 1;
}

}  // namespace drv
