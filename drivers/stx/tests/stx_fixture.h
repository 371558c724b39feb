// The DPL driver under the driver test kit: STXLBL loaded from DRIVERS/ the
// way the print program loads it, positions and sizes sent in dots.
#pragma once

#include <gtest/gtest.h>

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
