/*
 * Loads the driver library of a named printer and carries all requests to it. Load finds the
 * printer in the settings, loads the library, obtains its dispatch function, opens the driver and
 * sets the scale; a failed step leaves the object in the driver list but marked invalid, and
 * Request then answers 0. The typed methods pack their arguments into a record and go through
 * Request, which names DriverCallback as the next handler. Font and bar code lists are counted:
 * the first Begin collects them, the last End empties them.
 */
#include "print/engine/host/driver.h"

#include <algorithm>
#include <cstring>

#include "platform/paths/paths.h"
#include "print/engine/host/callback.h"
#include "print/engine/host/port.h"
#include "print/fielddata/symbology/symbology.h"
#include "print/settings/settings.h"

namespace {

// Created on first use, so it exists however early a driver is loaded. The pointers do not own:
// Load adds the object and Unload takes it out.
std::vector<sPrinterDriver*>& Drivers() {
  static std::vector<sPrinterDriver*> drivers;
  return drivers;
}

// The enumeration collectors: a copy of each item, in the driver's order.
template <typename Spec>
int32_t CollectItem(RequestBlock* block) {
  // The context must be a vector of the same Spec as the template argument. The item is copied
  // byte by byte, so Spec has to be trivially copyable.
  auto* args = static_cast<EnumArgs*>(block->args);
  if (!args || !args->context || !args->item) return 1;
  Spec copy;
  std::memcpy(&copy, args->item, sizeof(Spec));
  static_cast<std::vector<Spec>*>(args->context)->push_back(copy);
  return 1;
}

// The record of RequestWithText.
struct TextRecord {
  const char* text = nullptr;
  int16_t length = 0;
};

}  // namespace

const std::vector<sPrinterDriver*>& DriverList() { return Drivers(); }

// The port goes in as the wanted one and comes back as the one the driver was found under. An
// object is returned even if loading failed; its requests then answer 0.
sPrinterDriver* FindOrLoadDriver(const zString& name, zString& port) {
  for (sPrinterDriver* d : Drivers())
    if (d->printerName_ == name && d->port_ == port) return d;
  auto* driver = new sPrinterDriver;  // owned by its reference count; Release deletes it
  driver->Load(name, port);
  // port_ is still empty when the name could not be resolved, and the caller's port then stays as
  // it was.
  port = driver->port_.empty() ? port : driver->port_;
  return driver;
}

// Null for a null pointer and for a printer of another kind.
sPrinterDriver* AsDriver(Printer* printer) { return dynamic_cast<sPrinterDriver*>(printer); }

// Finds the entry with this name and port; port "FILE:" takes the first entry of that name. If the
// name is listed on LPT1 and then COM1 and LPT3 is asked for, the first pass remembers COM1 and
// the second finds it, leaving COM1 in port. Answers 0 for an unknown name.
int ResolveNameChain(const zString& name, zString& driverFile, zString& port,
                     const std::vector<const PrinterEntry*>& printers) {
  // A second pass runs with the printer's last configured port.
  for (int pass = 0; pass < 2; ++pass) {
    zString rememberedFile, rememberedPort;
    for (const PrinterEntry* entry : printers) {
      if (!(entry->name == name)) continue;
      if (entry->port == port || port == "FILE:") {
        driverFile = entry->driverFile;
        return 1;
      }
      rememberedFile = entry->driverFile;
      rememberedPort = entry->port;
    }
    if (rememberedPort.empty()) return 0;
    port = rememberedPort;
  }
  return 0;
}

