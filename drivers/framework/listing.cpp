// What the framework lists of the model to the host, the records the hooks
// work from, and the hooks every driver shares.
#include <algorithm>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

// The high and control flags are translated to the filter's own values and added, not or-ed, so
// the sum holds only while kHigh and kControl share no bit with kClassesBasic or with each other.
// Bits of charClasses outside the three groups are dropped.
std::int32_t FilterClasses(std::uint16_t charClasses) {
  std::int32_t classes = charClasses & kClassesBasic;
  if (charClasses & kClassesHigh) classes += CharFilter::kHigh;
  if (charClasses & kClassesControl) classes += CharFilter::kControl;
  return classes;
}

// Tests the array bound as well as the count, so a count beyond kMaxFonts still cannot lead past
// the end of the tables.
bool ValidFont(const DriverState& s, int i) { return i >= 0 && i < s.fontCount && i < kMaxFonts; }

}  // namespace

// Name and entry share one index across two parallel arrays, and a bar code's textFontIndex refers
// to that index, so the order of the calls matters. Only the name's pointer is stored, so its text
// must outlive the state. A full table returns false and changes nothing.
bool AddFont(DriverState& s, const char* name, const DriverFontEntry& entry) {
  if (s.fontCount >= kMaxFonts) return false;
  s.fontNames[s.fontCount] = name;
  s.fonts[s.fontCount] = entry;
  ++s.fontCount;
  return true;
}

bool AddBarcode(DriverState& s, const DriverBarcodeEntry& entry) {
  if (s.barcodeCount >= kMaxBarcodes) return false;
  s.barcodes[s.barcodeCount++] = entry;
  return true;
}

// A stored format's fixed items pass only in kModeStoredFormat. Everything else, the format's
// variable items included, needs another mode: kModeLabel alone when labelOnly is set, otherwise
// whichever mode is not kModeStoredFormat.
bool PassWrites(const DriverState& s, bool storedFormat, bool variable, bool labelOnly) {
  if (storedFormat && !variable) return s.mode == kModeStoredFormat;
  return labelOnly ? s.mode == kModeLabel : s.mode != kModeStoredFormat;
}

// The spec is reset first and the result is 1 even for an index without a font, so a caller cannot
// tell from the result and simply gets a default spec. FillBarcodeInfo relies on this for an entry
// whose textFontIndex names no font.
std::int16_t FillFontInfo(const DriverState& s, int i, FontSpec& desc) {
  desc = FontSpec{};
  if (!ValidFont(s, i)) return 1;
  const DriverFontEntry& e = s.fonts[i];
  desc.size = 110;
  desc.kind = FontSpec::kDevice;
  desc.index = static_cast<std::int16_t>(i);
  desc.SetFaceName(s.fontNames[i] ? s.fontNames[i] : "");
  desc.family = 2;
  desc.height = e.height;
  // Integer division rounds the ascent down: a height of 30 gives 330 / 14 = 23.
  desc.ascent = desc.height * 11 / 14;
  desc.externalLeading = 0;
  desc.averageWidth = e.width;
  desc.style = 0;
  desc.styleCaps = 0;
  // A zero in the entry counts as unset and is listed as 2.
  desc.driverWord = static_cast<std::int16_t>(e.driverWord ? e.driverWord : 2);
  desc.rotationCaps = (e.fontFlags >> kFontRotationShift) & 0xF;
  desc.filter.classes = FilterClasses(e.charClasses);
  desc.filter.SetExtraChars(e.extraChars ? e.extraChars : "");
  return 1;
}

