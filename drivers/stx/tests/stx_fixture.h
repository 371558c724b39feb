// The DPL driver under the driver test kit: STXLBL loaded from DRIVERS/ the
// way the print program loads it, positions and sizes sent in dots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "drivers/stx/stx.h"
#include "testing/driverhost/driver_fixture.h"

namespace stxtest {

inline RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("stxlbl.so");
  return d;
}

// STX as a text, for the expected bytes.
inline const std::string X = "\x02";

// Font indices.
constexpr std::int16_t k6x7 = 0, k9x13 = 1, k12x18 = 2, kOcrA = 7, kTriumvirate = 9, kTimes = 10;

// One model of each class.
constexpr const char* kClass0 = "Fargo Prodigy";
constexpr const char* kClass1 = "Intermec 4000";
constexpr const char* kClass2 = "Intermec 3100";

// One request of a job, to whichever host sends it.
using Sender = std::function<std::int32_t(std::uint16_t number, void* args)>;

// A job as the print program sends it to this driver, on a 4 x 3 inch
// label: a graphic downloaded, then a label with a constant and a counted
// text ("9 X 13"), a UPC-A with its two-digit add-on and its text below, a
// bar one dot high and the graphic recalled; the graphic deleted after the
// label.
inline void SendSampleJob(const Sender& send) {
  PageGeometry geometry;
  geometry.maxWidth = 4000;
  geometry.maxLength = 99990;
  geometry.requestedWidth = 4000;
  geometry.requestedLength = 3000;
  GeometryArgs fit{&geometry};
  send(DRV_FIT_PAGE, &fit);
  PrintAreaArgs area{0, 0, 4000, 3000};
  send(DRV_SET_PRINT_AREA, &area);
  send(DRV_JOB_START, nullptr);
  const std::uint8_t rows[2][4] = {{0x80, 0x00, 0xF0, 0}, {0xFF, 0xFF, 0xF0, 0}};
  GraphicRequest g;
  g.width = 20;
  g.height = 2;
  g.rowBytes = GraphicRequest::RowBytesFor(20);
  g.name = "1a";
  send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (const auto& row : rows) {
    g.bits = row;
    send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  g.bits = nullptr;
  send(DRV_GRAPHIC_STORE_END, &g);
  LabelArgs label{1, 1, 1, &geometry};
  send(DRV_LABEL_BEGIN, &label);
  send(DRV_SET_PRINT_AREA, &area);
  FontSpec font;
  font.kind = FontSpec::kDevice;
  font.index = 1;  // "9 X 13"
  font.height = 16;
  font.averageWidth = 9;
  TextArgs constant{"AB12", &font, 203, 406, 0, 0, 100, 0};
  send(DRV_TEXT, &constant);
  TextArgs counted{"0001", &font, 203, 609, 0, 0, 100, 0x8005};
  send(DRV_TEXT, &counted);
  BarcodeSpec upc;
  upc.symbology = sym::kUpcA;
  upc.height = 203;
  upc.moduleWidth = 3;
  upc.extent = 1000;
  upc.options = 16 | 8;
  upc.textMode = 1;
  BarcodeArgs code{"1234567890112", &upc, 203, 812, 0, 0, 0, kVariableImage};
  send(DRV_BARCODE, &code);
  ShapeArgs bar{203, 1015, 406, 1016, 0, 0, 100};
  send(DRV_BAR, &bar);
  g.x0 = 203;
  g.y0 = 1218;
  g.x1 = 223;
  g.y1 = 1220;
  send(DRV_GRAPHIC_RECALL, &g);
  send(DRV_LABEL_END, &label);
  send(DRV_GRAPHIC_DELETE, &g);
  send(DRV_JOB_END, nullptr);
}

class Stx : public drivertest::DriverTest {
 protected:
  Stx() : DriverTest("stxlbl.so") {}
  stx::State& St() { return DriverTest::St<stx::State>(); }

  // Opens the model with options and a 4 x 3 inch print area, starts a job
  // and a label; the bytes so far are dropped.
  void InLabel(const char* model, std::map<std::string, std::string> options = {}) {
    Reopen(model, std::move(options));
    JobStart();
    Label(1);
    host.TakeOutput();
  }

  // Opens the model, closing the driver object opened before.
  void Reopen(const char* model, std::map<std::string, std::string> options = {},
              PrintAreaArgs area = {0, 0, 4000, 3000}) {
    if (host.state()) host.Close();
    Open(model, std::move(options), area);
  }

  // A label's own bytes: the label begin and end around the given records.
  std::string LabelBytes(std::uint16_t copies = 1) {
    Label(1, copies);
    std::string out = host.TakeOutput();
    LabelEnd();
    return out + host.TakeOutput();
  }
};

}  // namespace stxtest