void sPrinterDriver::Load(const zString& name, zString port) {
  transform_ = ::Transform();
  // Set before anything is sent, because Request refuses to work while valid_ is 0.
  valid_ = 1;
  Drivers().push_back(this);

  std::vector<const PrinterEntry*> printers;
  if (Settings* settings = GetSettings())
    for (const PrinterEntry* entry : settings->printers) printers.push_back(entry);
  zString driverFile;
  if (!ResolveNameChain(name, driverFile, port, printers)) {
    valid_ = 0;
    return;
  }
  printerName_ = name;
  port_ = port;

  zString folder;
  WorkingFilePath(folder, 5);
  std::optional<std::filesystem::path> file = win::FindDriverFile(win::LinuxPath(folder.view()), driverFile.view());
  if (file) library_ = win::LoadLibrary(*file);
  if (!library_) {
    valid_ = 0;
    return;
  }
  dispatch_ = win::GetProc<int32_t(RequestBlock*)>(library_, "dispatch");
  if (!dispatch_) {
    valid_ = 0;
    return;
  }
  // Asked before DRV_OPEN so that the driver finds its state buffer, filled with zeros, when it
  // opens. A driver that leaves the question open gets DriverCallback's 16 bytes; a size of 0 or
  // less means a null state pointer.
  int16_t size = Query(DRV_STATE_SIZE);
  state_.assign(static_cast<std::size_t>(std::max<int16_t>(size, 0)), 0);
  OpenArgs open{printerName_.c_str(), port_.c_str()};
  if (Request(DRV_OPEN, &open) == 0) {
    valid_ = 0;
    return;
  }
  // This use is held until Unload, so later Begin calls find the fonts already collected.
  BeginFontList();
  int16_t dpiX = Query(CAP_SCALE_X);
  int16_t dpiY = Query(CAP_SCALE_Y);
  // A driver without a resolution would divide every later mapping by zero.
  if (dpiX <= 0 || dpiY <= 0) {
    valid_ = 0;
    return;
  }
  // Maps units of 1000 to the driver's resolution: at 300, a length of 500 becomes 150.
  transform_.SetSourceScale(1000, 1000);
  transform_.SetTargetScale(dpiX, dpiY);
}

void sPrinterDriver::Unload() {
  while (fontListUses_ > 0) EndFontList();
  // Has to come before the library is freed and the state cleared, as the driver's code still runs
  // here and uses both.
  if (valid_) Request(DRV_CLOSE);
  win::FreeLibrary(library_);
  dispatch_ = nullptr;
  auto& drivers = Drivers();
  drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
  state_.clear();
}

sPrinterDriver::~sPrinterDriver() { Unload(); }

// May destroy the object, so nothing may touch it through the same pointer after its last use is
// dropped.
void sPrinterDriver::DropUse() {
  if (--refCount_ <= 0) delete this;  // the last reference owned it
}

// Runs one request to its end. The block lives on the stack and args is passed on as it is, so a
// driver may use both only until it returns.
int32_t sPrinterDriver::Request(uint16_t number, void* args, void* second) {
  if (!valid_ || !dispatch_) return 0;
  RequestBlock block;
  block.state = state_.empty() ? nullptr : state_.data();
  block.head = dispatch_;
  block.next = &DriverCallback;
  block.number = number;
  block.args = args;
  block.host = this;
  block.second = second;
  if (number != DRV_GRAPHIC_DELETE) return Answer16(dispatch_(&block));
  // DRV_GRAPHIC_DELETE shares its number with HOST_PUT_OPTION, so DriverCallback needs this list
  // to recognise a delete passed on to it. It works as a stack, so a delete sent from within
  // another one leaves the outer entry in place.
  graphicDeletes_.push_back(args);
  int32_t answer = Answer16(dispatch_(&block));
  graphicDeletes_.pop_back();
  return answer;
}

bool sPrinterDriver::IsGraphicDeleteInFlight(const void* args) const {
  return std::find(graphicDeletes_.begin(), graphicDeletes_.end(), args) != graphicDeletes_.end();
}

// The width starts at 0, which is also the result when the driver is not valid.
int16_t sPrinterDriver::MeasureText(const char* text, const FontSpec& font) {
  MeasureArgs args{text, &font, 0};
  Request(DRV_MEASURE_TEXT, &args);
  return args.width;
}

