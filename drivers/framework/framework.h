// The driver framework linked into every command-language driver library:
// the request switch behind each library's DISPATCH, the common part of the
// driver's state block, the hook table through which a driver supplies one
// function per request slot, and the shared services (font and bar-code
// listings, options as rows of data, printer output, text clipping, client
// runs). skeleton.h builds a driver's hook table and exports from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protocol.h"
#include "protocol/symbology.h"

namespace drv {

// ---------------------------------------------------------------------------
// The tables a driver fills at its model initialisation.

// One row of a driver's model table; the table ends with a row whose name is
// null.
struct ModelEntry {
  const char* name;          // matched exactly
  const char* productCodes;  // two-letter codes separated by commas: "VX,MW"
  std::int32_t params[5];    // the low 16 bits go to modelWords
};

// DriverFontEntry::fontFlags.
inline constexpr std::uint16_t kFontOwnWidths = 0x0010;  // the driver measures it from a width table
inline constexpr int kFontSizingShift = 7;               // bits 7-8: sizing class
inline constexpr std::uint16_t kFontScalable = 1;        // sizing class of a freely scalable font
inline constexpr int kFontRotationShift = 9;             // bits 9-12: quarter turns 0-3 printable

constexpr bool FontScalable(std::uint16_t fontFlags) { return ((fontFlags >> kFontSizingShift) & 3) == kFontScalable; }

// DriverFontEntry::charClasses and DriverBarcodeEntry::charClasses.
inline constexpr std::uint16_t kClassesBasic = 0x001F;    // CharFilter classes 1-16
inline constexpr std::uint16_t kClassesHigh = 0x0040;     // class 32, codes 128-255
inline constexpr std::uint16_t kClassesControl = 0x0200;  // class 64, codes 1-31

// One printer font of the model. The five fields from ownByte to widthX10
// mean what each driver's font table says they keep.
struct DriverFontEntry {
  const char* fontCode;  // the printer's name of the font, written into commands
  std::uint16_t fontFlags;
  std::int8_t ownByte;
  std::uint8_t cellWidthDots;
  std::uint8_t cellHeightDots;
  std::uint16_t heightX10;
  std::uint16_t widthX10;
  std::uint16_t height;      // listed height, thousandths of an inch
  std::uint16_t width;       // listed average width, thousandths of an inch
  std::uint16_t driverWord;  // listed as 2 when 0 (the "spacing" of other drivers)
  std::uint16_t charClasses;
  const char* extraChars;  // may be null
};

// DriverBarcodeEntry::flagsA: bits 4-7 the rotations, bits 8-13 the options
// offered, bits 14-15 the listing class.
inline constexpr int kBarRotationShift = 4;
inline constexpr std::uint16_t kBarOffersAddOn2 = 1u << 8;
inline constexpr std::uint16_t kBarOffersAddOn5 = 1u << 9;
inline constexpr std::uint16_t kBarOffersRatio2 = 1u << 10;
inline constexpr std::uint16_t kBarOffersRatio25 = 1u << 11;
inline constexpr std::uint16_t kBarOffersRatio3 = 1u << 12;
inline constexpr std::uint16_t kBarOffersRatios = 0x3C00;  // bits 10-13
inline constexpr int kBarClassShift = 14;
// DriverBarcodeEntry::flagsB: bits 4-11 the readable-text placements, bit 12
// the printer prints (and counts) the symbology itself.
inline constexpr std::uint16_t kBarPrinterCounts = 1u << 12;

// One symbology the model prints itself.
struct DriverBarcodeEntry {
  std::uint16_t symbology;  // sym::Symbology
  std::uint16_t flagsA;
  std::uint8_t ownByte;
  std::int8_t textFontIndex;
  std::uint16_t flagsB;
  std::uint16_t maxBarHeight;
  std::uint16_t charClasses;
  const char* extraChars;  // may be null
};

inline constexpr int kMaxFonts = 15;
inline constexpr int kMaxBarcodes = 20;
inline constexpr int kOptionCount = 10;
// DRV_STATE_SIZE answers a library's fixed size plus the option values.
inline constexpr std::uint16_t kOptionValuesSize = kOptionCount * 4;

// ---------------------------------------------------------------------------
// The state block.

// Values of DriverState::mode: what the fields now being sent belong to.
inline constexpr std::uint8_t kModeStoredFormat = 0;
inline constexpr std::uint8_t kModeLabel = 3;
inline constexpr std::uint8_t kModeJob = 7;

// DriverState::flagWord bits 5-6: the graphics path.
inline constexpr int kGraphicsPathShift = 5;
inline constexpr int kBitmapRowsPath = 0;    // GraphicBegin, GraphicRow, GraphicEnd
inline constexpr int kFileGraphicsPath = 1;  // PCX data in chunks: the FileGraphic hooks
constexpr int GraphicsPathOf(std::uint16_t flagWord) { return (flagWord >> kGraphicsPathShift) & 3; }

// DriverState::capsA and capsB: the printer takes downloaded graphics, and
// the bits behind each answer bit of CAP_FEATURES.
inline constexpr std::uint16_t kCapsDownloads = 0x0007;
inline constexpr std::uint16_t kCapsFeature1 = 0x0C00;
inline constexpr std::uint16_t kCapsFeature4 = 0x3000;
inline constexpr std::uint16_t kCapsFeature16 = 0xC000;
inline constexpr std::uint16_t kCapsBFeature8 = 0x0003;

// DriverState::featureWord bit 12: the model's fonts can count text.
inline constexpr std::uint16_t kFontsUsable = 0x1000;

// What a driver keeps beyond the plain fields of its state block: created at
// DRV_OPEN, destroyed at DRV_CLOSE. Drivers derive their own; commandText is
// the work string in which the command writer formats each command.
struct DriverObject {
  virtual ~DriverObject() = default;
  std::string commandText;
};

struct DriverHooks;

// The print area a driver's SetPrintArea hook keeps, in the driver's own
// units: left and top, then the right and bottom limits.
struct PrintArea {
  std::int32_t left, top, right, bottom;
};

// The common part of every driver's state block. The host allocates the
// block zero-filled with the size DRV_STATE_SIZE answers; a driver's own
// state derives from this and must fit that size. Nothing outside the library
// reads the layout.
struct DriverState {
  const char* familyName;  // display name of the model family (may be null)
  std::uint16_t stateWord4;
  std::uint16_t stateWord5;    // CAP_STATE_WORD5
  std::int16_t modelWords[5];  // low 16 bits of the model row; [0] the sub-type, [4] CAP_MODEL_PARAM
  std::uint8_t originMode;     // CAP_ORIGIN_MODE
  std::uint16_t flagWord;      // the graphics path
  std::uint16_t capsA;
  std::uint16_t capsB;
  std::uint8_t maxGraphics;    // CAP_MAX_GRAPHICS
  const char* formatNameText;  // nothing writes it: read as empty
  std::uint8_t fontCount;
  const char* fontNames[kMaxFonts];
  DriverFontEntry fonts[kMaxFonts];
  std::uint8_t barcodeCount;
  DriverBarcodeEntry barcodes[kMaxBarcodes];
  std::int16_t topOffset;  // thousandths subtracted from every y
  std::int16_t topMargin;
  std::int16_t leftOffset;  // thousandths subtracted from every x
  std::int16_t widthReserve;
  std::int32_t maxWidth, maxLength;
  std::int32_t defaultWidth, defaultLength;
  std::uint16_t dotPitchX, dotPitchY;  // ten-thousandths of an inch per dot
  std::uint16_t dpiX, dpiY;
  std::uint16_t imageDpiX, imageDpiY;  // resolution for scaling recalled images
  std::int32_t labelWidth, labelLength;
  std::uint16_t featureWord;
  std::uint16_t maxCopies;
  std::uint8_t mode;        // kModeJob, kModeLabel, kModeStoredFormat
  std::uint8_t dataFlag;    // the field being sent carries variable data
  std::uint8_t recallMode;  // CAP_RECALL_MODE
  // recallMode as the last DRV_GRAPHIC_STORE_BEGIN found it, and the answer to
  // CAP_STORED_FORMAT: kept per driver object, so that two printers on one
  // library never see each other's settings.
  std::uint8_t savedRecallMode;
  std::int16_t storedFormatAnswer;
  PrintArea printArea;       // SetPrintArea
  std::uint16_t copyCount;   // SetCopyCount
  DriverObject* object;      // owned: created at DRV_OPEN, destroyed at DRV_CLOSE
  const DriverHooks* hooks;  // the library's hook table, set by every request
  std::int32_t optionValues[kOptionCount];
};

// The stored-format name text of the common part; empty when unset.
inline std::string_view FormatNameText(const DriverState& s) { return s.formatNameText ? s.formatNameText : ""; }

template <class State = DriverState>
State& StateOf(RequestBlock& block) {
  return *static_cast<State*>(block.state);
}

// The driver's object, typed as the driver made it.
template <class Object = DriverObject>
Object& ObjectOf(RequestBlock& block) {
  return static_cast<Object&>(*StateOf(block).object);
}

// The hook table of the library a block's state belongs to.
inline const DriverHooks& HooksOf(RequestBlock& block) { return *StateOf(block).hooks; }

// Adds a font or a symbology to the model's listing; false when the listing
// is full (15 fonts, 20 symbologies) and nothing was added.
bool AddFont(DriverState& s, const char* name, const DriverFontEntry& entry);
bool AddBarcode(DriverState& s, const DriverBarcodeEntry& entry);

// Whether a field belongs to the pass now running. With a stored format, a
// constant field is written while the format is defined and a variable one
// in every label; without one every field goes into every label. labelOnly:
// the label pass is mode kModeLabel alone, not every mode but the format's.
bool PassWrites(const DriverState& s, bool storedFormat, bool variable, bool labelOnly = false);

// ---------------------------------------------------------------------------
// Options as rows of data.

// Option type letters.
inline constexpr char kOptionMenu = 'M';
inline constexpr char kOptionNumber = 'I';
inline constexpr char kOptionMeasure = '3';  // a number in thousandths of an inch

// Every sub-type, also one outside 0-31 (a model row's -1).
inline constexpr std::uint32_t kAllSubTypes = 0xFFFFFFFF;
constexpr std::uint32_t SubTypes(std::initializer_list<int> subTypes) {
  std::uint32_t bits = 0;
  for (int s : subTypes) bits |= std::uint32_t{1} << s;
  return bits;
}

// What an option row's apply step stores: the value after its apply check.
using OptionStore = void (*)(RequestBlock& block, std::int32_t value);

// Stores the value into a field of the driver's state, in the field's type.
template <auto Field>
void Sets(RequestBlock& block, std::int32_t value);

// One option as a driver defines it for the sub-types of subTypes (bit n:
// sub-type n, the first model word). A menu's values are the positions of
// its choices; a number's lie in [low, high]. A value outside that range
// takes the default: the model word named by defaultModelWord when it lies
// within the range, else defaultValue. Applying checks the value against
// [applyLow, applyHigh] instead where applyRange is set (a value outside
// takes applyFallback), and stores the result.
struct OptionRow {
  std::int16_t index;
  std::uint32_t subTypes;
  const char* label;  // also the settings key
  char type;
  std::span<const char* const> choices;
  std::int32_t low, high;
  std::int32_t defaultValue;
  std::uint16_t rangeWord = 0;
  OptionStore store = nullptr;
  std::int8_t defaultModelWord = -1;
  bool applyRange = false;
  std::int32_t applyLow = 0, applyHigh = 0, applyFallback = 0;
};

// A menu row's value range follows its choices.
constexpr OptionRow MenuRow(std::int16_t index, std::uint32_t subTypes, const char* label,
                            std::span<const char* const> choices, std::int32_t defaultValue, OptionStore store) {
  return OptionRow{
      index,        subTypes, label, kOptionMenu, choices, 0, static_cast<std::int32_t>(choices.size()) - 1,
      defaultValue, 0,        store};
}

// What DefineOption tells about one option.
struct OptionDefinition {
  std::string label;  // also the settings key
  char type = 0;      // 0 ends the list
  std::vector<std::string> choices;
  std::int32_t value = -1;  // in: a value; out: the default when it was out of range
  std::uint16_t range = 0;
};

#pragma pack(push, 1)
// One option as the host's option dialog gets it. The choice list holds the
// longest list of every driver whole (each driver checks its own rows).
struct OptionDescriptor {
  char label[80];
  char type;
  char choices[256];  // NUL-terminated texts one after another, then an empty text
  std::uint16_t range;
  std::int32_t value;
};
struct OptionTable {
  std::uint16_t count;
  OptionDescriptor options[kOptionCount];
};
#pragma pack(pop)
static_assert(sizeof(OptionDescriptor) == 343);
static_assert(sizeof(OptionTable) == 2 + kOptionCount * sizeof(OptionDescriptor));

// Whether every choice list of the rows fits an OptionDescriptor, each text
// with its NUL and the closing empty text; every driver asserts it.
constexpr bool ChoicesFit(std::span<const OptionRow> rows) {
  for (const OptionRow& row : rows) {
    std::size_t bytes = 1;
    for (const char* c : row.choices) bytes += std::char_traits<char>::length(c) + 1;
    if (bytes > sizeof(OptionDescriptor::choices)) return false;
  }
  return true;
}

// The row of option index for the block's sub-type, or null.
const OptionRow* FindOptionRow(RequestBlock& block, std::int16_t index);

// ---------------------------------------------------------------------------
// What the hooks receive.

// The record a Barcode hook works from: the request's argument during the
// call.
struct BarcodeFieldRecord {
  std::uint16_t kind;
  std::int16_t symbology;
  std::int32_t x, y;  // thousandths when the hook runs
  std::int32_t zero[3];
  std::int32_t barHeight;  // thousandths (converted with dpiY)
  std::uint16_t rotation;
  std::uint16_t zero2;
  std::uint16_t colour;
  const char* data;
  std::uint16_t textPlacement;  // 0 none, 1 below, 2 above
  std::uint16_t ratio;          // 0 2:1, 1 2.5:1, 2 3:1
  std::uint16_t moduleWidth;    // dots
  std::uint16_t hostCheckChar;
  std::uint16_t checkDigitMode;
  std::uint16_t option45;  // 1 two-digit add-on, 2 five-digit
  // The request's variable word as sent: 0 constant, 0xFFFF variable, else
  // the printer-side increment code.
  std::uint16_t minusDataFlag;
  std::uint16_t dataFlag;
  std::uint16_t zero3;
  std::uint16_t extentDots;
  std::uint16_t zero4[4];
};

// The record of the file-graphics hooks.
struct FileGraphicRecord {
  std::uint16_t zero;
  std::int32_t x, y;  // thousandths
  std::uint16_t totalBytes;
  std::uint16_t chunkLength;
  std::uint16_t chunkOffset;
  const std::uint8_t* chunk;
  std::uint16_t graphicId;
  const char* name;
};

// Arguments of the hooks with many of them.
struct TextField {
  std::int32_t x, y;  // thousandths
  const char* text;
  std::int32_t height, width;  // thousandths
  std::int16_t driverWord;
  std::uint16_t rotation;
  std::int16_t font;
  std::uint16_t shade;
  std::uint16_t colour;
  std::uint16_t variation;
};

struct GraphicField {
  std::int32_t x0, y0, x1, y1;  // thousandths
  std::int16_t widthDots, heightDots;
  std::int16_t shade, colour;  // the GraphicRequest's words
  const char* name;
};

struct GraphicRowField {
  std::int16_t x, y;  // dots
  const std::uint8_t* bits;
  std::int16_t widthDots;
  std::int16_t colour;
};

// DRV_FIT_FONT: the sizes in and out, and the work words other drivers read
// (an x position and a rotation), both 0.
struct FontFit {
  std::int32_t height;
  std::int32_t width;
  std::int16_t driverWord;
  std::int16_t x = 0;
  std::int16_t rotation = 0;
};

// DRV_FIT_BARCODE: bar height and module width in and out; the rest are
// scratch values whose results are discarded.
struct BarcodeFit {
  std::int32_t x = 0, y = 0;
  std::int32_t barHeight;
  std::int16_t moduleWidth;
  std::int32_t narrowWidth = 0;
  std::int16_t orientation = 0;
  std::int16_t scratch = 0;
  std::int16_t zero1 = 0, zero2 = 0;
  std::int16_t ratioCode = 1;
};

// A hook that a driver does not need answers a constant and writes nothing.
template <std::int16_t V, class... A>
std::int16_t Constant(RequestBlock&, A...) {
  return V;
}

// The framework's shared hooks.
std::int16_t DefineOption(RequestBlock& block, std::int16_t index, OptionDefinition& def);
std::int16_t ApplyOption(RequestBlock& block, std::int16_t index, std::int32_t value);
std::int16_t SetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height);
std::int16_t SetCopyCount(RequestBlock& block, std::uint16_t copies);
std::int16_t GraphicRecall(RequestBlock& block);
std::int16_t FinishRun(RequestBlock& block);
std::int16_t QueryCapabilities(RequestBlock& block);
std::int16_t QueryBarcodeCaps(RequestBlock& block);
std::int16_t QueryFontUsable(RequestBlock& block);
std::int16_t QueryBarcodeUsable(RequestBlock& block);
std::int16_t ErrorText(RequestBlock& block, std::int16_t code, std::string& text);
std::int32_t ToDeviceX(RequestBlock& block, std::int32_t v);
std::int32_t ToDeviceY(RequestBlock& block, std::int32_t v);

