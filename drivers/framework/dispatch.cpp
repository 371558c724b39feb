// The request switch of every driver library, request by request.
#include <cstring>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

// recallMode as it stood when the last graphic download began; one value for
// the library, shared by its driver objects.
std::uint8_t savedRecallMode = 0;

std::int32_t Answer(std::int32_t v) { return Answer16(v); }

int GraphicsPath(const DriverState& s) { return (s.flagWord >> 5) & 3; }

GraphicField GraphicArgs(const DriverState& s, const GraphicRequest& g) {
  GraphicField f{};
  f.x0 = ToThousandths(g.x0, s.dpiX);
  f.y0 = ToThousandths(g.y0, s.dpiY);
  f.x1 = ToThousandths(g.x1, s.dpiX);
  f.y1 = ToThousandths(g.y1, s.dpiY);
  f.widthDots = g.width;
  f.heightDots = g.height;
  f.word16 = g.word16;
  f.word14 = g.colour;
  f.name = g.name;
  return f;
}

std::int16_t GraphicBeginStep(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  if (!g) return 0;
  if (GraphicsPath(s) == 0) return h.GraphicBegin(block, GraphicArgs(s, *g));
  FileGraphicRecord r{};
  MakeGraphicRecord(block, r);
  return h.FileGraphicBegin(block, r);
}

std::int16_t GraphicRowStep(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  if (!g) return 0;
  if (GraphicsPath(s) == 0) {
    GraphicRowField row{g->rowX, g->rowY, g->bits, g->width, g->colour};
    return h.GraphicRow(block, row);
  }
  FileGraphicRecord r{};
  MakeGraphicRecord(block, r);
  return h.FileGraphicData(block, r);
}

std::int16_t GraphicEndStep(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  const auto* g = static_cast<const GraphicRequest*>(block.args);
  if (!g) return 0;
  if (GraphicsPath(s) == 0) return h.GraphicEnd(block, GraphicArgs(s, *g));
  FileGraphicRecord r{};
  MakeGraphicRecord(block, r);
  return h.FileGraphicEnd(block, r);
}

std::int16_t OpenModel(const DriverHooks& h, RequestBlock& block) {
  const auto* args = static_cast<const OpenArgs*>(block.args);
  if (!args || !args->printerName || !h.models) return 0;
  const ModelEntry* row = h.models;
  while (row->name && std::strcmp(row->name, args->printerName) != 0) ++row;
  if (!row->name) return 0;
  auto& s = StateOf(block);
  s.hooks = &h;
  delete s.extension;
  s.extension = nullptr;
  std::unique_ptr<DriverExtension> extension =
      h.CreateExtension ? h.CreateExtension() : std::make_unique<DriverExtension>();
  s.extension = extension.release();
  for (int i = 0; i < 5; ++i) s.modelWords[i] = static_cast<std::int16_t>(row->params[i] & 0xFFFF);
  h.InitModel(block);
  LoadOptions(block);
  return 1;
}

void EnumModels(const DriverHooks& h, RequestBlock& block) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args || !h.models) return;
  if ((static_cast<std::uint32_t>(args->productCode) >> 16) != 0) return;
  const std::uint16_t code = static_cast<std::uint16_t>(args->productCode & 0xFFFF);
  for (const ModelEntry* row = h.models; row->name; ++row) {
    const char* codes = row->productCodes ? row->productCodes : "";
    const std::size_t n = std::strlen(codes);
    for (std::size_t j = 0; j < n; j += 3) {
      const std::uint8_t lo = static_cast<std::uint8_t>(codes[j]);
      const std::uint8_t hi = j + 1 < n ? static_cast<std::uint8_t>(codes[j + 1]) : 0;
      if (static_cast<std::uint16_t>(lo | (hi << 8)) == code) {
        EnumerateItem(block, *args, row->name);
      }
    }
  }
}