// Changes the caller's font in place; a height of 0 is replaced by 14 before the driver sees it.
int32_t sPrinterDriver::FitFont(FontSpec& font) {
  if (font.height == 0) font.height = 14;
  SpecArgs args{&font, 0};
  return Request(DRV_FIT_FONT, &args);
}

int32_t sPrinterDriver::FitBarcode(BarcodeSpec& desc) {
  SpecArgs args{&desc, 0};
  return Request(DRV_FIT_BARCODE, &args);
}

// Works on a copy of desc, so the caller's entry is unchanged. Classes 0, 1 and 2 start from 8, 14
// and 21 units, others from nominal, or 14 if that is not positive. The fitted width is scaled
// back, and one that came out too narrow gets one dot more: at 250 dots per 1000 units, class 2
// fitted to 4 dots is 16 units, below 17, so the answer is 5.
int16_t sPrinterDriver::FitModuleWidth(BarcodeSpec desc, int16_t barClass, int16_t nominal) {
  int32_t w = barClass == 0 ? 8 : barClass == 1 ? 14 : barClass == 2 ? 21 : (nominal > 0 ? nominal : 14);
  int32_t mx = w, my = w;
  transform_.ScaleVector(mx, my);
  desc.moduleWidth = static_cast<int16_t>(mx);
  desc.barOption = barClass;
  FitBarcode(desc);
  int16_t m = desc.moduleWidth;
  int32_t bx = m, by = m;
  transform_.UnscaleVector(bx, by);
  if ((barClass == 0 && bx < 5) || (barClass == 1 && bx < 10) || (barClass == 2 && bx < 17)) ++m;
  return m;
}

int32_t sPrinterDriver::GetGeometry(PageGeometry& geometry) {
  GeometryArgs args{&geometry};
  return Request(DRV_GET_GEOMETRY, &args);
}

int32_t sPrinterDriver::FitPage(PageGeometry& geometry) {
  GeometryArgs args{&geometry};
  return Request(DRV_FIT_PAGE, &args);
}

int32_t sPrinterDriver::DrawShape(uint16_t number, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness,
                                  uint16_t colour, uint16_t shade, uint16_t variation) {
  ShapeArgs args{x0, y0, x1, y1, thickness, colour, shade, variation};
  return Request(number, &args);
}

int32_t sPrinterDriver::DrawText(const char* text, const FontSpec& font, int32_t x, int32_t y, uint16_t rotation,
                                 uint16_t colour, uint16_t shade, uint16_t variation) {
  TextArgs args{text, &font, x, y, rotation, colour, shade, variation};
  return Request(DRV_TEXT, &args);
}

int32_t sPrinterDriver::DrawBarcode(const char* data, const BarcodeSpec& desc, int32_t x, int32_t y, uint16_t rotation,
                                    uint16_t colour, uint8_t encoderChar, uint16_t variation) {
  BarcodeArgs args{data, &desc, x, y, rotation, colour, encoderChar, variation};
  return Request(DRV_BARCODE, &args);
}

// The two numbers travel in fields meant for other things, second in productCode and first in the
// item pointer, so only a request that expects this may be sent here.
int16_t sPrinterDriver::RequestWithCallback(uint16_t number, void* context, RequestHandler callback, int32_t first,
                                            int32_t second) {
  EnumArgs args;
  args.context = context;
  args.productCode = second;
  args.callback = callback;
  // The protocol carries the first value in the item pointer's place.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  args.item = reinterpret_cast<const void*>(static_cast<intptr_t>(first));
  return static_cast<int16_t>(Request(number, &args));
}

int32_t sPrinterDriver::RequestWithText(uint16_t number, const char* text) {
  // A null text is sent as null with length 0.
  TextRecord record{text, static_cast<int16_t>(text ? std::strlen(text) : 0)};
  return Request(number, &record);
}

int32_t sPrinterDriver::EditOptions() {
  OptionsDialogArgs args{0, "VTX.INI"};
  return Request(DRV_EDIT_OPTIONS, &args);
}

