// GDILBL, the page-printer driver: it prints through the installed printers
// instead of a printer command language. It carries no driver framework:
// its own DISPATCH answers the requests and queries it knows and passes
// every other one unchanged to the next handler.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/font/font.h"
#include "platform/printers/printers.h"
#include "protocol/protocol.h"

namespace gdi {

// What the driver keeps beyond the state block's plain fields, made at
// DRV_OPEN and deleted at DRV_CLOSE: the names (held whole), the printer
// driver with its settings record while it is loaded, and the contexts.
struct Printer {
  std::string driverFile;                       // the device's [devices] value up to its first ","
  std::string deviceName;                       // the model name given to DRV_OPEN, the device's [devices] key
  std::string port;                             // the port given to DRV_OPEN
  std::unique_ptr<win::PrinterDriver> driver;   // while the driver use count is above 0
  std::optional<win::DevMode> settings;         // its settings record, fetched at each load
  std::unique_ptr<win::PrinterDC> printingDC;   // the open print document's
  std::unique_ptr<win::PrinterDC> infoContext;  // while its use count is above 0
};

// The state block the print program allocates (DRV_STATE_SIZE bytes, zero-filled).
struct GdiDriverState {
  Printer* printer;
  std::int16_t dpiX;  // LOGPIXELSX of the information context, read at DRV_OPEN
  std::int16_t dpiY;
  std::int16_t driverUseCount;
  std::int16_t infoContextUseCount;
};

// The state of a request; null before the print program allocated it.
inline GdiDriverState* StateOf(RequestBlock& block) { return static_cast<GdiDriverState*>(block.state); }

// The use-counted printer driver and information context: each user takes a
// reference around its work. The settings record is fetched afresh each
// time the driver's count goes from 0 to 1.
win::PrinterDriver* GdiLoadPrinterDriver(GdiDriverState& state);
void GdiReleasePrinterDriver(GdiDriverState& state);
win::PrinterDC* GdiAcquireInfoContext(GdiDriverState& state);
void GdiReleaseInfoContext(GdiDriverState& state);

std::int16_t GdiOpen(RequestBlock& block);
std::int16_t GdiClose(RequestBlock& block);
std::int16_t GdiEnumModels(RequestBlock& block);
std::int16_t GdiEditOptions(RequestBlock& block);
std::int16_t GdiGetGeometry(RequestBlock& block);

// The print document: one per job, one page per label page.
std::int16_t GdiJobStart(RequestBlock& block);
std::int16_t GdiJobEnd(RequestBlock& block);
std::int16_t GdiLabelBegin(RequestBlock& block);
std::int16_t GdiLabelEnd(RequestBlock& block);
// The client-driven run: a document from DRV_STORE_FORMAT to
// DRV_FINISH_RUN, a page per copy in between.
std::int16_t GdiStoreFormat(RequestBlock& block);
std::int16_t GdiFinishRun(RequestBlock& block);
std::int16_t GdiPrintCopies(RequestBlock& block);

// Fonts: the printer's list, fitting a requested font to the closest of
// its face, and measuring.
std::int16_t GdiEnumFonts(RequestBlock& block);
std::int16_t GdiTextMetrics(RequestBlock& block);
std::int16_t GdiMeasureText(RequestBlock& block);

// The fitting score of a candidate of height h for a request of height r
// (thousandths of an inch): lower fits better.
std::int32_t GdiFontScore(std::int32_t h, std::int32_t r);
// No font fits: the score a fitting starts from and answers when none came.
inline constexpr std::int32_t kNoFit = 9999;
// One candidate against the work area of a fitting: when it scores lower
// than the best so far, it takes the request's styles where it can, a
// scalable one the request's height, and becomes the best.
struct FontFitting {
  FontSpec request;
  FontSpec best;
  std::int32_t score = kNoFit;
};
void GdiFitCandidate(FontFitting& fitting, FontSpec candidate);

// The device font of a FontSpec (sizes in thousandths of an inch) turned by
// rotation quarter turns, at the state's resolution.
win::LogicalFont GdiLogicalFont(const GdiDriverState& state, const FontSpec& record, int rotation);

// Drawing on the open document's page; outside one nothing is drawn.
struct GdiColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(GdiColour, GdiColour) = default;
};
GdiColour GdiColourFromCode(std::uint16_t code);
std::int16_t GdiLine(RequestBlock& block);
std::int16_t GdiBox(RequestBlock& block);
std::int16_t GdiText(RequestBlock& block);
std::int16_t GdiDrawBitmap(RequestBlock& block);

}  // namespace gdi
