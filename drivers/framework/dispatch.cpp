// The request switch of every driver library: one table of the requests the
// framework answers, each with whether it needs an opened driver object.
#include <algorithm>
#include <array>
#include <cstring>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

using Handler = std::int32_t (*)(const DriverHooks&, RequestBlock&);

// The rows must stay in ascending order of number, since Find searches them by halves. What a
// handler answers is cut to 16 bits by Dispatch.
struct Request {
  std::uint16_t number;
  // Before a successful DRV_OPEN the block is zero and no hook may run: such
  // a request then answers 0.
  bool needsObject;
  Handler handle;
};

// The cast checks nothing: the request number alone tells which argument type block.args points
// to. A null pointer stays null, so handlers test the result before reading it.
template <class Args>
Args* ArgsOf(RequestBlock& block) {
  return static_cast<Args*>(block.args);
}

// --- Graphics ----------------------------------------------------------------

GraphicField GraphicArgs(const DriverState& s, const GraphicRequest& g) {
  GraphicField f{};
  // The corners become thousandths of an inch while the two sizes below stay in dots. At 203 dpi
  // an x0 of 406 dots gives 406 * 1000 / 203 = 2000.
  f.x0 = ToThousandths(g.x0, s.dpiX);
  f.y0 = ToThousandths(g.y0, s.dpiY);
  f.x1 = ToThousandths(g.x1, s.dpiX);
  f.y1 = ToThousandths(g.y1, s.dpiY);
  f.widthDots = g.width;
  f.heightDots = g.height;
  f.shade = g.shade;
  f.colour = g.colour;
  f.name = g.name;
  return f;
}

// Path 0 alone selects the bitmap row hooks. The field is two bits wide, and 1, 2 and 3 all lead
// the steps below to the file hooks.
bool BitmapRows(const DriverState& s) { return GraphicsPathOf(s.flagWord) == kBitmapRowsPath; }

// Shared by the plain begin, the store begin and GraphicRecall. It leaves mode alone, so a caller
// that needs another mode sets it before calling.
std::int32_t GraphicBeginStep(const DriverHooks& h, RequestBlock& block) {
  const auto& s = StateOf(block);
  const auto* g = ArgsOf<const GraphicRequest>(block);
  if (!g) return 0;
  if (BitmapRows(s)) return h.GraphicBegin(block, GraphicArgs(s, *g));
  FileGraphicRecord r{};
  // The record is built from the block for each step and lives on this stack frame, so a hook must
  // not keep its address after returning.
  MakeGraphicRecord(block, r);
  return h.FileGraphicBegin(block, r);
}

std::int32_t GraphicRowStep(const DriverHooks& h, RequestBlock& block) {
  const auto& s = StateOf(block);
  const auto* g = ArgsOf<const GraphicRequest>(block);
  if (!g) return 0;
  // Unlike the corners in GraphicArgs, the row position is handed over in dots, unconverted. The
  // same step serves DRV_GRAPHIC_ROW and DRV_GRAPHIC_STORE_ROW.
  if (BitmapRows(s)) return h.GraphicRow(block, GraphicRowField{g->rowX, g->rowY, g->bits, g->width, g->colour});
  FileGraphicRecord r{};
  MakeGraphicRecord(block, r);
  return h.FileGraphicData(block, r);
}

std::int32_t GraphicEndStep(const DriverHooks& h, RequestBlock& block) {
  const auto& s = StateOf(block);
  const auto* g = ArgsOf<const GraphicRequest>(block);
  if (!g) return 0;
  if (BitmapRows(s)) return h.GraphicEnd(block, GraphicArgs(s, *g));
  FileGraphicRecord r{};
  MakeGraphicRecord(block, r);
  return h.FileGraphicEnd(block, r);
}

// --- Requests ------------------------------------------------------------------