// One function per request slot. Every slot starts at the framework's
// version or at a stub with the slot's constant; a driver replaces the ones
// it has.
struct DriverHooks {
  std::uint16_t fixedSize = 0;            // DRV_STATE_SIZE answers it + kOptionValuesSize
  std::int16_t graphicsStoredAnswer = 0;  // CAP_GRAPHICS_STORED
  const ModelEntry* models = nullptr;
  std::span<const OptionRow> options;  // read by the framework's DefineOption and ApplyOption
  std::unique_ptr<DriverObject> (*CreateObject)() = nullptr;

  std::int16_t (*InitModel)(RequestBlock&) = Constant<0>;
  std::int16_t (*DefineOption)(RequestBlock&, std::int16_t, OptionDefinition&) = drv::DefineOption;
  std::int16_t (*ApplyOption)(RequestBlock&, std::int16_t, std::int32_t) = drv::ApplyOption;
  // Runs after the framework's ApplyOption stored a row's value.
  std::int16_t (*OptionApplied)(RequestBlock&, std::int16_t index) = Constant<0>;
  std::int16_t (*MeasureText)(RequestBlock&, std::int16_t font, std::int32_t height, std::int32_t width,
                              std::int16_t driverWord, std::int16_t shade, std::int16_t rotation,
                              const char* text) = Constant<0>;
  std::int16_t (*TextMetrics)(RequestBlock&, std::int16_t font, FontFit&) = Constant<0>;
  std::int16_t (*BarcodeMetrics)(RequestBlock&, std::int16_t symbology, BarcodeFit&) = Constant<0>;
  std::int16_t (*JobStart)(RequestBlock&) = Constant<0>;
  std::int16_t (*JobEnd)(RequestBlock&) = Constant<0>;
  std::int16_t (*LabelBegin)(RequestBlock&, std::uint16_t page) = Constant<0>;
  std::int16_t (*LabelEnd)(RequestBlock&, std::uint16_t page) = Constant<0>;
  std::int16_t (*SetCopyCount)(RequestBlock&, std::uint16_t) = drv::SetCopyCount;
  std::int16_t (*RepeatLabel)(RequestBlock&, std::uint16_t) = Constant<0>;
  std::int16_t (*CopiesDone)(RequestBlock&, std::uint16_t) = Constant<0>;
  std::int16_t (*Box)(RequestBlock&, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint16_t shade, std::uint16_t colour) = Constant<0>;
  std::int16_t (*Text)(RequestBlock&, const TextField&) = Constant<0>;
  std::int16_t (*Barcode)(RequestBlock&) = Constant<0>;
  std::int16_t (*SetPrintArea)(RequestBlock&, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) = drv::SetPrintArea;
  std::int16_t (*GraphicBegin)(RequestBlock&, const GraphicField&) = Constant<0>;
  std::int16_t (*GraphicRow)(RequestBlock&, const GraphicRowField&) = Constant<0>;
  std::int16_t (*GraphicEnd)(RequestBlock&, const GraphicField&) = Constant<0>;
  // DRV_GRAPHIC_RECALL: the begin step of the graphics path, mode unchanged.
  std::int16_t (*GraphicRecall)(RequestBlock&) = drv::GraphicRecall;
  std::int16_t (*FileGraphicBegin)(RequestBlock&, const FileGraphicRecord&) = Constant<-1>;
  std::int16_t (*FileGraphicData)(RequestBlock&, const FileGraphicRecord&) = Constant<-1>;
  std::int16_t (*FileGraphicEnd)(RequestBlock&, const FileGraphicRecord&) = Constant<-1>;
  std::int16_t (*GraphicDelete)(RequestBlock&, const GraphicField&) = Constant<0>;
  std::int16_t (*PrintCopies)(RequestBlock&) = Constant<1>;
  std::int16_t (*StoreFormat)(RequestBlock&) = Constant<0>;
  std::int16_t (*FinishRun)(RequestBlock&) = drv::FinishRun;
  std::int16_t (*QueryCapabilities)(RequestBlock&) = drv::QueryCapabilities;
  std::int16_t (*QueryBarcodeCaps)(RequestBlock&) = drv::QueryBarcodeCaps;
  std::int16_t (*KeepsPortInput)(RequestBlock&) = Constant<0>;
  std::int16_t (*QueryFontUsable)(RequestBlock&) = drv::QueryFontUsable;
  std::int16_t (*QueryBarcodeUsable)(RequestBlock&) = drv::QueryBarcodeUsable;
  // Entries without a request of their own.
  std::int16_t (*UsesStoredFormat)(RequestBlock&) = Constant<0>;
  std::int16_t (*NotesText)(RequestBlock&, std::int16_t line, std::string&) = Constant<0>;
  std::int16_t (*ErrorText)(RequestBlock&, std::int16_t code, std::string&) = drv::ErrorText;
  std::int32_t (*ToDeviceX)(RequestBlock&, std::int32_t) = drv::ToDeviceX;
  std::int32_t (*ToDeviceY)(RequestBlock&, std::int32_t) = drv::ToDeviceY;
};

