// The library entry of BANGLBL: its hook table and exports.
#include "drivers/bang/bang.h"
#include "drivers/bang/tables.h"
#include "drivers/framework/skeleton.h"

namespace bang {
namespace {

drv::DriverHooks BangHooks() {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.models = kModels;
  h.options = kOptionRows;
  h.ToDeviceX = BangToDeviceX;
  h.ToDeviceY = BangToDeviceY;
  // Models, fitting and measuring (model.cpp), options (options.cpp).
  h.InitModel = BangInitModel;
  h.TextMetrics = BangTextMetrics;
  h.BarcodeMetrics = BangBarcodeMetrics;
  h.MeasureText = BangMeasureText;
  h.DefineOption = BangDefineOption;
  h.OptionApplied = BangOptionApplied;
  h.NotesText = BangNotesText;
  // Job, label and runs (job.cpp); the copies are the label header's
  // quantity, and the end of a run ends nothing.
  h.JobStart = BangJobStart;
  h.LabelBegin = BangLabelBegin;
  h.LabelEnd = BangLabelEnd;
  h.ErrorText = BangErrorText;
  h.StoreFormat = BangStoreFormat;
  h.PrintCopies = BangPrintCopies;
  h.FinishRun = drv::Constant<0>;
  // Field lines (fields.cpp, barcode.cpp) and the raster graphic (raster.cpp).
  h.Box = BangBox;
  h.Text = BangText;
  h.Barcode = BangBarcode;
  h.GraphicBegin = BangGraphicBegin;
  h.GraphicRow = BangGraphicRow;
  h.GraphicEnd = BangGraphicEnd;
  return h;
}

const drv::DriverHooks kHooks = BangHooks();

}  // namespace
}  // namespace bang

VTX_DRIVER_EXPORTS(bang::kHooks)