std::int32_t OpenModel(const DriverHooks& h, RequestBlock& block) {
  const auto* args = ArgsOf<const OpenArgs>(block);
  if (!args || !args->printerName || !h.models) return 0;
  const ModelEntry* row = h.models;
  while (row->name && std::strcmp(row->name, args->printerName) != 0) ++row;
  // The search stopped at the closing row, so the name is unknown. Nothing in the state has been
  // written yet, and an object from an earlier open stays usable.
  if (!row->name) return 0;
  auto& s = StateOf(block);
  // Set before the calls below, because HooksOf reads the table from the state and Dispatch skips
  // this assignment for DRV_OPEN.
  s.hooks = &h;
  // An open that follows another without a close drops the old object here, and its options are
  // not saved. The pointer is cleared before the new object is made, so a throwing constructor
  // leaves no dangling pointer behind.
  delete s.object;
  s.object = nullptr;
  std::unique_ptr<DriverObject> object = h.CreateObject ? h.CreateObject() : std::make_unique<DriverObject>();
  s.object = object.release();
  // Each word keeps the low 16 bits as a signed value: -1 stays -1, and 70000 becomes 4464. The
  // words come before InitModel and LoadOptions because word 0 is the sub-type that selects the
  // option rows and a row may take its default from a model word.
  for (int i = 0; i < 5; ++i) s.modelWords[i] = static_cast<std::int16_t>(row->params[i] & 0xFFFF);
  h.InitModel(block);
  LoadOptions(block);
  return 1;
}

std::int32_t Close(const DriverHooks&, RequestBlock& block) {
  auto& s = StateOf(block);
  // A close without an open, or a second one, skips this block and still answers 1. Options are
  // saved while the object still exists; clearing the pointer afterwards makes later requests that
  // need an object answer 0.
  if (s.object) {
    SaveOptions(block);
    delete s.object;
    s.object = nullptr;
  }
  return 1;
}

std::int32_t MeasureText(const DriverHooks& h, RequestBlock& block) {
  auto* args = ArgsOf<MeasureArgs>(block);
  // The host measures what the driver cannot: before an open, and without a font.
  if (!StateOf(block).object || !args || !args->font) return PassOn(block);
  const FontSpec& f = *args->font;
  // The font sizes go to the hook as the host sent them, not converted as in Text. Shade is fixed
  // at 100 and rotation at 0, and a missing text is measured as an empty one.
  const std::int16_t r =
      h.MeasureText(block, f.index, f.height, f.averageWidth, f.driverWord, 100, 0, args->text ? args->text : "");
  // The hook's result counts in units ten times as large as the width answered: 250 becomes 2500.
  const auto w = static_cast<std::int16_t>(r * 10);
  // Zero means the driver did not measure, which is also what the default hook answers. The
  // request then goes on to the host, but its return value is dropped and 0 is answered, unlike
  // the early return above.
  if (w != 0) {
    args->width = w;
    return w;
  }
  PassOn(block);
  return 0;
}

std::int32_t FitFont(const DriverHooks& h, RequestBlock& block) {
  auto* args = ArgsOf<SpecArgs>(block);
  if (!args || !args->desc) return 0;
  FontSpec& f = *args->Font();
  // A fixed-size font is left exactly as the host described it, and the hook does not run.
  if (f.kind & FontSpec::kFixedSize) return 0;
  // The hook changes this copy in place. The three values are written back whatever it answers, so
  // a hook that does nothing leaves the sizes as they were.
  FontFit fit{f.height, f.averageWidth, f.driverWord};
  const std::int16_t r = h.TextMetrics(block, f.index, fit);
  f.height = fit.height;
  f.averageWidth = fit.width;
  f.driverWord = fit.driverWord;
  // Computed from the fitted height, not the requested one. Multiplying first keeps the precision:
  // a height of 140 gives 110, and 100 gives 1100 / 14 = 78 after truncation.
  f.ascent = f.height * 11 / 14;
  return r;
}

std::int32_t FitBarcode(const DriverHooks& h, RequestBlock& block) {
  auto* args = ArgsOf<SpecArgs>(block);
  if (!args || !args->desc) return 0;
  BarcodeSpec& b = *args->Barcode();
  BarcodeFit fit;
  fit.barHeight = b.height;
  fit.moduleWidth = b.moduleWidth;
  // Only the bar height and the module width are taken back from fit. The hook's answer is ignored
  // and the request answers 0.
  h.BarcodeMetrics(block, b.symbology, fit);
  b.height = static_cast<std::int16_t>(fit.barHeight & 0xFFFF);
  b.moduleWidth = fit.moduleWidth;
  return 0;
}

