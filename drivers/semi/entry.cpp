// The library entry of SEMILBL: its hook table and exports.
#include "drivers/framework/skeleton.h"
#include "drivers/semi/semi.h"
#include "drivers/semi/tables.h"

namespace semi {
namespace {

// The skeleton's table comes first and the assignments below replace entries in it, so a hook left
// out here keeps what the skeleton gave it. The lambda runs once, at static initialisation, and
// the table is const from then on; the export macro at the end of the file takes it as its
// argument.
const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 0;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = SemiInitModel;
  h.MeasureText = SemiMeasureText;
  h.TextMetrics = SemiTextMetrics;
  h.BarcodeMetrics = SemiBarcodeMetrics;
  h.JobStart = SemiJobStart;
  h.LabelBegin = SemiLabelBegin;
  h.LabelEnd = SemiLabelEnd;
  h.SetCopyCount = SemiSetCopyCount;
  h.RepeatLabel = SemiRepeatLabel;
  h.Box = SemiBox;
  h.Text = SemiText;
  h.Barcode = SemiBarcode;
  h.SetPrintArea = SemiSetPrintArea;
  h.GraphicBegin = SemiGraphicBegin;
  h.GraphicRow = SemiGraphicRow;
  h.PrintCopies = SemiPrintCopies;
  h.StoreFormat = SemiStoreFormat;
  h.FinishRun = SemiFinishRun;
  h.NotesText = SemiNotesText;
  h.ToDeviceX = SemiToDeviceX;
  h.ToDeviceY = SemiToDeviceY;
  return h;
}();

}  // namespace
}  // namespace semi

VTX_DRIVER_EXPORTS(semi::kHooks)