// The returned reference shows an empty list once the last matching EndFontList has run, so copy
// what is needed longer.
const std::vector<FontSpec>& sPrinterDriver::BeginFontList() {
  if (fontListUses_++ == 0) {
    fontList_.clear();
    RequestWithCallback(DRV_ENUM_FONTS, &fontList_, &CollectItem<FontSpec>, 0, 0);
  }
  return fontList_;
}

void sPrinterDriver::EndFontList() {
  // A surplus End is ignored; a negative count would keep the next Begin from collecting the list.
  if (fontListUses_ <= 0) return;
  if (--fontListUses_ == 0) fontList_.clear();
}

const std::vector<BarcodeSpec>& sPrinterDriver::BeginBarcodeList() {
  if (barcodeListUses_++ == 0) {
    barcodeList_.clear();
    RequestWithCallback(DRV_ENUM_BARCODES, &barcodeList_, &CollectItem<BarcodeSpec>, 0, 0);
    // Runs only after the driver has listed its own bar codes, as it fills in what they lack.
    CompleteBarcodeList();
  }
  return barcodeList_;
}

void sPrinterDriver::EndBarcodeList() {
  if (barcodeListUses_ <= 0) return;
  if (--barcodeListUses_ == 0) barcodeList_.clear();
}

// Returns a copy because EndBarcodeList may empty the list before the caller sees the result.
std::optional<BarcodeSpec> sPrinterDriver::ListedBarcode(int16_t symbology) {
  std::optional<BarcodeSpec> found;
  for (const BarcodeSpec& entry : BeginBarcodeList()) {
    if (entry.symbology == symbology) {
      found = entry;
      break;
    }
  }
  EndBarcodeList();
  return found;
}

void sPrinterDriver::CompleteBarcodeList() {
  // Noted before the loop, since the first entry added there would make the list look as if the
  // driver had filled it.
  const bool listedNone = barcodeList_.empty();
  auto present = [&](int16_t s) {
    return std::any_of(barcodeList_.begin(), barcodeList_.end(),
                       [&](const BarcodeSpec& b) { return b.symbology == s; });
  };
  bool has[kSymbologyCount] = {};
  for (int16_t s = 0; s < kSymbologyCount; ++s) {
    // Looked up before a host-drawn entry is added, so has[] marks only what the driver listed.
    // With an empty driver list it stays false throughout and no derived entries follow.
    has[s] = present(s);
    if (!has[s] && listedNone && s != sym::kUpcB && s != sym::kUpcC) AddBarcodeEntry(s, nullptr);
  }
  // Derived entries: a printer symbology stands in for a close relative.
  struct Derivation {
    int16_t target, source;
  };
  // clang-format off
  static constexpr Derivation kDerived[] = {
      {sym::kExtended39, sym::kCode39}, {sym::kExtended93, sym::kCode93},
      {sym::kUcc128, sym::kCode128C}, {sym::kHibc, sym::kCode39}};
  // clang-format on
  for (const Derivation& d : kDerived) {
    // A driver that lists Code 39 but neither of its two relatives gets both of them, each as a
    // copy of the Code 39 entry.
    if (!has[d.source] || has[d.target]) continue;
    auto src = std::find_if(barcodeList_.begin(), barcodeList_.end(),
                            [&](const BarcodeSpec& b) { return b.symbology == d.source; });
    BarcodeSpec copy = *src;  // copied before the list grows
    AddBarcodeEntry(d.target, &copy);
  }
  for (BarcodeSpec& entry : barcodeList_) {
    // Classes the driver gave are kept. The range check guards the table index, as a driver may
    // list a symbology number outside the table.
    if (entry.filter.classes == 0 && entry.symbology >= 0 && entry.symbology < kSymbologyCount) {
      const SymbologyDefault& def = SymbologyDefaults[static_cast<std::size_t>(entry.symbology)];
      entry.filter.classes = def.classes;
      entry.filter.SetExtraChars(def.extra);
    }
    if (entry.moduleWidth == 0) {
      // An entry without a module width gets the class 1 width, which starts from 14 units and is
      // fitted by the driver.
      entry.barOption = 1;
      entry.moduleWidth = FitModuleWidth(entry, 1, 0);
    }
  }
}