std::int32_t JobStart(const DriverHooks& h, RequestBlock& block) {
  // The mode is set before the hook runs, so commands the hook writes already see the job mode.
  StateOf(block).mode = kModeJob;
  return h.JobStart(block);
}

std::int32_t JobEnd(const DriverHooks& h, RequestBlock& block) { return h.JobEnd(block); }

std::int32_t FormatBegin(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* args = ArgsOf<const LabelArgs>(block);
  // Mode and dataFlag are in place before the hook, so it starts the format with constant data.
  // Missing arguments mean page 0 here, whereas LabelBegin refuses the request.
  s.mode = kModeStoredFormat;
  s.dataFlag = 0;
  return h.LabelBegin(block, args ? args->page : 0);
}

std::int32_t FormatEnd(const DriverHooks& h, RequestBlock& block) {
  const auto* args = ArgsOf<const LabelArgs>(block);
  const std::int16_t r = h.LabelEnd(block, args ? args->page : 0);
  // Back to the job mode only after the hook, which still has to see that it is ending a stored
  // format.
  StateOf(block).mode = kModeJob;
  return r;
}

std::int32_t LabelBegin(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* args = ArgsOf<const LabelArgs>(block);
  if (!args) return 0;
  s.mode = kModeLabel;
  s.dataFlag = 1;
  // Without a geometry the label keeps the size set earlier, for instance by NormalizeExtent.
  if (args->geometry) {
    s.labelLength = args->geometry->requestedLength;
    s.labelWidth = args->geometry->requestedWidth;
  }
  // The copy count is stored before the begin hook, so a driver that writes the count at the start
  // of a label finds this label's value.
  h.SetCopyCount(block, args->copies);
  return h.LabelBegin(block, args->page);
}

// A label of N copies is N labels: the label end prints the first, each
// repeat one more.
std::int32_t LabelEnd(const DriverHooks& h, RequestBlock& block) {
  const auto* args = ArgsOf<const LabelArgs>(block);
  if (!args) return 0;
  const std::uint16_t page = args->page;
  const std::uint16_t copies = args->copies;
  const std::int16_t r = h.LabelEnd(block, page);
  // With 3 copies the loop runs for i = 1 and 2, giving two repeats after the label end. Counts of
  // 0 and 1 repeat nothing, and neither does one of 0x8000 or more, which turns negative in the
  // cast. Each call gets the full count, not the number of the repeat.
  for (int i = 1; i < static_cast<std::int16_t>(copies); ++i) h.RepeatLabel(block, copies);
  // Runs once after the repeats, also when there were none. The request's answer remains that of
  // the label end.
  h.CopiesDone(block, copies);
  return r;
}

std::int32_t Bar(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* a = ArgsOf<const ShapeArgs>(block);
  if (!a) return 0;
  // Set before the hook, which can read from the state whether this field is variable. The
  // comparison is with kConstantImage here and in Barcode, but with 0 in Text.
  s.dataFlag = a->variation != kConstantImage ? 1 : 0;
  return h.Box(block, ToThousandths(a->x0, s.dpiX), ToThousandths(a->y0, s.dpiY), ToThousandths(a->x1, s.dpiX),
               ToThousandths(a->y1, s.dpiY), a->shade, a->colour);
}

std::int32_t Text(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* a = ArgsOf<const TextArgs>(block);
  if (!a || !a->font) return 0;
  s.dataFlag = a->variation != 0 ? 1 : 0;
  TextField t{};
  t.x = ToThousandths(a->x, s.dpiX);
  t.y = ToThousandths(a->y, s.dpiY);
  // Hooks can rely on a text that is not null; a missing one arrives empty.
  t.text = a->text ? a->text : "";
  // The font's size is in dots and is converted with the resolution of its own axis: at 300 dpi a
  // height of 50 gives 166.
  t.height = ToThousandths(a->font->height, s.dpiY);
  t.width = ToThousandths(a->font->averageWidth, s.dpiX);
  t.driverWord = a->font->driverWord;
  t.rotation = a->rotation;
  t.font = a->font->index;
  t.shade = a->shade;
  t.colour = a->colour;
  // The word is passed on whole, because dataFlag keeps only whether it was zero.
  t.variation = a->variation;
  return h.Text(block, t);
}

