// Binding a device: the printer driver and the information context, each
// held by a use count, and opening and closing.
#include <string_view>

#include "drivers/gdi/gdi.h"
#include "platform/profile/profile.h"

namespace gdi {
namespace {

// Drops every reference DRV_OPEN's object holds and deletes it.
void DeletePrinter(GdiDriverState& state) {
  delete state.printer;  // made by GdiOpen, owned through the state block
  state.printer = nullptr;
  state.driverUseCount = 0;
  state.infoContextUseCount = 0;
}

}  // namespace

win::PrinterDriver* GdiLoadPrinterDriver(GdiDriverState& state) {
  Printer* p = state.printer;
  if (!p) return nullptr;
  if (state.driverUseCount++ > 0) return p->driver.get();
  p->driver = win::LoadPrinterDriver(p->driverFile + ".DRV");
  // A driver that does not load gives no settings record; the reference
  // stays taken, and the caller releases it as after any load.
  if (!p->driver) return nullptr;
  p->settings = p->driver->ExtDeviceMode(p->deviceName, p->port);
  return p->driver.get();
}

void GdiReleasePrinterDriver(GdiDriverState& state) {
  Printer* p = state.printer;
  if (!p || state.driverUseCount <= 0) return;
  if (--state.driverUseCount > 0) return;
  p->driver.reset();
  p->settings.reset();
}

win::PrinterDC* GdiAcquireInfoContext(GdiDriverState& state) {
  Printer* p = state.printer;
  if (!p) return nullptr;
  if (state.infoContextUseCount++ == 0) {
    GdiLoadPrinterDriver(state);
    p->infoContext = win::CreateIC(p->driverFile, p->deviceName, p->port, p->settings ? &*p->settings : nullptr);
    GdiReleasePrinterDriver(state);
  }
  return p->infoContext.get();
}

void GdiReleaseInfoContext(GdiDriverState& state) {
  Printer* p = state.printer;
  if (!p || state.infoContextUseCount <= 0) return;
  if (--state.infoContextUseCount == 0) p->infoContext.reset();
}

std::int16_t GdiOpen(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  const auto* args = static_cast<const OpenArgs*>(block.args);
  if (!state || !args) return 0;
  // A second open lets go of what the first one held.
  if (state->printer) GdiClose(block);
  state->driverUseCount = 0;
  state->infoContextUseCount = 0;
  state->printer = new Printer;  // deleted at DRV_CLOSE (or here when the open fails)
  Printer& p = *state->printer;
  p.deviceName = args->printerName ? args->printerName : "";
  p.port = args->port ? args->port : "";
  const std::string value = win::GetProfileString("devices", p.deviceName, ",", std::string::npos);
  p.driverFile = value.substr(0, value.find(','));
  // This reference to the information context stays taken until DRV_CLOSE.
  const win::PrinterDC* ic = GdiAcquireInfoContext(*state);
  state->dpiX = static_cast<std::int16_t>(ic ? ic->GetDeviceCaps(win::LOGPIXELSX) : 0);
  state->dpiY = static_cast<std::int16_t>(ic ? ic->GetDeviceCaps(win::LOGPIXELSY) : 0);
  if (ic) return 1;
  // The print program sends no DRV_CLOSE after a failed open: nothing may
  // stay behind.
  DeletePrinter(*state);
  return 0;
}

std::int16_t GdiClose(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  if (!state) return 1;
  GdiReleaseInfoContext(*state);
  // A document still open is abandoned with its context.
  DeletePrinter(*state);
  return 1;
}

}  // namespace gdi
