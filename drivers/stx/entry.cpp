// The library entry of STXLBL: its hook table and exports.
#include "drivers/framework/skeleton.h"
#include "drivers/stx/stx.h"
#include "drivers/stx/tables.h"

namespace stx {
namespace {

const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = StxInitModel;
  h.MeasureText = StxMeasureText;
  h.TextMetrics = StxTextMetrics;
  h.JobStart = StxJobStart;
  h.JobEnd = StxJobEnd;
  h.LabelBegin = StxLabelBegin;
  h.LabelEnd = StxLabelEnd;
  h.RepeatLabel = StxRepeatLabel;
  h.CopiesDone = StxCopiesDone;
  h.Box = StxBox;
  h.Text = StxText;
  h.Barcode = StxBarcode;
  h.GraphicBegin = StxGraphicBegin;
  h.GraphicRow = StxGraphicRow;
  h.GraphicEnd = StxGraphicEnd;
  h.GraphicDelete = StxGraphicDelete;
  h.PrintCopies = StxPrintCopies;
  h.StoreFormat = StxStoreFormat;
  h.FinishRun = StxFinishRun;
  h.KeepsPortInput = StxKeepsPortInput;
  h.NotesText = StxNotesText;
  h.ErrorText = StxErrorText;
  h.ToDeviceX = StxToDeviceX;
  h.ToDeviceY = StxToDeviceY;
  return h;
}();

}  // namespace
}  // namespace stx

VTX_DRIVER_EXPORTS(stx::kHooks)
