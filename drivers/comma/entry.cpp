// The library entry of COMMALBL: its hook table and exports. The hooks that
// only answer a constant (text measuring, copies, port input, graphic
// deletes) keep the framework's stubs; the bitmap path answers -1.
#include "drivers/comma/comma.h"
#include "drivers/comma/tables.h"
#include "drivers/framework/skeleton.h"

namespace comma {
namespace {

const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = CommaInitModel;
  h.ApplyOption = CommaApplyOption;
  h.TextMetrics = CommaTextMetrics;
  h.BarcodeMetrics = CommaBarcodeMetrics;
  h.JobStart = CommaJobStart;
  h.JobEnd = CommaJobEnd;
  h.LabelBegin = CommaLabelBegin;
  h.LabelEnd = CommaLabelEnd;
  h.Box = CommaBox;
  h.Text = CommaText;
  h.Barcode = CommaBarcode;
  h.GraphicBegin = drv::Constant<-1, const drv::GraphicField&>;
  h.GraphicRow = drv::Constant<-1, const drv::GraphicRowField&>;
  h.GraphicEnd = drv::Constant<-1, const drv::GraphicField&>;
  h.FileGraphicBegin = CommaFileGraphicBegin;
  h.FileGraphicData = CommaFileGraphicData;
  h.FileGraphicEnd = CommaFileGraphicEnd;
  h.PrintCopies = CommaPrintCopies;
  h.StoreFormat = CommaStoreFormat;
  h.NotesText = CommaNotesText;
  h.ErrorText = CommaErrorText;
  h.ToDeviceX = CommaToDeviceX;
  h.ToDeviceY = CommaToDeviceY;
  return h;
}();

}  // namespace
}  // namespace comma

VTX_DRIVER_EXPORTS(comma::kHooks)
