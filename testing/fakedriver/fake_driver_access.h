// Test-side access to the fake driver library that the host loaded.
#pragma once

#include "testing/fakedriver/fake_driver.h"

namespace testing_support {

// The control block of DRIVERS/fakedrv.so, reached through the library's own
// handle (loading it if the host has not); reset to its defaults.
FakeDriverControl& FakeDriver();

}  // namespace testing_support
