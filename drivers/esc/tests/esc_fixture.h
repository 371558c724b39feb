// The SATO driver loaded from DRIVERS as the print program loads it, with
// the requests its tests send; bytes are compared in their readable form
// (<ESC>, <STX>, <ETX>, <NUL>, <CR>, <LF> and a line break).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "drivers/esc/esc.h"
#include "testing/driverhost/driver_fixture.h"

namespace esctest {

using drivertest::Readable;

inline RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("esclbl.so");
  return d;
}

// Font indices.
constexpr std::int16_t kSmall = 0, kMedium = 1, kOcrA = 3, kSmoothL = 5, kStandardVector = 7, kItalicVector = 13;

class EscTest : public drivertest::DriverTest {
 protected:
  EscTest() : DriverTest("esclbl.so") {}
  esc::State& St() { return DriverTest::St<esc::State>(); }

  // A label as the print program sends one: the label begin, then the print
  // area again, now in the label's right-aligned dots. The bytes of both.
  std::string Page(std::uint16_t page = 1, std::uint16_t copies = 1) {
    host.TakeOutput();
    Label(page, copies);
    host.Send(DRV_SET_PRINT_AREA, &area);
    return Readable(host.TakeOutput());
  }
  std::string EndPage() {
    host.TakeOutput();
    LabelEnd();
    return Readable(host.TakeOutput());
  }
  // The label size every later job start and label uses (thousandths).
  void PageSize(std::int32_t width, std::int32_t length) {
    geometry.requestedWidth = width;
    geometry.requestedLength = length;
    PageGeometry g = geometry;
    g.maxWidth = g.requestedWidth;
    g.maxLength = g.requestedLength;
    GeometryArgs args{&g};
    host.Send(DRV_FIT_PAGE, &args);
  }
  std::string Start() {
    host.TakeOutput();
    JobStart();
    return Readable(host.TakeOutput());
  }
  std::string End() {
    host.TakeOutput();
    JobEnd();
    return Readable(host.TakeOutput());
  }
  // A model opened, a job started and a label begun, the bytes so far taken.
  void InLabel(const char* model, std::map<std::string, std::string> options = {}) {
    Open(model, std::move(options), area);
    JobStart();
    Page();
  }
  // A second printer on the same library, as InLabel leaves the first.
  void InLabel(drivertest::DriverHost& h, const char* model, std::map<std::string, std::string> options = {}) {
    h.options = std::move(options);
    ASSERT_EQ(h.Open(model), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 1, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    h.Send(DRV_SET_PRINT_AREA, &area);
    h.TakeOutput();
  }
  // A text at 1 by 2 inches and a bar code with its foot there, on such a
  // printer; their bytes.
  static std::string TextOn(drivertest::DriverHost& h, const char* text, std::int16_t font, std::int32_t heightDots,
                            std::int32_t widthDots, std::uint16_t shade = 100) {
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = font;
    desc.height = heightDots;
    desc.averageWidth = widthDots;
    TextArgs args{text, &desc, 203, 406, 0, 0, shade, kVariableImage};
    h.TakeOutput();
    h.Send(DRV_TEXT, &args);
    return Readable(h.TakeOutput());
  }
  static std::string CodeOn(drivertest::DriverHost& h, std::int16_t symbology, const char* data) {
    BarcodeSpec desc;
    desc.symbology = symbology;
    desc.height = 203;
    desc.moduleWidth = 3;
    desc.options = 12;
    BarcodeArgs args{data, &desc, 203, 406, 0, 0, 0, kVariableImage};
    h.TakeOutput();
    h.Send(DRV_BARCODE, &args);
    return Readable(h.TakeOutput());
  }

  // Text and bars in the readable form.
  std::string T(const char* text, std::int16_t font, std::int32_t x, std::int32_t y, std::int32_t heightDots,
                std::int32_t widthDots, std::uint16_t rotation = 0, std::uint16_t shade = 100,
                std::uint16_t variation = kVariableImage) {
    return Readable(Text(text, font, x, y, heightDots, widthDots, rotation, shade, variation));
  }
  std::string B(ShapeArgs shape) { return Readable(Bar(shape)); }
  std::string C(const drivertest::BarcodeCase& c, std::int32_t* answer = nullptr) {
    return Readable(Barcode(c, answer));
  }

  PrintAreaArgs area{0, 0, 4000, 3000};
};

}  // namespace esctest
