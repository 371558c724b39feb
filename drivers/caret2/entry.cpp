// The library entry of CARET2LBL: its hook table and exports.
#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"
#include "drivers/framework/skeleton.h"

namespace caret2 {
namespace {

// Fills the driver's hook table once, when the library's statics are initialised, and keeps it
// const from then on. The lambda starts from the framework's skeleton for this State and Work, so
// Skeleton must come first: the assignments after it replace its entries with the ZPL II versions.
const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize, Work>();
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = Caret2InitModel;
  h.OptionApplied = Caret2OptionApplied;
  h.MeasureText = Caret2MeasureText;
  h.TextMetrics = Caret2TextMetrics;
  h.JobStart = Caret2JobStart;
  h.JobEnd = Caret2JobEnd;
  h.LabelBegin = Caret2LabelBegin;
  h.LabelEnd = Caret2LabelEnd;
  h.Box = Caret2Box;
  h.Text = Caret2Text;
  h.Barcode = Caret2Barcode;
  h.GraphicBegin = Caret2GraphicBegin;
  h.GraphicRow = Caret2GraphicRow;
  h.GraphicEnd = Caret2GraphicEnd;
  h.GraphicDelete = Caret2GraphicDelete;
  h.PrintCopies = Caret2PrintCopies;
  h.StoreFormat = Caret2StoreFormat;
  h.UsesStoredFormat = Caret2UsesStoredFormat;
  h.NotesText = Caret2NotesText;
  return h;
}();

}  // namespace
}  // namespace caret2

// Stands outside the namespaces, hence the qualified name.
VTX_DRIVER_EXPORTS(caret2::kHooks)
