// The driver framework linked into every command-language driver library:
// the request switch behind each library's DISPATCH, the common part of the
// driver's state block, the hook table through which a driver supplies one
// function per request slot, and the shared services (font and bar-code
// listings, options, printer output, client runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protocol.h"

namespace drv {

// One row of a driver's model table; the table ends with a row whose name is
// null.
struct ModelEntry {
  const char* name;          // matched exactly
  const char* productCodes;  // two-letter codes separated by commas: "VX,MW"
  std::int32_t params[5];    // the low 16 bits go to modelWords
};

// One printer font of the model. The bytes and words between fontFlags and
// height are the driver's own (other drivers call them pitchDots, ascentDots,
// maxHeight, maxCharWidth).
struct DriverFontEntry {
  const char* fontCode;  // the printer's name of the font, written into commands
  // bit 4: per-character widths; bits 7-8: sizing class (1 freely scalable);
  // bits 9-12: printable turned by 0, 1, 2, 3 quarter turns.
  std::uint16_t fontFlags;
  std::uint8_t ownByte;
  std::uint8_t cellWidthDots;   // advance at the base size
  std::uint8_t cellHeightDots;  // height above the baseline at the base size
  std::uint16_t heightX10;
  std::uint16_t widthX10;
  std::uint16_t height;  // listed height, thousandths of an inch
  std::uint16_t width;   // listed average width, thousandths of an inch
  std::uint16_t driverWord;  // listed as 2 when 0 (the "spacing" of other drivers)
  // bits 0-4: CharFilter classes 1-16; bit 6: class 32; bit 9: class 64.
  std::uint16_t charClasses;
  const char* extraChars;  // may be null
};

// One symbology the model prints itself.
struct DriverBarcodeEntry {
  std::uint16_t symbology;  // 0-21
  // bits 4-7: rotations; bits 8-13: option bits offered; bits 14-15: listing class.
  std::uint16_t flagsA;
  std::uint8_t ownByte;
  std::int8_t textFontIndex;
  // bit 12: the printer prints it (CAP_BARCODE_USABLE); bits 4-11: text placements.
  std::uint16_t flagsB;
  std::uint16_t maxBarHeight;
  std::uint16_t charClasses;
  const char* extraChars;  // may be null
};

inline constexpr int kMaxFonts = 15;
inline constexpr int kMaxBarcodes = 20;
inline constexpr int kOptionCount = 10;

// What a driver keeps beyond the plain fields of its state block: created at
// DRV_OPEN, destroyed at DRV_CLOSE. Drivers derive their own.
struct DriverHooks;

struct DriverExtension {
  virtual ~DriverExtension() = default;
};

// The common part of every driver's state block. The host allocates the
// block zero-filled with the size DRV_STATE_SIZE answers; a driver's own
// state derives from this and must fit that size. Nothing outside the library
// reads the layout.
struct DriverState {
  const char* familyName;     // display name of the model family (may be null)
  std::uint16_t stateWord4;
  std::uint16_t stateWord5;   // CAP_STATE_WORD5
  std::int16_t modelWords[5]; // low 16 bits of the model row; [0] the sub-type, [4] CAP_MODEL_PARAM
  std::uint8_t originMode;    // CAP_ORIGIN_MODE
  std::uint16_t flagWord;     // bits 5-6: graphics path (0 bitmap rows, else file graphics)
  std::uint16_t capsA;        // bits 0-2 downloads; bits 10-15 CAP_FEATURES
  std::uint16_t capsB;        // bits 0-1 CAP_FEATURES
  std::uint8_t maxGraphics;   // CAP_MAX_GRAPHICS
  const char* formatNameText; // nothing writes it: read as empty
  std::uint8_t fontCount;
  const char* fontNames[kMaxFonts];
  DriverFontEntry fonts[kMaxFonts];
  std::uint8_t barcodeCount;
  DriverBarcodeEntry barcodes[kMaxBarcodes];
  std::int16_t topOffset;     // thousandths subtracted from every y
  std::int16_t topMargin;
  std::int16_t leftOffset;    // thousandths subtracted from every x
  std::int16_t widthReserve;
  std::int32_t maxWidth, maxLength;
  std::int32_t defaultWidth, defaultLength;
  std::uint16_t dotPitchX, dotPitchY;  // ten-thousandths of an inch per dot
  std::uint16_t dpiX, dpiY;
  std::uint16_t imageDpiX, imageDpiY;  // resolution for scaling recalled images
  std::int32_t labelWidth, labelLength;
  std::uint16_t featureWord;  // bit 12: the model's fonts are usable
  std::uint16_t maxCopies;
  std::uint8_t mode;          // 7 job, 3 label, 0 stored format
  std::uint8_t dataFlag;      // variable data (0 in a stored format, 1 in a label)
  std::uint8_t recallMode;    // CAP_RECALL_MODE
  // The answer to CAP_STORED_FORMAT, kept per driver object so that two
  // printers on one driver library each answer their own setting.
  std::int16_t storedFormatAnswer;
  std::int32_t printArea[4];  // SetPrintArea: left, top, right, bottom limits in device units
  std::uint16_t copyCount;    // SetCopyCount
  DriverExtension* extension; // owned: created at DRV_OPEN, destroyed at DRV_CLOSE
  const DriverHooks* hooks;  // the library's hook table, set by every request
  std::int32_t optionValues[kOptionCount];
};

// The stored-format name text of the common part; empty when unset.
inline std::string_view FormatNameText(const DriverState& s) {
  return s.formatNameText ? s.formatNameText : "";
}

// Option type letters.
inline constexpr char kOptionMenu = 'M';
inline constexpr char kOptionNumber = 'I';
inline constexpr char kOptionMeasure = '3';  // a number in thousandths of an inch

// What DefineOption tells about one option.
struct OptionDefinition {
  std::string label;  // also the settings key
  char type = 0;      // 0 ends the list
  std::vector<std::string> choices;
  std::int32_t value = -1;  // in: a value; out: the default when it was out of range
  std::uint16_t range = 0;
};

#pragma pack(push, 1)
// One option as the host's option dialog gets it.
struct OptionDescriptor {
  char label[80];
  char type;
  char choices[80];  // NUL-terminated texts one after another, then an empty text
  std::uint16_t range;
  std::int32_t value;
};
struct OptionTable {
  std::uint16_t count;
  OptionDescriptor options[kOptionCount];
};
#pragma pack(pop)
static_assert(sizeof(OptionDescriptor) == 167);
static_assert(sizeof(OptionTable) == 1672);

// The record a Barcode hook works from (block +14 during the call).
struct BarcodeFieldRecord {
  std::uint16_t kind;
  std::int16_t symbology;
  std::int32_t x, y;          // thousandths when the hook runs
  std::int32_t zero[3];
  std::int32_t barHeight;     // thousandths (converted with dpiX)
  std::uint16_t rotation;
  std::uint16_t zero2;
  std::uint16_t colour;
  const char* data;
  std::uint16_t textPlacement;  // 0 none, 1 below, 2 above
  std::uint16_t ratio;          // 0 2:1, 1 2.5:1, 2 3:1
  std::uint16_t moduleWidth;    // dots
  std::uint16_t hostCheckChar;
  std::uint16_t checkDigitMode;
  std::uint16_t option45;       // 1 two-digit add-on, 2 five-digit
  std::uint16_t minusDataFlag;  // 0 or 65535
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
  std::int32_t x0, y0, x1, y1;       // thousandths
  std::int16_t widthDots, heightDots;
  std::int16_t word16, word14;  // GraphicRequest +16 and +14 (the colour word)
  const char* name;
};

struct GraphicRowField {
  std::int16_t x, y;  // dots
  const std::uint8_t* bits;
  std::int16_t widthDots;
  std::int16_t word14;  // GraphicRequest +14 (the colour word)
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
std::int16_t SetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height);
std::int16_t SetCopyCount(RequestBlock& block, std::uint16_t copies);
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
  std::uint16_t fixedSize = 0;          // DRV_STATE_SIZE answers it + 40
  std::int16_t graphicsStoredAnswer = 0;  // CAP_GRAPHICS_STORED
  const ModelEntry* models = nullptr;
  std::unique_ptr<DriverExtension> (*CreateExtension)() = nullptr;

