// The library entry of BRACELBL: its hook table and exports.
#include "drivers/brace/brace.h"
#include "drivers/brace/tables.h"
#include "drivers/framework/skeleton.h"

namespace brace {
namespace {

// Builds the driver's hook table by taking the framework skeleton, typed for this driver's state
// and work object, and overwriting the entries the driver handles itself.
const drv::DriverHooks kHooks = [] {
  // This comes first because it fills the whole table. Hooks not assigned below keep the
  // skeleton's entry, such as SetCopyCount, which BracePrintCopies calls through the table.
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 0;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = BraceInitModel;
  h.MeasureText = BraceMeasureText;
  h.TextMetrics = BraceTextMetrics;
  h.BarcodeMetrics = BraceBarcodeMetrics;
  h.JobStart = BraceJobStart;
  h.JobEnd = BraceJobEnd;
  h.LabelBegin = BraceLabelBegin;
  h.LabelEnd = BraceLabelEnd;
  h.Box = BraceBox;
  h.Text = BraceText;
  h.Barcode = BraceBarcode;
  h.GraphicBegin = BraceGraphicBegin;
  h.GraphicRow = BraceGraphicRow;
  h.GraphicEnd = BraceGraphicEnd;
  h.PrintCopies = BracePrintCopies;
  h.StoreFormat = BraceStoreFormat;
  h.FinishRun = BraceFinishRun;
  h.NotesText = BraceNotesText;
  h.ToDeviceX = BraceToDeviceX;
  h.ToDeviceY = BraceToDeviceY;
  return h;
}();

}  // namespace
}  // namespace brace

VTX_DRIVER_EXPORTS(brace::kHooks)
