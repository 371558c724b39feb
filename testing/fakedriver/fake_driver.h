// A driver library for tests, built as DRIVERS/fakedrv.so and loaded the way
// every driver is. Its DISPATCH answers the numbers of a table, records every
// request with a copy of its argument record, and passes everything else to
// the host callback. A test reaches the library's control block through the
// second export, FAKEDRIVER_CONTROL, with the library's own handle, so test
// and library share no static state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/protocol.h"

struct FakeRequest {
  std::uint16_t number = 0;
  std::vector<std::uint8_t> record;  // a copy of the argument record
  std::string text;                  // the text or data of text, bar-code and measure requests
};

struct FakeDriverControl {
  // Answers the driver gives itself; every other number is passed on.
  std::map<std::uint16_t, std::int32_t> answers = {{DRV_STATE_SIZE, 64}, {DRV_OPEN, 1}};
  // Items of DRV_ENUM_FONTS and DRV_ENUM_BARCODES.
  std::vector<FontSpec> fonts;
  std::vector<BarcodeSpec> barcodes;
  // Runs first for every request; a result other than nullopt-like
  // (handled == true) is the answer.
  std::function<bool(RequestBlock&, std::int32_t&)> hook;
  std::vector<FakeRequest> requests;

  void Reset() { *this = FakeDriverControl(); }
  // The numbers received, in order.
  std::vector<std::uint16_t> Numbers() const {
    std::vector<std::uint16_t> out;
    for (const FakeRequest& r : requests) out.push_back(r.number);
    return out;
  }
};

using FakeDriverControlEntry = FakeDriverControl*();

// The file name of the fake driver in DRIVERS.
inline constexpr const char* kFakeDriverFile = "FAKEDRV.DLL";