std::int32_t Barcode(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* a = ArgsOf<const BarcodeArgs>(block);
  if (!a || !a->desc) return 0;
  s.dataFlag = a->variation != kConstantImage ? 1 : 0;
  BarcodeFieldRecord record{};
  // The record starts out with the host's dot values, and the three lines below convert them in
  // place. Each must be converted once only.
  MakeBarcodeRecord(block, *a, record);
  record.x = ToThousandths(record.x, s.dpiX);
  record.y = ToThousandths(record.y, s.dpiY);
  // The host scaled the bar height with the vertical resolution.
  record.barHeight = ToThousandths(record.barHeight, s.dpiY);
  void* const saved = block.args;
  // The Barcode hook receives nothing but the block, so the record travels in args. The old
  // pointer has to be put back afterwards: record is a local, and args would otherwise point into
  // a dead stack frame.
  block.args = &record;
  const std::int16_t r = h.Barcode(block);
  block.args = saved;
  return r;
}

std::int32_t EnumModels(const DriverHooks& h, RequestBlock& block) {
  auto* args = ArgsOf<EnumArgs>(block);
  if (!args || !h.models) return 0;
  // Product codes are two bytes. A value with anything in its upper half, negative ones included,
  // can match no model.
  if ((static_cast<std::uint32_t>(args->productCode) >> 16) != 0) return 0;
  const auto code = static_cast<std::uint16_t>(args->productCode & 0xFFFF);
  for (const ModelEntry* row = h.models; row->name; ++row) {
    const char* codes = row->productCodes ? row->productCodes : "";
    const std::size_t n = std::strlen(codes);
    // Each step covers two letters and a comma. In "VX,MW" the codes start at 0 and 3; the first
    // letter is the low byte, so "VX" compares as 0x5856 and "MW" as 0x574D.
    for (std::size_t j = 0; j < n; j += 3) {
      const auto lo = static_cast<std::uint8_t>(codes[j]);
      // A lone letter at the end of the list gets a high byte of 0 instead of a read past the
      // text.
      const std::uint8_t hi = j + 1 < n ? static_cast<std::uint8_t>(codes[j + 1]) : 0;
      // The search goes on after a match, so every model with the code is listed, and one that
      // names it twice is listed twice.
      if (static_cast<std::uint16_t>(lo | (hi << 8)) == code) EnumerateItem(block, *args, row->name);
    }
  }
  return 0;
}

std::int32_t GetGeometry(const DriverHooks&, RequestBlock& block) {
  // This may run before an open. The zero-filled state then yields a geometry of zeros.
  const auto& s = StateOf(block);
  const auto* a = ArgsOf<const GeometryArgs>(block);
  if (!a || !a->geometry) return 0;
  PageGeometry& g = *a->geometry;
  g.maxWidth = s.maxWidth;
  g.maxLength = s.maxLength;
  g.minWidth = 0;
  g.minLength = 0;
  g.defaultWidth = g.requestedWidth = s.defaultWidth;
  g.defaultLength = g.requestedLength = s.defaultLength;
  g.extraWidth = g.extraLength = 0;
  // The product is formed in 64 bits so that a large size cannot overflow before the division:
  // 4000 thousandths at 203 dpi give 812 dots.
  g.widthDots = static_cast<std::int32_t>(std::int64_t{s.maxWidth} * s.dpiX / 1000);
  g.lengthDots = static_cast<std::int32_t>(std::int64_t{s.maxLength} * s.dpiY / 1000);
  g.leftMargin = g.topMargin = 0;
  return 0;
}

std::int32_t FitPage(const DriverHooks&, RequestBlock& block) {
  const auto* a = ArgsOf<const GeometryArgs>(block);
  if (a && a->geometry) NormalizeExtent(block, *a->geometry);
  return 0;
}