// The request switch: each library's exported DISPATCH calls this with its
// hook table. Answers are 16-bit values sign-extended.
std::int32_t Dispatch(const DriverHooks& hooks, RequestBlock* block);

// The work of DRV_FIT_PAGE.
void NormalizeExtent(RequestBlock& block, PageGeometry& geometry);
// Sorts two points: mode 1 each axis on its own (a rectangle), otherwise the
// whole points by b (a line).
void OrderPair(std::int16_t mode, std::int32_t& a0, std::int32_t& b0, std::int32_t& a1, std::int32_t& b1);
// Dots to thousandths of an inch, truncated toward zero.
std::int32_t ToThousandths(std::int32_t dots, std::uint16_t dpi);

// ---------------------------------------------------------------------------
// Services.

// Listings.
std::int16_t FillFontInfo(const DriverState& state, int index, FontSpec& desc);
std::int16_t FillBarcodeInfo(const DriverState& state, int index, BarcodeSpec& desc);
std::int16_t EnumFonts(RequestBlock& block);
std::int16_t EnumBarcodes(RequestBlock& block);
void MakeBarcodeRecord(RequestBlock& block, const BarcodeArgs& args, BarcodeFieldRecord& record);
void MakeGraphicRecord(RequestBlock& block, FileGraphicRecord& record);

