// A test fixture for one driver library: the host of driver_host.h on the
// driver loaded from DRIVERS, and the requests a driver test sends most, as
// the print program sends them (positions and sizes in dots).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "testing/driverhost/driver_host.h"

namespace drivertest {

// A bar-code request; the defaults are a 1000-thousandth bar code of 3-dot
// modules at 1 by 2 inches on a 203 dpi printer, marked variable.
struct BarcodeCase {
  std::int16_t symbology = 0;
  const char* data = "";
  std::uint16_t rotation = 0;
  std::int32_t options = 12;
  std::int16_t textMode = 1;
  std::int32_t x = 203, y = 406;
  std::int16_t height = 203;  // dots
  std::int16_t moduleWidth = 3;
  std::int16_t extent = 1000;  // thousandths
  std::uint16_t variation = kVariableImage;
  std::uint8_t encoderChar = 0;
};

// Every item of a listing request (DRV_ENUM_FONTS, DRV_ENUM_BARCODES), copied.
template <class Spec>
std::vector<Spec> List(DriverHost& host, std::uint16_t request) {
  std::vector<Spec> out;
  EnumArgs args;
  args.context = &out;
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<std::vector<Spec>*>(a->context)->push_back(*static_cast<const Spec*>(a->item));
    return 0;
  };
  host.Send(request, &args);
  return out;
}

class DriverTest : public ::testing::Test {
 protected:
  explicit DriverTest(const char* file) : dispatch_(LoadDriver(file)), host(dispatch_) {}
  void SetUp() override { ASSERT_TRUE(dispatch_) << "the driver library was not built"; }

  RequestHandler Dispatch() const { return dispatch_; }
  template <class State>
  State& St() {
    return *static_cast<State*>(host.state());
  }

  // Opens the model with options from a table, then sets the print area
  // (thousandths: left, top, page width, page height).
  void Open(const char* model, std::map<std::string, std::string> options = {},
            PrintAreaArgs area = {0, 0, 4000, 3000}) {
    host.options = std::move(options);
    ASSERT_EQ(host.Open(model), 1) << model;
    host.Send(DRV_SET_PRINT_AREA, &area);
  }
  void JobStart() { host.Send(DRV_JOB_START); }
  void JobEnd() { host.Send(DRV_JOB_END); }
  // DRV_LABEL_BEGIN of a page of the job's size.
  void Label(std::uint16_t page, std::uint16_t copies = 1) {
    label = LabelArgs{page, 1, copies, &geometry};
    host.Send(DRV_LABEL_BEGIN, &label);
  }
  void LabelEnd() { host.Send(DRV_LABEL_END, &label); }
  // DRV_FORMAT_BEGIN or DRV_FORMAT_END.
  void Format(std::uint16_t number) {
    label = LabelArgs{0, 1, 0, &geometry};
    host.Send(number, &label);
  }

  // A text request and the bytes it wrote.
  std::string Text(const char* text, std::int16_t font, std::int32_t x, std::int32_t y, std::int32_t heightDots,
                   std::int32_t widthDots, std::uint16_t rotation = 0, std::uint16_t shade = 100,
                   std::uint16_t variation = kVariableImage, std::int16_t driverWord = 2) {
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = font;
    desc.height = heightDots;
    desc.averageWidth = widthDots;
    desc.driverWord = driverWord;
    TextArgs args{text, &desc, x, y, rotation, 0, shade, variation};
    host.TakeOutput();
    host.Send(DRV_TEXT, &args);
    return host.TakeOutput();
  }

  // A bar-code request and the bytes it wrote; answer takes the request's answer.
  std::string Barcode(const BarcodeCase& c, std::int32_t* answer = nullptr) {
    BarcodeSpec desc;
    desc.symbology = c.symbology;
    desc.height = c.height;
    desc.moduleWidth = c.moduleWidth;
    desc.extent = c.extent;
    desc.options = c.options;
    desc.textMode = c.textMode;
    BarcodeArgs args{c.data, &desc, c.x, c.y, c.rotation, 0, c.encoderChar, c.variation};
    host.TakeOutput();
    const std::int32_t r = host.Send(DRV_BARCODE, &args);
    if (answer) *answer = r;
    return host.TakeOutput();
  }
  std::string Barcode(std::int16_t symbology, const char* data, std::uint16_t rotation = 0, std::int32_t options = 12,
                      std::int16_t textMode = 1, std::int32_t* answer = nullptr) {
    BarcodeCase c;
    c.symbology = symbology;
    c.data = data;
    c.rotation = rotation;
    c.options = options;
    c.textMode = textMode;
    return Barcode(c, answer);
  }

  // A bar (DRV_BAR) and the bytes it wrote.
  std::string Bar(ShapeArgs shape) {
    host.TakeOutput();
    host.Send(DRV_BAR, &shape);
    return host.TakeOutput();
  }

  // A graphic downloaded as the print program downloads it: begin, one row
  // request per row of rows (rowBytes apart), end; the bytes written.
  std::string StoreGraphic(GraphicRequest& g, std::span<const std::uint8_t> rows, int rowBytes) {
    host.TakeOutput();
    host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
    for (int y = 0; y < g.height; ++y) {
      g.bits = rows.data() + static_cast<std::size_t>(y) * rowBytes;
      g.rowY = static_cast<std::int16_t>(g.y0 + y);
      host.Send(DRV_GRAPHIC_STORE_ROW, &g);
    }
    g.bits = nullptr;
    host.Send(DRV_GRAPHIC_STORE_END, &g);
    return host.TakeOutput();
  }

 private:
  RequestHandler dispatch_;

 protected:
  DriverHost host;
  PageGeometry geometry = [] {
    PageGeometry g;
    g.requestedWidth = 4000;
    g.requestedLength = 3000;
    return g;
  }();
  LabelArgs label;
};

}  // namespace drivertest
