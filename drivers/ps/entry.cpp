// The library entry of PSLBL: its hook table and exports.
#include "drivers/framework/skeleton.h"
#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {
namespace {

drv::DriverHooks PsHooks() {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  // Graphics are downloaded once per job and recalled.
  h.graphicsStoredAnswer = -1;
  h.models = kModels;
  h.options = kOptionRows;
  h.ToDeviceX = PsToDeviceX;
  h.ToDeviceY = PsToDeviceY;
  // Models, fitting, measuring, the capability answers (model.cpp), the
  // notes (options.cpp).
  h.InitModel = PsInitModel;
  h.TextMetrics = PsTextMetrics;
  h.MeasureText = PsMeasureText;
  h.QueryBarcodeUsable = PsQueryBarcodeUsable;
  h.NotesText = PsNotesText;
  // The job, the stored format, the labels and the client runs (job.cpp).
  h.JobStart = PsJobStart;
  h.JobEnd = PsJobEnd;
  h.LabelBegin = PsLabelBegin;
  h.LabelEnd = PsLabelEnd;
  h.SetPrintArea = PsSetPrintArea;
  h.UsesStoredFormat = PsUsesStoredFormat;
  h.StoreFormat = PsStoreFormat;
  h.PrintCopies = PsPrintCopies;
  // Fields (fields.cpp, barcode.cpp) and graphics (graphics.cpp).
  h.Box = PsBox;
  h.Text = PsText;
  h.Barcode = PsBarcode;
  h.GraphicBegin = PsGraphicBegin;
  h.GraphicRow = PsGraphicRow;
  h.GraphicEnd = PsGraphicEnd;
  h.GraphicRecall = PsGraphicRecall;
  return h;
}

const drv::DriverHooks kHooks = PsHooks();

}  // namespace
}  // namespace ps

VTX_DRIVER_EXPORTS(ps::kHooks)