// Options.
void SetOptionValue(RequestBlock& block, int index, std::int32_t value);
void GetOptionValue(RequestBlock& block, int index, std::int32_t& value);
void LoadOptions(RequestBlock& block);
void SaveOptions(RequestBlock& block);
void EditOptions(RequestBlock& block);

// Printer output. Commands with a NUL inside are written with their whole
// length: pass a std::string_view made from an sv literal or a character
// array.
void EmitBytes(RequestBlock& block, std::string_view bytes);
template <std::size_t N>
void EmitBytes(RequestBlock& block, const char (&bytes)[N]) {
  EmitBytes(block, std::string_view(bytes, N - 1));
}
// Formats a command into the driver object's commandText and writes it.
void SendCommand(RequestBlock& block, const char* format, ...) __attribute__((format(printf, 2, 3)));
// printf-style formatting into a string that grows as needed.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::int16_t ReadPrinterReply(RequestBlock& block, std::span<char> buffer, std::int16_t count, std::uint8_t terminator);

// Clips a run of text that starts at (x, y) in the driver's units, one
// character each advance, to the print area the driver's SetPrintArea hook
// stored: along the writing direction the characters that start before the
// area are dropped (the anchor moves past them) and those beyond its far edge
// are cut. Answers 1, the text unchanged, when the anchor lies outside the
// area across the writing direction; else 0. A proportional font, an advance
// of 0 or less and a rotation other than 0-3 clip nothing.
std::int16_t ClipTextRun(const DriverState& state, std::int32_t& x, std::int32_t& y, std::int32_t advance,
                         std::uint16_t rotation, std::string& text, bool proportional = false);

