// The Blazer driver under the driver test kit: BANGLBL loaded from DRIVERS/
// the way the print program loads it, positions and sizes sent in dots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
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
constexpr std::int16_t k3x5 = 0, k5x7 = 1, k9x12 = 3, k18x23 = 5, k24x31 = 6, kUltraA = 7, kUltraB = 8,
                       kPropUltraA = 9;

// One request of a job, to whichever host sends it.
using Sender = std::function<std::int32_t(std::uint16_t number, void* args)>;

// A job as the print program sends it to this driver on a 4 x 1 inch
// label at 100 dpi: the graphic downloaded before the label, then a text,
// a counted text, a UPC-A with its two-digit add-on, a bar and a bar code
// whose data holds line ends.
inline void SendSampleJob(const Sender& send) {
  PageGeometry geometry;
  GeometryArgs fit{&geometry};
  send(DRV_GET_GEOMETRY, &fit);
  geometry.requestedWidth = 4000;
  geometry.requestedLength = 1000;
  send(DRV_FIT_PAGE, &fit);
  PrintAreaArgs area{0, 0, 4000, 1000};
  send(DRV_SET_PRINT_AREA, &area);
  send(DRV_JOB_START, nullptr);
  // Two rows of 20 dots, the second all set: NUL bytes in the raster.
  const std::uint8_t rows[2][4] = {{0x80, 0x00, 0x10, 0}, {0xFF, 0xFF, 0xF0, 0}};
  GraphicRequest g;
  g.x0 = g.rowX = 30;
  g.y0 = g.rowY = 25;
  g.width = 20;
  g.height = 2;
  g.x1 = 50;
  g.y1 = 27;
  g.rowBytes = GraphicRequest::RowBytesFor(20);
  g.name = "1";
  send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (const auto& row : rows) {
    g.bits = row;
    send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  g.bits = nullptr;
  send(DRV_GRAPHIC_STORE_END, &g);
  LabelArgs label{1, 1, 2, &geometry};
  send(DRV_LABEL_BEGIN, &label);
  send(DRV_SET_PRINT_AREA, &area);
  FontSpec font;
  font.kind = FontSpec::kDevice;
  font.index = 1;  // "5X7"
  font.height = 24;
  font.averageWidth = 12;
  font.driverWord = 2;
  TextArgs constant{"AB12", &font, 20, 30, 0, 0, 100, 0};
  send(DRV_TEXT, &constant);
  TextArgs counted{"0001", &font, 20, 45, 0, 0, 100, 0x8001};
  send(DRV_TEXT, &counted);
  BarcodeSpec upc;
  upc.symbology = sym::kUpcA;
  upc.height = 50;
  upc.moduleWidth = 2;
  upc.extent = 1130;
  upc.options = 16 | 8;
  upc.textMode = 1;
  BarcodeArgs code{"0123456789012", &upc, 200, 40, 0, 0, 0, kVariableImage};
  send(DRV_BARCODE, &code);
  ShapeArgs bar{20, 90, 380, 92, 0, 0, 100};
  send(DRV_BAR, &bar);
  BarcodeSpec c128;
  c128.symbology = sym::kCode128B;
  c128.height = 30;
  c128.moduleWidth = 1;
  c128.textMode = 0;
  BarcodeArgs hostile{"A\r\nEND\r\n", &c128, 300, 20, 0, 0, 0, kVariableImage};
  send(DRV_BARCODE, &hostile);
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

  // The page size as the print program fits it: the driver's limits, then
  // the requested size within them.
  void FitPage(std::int32_t width, std::int32_t length) {
    PageGeometry g;
    GeometryArgs args{&g};
    host.Send(DRV_GET_GEOMETRY, &args);
    g.requestedWidth = width;
    g.requestedLength = length;
    host.Send(DRV_FIT_PAGE, &args);
  }

  // Opens the model, closing the driver object opened before.
  void Reopen(const char* model, std::map<std::string, std::string> options = {}) {
    if (host.state()) host.Close();
    geometry.requestedWidth = 4000;
    geometry.requestedLength = 1000;
    Open(model, std::move(options), {0, 0, 4000, 1000});
  }
};

}  // namespace bangtest
