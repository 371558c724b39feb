// The driver request protocol between the print program (the host) and the
// driver libraries. One request is one call of a handler with a request block
// that the caller builds for that call. Host and drivers are built from this
// one header, so the records use native pointers and keep the field order and
// the integer widths of the protocol; handles carried in integer fields (a
// bitmap handle, a window handle) are small integers into tables of the
// shared library. Every answer is read as a signed 16-bit value.
#pragma once

#include <cstdint>

#include "protocol/records.h"

class sPrinterDriver;  // the host's driver object; opaque to drivers
struct RequestBlock;

// DISPATCH, the host callback, enumeration and client callbacks.
using RequestHandler = std::int32_t (*)(RequestBlock* block);

// The entry every driver library exports by name, with C linkage.
extern "C" std::int32_t DISPATCH(RequestBlock* block);

// The request block, in the protocol's field order (the table below the
// numbers gives the offsets of the original layout).
struct RequestBlock {
  void* state = nullptr;            // the driver's state block
  RequestHandler head = nullptr;    // head of the chain: the driver's DISPATCH
  RequestHandler next = nullptr;    // next handler: the host callback
  std::uint16_t number = 0;         // request number
  void* args = nullptr;             // argument record, null without one
  sPrinterDriver* host = nullptr;   // the host's driver object
  void* second = nullptr;           // second argument: null; read by nobody
  RequestHandler client = nullptr;  // client callback of the client runs
  std::uint16_t reserved = 0;       // set and read by nobody
};

// Requests to a driver (host to driver).
inline constexpr std::uint16_t DRV_STATE_SIZE = 1;
inline constexpr std::uint16_t DRV_OPEN = 2;
inline constexpr std::uint16_t DRV_MEASURE_TEXT = 3;
inline constexpr std::uint16_t DRV_FIT_FONT = 6;
inline constexpr std::uint16_t DRV_FIT_BARCODE = 8;
inline constexpr std::uint16_t DRV_CLOSE = 9;
inline constexpr std::uint16_t DRV_JOB_START = 10;
inline constexpr std::uint16_t DRV_JOB_END = 11;
inline constexpr std::uint16_t DRV_FORMAT_BEGIN = 12;
inline constexpr std::uint16_t DRV_FORMAT_END = 13;
inline constexpr std::uint16_t DRV_LABEL_BEGIN = 14;
inline constexpr std::uint16_t DRV_LABEL_END = 15;
inline constexpr std::uint16_t DRV_LINE = 18;
inline constexpr std::uint16_t DRV_RECT = 19;
inline constexpr std::uint16_t DRV_BAR = 20;
inline constexpr std::uint16_t DRV_TEXT = 21;
inline constexpr std::uint16_t DRV_ENUM_FONTS = 22;
inline constexpr std::uint16_t DRV_ENUM_BARCODES = 27;
inline constexpr std::uint16_t DRV_GET_GEOMETRY = 31;
inline constexpr std::uint16_t DRV_FIT_PAGE = 32;
inline constexpr std::uint16_t DRV_GRAPHIC_BEGIN = 33;
inline constexpr std::uint16_t DRV_GRAPHIC_ROW = 34;
inline constexpr std::uint16_t DRV_GRAPHIC_END = 35;
inline constexpr std::uint16_t DRV_GRAPHIC_RECALL = 36;
inline constexpr std::uint16_t DRV_GRAPHIC_STORE_BEGIN = 37;
inline constexpr std::uint16_t DRV_GRAPHIC_STORE_ROW = 38;
inline constexpr std::uint16_t DRV_GRAPHIC_STORE_END = 39;
inline constexpr std::uint16_t DRV_DRAW_BITMAP = 40;
inline constexpr std::uint16_t DRV_ENUM_MODELS = 42;
inline constexpr std::uint16_t DRV_EDIT_OPTIONS = 43;
inline constexpr std::uint16_t DRV_GRAPHIC_DELETE = 47;  // shares 47 with HOST_PUT_OPTION
inline constexpr std::uint16_t DRV_BARCODE = 48;
inline constexpr std::uint16_t DRV_SET_PRINT_AREA = 50;
inline constexpr std::uint16_t DRV_PRINT_COPIES = 61;
inline constexpr std::uint16_t DRV_STORE_FORMAT = 66;
inline constexpr std::uint16_t DRV_FINISH_RUN = 67;

