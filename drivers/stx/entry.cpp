// The library entry of STXLBL: its hook table and exports.
#include "drivers/framework/skeleton.h"
#include "drivers/stx/stx.h"
#include "drivers/stx/tables.h"

namespace stx {
namespace {

drv::DriverHooks StxHooks() {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.options = kOptionRows;
  h.ToDeviceX = StxToDeviceX;
  h.ToDeviceY = StxToDeviceY;
  // Models, fitting and measuring (model.cpp), the notes (options.cpp).
  h.InitModel = StxInitModel;
  h.TextMetrics = StxTextMetrics;
  h.MeasureText = StxMeasureText;
  h.NotesText = StxNotesText;
  // Job, label and copies (job.cpp), the reply (reply.cpp).
  h.JobStart = StxJobStart;
  h.LabelBegin = StxLabelBegin;
  h.LabelEnd = StxLabelEnd;
  h.RepeatLabel = StxRepeatLabel;
  h.CopiesDone = StxCopiesDone;
  h.JobEnd = StxJobEnd;
  h.ErrorText = StxErrorText;
  h.KeepsPortInput = StxKeepsPortInput;
  // Field records (fields.cpp, barcode.cpp, graphics.cpp).
  h.Box = StxBox;
  h.Text = StxText;
  h.Barcode = StxBarcode;
  h.GraphicBegin = StxGraphicBegin;
  h.GraphicRow = StxGraphicRow;
  h.GraphicEnd = StxGraphicEnd;
  h.GraphicDelete = StxGraphicDelete;
  // Client runs (job.cpp).
  h.StoreFormat = StxStoreFormat;
  h.PrintCopies = StxPrintCopies;
  h.FinishRun = StxFinishRun;
  return h;
}

const drv::DriverHooks kHooks = StxHooks();

}  // namespace
}  // namespace stx

VTX_DRIVER_EXPORTS(stx::kHooks)
