// The PostScript driver loaded from DRIVERS as the print program loads it,
// with the requests its tests send. Positions go in as dots at 203 dpi; the
// framework turns them into thousandths (truncating) and the driver into
// tenths of a point (rounding): 203 dots are 1000 thousandths, "72.0".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "drivers/ps/ps.h"
#include "testing/driverhost/driver_fixture.h"

namespace pstest {

inline RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("pslbl.so");
  return d;
}

// Font indices.
constexpr std::int16_t kOcrA = 0, kOcrB = 1, kSans = 2, kUser1 = 3, kUser2 = 4;

// The job header of the default options for a label of the given length in
// points (the page 360 points wide).
inline std::string Header(int lengthPoints, int topOffset = 0) {
  return "<<>> begin \r\n<<\r\n/PageSize [360 " + std::to_string(lengthPoints) + "]\r\n/ImagingBBox [0 " +
         std::to_string(topOffset) + " 359 " + std::to_string(lengthPoints - 1) +
         "]\r\n/OutputType (Unspooled)\r\n/ManualFeed false\r\n/CutMedia 0\r\n>> setpagedevice\r\n";
}

class PsTest : public drivertest::DriverTest {
 protected:
  PsTest() : DriverTest("pslbl.so") {}
  ps::State& St() { return DriverTest::St<ps::State>(); }

  // The label size of the job (thousandths), as the print program fits it
  // before the job starts.
  void PageSize(std::int32_t width, std::int32_t length) {
    geometry.requestedWidth = width;
    geometry.requestedLength = length;
    PageGeometry g = geometry;
    g.maxWidth = 5000;
    g.maxLength = 99000;
    GeometryArgs args{&g};
    host.Send(DRV_FIT_PAGE, &args);
  }
  // A model opened and a job started, the header taken.
  void InJob(std::map<std::string, std::string> options = {}) {
    Open("Codewriter 5106", std::move(options));
    PageSize(4000, 3000);
    JobStart();
    host.TakeOutput();
  }
  // A job with a label begun, the bytes so far taken.
  void InLabel(std::uint16_t copies = 1) {
    InJob();
    Label(1, copies);
    host.TakeOutput();
  }
  // A job with the stored format begun, the bytes so far taken.
  void InFormat() {
    InJob();
    Format(DRV_FORMAT_BEGIN);
    host.TakeOutput();
  }
  std::string Taken() { return host.TakeOutput(); }

  // A bar in dots, variable unless said.
  std::string B(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint16_t shade = 100,
                std::uint16_t variation = kVariableImage) {
    return Bar(ShapeArgs{x0, y0, x1, y1, 0, 0, shade, variation});
  }
  // A text at (x, y) dots in a font of heightDots, variable unless said.
  std::string T(const char* text, std::int16_t font, std::int32_t x, std::int32_t y, std::int32_t heightDots,
                std::uint16_t rotation = 0, std::uint16_t variation = kVariableImage) {
    return Text(text, font, x, y, heightDots, 0, rotation, 100, variation);
  }
  // A bar code at 1 by 2 inches: symbology, data, the text placement,
  // 2-dot modules, bars 203 dots high.
  std::string C(std::int16_t symbology, const char* data, std::int16_t textMode = 1, std::int32_t options = 12,
                std::uint8_t encoderChar = 0, std::int32_t* answer = nullptr) {
    drivertest::BarcodeCase c;
    c.symbology = symbology;
    c.data = data;
    c.textMode = textMode;
    c.options = options;
    c.moduleWidth = 2;
    c.encoderChar = encoderChar;
    return Barcode(c, answer);
  }
};

}  // namespace pstest