// Services of the host (driver to host), in the same number range.
inline constexpr std::uint16_t HOST_ALLOC = 25;
inline constexpr std::uint16_t HOST_FREE = 26;
inline constexpr std::uint16_t HOST_WRITE = 41;
inline constexpr std::uint16_t HOST_LOAD_SETUP = 44;
inline constexpr std::uint16_t HOST_SAVE_SETUP = 45;
inline constexpr std::uint16_t HOST_GET_OPTION = 46;
inline constexpr std::uint16_t HOST_PUT_OPTION = 47;  // shares 47 with DRV_GRAPHIC_DELETE
inline constexpr std::uint16_t HOST_READ_REPLY = 51;
inline constexpr std::uint16_t HOST_OPTION_DIALOG = 60;
inline constexpr std::uint16_t HOST_GET_OPTION_LONG = 64;
inline constexpr std::uint16_t HOST_PUT_OPTION_LONG = 65;
// Where a job on "FILE:" goes, for a driver that keeps its own port.
inline constexpr std::uint16_t HOST_OUTPUT_FILE = 68;

// Capability queries (host to driver), 501..1000; the host callback answers
// every one the driver leaves open.
inline constexpr std::uint16_t CAP_FIRST = 501;
inline constexpr std::uint16_t CAP_LAST = 1000;
inline constexpr std::uint16_t CAP_FEATURES = 501;
inline constexpr std::uint16_t CAP_COLOR = 502;
inline constexpr std::uint16_t CAP_LINES = 503;
inline constexpr std::uint16_t CAP_DIAGONALS = 504;
inline constexpr std::uint16_t CAP_BARS = 505;
inline constexpr std::uint16_t CAP_BITMAPS = 506;
inline constexpr std::uint16_t CAP_GRAPHIC_DOWNLOAD = 507;
inline constexpr std::uint16_t CAP_GRAPHIC_FILE = 508;
inline constexpr std::uint16_t CAP_DRAWS_BITMAPS = 509;
inline constexpr std::uint16_t CAP_GRAPHICS = 510;
inline constexpr std::uint16_t CAP_RASTER = 511;
inline constexpr std::uint16_t CAP_DPI_X = 513;
inline constexpr std::uint16_t CAP_DPI_Y = 514;
inline constexpr std::uint16_t CAP_SCALE_X = 515;
inline constexpr std::uint16_t CAP_SCALE_Y = 516;
inline constexpr std::uint16_t CAP_BITMAP_DPI_X = 517;
inline constexpr std::uint16_t CAP_BITMAP_DPI_Y = 518;
inline constexpr std::uint16_t CAP_STORED_FORMAT = 519;
inline constexpr std::uint16_t CAP_BARCODE_FEATURES = 524;
inline constexpr std::uint16_t CAP_REPLICATES = 535;
inline constexpr std::uint16_t CAP_FONTS_USABLE = 536;
inline constexpr std::uint16_t CAP_MAX_COPIES = 537;
inline constexpr std::uint16_t CAP_GRAPHICS_STORED = 538;
inline constexpr std::uint16_t CAP_OWN_PORT = 539;
inline constexpr std::uint16_t CAP_SCALED_TEXT = 540;
inline constexpr std::uint16_t CAP_MAX_GRAPHICS = 541;
inline constexpr std::uint16_t CAP_VECTOR = 542;
inline constexpr std::uint16_t CAP_RECTANGLES = 543;
inline constexpr std::uint16_t CAP_ORIGIN_MODE = 544;
inline constexpr std::uint16_t CAP_FLIP_X = 545;
inline constexpr std::uint16_t CAP_FLIP_Y = 546;
inline constexpr std::uint16_t CAP_RECALL_MODE = 547;
inline constexpr std::uint16_t CAP_MODEL_PARAM = 548;
inline constexpr std::uint16_t CAP_STATE_WORD5 = 550;
inline constexpr std::uint16_t CAP_SEND_ALL_IMAGES = 551;
inline constexpr std::uint16_t CAP_RESERVED = 552;
inline constexpr std::uint16_t CAP_BARCODE_USABLE = 553;  // SpecArgs with a BarcodeSpec copy
inline constexpr std::uint16_t CAP_FONT_USABLE = 554;     // SpecArgs with a FontSpec copy
inline constexpr std::uint16_t CAP_KEEPS_PORT_INPUT = 555;