namespace {

// The human-readable text's font of a bar code the host draws.
void HostTextFont(FontSpec& font, int32_t rotationCaps) {
  font = FontSpec();
  font.size = 110;
  font.kind = 2;
  font.index = -1;
  font.SetFaceName("Courier New");
  font.family = 7;
  font.height = font.ascent = font.externalLeading = font.averageWidth = 0;
  font.style = font.styleCaps = 0;
  font.driverWord = 2;
  // Takes bits 11 to 14 out of the bar code's rotation bits: 0x780F becomes 0x000F.
  font.rotationCaps = rotationCaps & ~0x7800;
}

// A bar code the host draws of symbology s (not Postnet): its first allowed
// check-digit mode, the text below, the UPC/EAN add-ons and the ratios.
void HostDrawnDefaults(int16_t s, BarcodeSpec& entry) {
  entry.height = 500;
  entry.textMode = 1;
  // The symbology is used as an index without a check, so s must lie between 0 and kSymbologyCount
  // - 1.
  const uint32_t modes = SymbologyDefaults[static_cast<std::size_t>(s)].allowedModes;
  entry.checkDigitMode = 0;
  for (int16_t m = 0; m < kCheckDigitModeCount; ++m)
    if (modes & (1u << m)) {
      // The lowest set bit wins: modes 0b1100 gives mode 2. With no bit set, mode 0 stays.
      entry.checkDigitMode = m;
      break;
    }
  entry.rotationCaps |= 15;
  if (s <= 7) {
    entry.options |= 8;
    entry.optionCaps |= 0x38;
    entry.rotationCaps |= 0x7800;
  } else {
    entry.rotationCaps |= 0x2800;
    entry.optionCaps |= 8;
    // Replaces the mode found by the search above.
    if (s == 20) entry.checkDigitMode = 10;
  }
  const bool threeWay = s == 12 || s == 13 || s == 14 || s == 15 || s == 18 || s == 19;
  entry.options |= 4;
  entry.optionCaps |= threeWay ? 7 : 4;
  // Comes last because the font takes over the rotation bits, which must be complete by then.
  HostTextFont(entry.textFont, entry.rotationCaps);
}

}  // namespace

// With a source the entry is a copy under another symbology, marked as derived; without one it is
// built from defaults and marked as drawn by the host. Inserting can move the entries, so a source
// that points into barcodeList_ must be copied first.
void sPrinterDriver::AddBarcodeEntry(int16_t s, const BarcodeSpec* source) {
  BarcodeSpec entry;
  if (source) {
    entry = *source;
    entry.flags |= BarcodeSpec::kDerived;
    entry.symbology = s;
    entry.size = 176;
  } else {
    entry.flags |= BarcodeSpec::kDrawnByHost;
    entry.symbology = s;
    if (s == 21) {
      entry.height = 120;
      entry.moduleWidth = 0;
      entry.barOption = 0;
      entry.rotationCaps |= 15;
      entry.options = 0;
      entry.optionCaps = 0;
    } else {
      HostDrawnDefaults(s, entry);
    }
    // Zero classes make CompleteBarcodeList fill in the symbology's defaults from the table.
    entry.filter.classes = 0;
    entry.size = 176;
  }
  // After the first entry, before the first later one with a higher symbology.
  auto pos = barcodeList_.begin();
  // The first entry keeps its place whatever its symbology: 7 going into 5, 1, 9 gives 5, 1, 7, 9.
  if (pos != barcodeList_.end()) {
    ++pos;
    while (pos != barcodeList_.end() && pos->symbology < s) ++pos;
  }
  barcodeList_.insert(pos, entry);
}

// Takes ownership of the port; the one held before is destroyed.
void sPrinterDriver::SetOutput(std::unique_ptr<OutputPort> output) { output_ = std::move(output); }