std::int32_t Query(const DriverHooks& h, RequestBlock& block, bool& handled) {
  auto& s = StateOf(block);
  handled = true;
  const bool canDownload = (s.capsA & 7) != 0;
  switch (block.number) {
    case CAP_FEATURES: return h.QueryCapabilities(block);
    case CAP_BARS:
    case CAP_SCALED_TEXT: return 1;
    case CAP_GRAPHIC_DOWNLOAD: return canDownload && GraphicsPath(s) == 0 ? 1 : 0;
    case CAP_GRAPHIC_FILE: return canDownload && GraphicsPath(s) == 1 ? 1 : 0;
    case CAP_DPI_X: return s.dpiX;
    case CAP_DPI_Y: return s.dpiY;
    case CAP_STORED_FORMAT: return s.storedFormatAnswer;
    case CAP_BARCODE_FEATURES: return h.QueryBarcodeCaps(block);
    case CAP_REPLICATES: return s.maxCopies > 1 ? 1 : 0;
    case CAP_FONTS_USABLE: return (s.featureWord >> 12) & 1;
    case CAP_MAX_COPIES: return s.maxCopies;
    case CAP_GRAPHICS_STORED: return h.graphicsStoredAnswer;
    case CAP_MAX_GRAPHICS: return s.maxGraphics;
    case CAP_ORIGIN_MODE: return s.originMode;
    case CAP_FLIP_X: return s.originMode == 1 || s.originMode == 2 ? 1 : 0;
    case CAP_FLIP_Y: return s.originMode == 1 || s.originMode == 0 ? 1 : 0;
    case CAP_RECALL_MODE: return s.recallMode;
    case CAP_MODEL_PARAM: return s.modelWords[4];
    case CAP_STATE_WORD5: return s.stateWord5;
    case CAP_SEND_ALL_IMAGES: return s.storedFormatAnswer == -1 ? 1 : 0;
    case CAP_RESERVED: return -1;
    case CAP_BARCODE_USABLE: return h.QueryBarcodeUsable(block);
    case CAP_FONT_USABLE: return h.QueryFontUsable(block);
    case CAP_KEEPS_PORT_INPUT: return h.KeepsPortInput(block);
    default: handled = false; return 0;
  }
}

// Requests that run a driver's hooks, which need an opened driver object.
bool RunsHooks(std::uint16_t number) {
  switch (number) {
    case DRV_MEASURE_TEXT: case DRV_FIT_FONT: case DRV_FIT_BARCODE: case DRV_JOB_START:
    case DRV_JOB_END: case DRV_FORMAT_BEGIN: case DRV_FORMAT_END: case DRV_LABEL_BEGIN:
    case DRV_LABEL_END: case DRV_BAR: case DRV_TEXT: case DRV_GRAPHIC_BEGIN: case DRV_GRAPHIC_ROW:
    case DRV_GRAPHIC_END: case DRV_GRAPHIC_RECALL: case DRV_GRAPHIC_STORE_BEGIN:
    case DRV_GRAPHIC_STORE_ROW: case DRV_GRAPHIC_STORE_END: case DRV_EDIT_OPTIONS:
    case DRV_GRAPHIC_DELETE: case DRV_BARCODE: case DRV_SET_PRINT_AREA: case DRV_PRINT_COPIES:
    case DRV_STORE_FORMAT: case DRV_FINISH_RUN:
      return true;
    default:
      return false;
  }
}

