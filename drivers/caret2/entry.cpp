// The library entry of CARET2LBL: its hook table and the exported DISPATCH.
#include <memory>

#include "drivers/caret2/caret2.h"
#include "drivers/caret2/tables.h"

namespace caret2 {
namespace {

static_assert(sizeof(State) <= kFixedSize + 40, "the state must fit the block the host allocates");
static_assert(alignof(State) <= alignof(std::max_align_t));

std::unique_ptr<drv::DriverExtension> CreateWork() { return std::make_unique<Work>(); }

const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h;
  h.fixedSize = kFixedSize;
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.CreateExtension = CreateWork;
  h.InitModel = Caret2InitModel;
  h.DefineOption = Caret2DefineOption;
  h.ApplyOption = Caret2ApplyOption;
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

extern "C" {
__attribute__((visibility("default"))) std::int32_t DISPATCH(RequestBlock* block) {
  return drv::Dispatch(caret2::kHooks, block);
}
__attribute__((visibility("default"))) int WEP(int) { return 1; }
}