std::int32_t GraphicBegin(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  // A downloaded graphic takes its mode from recallMode, and this must happen before the begin
  // hook runs. The end request does not put the former mode back.
  s.mode = s.recallMode;
  return GraphicBeginStep(h, block);
}

std::int32_t GraphicRecallRequest(const DriverHooks& h, RequestBlock& block) { return h.GraphicRecall(block); }

std::int32_t StoreBegin(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  // Saved before the begin hook, so a hook may change recallMode while the graphic is being
  // stored; StoreEnd restores it.
  s.savedRecallMode = s.recallMode;
  s.mode = s.recallMode;
  return GraphicBeginStep(h, block);
}

std::int32_t StoreEnd(const DriverHooks& h, RequestBlock& block) {
  // The end hook runs first, while recallMode still has the value used during the store.
  const std::int32_t r = GraphicEndStep(h, block);
  auto& s = StateOf(block);
  s.recallMode = s.savedRecallMode;
  return r;
}

std::int32_t GraphicDelete(const DriverHooks& h, RequestBlock& block) {
  const auto* g = ArgsOf<const GraphicRequest>(block);
  if (!g) return 0;
  // Deleting uses this one hook for both graphics paths, with the same converted corners and name
  // as the begin step.
  return h.GraphicDelete(block, GraphicArgs(StateOf(block), *g));
}

std::int32_t SetPrintAreaRequest(const DriverHooks& h, RequestBlock& block) {
  const auto* a = ArgsOf<const PrintAreaArgs>(block);
  if (a) h.SetPrintArea(block, a->left, a->top, a->width, a->height);
  return 0;
}

// A lambda converts to Handler only when its return type is exactly std::int32_t. Passing the
// 16-bit answers through here gives it that type and keeps their sign.
std::int32_t Answer(std::int32_t v) { return v; }

// --- Queries -------------------------------------------------------------------

bool CanDownload(const DriverState& s) { return (s.capsA & kCapsDownloads) != 0; }

template <std::int16_t V>
std::int32_t Fixed(const DriverHooks&, RequestBlock&) {
  return V;
}

