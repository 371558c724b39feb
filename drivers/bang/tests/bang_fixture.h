// The Blazer driver under the driver test kit: BANGLBL loaded from DRIVERS/
// the way the print program loads it, positions and sizes sent in dots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "drivers/bang/bang.h"
#include "testing/driverhost/driver_fixture.h"

namespace bangtest {

inline RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("banglbl.so");
  return d;
}

constexpr const char* kBlazer1 = "Barcode Blazer 1";
constexpr const char* kBlazer2 = "Barcode Blazer 2";
constexpr const char* kUpwriter = "Upwriter";

// Font indices.
constexpr std::int16_t k3x5 = 0, k5x7 = 1, k9x12 = 3, k18x23 = 5, k24x31 = 6, kUltraA = 7, kUltraB = 8, kPropUltraA = 9;

// A printer font's record with its sizes (dots in a text request,
// thousandths in a fitting or measuring one).
inline FontSpec PrinterFont(std::int16_t index, std::int32_t height, std::int32_t width, std::int16_t spacing = 2) {
  FontSpec f;
  f.kind = FontSpec::kDevice;
  f.index = index;
  f.height = height;
  f.averageWidth = width;
  f.driverWord = spacing;
  return f;
}

// A bar-code record: bar height in dots, module width, symbol width in
// thousandths, the options' bits and the readable-text placement.
inline BarcodeSpec Symbol(std::int16_t symbology, std::int16_t height, std::int16_t moduleWidth, std::int16_t extent,
                          std::int32_t options, std::int16_t textMode) {
  BarcodeSpec b;
  b.symbology = symbology;
  b.height = height;
  b.moduleWidth = moduleWidth;
  b.extent = extent;
  b.options = options;
  b.textMode = textMode;
  return b;
}

// A graphic of width by height dots at (x, y) in dots.
inline GraphicRequest GraphicAt(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
  GraphicRequest g;
  g.x0 = g.rowX = x;
  g.y0 = g.rowY = y;
  g.width = width;
  g.height = height;
  g.x1 = static_cast<std::int16_t>(x + width);
  g.y1 = static_cast<std::int16_t>(y + height);
  g.rowBytes = GraphicRequest::RowBytesFor(width);
  g.name = "1";
  return g;
}

// One request of a job, to whichever host sends it.
using Sender = std::function<std::int32_t(std::uint16_t number, void* args)>;

// A job as the print program sends it to this driver on a 4 x 1 inch
// label at 100 dpi: the graphic downloaded before the label, then two
// copies of a label with a text, a counted text, a UPC-A with its two-digit
// add-on, a bar and a Code 128 whose data holds line ends.
inline void SendSampleJob(const Sender& send) {
  PageGeometry page;
  GeometryArgs fit{&page};
  send(DRV_GET_GEOMETRY, &fit);
  page.requestedWidth = 4000;
  page.requestedLength = 1000;
  send(DRV_FIT_PAGE, &fit);
  PrintAreaArgs area{0, 0, 4000, 1000};
  send(DRV_SET_PRINT_AREA, &area);
  send(DRV_JOB_START, nullptr);

  // Two rows of 20 dots, the second all set: NUL bytes in the raster.
  GraphicRequest g = GraphicAt(30, 25, 20, 2);
  const std::uint8_t rows[2][4] = {{0x80, 0x00, 0x10, 0}, {0xFF, 0xFF, 0xF0, 0}};
  send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (const auto* row : {rows[0], rows[1]}) {
    g.bits = row;
    send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  g.bits = nullptr;
  send(DRV_GRAPHIC_STORE_END, &g);

  LabelArgs label{1, 1, 2, &page};
  send(DRV_LABEL_BEGIN, &label);
  send(DRV_SET_PRINT_AREA, &area);
  const FontSpec font = PrinterFont(k5x7, 24, 12);
  TextArgs texts[] = {{"AB12", &font, 20, 30, 0, 0, 100, 0}, {"0001", &font, 20, 45, 0, 0, 100, 0x8001}};
  for (TextArgs& t : texts) send(DRV_TEXT, &t);
  const BarcodeSpec upc = Symbol(sym::kUpcA, 50, 2, 1130, 16 | 8, 1);
  const BarcodeSpec code128 = Symbol(sym::kCode128B, 30, 1, 1000, 12, 0);
  BarcodeArgs codes[] = {{"0123456789012", &upc, 200, 40, 0, 0, 0, kVariableImage},
                         {"A\r\nEND\r\n", &code128, 300, 20, 0, 0, 0, kVariableImage}};
  send(DRV_BARCODE, &codes[0]);
  ShapeArgs bar{20, 90, 380, 92, 0, 0, 100};
  send(DRV_BAR, &bar);
  send(DRV_BARCODE, &codes[1]);
  send(DRV_LABEL_END, &label);
  send(DRV_JOB_END, nullptr);
}

class Bang : public drivertest::DriverTest {
 protected:
  Bang() : DriverTest("banglbl.so") {}
  bang::State& St() { return DriverTest::St<bang::State>(); }

  // Opens the model with options and a label of 4 by 1 inches, starts a
  // job and a label; the bytes so far are dropped.
  void InLabel(const char* model, std::map<std::string, std::string> options = {}) {
    Reopen(model, std::move(options));
    JobStart();
    Label(1);
    host.TakeOutput();
  }

  // Opens the model, closing the driver object opened before.
  void Reopen(const char* model, std::map<std::string, std::string> options = {}) {
    if (host.state()) host.Close();
    geometry.requestedWidth = 4000;
    geometry.requestedLength = 1000;
    Open(model, std::move(options), {0, 0, 4000, 1000});
  }

  // The page size as the print program fits it: the driver's limits, then
  // the requested size within them.
  void FitPage(std::int32_t width, std::int32_t length) {
    PageGeometry g = Limits(host);
    GeometryArgs args{&g};
    g.requestedWidth = width;
    g.requestedLength = length;
    host.Send(DRV_FIT_PAGE, &args);
  }

 public:
  // The page limits and defaults the driver gives the print program.
  static PageGeometry Limits(drivertest::DriverHost& h) {
    PageGeometry g;
    GeometryArgs args{&g};
    h.Send(DRV_GET_GEOMETRY, &args);
    return g;
  }
};

}  // namespace bangtest