// Client calls of the client runs: the number and the label index (a 32-bit
// value in the argument field) or a record; the client's answer.
std::int32_t CallClient(RequestBlock& block, std::uint16_t number, std::int32_t labelIndex);
std::int32_t CallClient(RequestBlock& block, std::uint16_t number, void* record);
// Asks the client to draw label labelIndex (from 1) of the page, with the
// images each mask picks (31 all, 0 none); the client's answer.
std::int32_t RenderLabel(RequestBlock& block, int labelIndex, std::int32_t firstMask = 31,
                         std::int32_t secondMask = 31);

// The client runs that drivers share: the stored format and the copies in
// batches of at most maxCopies.
std::int16_t StoreFormat(RequestBlock& block);
std::int16_t PrintCopies(RequestBlock& block);

// ---------------------------------------------------------------------------

template <class T>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
  using Type = M;
};

template <auto Field>
void Sets(RequestBlock& block, std::int32_t value) {
  using Member = MemberOf<decltype(Field)>;
  StateOf<typename Member::Class>(block).*Field = static_cast<typename Member::Type>(value);
}

}  // namespace drv

extern "C" {
// Library entry of the platform's start-up; the library always loads.
int DriverLibMain(void* instance, std::uint16_t dataSegment, std::uint16_t heapSize, const char* commandLine);
}