// clang-format off
constexpr std::array kRequests = {
    Request{DRV_OPEN, false, OpenModel},
    Request{DRV_MEASURE_TEXT, false, MeasureText},
    Request{DRV_FIT_FONT, true, FitFont},
    Request{DRV_FIT_BARCODE, true, FitBarcode},
    Request{DRV_CLOSE, false, Close},
    Request{DRV_JOB_START, true, JobStart},
    Request{DRV_JOB_END, true, JobEnd},
    Request{DRV_FORMAT_BEGIN, true, FormatBegin},
    Request{DRV_FORMAT_END, true, FormatEnd},
    Request{DRV_LABEL_BEGIN, true, LabelBegin},
    Request{DRV_LABEL_END, true, LabelEnd},
    Request{DRV_BAR, true, Bar},
    Request{DRV_TEXT, true, Text},
    Request{DRV_ENUM_FONTS, false, [](const DriverHooks&, RequestBlock& b) { return Answer(EnumFonts(b)); }},
    Request{DRV_ENUM_BARCODES, false, [](const DriverHooks&, RequestBlock& b) { return Answer(EnumBarcodes(b)); }},
    Request{DRV_GET_GEOMETRY, false, GetGeometry},
    Request{DRV_FIT_PAGE, false, FitPage},
    Request{DRV_GRAPHIC_BEGIN, true, GraphicBegin},
    Request{DRV_GRAPHIC_ROW, true, GraphicRowStep},
    Request{DRV_GRAPHIC_END, true, GraphicEndStep},
    Request{DRV_GRAPHIC_RECALL, true, GraphicRecallRequest},
    Request{DRV_GRAPHIC_STORE_BEGIN, true, StoreBegin},
    Request{DRV_GRAPHIC_STORE_ROW, true, GraphicRowStep},
    Request{DRV_GRAPHIC_STORE_END, true, StoreEnd},
    Request{DRV_ENUM_MODELS, false, EnumModels},
    Request{DRV_EDIT_OPTIONS, true, [](const DriverHooks&, RequestBlock& b) { EditOptions(b); return Answer(0); }},
    Request{DRV_GRAPHIC_DELETE, true, GraphicDelete},
    Request{DRV_BARCODE, true, Barcode},
    Request{DRV_SET_PRINT_AREA, true, SetPrintAreaRequest},
    Request{DRV_PRINT_COPIES, true, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.PrintCopies(b)); }},
    Request{DRV_STORE_FORMAT, true, [](const DriverHooks& h, RequestBlock& b) { h.StoreFormat(b); return Answer(0); }},
    Request{DRV_FINISH_RUN, true, [](const DriverHooks& h, RequestBlock& b) { h.FinishRun(b); return Answer(0); }},

    Request{CAP_FEATURES, false, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.QueryCapabilities(b)); }},
    Request{CAP_BARS, false, Fixed<1>},
    Request{CAP_GRAPHIC_DOWNLOAD, false, [](const DriverHooks&, RequestBlock& b) {
       const auto& s = StateOf(b);
       // This answer and CAP_GRAPHIC_FILE are never both 1, since each asks for a different path.
       // Paths 2 and 3, and a printer without downloads, get 0 from both.
       return Answer(CanDownload(s) && GraphicsPathOf(s.flagWord) == kBitmapRowsPath ? 1 : 0); }},
    Request{CAP_GRAPHIC_FILE, false, [](const DriverHooks&, RequestBlock& b) {
       const auto& s = StateOf(b);
       return Answer(CanDownload(s) && GraphicsPathOf(s.flagWord) == kFileGraphicsPath ? 1 : 0); }},
    Request{CAP_DPI_X, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).dpiX); }},
    Request{CAP_DPI_Y, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).dpiY); }},
    Request{CAP_STORED_FORMAT, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).storedFormatAnswer); }},
    Request{CAP_BARCODE_FEATURES, false, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.QueryBarcodeCaps(b)); }},
    Request{CAP_REPLICATES, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).maxCopies > 1 ? 1 : 0); }},
    Request{CAP_FONTS_USABLE, false, [](const DriverHooks&, RequestBlock& b) { return Answer((StateOf(b).featureWord & kFontsUsable) ? 1 : 0); }},
    Request{CAP_MAX_COPIES, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).maxCopies); }},
    Request{CAP_GRAPHICS_STORED, false, [](const DriverHooks& h, RequestBlock&) { return Answer(h.graphicsStoredAnswer); }},
    Request{CAP_SCALED_TEXT, false, Fixed<1>},
    Request{CAP_MAX_GRAPHICS, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).maxGraphics); }},
    Request{CAP_ORIGIN_MODE, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).originMode); }},
    Request{CAP_FLIP_X, false, [](const DriverHooks&, RequestBlock& b) {
       const int m = StateOf(b).originMode;
       // Origin mode 1 flips both axes, 2 only x, 0 only y, and other values neither.
       return Answer(m == 1 || m == 2 ? 1 : 0); }},
    Request{CAP_FLIP_Y, false, [](const DriverHooks&, RequestBlock& b) {
       const int m = StateOf(b).originMode;
       return Answer(m == 1 || m == 0 ? 1 : 0); }},
    Request{CAP_RECALL_MODE, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).recallMode); }},
    Request{CAP_MODEL_PARAM, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).modelWords[4]); }},
    Request{CAP_STATE_WORD5, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).stateWord5); }},
    Request{CAP_SEND_ALL_IMAGES, false, [](const DriverHooks&, RequestBlock& b) { return Answer(StateOf(b).storedFormatAnswer == -1 ? 1 : 0); }},
    Request{CAP_RESERVED, false, Fixed<-1>},
    Request{CAP_BARCODE_USABLE, false, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.QueryBarcodeUsable(b)); }},
    Request{CAP_FONT_USABLE, false, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.QueryFontUsable(b)); }},
    Request{CAP_KEEPS_PORT_INPUT, false, [](const DriverHooks& h, RequestBlock& b) { return Answer(h.KeepsPortInput(b)); }},
};
// clang-format on

static_assert(std::is_sorted(kRequests.begin(), kRequests.end(),
                             [](const Request& a, const Request& b) { return a.number < b.number; }));