std::int32_t Handle(const DriverHooks& h, RequestBlock& block) {
  auto& s = StateOf(block);
  // Before a successful DRV_OPEN the block is zero and no hook may run: the
  // host measures, everything else does nothing.
  if (!s.extension && RunsHooks(block.number)) {
    return block.number == DRV_MEASURE_TEXT ? PassOn(block) : 0;
  }
  switch (block.number) {
    case DRV_STATE_SIZE:
      return h.fixedSize + 40;

    case DRV_OPEN:
      return OpenModel(h, block);

    case DRV_MEASURE_TEXT: {
      auto* args = static_cast<MeasureArgs*>(block.args);
      if (!args || !args->font) return PassOn(block);
      const FontSpec& f = *args->font;
      const std::int16_t r = h.MeasureText(block, f.index, f.height, f.averageWidth, f.driverWord,
                                           100, 0, args->text ? args->text : "");
      const auto w = static_cast<std::int16_t>(r * 10);
      if (w != 0) {
        args->width = w;
        return w;
      }
      PassOn(block);
      return 0;
    }

    case DRV_FIT_FONT: {
      auto* args = static_cast<SpecArgs*>(block.args);
      if (!args || !args->desc) return 0;
      FontSpec& f = *args->Font();
      if (f.kind & 1) return 0;
      FontFit fit{f.height, f.averageWidth, f.driverWord};
      const std::int16_t r = h.TextMetrics(block, f.index, fit);
      f.height = fit.height;
      f.averageWidth = fit.width;
      f.driverWord = fit.driverWord;
      f.ascent = f.height * 11 / 14;
      return r;
    }

    case DRV_FIT_BARCODE: {
      auto* args = static_cast<SpecArgs*>(block.args);
      if (!args || !args->desc) return 0;
      BarcodeSpec& b = *args->Barcode();
      BarcodeFit fit;
      fit.barHeight = b.height;
      fit.moduleWidth = b.moduleWidth;
      h.BarcodeMetrics(block, b.symbology, fit);
      b.height = static_cast<std::int16_t>(fit.barHeight & 0xFFFF);
      b.moduleWidth = fit.moduleWidth;
      return 0;
    }

    case DRV_CLOSE:
      if (s.extension) {
        SaveOptions(block);
        delete s.extension;
        s.extension = nullptr;
      }
      return 1;

    case DRV_JOB_START:
      s.mode = 7;
      return h.JobStart(block);

    case DRV_JOB_END:
      return h.JobEnd(block);

    case DRV_FORMAT_BEGIN: {
      const auto* args = static_cast<const LabelArgs*>(block.args);
      s.mode = 0;
      s.dataFlag = 0;
      return h.LabelBegin(block, args ? args->page : 0);
    }

    case DRV_FORMAT_END: {
      const auto* args = static_cast<const LabelArgs*>(block.args);
      const std::int16_t r = h.LabelEnd(block, args ? args->page : 0);
      s.mode = 7;
      return r;
    }

    case DRV_LABEL_BEGIN: {
      const auto* args = static_cast<const LabelArgs*>(block.args);
      if (!args) return 0;
      s.mode = 3;
      s.dataFlag = 1;
      if (args->geometry) {
        s.labelLength = args->geometry->requestedLength;
        s.labelWidth = args->geometry->requestedWidth;
      }
      h.SetCopyCount(block, args->copies);
      return h.LabelBegin(block, args->page);
    }

    case DRV_LABEL_END: {
      const auto* args = static_cast<const LabelArgs*>(block.args);
      if (!args) return 0;
      const std::uint16_t page = args->page;
      const std::uint16_t copies = args->copies;
      const std::int16_t r = h.LabelEnd(block, page);
      for (int i = 0; i < static_cast<std::int16_t>(copies); ++i) h.RepeatLabel(block, copies);
      h.CopiesDone(block, copies);
      return r;
    }

    case DRV_BAR: {
      const auto* a = static_cast<const ShapeArgs*>(block.args);
      if (!a) return 0;
      return h.Box(block, ToThousandths(a->x0, s.dpiX), ToThousandths(a->y0, s.dpiY),
                   ToThousandths(a->x1, s.dpiX), ToThousandths(a->y1, s.dpiY), a->shade,
                   a->colour);
    }

    case DRV_TEXT: {
      const auto* a = static_cast<const TextArgs*>(block.args);
      if (!a || !a->font) return 0;
      s.dataFlag = a->variation != 0 ? 1 : 0;
      TextField t{};
      t.x = ToThousandths(a->x, s.dpiX);
      t.y = ToThousandths(a->y, s.dpiY);
      t.text = a->text ? a->text : "";
      t.height = ToThousandths(a->font->height, s.dpiY);
      t.width = ToThousandths(a->font->averageWidth, s.dpiX);
      t.driverWord = a->font->driverWord;
      t.rotation = a->rotation;
      t.font = a->font->index;
      t.shade = a->shade;
      t.colour = a->colour;
      t.variation = a->variation;
      return h.Text(block, t);
    }

    case DRV_ENUM_FONTS:
      return EnumFonts(block);
    case DRV_ENUM_BARCODES:
      return EnumBarcodes(block);

    case DRV_GET_GEOMETRY: {
      const auto* a = static_cast<const GeometryArgs*>(block.args);
      if (!a || !a->geometry) return 0;
      PageGeometry& g = *a->geometry;
      g.maxWidth = s.maxWidth;
      g.maxLength = s.maxLength;
      g.minWidth = 0;
      g.minLength = 0;
      g.defaultWidth = g.requestedWidth = s.defaultWidth;
      g.defaultLength = g.requestedLength = s.defaultLength;
      g.extraWidth = g.extraLength = 0;
      g.widthDots = static_cast<std::int32_t>(std::int64_t{s.maxWidth} * s.dpiX / 1000);
      g.lengthDots = static_cast<std::int32_t>(std::int64_t{s.maxLength} * s.dpiY / 1000);
      g.leftMargin = g.topMargin = 0;
      return 0;
    }

    case DRV_FIT_PAGE: {
      const auto* a = static_cast<const GeometryArgs*>(block.args);
      if (a && a->geometry) NormalizeExtent(block, *a->geometry);
      return 0;
    }

    case DRV_GRAPHIC_BEGIN:
      s.mode = s.recallMode;
      return GraphicBeginStep(h, block);
    case DRV_GRAPHIC_ROW:
    case DRV_GRAPHIC_STORE_ROW:
      return GraphicRowStep(h, block);
    case DRV_GRAPHIC_END:
      return GraphicEndStep(h, block);
    case DRV_GRAPHIC_RECALL:
      return GraphicBeginStep(h, block);
    case DRV_GRAPHIC_STORE_BEGIN:
      savedRecallMode = s.recallMode;
      s.mode = s.recallMode;
      return GraphicBeginStep(h, block);
    case DRV_GRAPHIC_STORE_END: {
      const std::int16_t r = GraphicEndStep(h, block);
      s.recallMode = savedRecallMode;
      return r;
    }

    case DRV_ENUM_MODELS:
      EnumModels(h, block);
      return 0;

    case DRV_EDIT_OPTIONS:
      EditOptions(block);
      return 0;

    case DRV_GRAPHIC_DELETE: {
      const auto* g = static_cast<const GraphicRequest*>(block.args);
      if (!g) return 0;
      return h.GraphicDelete(block, GraphicArgs(s, *g));
    }

    case DRV_BARCODE: {
      const auto* a = static_cast<const BarcodeArgs*>(block.args);
      if (!a || !a->desc) return 0;
      BarcodeFieldRecord record{};
      MakeBarcodeRecord(block, *a, record);
      record.x = ToThousandths(record.x, s.dpiX);
      record.y = ToThousandths(record.y, s.dpiY);
      record.barHeight = ToThousandths(record.barHeight, s.dpiX);
      void* const saved = block.args;
      block.args = &record;
      const std::int16_t r = h.Barcode(block);
      block.args = saved;
      return r;
    }

    case DRV_SET_PRINT_AREA: {
      const auto* a = static_cast<const PrintAreaArgs*>(block.args);
      if (a) h.SetPrintArea(block, a->left, a->top, a->width, a->height);
      return 0;
    }

    case DRV_PRINT_COPIES:
      return h.PrintCopies(block);
    case DRV_STORE_FORMAT:
      h.StoreFormat(block);
      return 0;
    case DRV_FINISH_RUN:
      h.FinishRun(block);
      return 0;

    default: {
      bool handled = false;
      const std::int32_t r = Query(h, block, handled);
      if (handled) return r;
      return PassOn(block);
    }
  }
}

}  // namespace