namespace {

// The ratios and add-ons an entry's first flags offer (3:1 when it names
// no ratio).
std::int32_t BarcodeOptionCaps(unsigned a) {
  std::int32_t caps = 8;
  if (a & kBarOffersRatio2) caps |= BarcodeSpec::kRatio2;
  if (a & kBarOffersRatio25) caps |= BarcodeSpec::kRatio25;
  if (a & kBarOffersRatio3) caps |= BarcodeSpec::kRatio3;
  if (a & kBarOffersAddOn2) caps |= BarcodeSpec::kAddOn2;
  if (a & kBarOffersAddOn5) caps |= BarcodeSpec::kAddOn5;
  if ((a & kBarOffersRatios) == 0) caps |= BarcodeSpec::kRatio3;
  return caps;
}

// The rotations of the first flags, and where the second put the text.
std::int32_t BarcodeRotationCaps(unsigned a, unsigned b) {
  auto rot = static_cast<std::int32_t>((a >> kBarRotationShift) & 0xF);
  if (b & 0x880) rot += BarcodeSpec::kTextAboveInBars;
  if (b & 0x220) rot += BarcodeSpec::kTextBelowInBars;
  // The marked values need a bit of the upper pair and none of the matching lower pair. For
  // example, b = 0x200 gives both kTextBelowInBars and kTextBelowMarked, b = 0x100 gives only the
  // marked one, and b = 0x220 only the one in the bars.
  if ((b & 0x300) && !(b & 0x30)) rot += BarcodeSpec::kTextBelowMarked;
  if ((b & 0xC00) && !(b & 0xC0)) rot += BarcodeSpec::kTextAboveMarked;
  return rot;
}

}  // namespace

std::int16_t FillBarcodeInfo(const DriverState& s, int i, BarcodeSpec& desc) {
  desc = BarcodeSpec{};
  if (i < 0 || i >= s.barcodeCount || i >= kMaxBarcodes) return 1;
  const DriverBarcodeEntry& e = s.barcodes[i];
  const unsigned a = e.flagsA;
  const unsigned b = e.flagsB;
  desc.size = 4;
  // The class is taken without a mask, so every flag bit from kBarClassShift upwards takes part.
  // Values other than 0 and 2 leave the drawing to the host.
  switch (a >> kBarClassShift) {
    case 0: desc.flags = 0; break;
    case 2: desc.flags = 8; break;
    default: desc.flags = BarcodeSpec::kDrawnByHost; break;
  }
  desc.index = static_cast<std::int16_t>(i);
  desc.symbology = static_cast<std::int16_t>(e.symbology);
  desc.height = 500;
  desc.extent = 0;
  // 15 thousandths of an inch in whole dots, rounded down: 203 dpi gives 3045 / 1000 = 3, and 300
  // dpi gives 4.
  desc.moduleWidth = static_cast<std::int16_t>(s.dpiX * 15 / 1000);
  desc.barOption = 1;
  desc.checkDigitMode = 0;
  desc.textMode = 1;
  desc.optionCaps = BarcodeOptionCaps(a);
  // The listed default (3:1 and bit 3) is kept within what the printer
  // offers, so that a bar code made from the listing passes its own check.
  desc.options = 12 & desc.optionCaps;
  desc.rotationCaps = BarcodeRotationCaps(a, b);
  desc.filter.classes = FilterClasses(e.charClasses);
  desc.filter.SetExtraChars(e.extraChars ? e.extraChars : "");
  FillFontInfo(s, e.textFontIndex, desc.textFont);
  return 1;
}

namespace {

// One callback per entry of a listing, each with the entry's spec filled
// anew.
template <class Spec>
std::int16_t Enumerate(RequestBlock& block, int count, int most, std::int16_t (*fill)(const DriverState&, int, Spec&)) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args) return 0;
  const auto& s = StateOf(block);
  for (int i = 0; i < count && i < most; ++i) {
    Spec desc;
    fill(s, i, desc);
    // The spec is a local of this pass, so the pointer is good only until the call returns. The
    // call's result is not looked at, so it cannot end the listing early.
    EnumerateItem(block, *args, &desc);
  }
  return 0;
}

}  // namespace

std::int16_t EnumFonts(RequestBlock& block) {
  return Enumerate<FontSpec>(block, StateOf(block).fontCount, kMaxFonts, FillFontInfo);
}

std::int16_t EnumBarcodes(RequestBlock& block) {
  return Enumerate<BarcodeSpec>(block, StateOf(block).barcodeCount, kMaxBarcodes, FillBarcodeInfo);
}

