// The library entry of CARET1LBL: its hook table and exports.
#include "drivers/caret1/caret1.h"
#include "drivers/framework/skeleton.h"

namespace caret1 {
namespace {

const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, kFixedSize>();
  h.graphicsStoredAnswer = 1;
  SetModelHooks(h);
  SetOptionHooks(h);
  SetJobHooks(h);
  SetFieldHooks(h);
  SetBarcodeHooks(h);
  return h;
}();

}  // namespace
}  // namespace caret1

VTX_DRIVER_EXPORTS(caret1::kHooks)