// Client calls (driver to the block's client callback) during client runs.
inline constexpr std::uint16_t CLIENT_RENDER_LABEL = 1001;
inline constexpr std::uint16_t CLIENT_LABEL_STEP_A = 1002;
inline constexpr std::uint16_t CLIENT_LABEL_STEP_B = 1003;
inline constexpr std::uint16_t CLIENT_FORMAT_READY = 1004;
inline constexpr std::uint16_t CLIENT_BATCH_BEGIN = 1005;
inline constexpr std::uint16_t CLIENT_SELECT_LABEL = 1006;
inline constexpr std::uint16_t CLIENT_RUN_END = 1011;
inline constexpr std::uint16_t CLIENT_BATCH_END = 1012;
inline constexpr std::uint16_t CLIENT_PREPARE_FORMAT = 1014;
inline constexpr std::uint16_t CLIENT_PREPARE_LABEL = 1015;
inline constexpr std::uint16_t CLIENT_LABEL_COUNT = 1016;

inline constexpr bool IsCapabilityQuery(std::uint16_t number) { return number >= CAP_FIRST && number <= CAP_LAST; }

// ---------------------------------------------------------------------------
// Offsets of the original 16-bit layout (4-byte far pointers), as the
// printers' command documents and the driver tables refer to them. Here the
// records carry native pointers and only the field order and widths hold;
// nothing in the code reads these offsets.
//
//   RequestBlock (32)   +0 state  +4 head  +8 next  +12 number  +14 args
//                       +18 host  +22 second  +26 client  +30 reserved
//   OpenArgs (8)        +0 printerName  +4 port
//   MeasureArgs (10)    +0 text  +4 font  +8 width
//   SpecArgs (8)        +0 desc  +4 zero
//   LabelArgs (10)      +0 page  +2 one  +4 copies  +6 geometry (the job)
//   ShapeArgs (26)      +0 x0  +4 y0  +8 x1  +12 y1  +16 thickness
//                       +20 colour  +22 shade  +24 variation
//   TextArgs (24)       +0 text  +4 font  +8 x  +12 y  +16 rotation
//                       +18 colour  +20 shade  +22 variation
//   BarcodeArgs (23)    +0 data  +4 desc  +8 x  +12 y  +16 rotation
//                       +18 colour  +20 encoderChar  +21 variation
//   EnumArgs (16)       +0 context  +4 productCode  +8 callback  +12 item
//   GeometryArgs (4)    +0 geometry
//   PrintAreaArgs (16)  +0 left  +4 top  +8 width  +12 height
//   GraphicRequest (46) +0 x0  +2 y0  +4 x1  +6 y1  +8 width  +10 rowBytes
//                       +12 height  +14 colour  +16 shade  +18 name
//                       +22 recordId  +26 rowX  +28 rowY  +30 bits
//                       +34 pcxData  +38 pcxLength  +40 chunk  +44 chunkLength
//   OptionsDialogArgs (6) +0 owner  +2 settingsFile
//   AllocArgs (6)       +0 size  +2 block
//   WriteArgs (6)       +0 bytes  +4 length
//   ReadArgs (7)        +0 buffer  +4 count  +6 terminator
//   SetupArgs (4)       +0 values
//   OptionArgs (14)     +0 key  +4 value  +8 size  +10 number
//   OptionTableArgs (4) +0 table
//   OutputFileArgs (4)  +0 path
//   PageGeometry (56)   +0 maxWidth  +4 maxLength  +8 minWidth  +12 minLength
//                       +16 defaultWidth  +20 defaultLength  +24 requestedWidth
//                       +28 requestedLength  +32 extraWidth  +36 extraLength
//                       +40 widthDots  +44 lengthDots  +48 leftMargin  +52 topMargin
//   ClientRunArgs (16)  +0 page  +4 copies  +14 labelCount
//   RenderArgs (12)     +0 unused  +2 firstMask  +6 secondMask  +10 labelIndex