std::int32_t ToThousandths(std::int32_t dots, std::uint16_t dpi) {
  if (dpi == 0) return 0;
  return static_cast<std::int32_t>(std::int64_t{dots} * 1000 / dpi);
}

std::int32_t Dispatch(const DriverHooks& hooks, RequestBlock* block) {
  if (!block) return 0;
  if (block->number == DRV_STATE_SIZE) return Answer(hooks.fixedSize + 40);
  if (!block->state) return Answer(PassOn(*block));
  // A failed DRV_OPEN leaves the block as it was, so the open sets it itself.
  if (block->number != DRV_OPEN) StateOf(*block).hooks = &hooks;
  return Answer(Handle(hooks, *block));
}

void NormalizeExtent(RequestBlock& block, PageGeometry& g) {
  auto& s = StateOf(block);
  if (g.requestedLength < g.minLength) g.requestedLength = g.minLength;
  if (g.requestedWidth < g.minWidth) g.requestedWidth = g.minWidth;
  if (g.requestedLength > g.maxLength) g.requestedLength = g.maxLength;
  if (g.requestedWidth > g.maxWidth) g.requestedWidth = g.maxWidth;
  g.widthDots = static_cast<std::int32_t>((std::int64_t{g.extraWidth} + g.requestedWidth) * s.dpiX / 1000);
  g.lengthDots =
      static_cast<std::int32_t>((std::int64_t{g.extraLength} + g.requestedLength) * s.dpiY / 1000);
  s.labelWidth = g.requestedWidth;
  s.labelLength = g.requestedLength;
}

void OrderPair(std::int16_t mode, std::int32_t& a0, std::int32_t& b0, std::int32_t& a1,
               std::int32_t& b1) {
  if (mode == 1) {
    if (a1 < a0) std::swap(a0, a1);
    if (b1 < b0) std::swap(b0, b1);
  } else if (b1 < b0) {
    std::swap(b0, b1);
    std::swap(a0, a1);
  }
}

}  // namespace drv

extern "C" int DriverLibMain(void*, std::uint16_t, std::uint16_t, const char*) { return 1; }
