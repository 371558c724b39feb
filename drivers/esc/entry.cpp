// The library entry of ESCLBL: its hook table and exports.
#include "drivers/esc/esc.h"
#include "drivers/esc/tables.h"
#include "drivers/framework/skeleton.h"

namespace esc {
namespace {

// The driver's hook table is built once, when the library's static objects are initialized. The
// skeleton for this driver's State, fixed size and Work supplies the starting table, and the
// driver's own values and functions are then written over it. The export macro at the end takes
// the finished table.
const drv::DriverHooks kHooks = [] {
  // Must come first: it sets the whole table, so a hook assigned earlier would be lost.
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 0;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = EscInitModel;
  h.MeasureText = EscMeasureText;
  h.TextMetrics = EscTextMetrics;
  h.BarcodeMetrics = EscBarcodeMetrics;
  h.JobStart = EscJobStart;
  h.JobEnd = EscJobEnd;
  h.LabelBegin = EscLabelBegin;
  h.LabelEnd = EscLabelEnd;
  h.SetCopyCount = EscSetCopyCount;
  h.RepeatLabel = EscRepeatLabel;
  h.Box = EscBox;
  h.Text = EscText;
  h.Barcode = EscBarcode;
  h.GraphicBegin = EscGraphicBegin;
  h.GraphicRow = EscGraphicRow;
  h.GraphicEnd = EscGraphicEnd;
  h.PrintCopies = EscPrintCopies;
  h.StoreFormat = EscStoreFormat;
  h.QueryCapabilities = EscQueryCapabilities;
  h.QueryBarcodeCaps = EscQueryBarcodeCaps;
  h.UsesStoredFormat = EscUsesStoredFormat;
  h.NotesText = EscNotesText;
  h.ToDeviceX = EscToDeviceX;
  h.ToDeviceY = EscToDeviceY;
  return h;
}();

}  // namespace
}  // namespace esc

VTX_DRIVER_EXPORTS(esc::kHooks)