// ---------------------------------------------------------------------------
// Argument records, in the protocol's field order and widths. Positions in
// drawing requests are printer dots; sizes inside FontSpec and BarcodeSpec and
// everything in PageGeometry and PrintAreaArgs are thousandths of an inch,
// except the two sizes in dots of PageGeometry.

// Page limits, defaults, the requested size and margins, filled by
// DRV_GET_GEOMETRY and fitted by DRV_FIT_PAGE.
struct PageGeometry {
  std::int32_t maxWidth = 0;
  std::int32_t maxLength = 0;
  std::int32_t minWidth = 0;
  std::int32_t minLength = 0;
  std::int32_t defaultWidth = 0;
  std::int32_t defaultLength = 0;
  std::int32_t requestedWidth = 0;
  std::int32_t requestedLength = 0;
  std::int32_t extraWidth = 0;   // reserved: 0 from DRV_GET_GEOMETRY
  std::int32_t extraLength = 0;  // reserved: 0 from DRV_GET_GEOMETRY
  std::int32_t widthDots = 0;
  std::int32_t lengthDots = 0;
  std::int32_t leftMargin = 0;
  std::int32_t topMargin = 0;
};
static_assert(sizeof(PageGeometry) == 56, "fourteen 32-bit values");

// DRV_OPEN.
struct OpenArgs {
  const char* printerName = nullptr;  // model name, compared exactly
  const char* port = nullptr;         // port name of the printer entry, or "FILE:"
};

// DRV_MEASURE_TEXT; the host reads width after the call whatever the result.
struct MeasureArgs {
  const char* text = nullptr;
  const FontSpec* font = nullptr;
  std::int16_t width = 0;  // out: thousandths of an inch
};

// DRV_FIT_FONT, DRV_FIT_BARCODE (the caller's record, changed in place) and
// CAP_FONT_USABLE, CAP_BARCODE_USABLE (a copy the host frees after the call).
struct SpecArgs {
  void* desc = nullptr;  // a FontSpec or a BarcodeSpec, as the number says
  std::int32_t zero = 0;

  FontSpec* Font() const { return static_cast<FontSpec*>(desc); }
  BarcodeSpec* Barcode() const { return static_cast<BarcodeSpec*>(desc); }
};

// DRV_FORMAT_BEGIN, DRV_FORMAT_END, DRV_LABEL_BEGIN, DRV_LABEL_END.
struct LabelArgs {
  std::uint16_t page = 0;  // 0 for the stored format, else the page from 1 (the format number)
  std::uint16_t one = 1;
  std::uint16_t copies = 0;                // copies of this page (0 for the stored format)
  const PageGeometry* geometry = nullptr;  // the job's page geometry
};

// The variable word of a shape or a bar code: 0 for a constant image, 0xFFFF
// for a variable one without printer-side counting, else the increment code
// (bits 0-11 the step, bit 15 counting down) a text of the image would carry.
inline constexpr std::uint16_t kConstantImage = 0;
inline constexpr std::uint16_t kVariableImage = 0xFFFF;

// DRV_LINE, DRV_RECT, DRV_BAR.
struct ShapeArgs {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t thickness = 0;  // 0 for DRV_BAR
  std::uint16_t colour = 0;    // 4-bit IRGB; 0 black
  std::uint16_t shade = 100;   // percent; drivers print white below 50
  std::uint16_t variation = kConstantImage;
};

// DRV_TEXT.
struct TextArgs {
  const char* text = nullptr;
  const FontSpec* font = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t rotation = 0;  // quarter turns 0..3
  std::uint16_t colour = 0;
  std::uint16_t shade = 100;
  // Variation (variable-data) word: 0 constant text; 0xFFFF variable without
  // printer increment; otherwise bits 0-11 the step, bit 15 counting down.
  std::uint16_t variation = 0;
};

// DRV_BARCODE.
struct BarcodeArgs {
  const char* data = nullptr;
  const BarcodeSpec* desc = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t rotation = 0;
  std::uint16_t colour = 0;
  std::uint8_t encoderChar = 0;  // character the host's encoder computed
  std::uint16_t variation = kConstantImage;
};