// Needs a spec in args.desc, which is read without a test, while args.data may be null and then
// becomes an empty text. Resetting the record first keeps values of an earlier bar code out of it.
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
  r.ratio = (desc.options & BarcodeSpec::kRatio2) ? 0 : (desc.options & BarcodeSpec::kRatio25) ? 1 : 2;
  r.moduleWidth = static_cast<std::uint16_t>(desc.moduleWidth);
  r.hostCheckChar = args.encoderChar;
  r.checkDigitMode = static_cast<std::uint16_t>(desc.checkDigitMode);
  // Packs option bits 5 and 4 into a number from 0 to 3, bit 5 counting double: options 0x20 gives
  // 2 and 0x30 gives 3.
  r.option45 = static_cast<std::uint16_t>(2 * ((desc.options >> 5) & 1) + ((desc.options >> 4) & 1));
  r.minusDataFlag = args.variation;
  r.dataFlag = s.dataFlag;
  r.extentDots = static_cast<std::uint16_t>(std::int32_t{desc.extent} * s.dpiX / 1000);
}

void MakeGraphicRecord(RequestBlock& block, FileGraphicRecord& r) {
  const auto& s = StateOf(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  r = FileGraphicRecord{};
  // Without a request the caller still gets a cleared record, not the previous contents.
  if (!g) return;
  r.x = ToThousandths(g->x0, s.dpiX);
  r.y = ToThousandths(g->y0, s.dpiY);
  r.totalBytes = g->pcxLength;
  r.chunkLength = g->chunkLength;
  if (g->chunk && g->pcxData) {
    // The chunk's distance in bytes from the start of the PCX data; it keeps its default when
    // either pointer is null.
    r.chunkOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(g->chunk) -
                                               reinterpret_cast<std::uintptr_t>(g->pcxData));
  }
  r.chunk = g->chunk;
  r.graphicId = static_cast<std::uint16_t>(g->recordId & 0xFFFF);
  r.name = g->name;
}

std::int32_t ToDeviceX(RequestBlock& block, std::int32_t v) {
  // The product is formed in 64 bits because a large coordinate times the resolution can exceed
  // 32. The division cuts towards zero: 2500 at 203 dpi gives 507500 / 1000 = 507.
  return static_cast<std::int32_t>(std::int64_t{v} * StateOf(block).dpiX / 1000);
}

std::int32_t ToDeviceY(RequestBlock& block, std::int32_t v) {
  return static_cast<std::int32_t>(std::int64_t{v} * StateOf(block).dpiY / 1000);
}

std::int16_t SetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height) {
  // Converts through the hooks instead of calling the functions above directly, so a driver with
  // its own conversion has it applied to the print area too.
  const DriverHooks& h = HooksOf(block);
  StateOf(block).printArea = {h.ToDeviceX(block, left), h.ToDeviceY(block, top), h.ToDeviceX(block, width),
                              h.ToDeviceY(block, height)};
  return 0;
}

std::int16_t SetCopyCount(RequestBlock& block, std::uint16_t copies) {
  StateOf(block).copyCount = copies;
  return 0;
}

std::int16_t QueryCapabilities(RequestBlock& block) {
  const auto& s = StateOf(block);
  // Each feature adds its own power of two, so the sum works as a bit set: features 1 and 16
  // together give 17.
  std::int16_t r = 0;
  if (s.capsA & kCapsFeature1) r += 1;
  if (s.capsA & kCapsFeature4) r += 4;
  if (s.capsA & kCapsFeature16) r += 16;
  if (s.capsB & kCapsBFeature8) r += 8;
  return r;
}

std::int16_t QueryBarcodeCaps(RequestBlock&) { return 0; }

std::int16_t QueryFontUsable(RequestBlock& block) { return (StateOf(block).featureWord & kFontsUsable) ? 1 : 0; }

std::int16_t QueryBarcodeUsable(RequestBlock& block) {
  const auto& s = StateOf(block);
  const auto* args = static_cast<const SpecArgs*>(block.args);
  if (!args || !args->desc) return 0;
  const BarcodeSpec& desc = *args->Barcode();
  // The index comes back from the host inside the spec, so it is checked again before it selects
  // the entry whose flags decide the answer.
  if (desc.index < 0 || desc.index >= s.barcodeCount || desc.index >= kMaxBarcodes) return 0;
  return (s.barcodes[desc.index].flagsB & kBarPrinterCounts) && desc.checkDigitMode == 0 ? 1 : 0;
}

// The shared hook has no texts of its own: whatever the error number, the caller's string is
// emptied and the result is 1.
std::int16_t ErrorText(RequestBlock&, std::int16_t, std::string& text) {
  text.clear();
  return 1;
}

}  // namespace drv