  std::int16_t (*InitModel)(RequestBlock&) = Constant<0>;
  std::int16_t (*DefineOption)(RequestBlock&, std::int16_t, OptionDefinition&) = Constant<0>;
  std::int16_t (*ApplyOption)(RequestBlock&, std::int16_t, std::int32_t) = Constant<0>;
  std::int16_t (*MeasureText)(RequestBlock&, std::int16_t font, std::int32_t height,
                              std::int32_t width, std::int16_t driverWord, std::int16_t hundred,
                              std::int16_t zero, const char* text) = Constant<0>;
  std::int16_t (*TextMetrics)(RequestBlock&, std::int16_t font, FontFit&) = Constant<0>;
  std::int16_t (*BarcodeMetrics)(RequestBlock&, std::int16_t symbology, BarcodeFit&) = Constant<0>;
  std::int16_t (*JobStart)(RequestBlock&) = Constant<0>;
  std::int16_t (*JobEnd)(RequestBlock&) = Constant<0>;
  std::int16_t (*LabelBegin)(RequestBlock&, std::uint16_t page) = Constant<0>;
  std::int16_t (*LabelEnd)(RequestBlock&, std::uint16_t page) = Constant<0>;
  std::int16_t (*SetCopyCount)(RequestBlock&, std::uint16_t) = drv::SetCopyCount;
  std::int16_t (*RepeatLabel)(RequestBlock&, std::uint16_t) = Constant<0>;
  std::int16_t (*CopiesDone)(RequestBlock&, std::uint16_t) = Constant<0>;
  std::int16_t (*Box)(RequestBlock&, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1, std::uint16_t shade, std::uint16_t colour) = Constant<0>;
  std::int16_t (*Text)(RequestBlock&, const TextField&) = Constant<0>;
  std::int16_t (*Barcode)(RequestBlock&) = Constant<0>;
  std::int16_t (*SetPrintArea)(RequestBlock&, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) = drv::SetPrintArea;
  std::int16_t (*GraphicBegin)(RequestBlock&, const GraphicField&) = Constant<0>;
  std::int16_t (*GraphicRow)(RequestBlock&, const GraphicRowField&) = Constant<0>;
  std::int16_t (*GraphicEnd)(RequestBlock&, const GraphicField&) = Constant<0>;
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

// The hook table of the library a block's state belongs to.
inline const DriverHooks& HooksOf(RequestBlock& block) {
  return *static_cast<DriverState*>(block.state)->hooks;
}

template <class State = DriverState>
State& StateOf(RequestBlock& block) {
  return *static_cast<State*>(block.state);
}

// The work of DRV_FIT_PAGE.
void NormalizeExtent(RequestBlock& block, PageGeometry& geometry);
// Sorts two points: mode 1 each axis on its own (a rectangle), otherwise the
// whole points by b (a line).
void OrderPair(std::int16_t mode, std::int32_t& a0, std::int32_t& b0, std::int32_t& a1,
               std::int32_t& b1);
// Dots to thousandths of an inch, truncated toward zero.
std::int32_t ToThousandths(std::int32_t dots, std::uint16_t dpi);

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

// Printer output and replies.
void EmitBytes(RequestBlock& block, const char* bytes, std::int16_t length);
void EmitBytes(RequestBlock& block, std::string_view bytes);
std::int16_t ReadPrinterReply(RequestBlock& block, std::span<char> buffer, std::int16_t count,
                              std::uint8_t terminator);

// The client runs that drivers share: the stored format and the copies in
// batches of at most maxCopies.
std::int16_t StoreFormat(RequestBlock& block);
std::int16_t PrintCopies(RequestBlock& block);

// Text formatting for commands: printf-style with the arguments given their
// exact widths by the caller; the result grows as needed.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace drv

extern "C" {
// Library entry of the platform's start-up; the library always loads.
int DriverLibMain(void* instance, std::uint16_t dataSegment, std::uint16_t heapSize,
                  const char* commandLine);
}