// DRV_ENUM_FONTS, DRV_ENUM_BARCODES, DRV_ENUM_MODELS.
struct EnumArgs {
  void* context = nullptr;            // the callback's context (the list to fill)
  std::int32_t productCode = 0;       // DRV_ENUM_MODELS: two letters, the first in the low byte
  RequestHandler callback = nullptr;  // called once per item with the same block
  const void* item = nullptr;         // out: FontSpec, BarcodeSpec or model name; valid in the call

  static constexpr std::int32_t ProductCode(char first, char second) {
    return static_cast<std::uint8_t>(first) | (static_cast<std::uint8_t>(second) << 8);
  }
};

// DRV_GET_GEOMETRY, DRV_FIT_PAGE.
struct GeometryArgs {
  PageGeometry* geometry = nullptr;
};

// DRV_SET_PRINT_AREA (thousandths of an inch): the design's left and top
// margins, page width and page height; the label drivers keep the last two as
// their right and bottom limits.
struct PrintAreaArgs {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The graphic requests and DRV_GRAPHIC_DELETE. Bitmap rows are 1 bit per
// dot, most significant bit first, a set bit printed, bits past the width 0.
struct GraphicRequest {
  std::int16_t x0 = 0;  // placement in dots (0 without one)
  std::int16_t y0 = 0;
  std::int16_t x1 = 0;                    // x + width
  std::int16_t y1 = 0;                    // y + height
  std::int16_t width = 0;                 // dots
  std::int16_t rowBytes = 0;              // (width + 15) / 16 * 2 when built
  std::int16_t height = 0;                // rows
  std::int16_t colour = 0;                // 0 from the print program (the colour code word)
  std::int16_t shade = 100;               // percent
  const char* name = nullptr;             // the record id in lower-case hexadecimal
  std::int32_t recordId = 0;              // DRV_DRAW_BITMAP: the bitmap handle
  std::int16_t rowX = 0;                  // x of the placement
  std::int16_t rowY = 0;                  // y of the placement; of the current row in a download
  const std::uint8_t* bits = nullptr;     // the whole bitmap, or the current row
  const std::uint8_t* pcxData = nullptr;  // PCX data of the whole graphic
  std::uint16_t pcxLength = 0;
  const std::uint8_t* chunk = nullptr;  // current PCX chunk
  std::uint16_t chunkLength = 0;        // at most 128