const Request* Find(std::uint16_t number) {
  // Finds the first row whose number is not below the one sought. That row may be a larger number
  // or the end of the table, so both are checked before it is returned.
  const auto* it = std::lower_bound(kRequests.begin(), kRequests.end(), number,
                                    [](const Request& r, std::uint16_t n) { return r.number < n; });
  return it != kRequests.end() && it->number == number ? it : nullptr;
}

}  // namespace

// The default GraphicRecall hook. It takes the table from the state, which works because Dispatch
// or OpenModel has stored it there.
std::int16_t GraphicRecall(RequestBlock& block) {
  return static_cast<std::int16_t>(GraphicBeginStep(HooksOf(block), block));
}

std::int32_t ToThousandths(std::int32_t dots, std::uint16_t dpi) {
  // The resolutions are 0 until a model has been initialised, and the division must not run then.
  if (dpi == 0) return 0;
  // The 64-bit product matters from 2147484 dots on, where a 32-bit one would overflow. Negative
  // positions work too: -100 dots at 300 dpi give -333.
  return static_cast<std::int32_t>(std::int64_t{dots} * 1000 / dpi);
}

std::int32_t Dispatch(const DriverHooks& hooks, RequestBlock* block) {
  if (!block) return 0;
  // Answered before the state is looked at, because the host needs this size to allocate the state
  // in the first place. A fixed size of 2000 gives 2040 with the ten option values.
  if (block->number == DRV_STATE_SIZE) return Answer16(hooks.fixedSize + kOptionValuesSize);
  if (!block->state) return Answer16(PassOn(*block));
  // A failed DRV_OPEN leaves the block as it was, so the open sets it itself.
  if (block->number != DRV_OPEN) StateOf(*block).hooks = &hooks;
  const Request* request = Find(block->number);
  // A number without a row belongs to the host, even when no driver object is open.
  if (!request) return Answer16(PassOn(*block));
  if (request->needsObject && !StateOf(*block).object) return 0;
  return Answer16(request->handle(hooks, *block));
}

void NormalizeExtent(RequestBlock& block, PageGeometry& g) {
  auto& s = StateOf(block);
  // The minimum is applied before the maximum, so the maximum wins if the two ever contradict each
  // other.
  if (g.requestedLength < g.minLength) g.requestedLength = g.minLength;
  if (g.requestedWidth < g.minWidth) g.requestedWidth = g.minWidth;
  if (g.requestedLength > g.maxLength) g.requestedLength = g.maxLength;
  if (g.requestedWidth > g.maxWidth) g.requestedWidth = g.maxWidth;
  // The dots include the extra width, but the label size stored below does not. A requested width
  // of 4000 with 100 extra gives 1230 dots at 300 dpi and a labelWidth of 4000.
  g.widthDots = static_cast<std::int32_t>((std::int64_t{g.extraWidth} + g.requestedWidth) * s.dpiX / 1000);
  g.lengthDots = static_cast<std::int32_t>((std::int64_t{g.extraLength} + g.requestedLength) * s.dpiY / 1000);
  s.labelWidth = g.requestedWidth;
  s.labelLength = g.requestedLength;
}

void OrderPair(std::int16_t mode, std::int32_t& a0, std::int32_t& b0, std::int32_t& a1, std::int32_t& b1) {
  // A rectangle stays the same when its axes are sorted separately: (5,1)-(2,9) becomes
  // (2,1)-(5,9). For a line that would change the slope, so the other branch exchanges whole
  // points: (5,9)-(2,1) becomes (2,1)-(5,9), while (5,1)-(2,9) stays.
  if (mode == 1) {
    if (a1 < a0) std::swap(a0, a1);
    if (b1 < b0) std::swap(b0, b1);
  } else if (b1 < b0) {
    std::swap(b0, b1);
    std::swap(a0, a1);
  }
}

}  // namespace drv

// There is nothing to set up at load time: a driver's data lives in the state block and is made at
// DRV_OPEN.
extern "C" int DriverLibMain(void*, std::uint16_t, std::uint16_t, const char*) { return 1; }