  static constexpr std::int16_t RowBytesFor(std::int16_t width) {
    return static_cast<std::int16_t>((width + 15) / 16 * 2);
  }
};

// DRV_EDIT_OPTIONS.
struct OptionsDialogArgs {
  std::uint16_t owner = 0;             // window handle of the dialog's owner
  const char* settingsFile = nullptr;  // "VTX.INI"
};

// HOST_ALLOC, HOST_FREE.
struct AllocArgs {
  std::uint16_t size = 0;  // HOST_ALLOC: bytes wanted
  void* block = nullptr;   // out for HOST_ALLOC, in for HOST_FREE
};

// HOST_WRITE.
struct WriteArgs {
  const char* bytes = nullptr;
  std::int16_t length = -1;  // -1: up to the terminating NUL
};

// HOST_READ_REPLY.
struct ReadArgs {
  char* buffer = nullptr;
  std::int16_t count = 0;  // bytes wanted; negative: until the terminator
  std::uint8_t terminator = 0;
  // Room in buffer; the host never stores more (with a negative count the
  // only bound). 0: count bounds the read.
  std::uint16_t bufferSize = 0;
};

// HOST_LOAD_SETUP, HOST_SAVE_SETUP.
struct SetupArgs {
  std::int32_t* values = nullptr;  // ten values
  static constexpr int kCount = 10;
};

// HOST_GET_OPTION, HOST_PUT_OPTION, HOST_GET_OPTION_LONG,
// HOST_PUT_OPTION_LONG; each service reads only its own fields.
struct OptionArgs {
  const char* key = nullptr;  // the option's label text, "Stock Type:"
  char* value = nullptr;      // GET: buffer (out); PUT: the value text
  std::int16_t size = 0;      // GET: size of the buffer
  std::int32_t number = 0;    // GET_LONG out, PUT_LONG in
};

// HOST_OPTION_DIALOG: a u16 count followed by that many option descriptors.
struct OptionTableArgs {
  void* table = nullptr;
};

// HOST_OUTPUT_FILE: a driver that keeps its own port (CAP_OWN_PORT) writes
// a job on "FILE:" itself, into the file the user chose when the job
// started. The host answers 1 with that file, 0 when it has none.
struct OutputFileArgs {
  const char* path = nullptr;  // out: valid until the job ends
};

// DRV_PRINT_COPIES, DRV_STORE_FORMAT: filled by the client.
struct ClientRunArgs {
  std::uint16_t page = 0;  // page (format) number of the first label
  std::uint16_t word2 = 0;
  std::uint16_t copies = 0;
  std::uint16_t word6 = 0;
  std::uint16_t word8 = 0;
  std::uint16_t word10 = 0;
  std::uint16_t word12 = 0;
  std::uint16_t labelCount = 0;  // labels on the page
};

// CLIENT_RENDER_LABEL, built by the driver.
struct RenderArgs {
  std::uint16_t unused = 0;
  std::int32_t firstMask = 0;
  std::int32_t secondMask = 0;
  std::int16_t labelIndex = 0;  // from 1
};
using ClientRenderRecord = RenderArgs;

// ---------------------------------------------------------------------------
// How requests travel.

// Every receiver reads an answer as the low 16 bits, signed. A missing
// handler answers 0, as a number nobody knows does.
inline constexpr std::int16_t Answer16(std::int32_t result) { return static_cast<std::int16_t>(result); }

// The host sends one request: a fresh block for this one call, the driver's
// DISPATCH at its head and the host callback next. The caller reads results
// from the record, never from the block.
inline std::int32_t SendRequest(void* state, RequestHandler dispatch, RequestHandler callback, std::uint16_t number,
                                void* args, sPrinterDriver* host) {
  RequestBlock block;
  block.state = state;
  block.head = dispatch;
  block.next = callback;
  block.number = number;
  block.args = args;
  block.host = host;
  return dispatch ? Answer16(dispatch(&block)) : 0;
}

// A driver passes a request it does not handle to the next handler with the
// same block; the answer comes back sign-extended.
inline std::int32_t PassOn(RequestBlock& block) { return block.next ? Answer16(block.next(&block)) : 0; }

// A driver asks the host for a service through the block it was called with.
// HOST_WRITE and HOST_READ_REPLY go through the head (its own DISPATCH passes
// them on); every other service goes straight to the next handler, since the
// driver's DISPATCH takes 47 as DRV_GRAPHIC_DELETE. The argument field is
// restored, the number only after HOST_WRITE and HOST_READ_REPLY.
inline std::int32_t CallService(RequestBlock& block, std::uint16_t service, void* args) {
  const std::uint16_t savedNumber = block.number;
  void* const savedArgs = block.args;
  block.number = service;
  block.args = args;
  const bool viaHead = service == HOST_WRITE || service == HOST_READ_REPLY;
  const RequestHandler handler = viaHead ? block.head : block.next;
  const std::int32_t answer = handler ? Answer16(handler(&block)) : 0;
  block.args = savedArgs;
  if (viaHead) block.number = savedNumber;
  return answer;
}

// The host callback answers one query by another: the driver gets the chance
// to answer the substitute; the number is not restored.
inline std::int32_t AskSubstitute(RequestBlock& block, std::uint16_t number) {
  block.number = number;
  return block.head ? Answer16(block.head(&block)) : 0;
}

// A driver hands one item of an enumeration to the host's callback: the item's
// address in EnumArgs::item, the same block (its argument still the EnumArgs).
// The callback's answer is ignored.
inline void EnumerateItem(RequestBlock& block, EnumArgs& args, const void* item) {
  args.item = item;
  if (args.callback) args.callback(&block);
}

// A driver's client call: the number and the argument into the block it was
// given, then the client callback; neither field is restored.
// Without a client callback the call answers 0.
inline std::int32_t ClientCall(RequestBlock& block, std::uint16_t number, void* arg) {
  block.number = number;
  block.args = arg;
  return block.client ? Answer16(block.client(&block)) : 0;
}
