// A Windows directory with configured printers, the program's settings, and
// the fake driver reset, for the tests of the driver host and of what it
// drives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "print/engine/host/driver.h"
#include "print/settings/settings.h"
#include "testing/fakedriver/fake_driver_access.h"
#include "testing/windir/temp_windir.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win_.Write("VTX.INI",
               "[Printers]\n"
               "Printer 1=Fake,FAKEDRV.DLL,LPT1:\n"
               "Printer 2=Fake,FAKEDRV.DLL,COM1:\n"
               "Printer 3=Escape,../DRIVERS/FAKEDRV.DLL,LPT1:\n"
               "Printer 4=Absent,NOSUCH.DLL,LPT1:\n");
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
    fake().Reset();
  }
  void TearDown() override {
    SetProgramSettings(nullptr);
    EXPECT_TRUE(DriverList().empty()) << "a test left a driver loaded";
  }

  FakeDriverControl& fake() { return testing_support::FakeDriver(); }

  // A loaded driver with one reference; released by the caller.
  sPrinterDriver* Load(const char* name = "Fake", const char* port = "LPT1:") {
    zString p(port);
    sPrinterDriver* d = FindOrLoadDriver(name, p);
    sPrinterDriver::AddRef(d);
    return d;
  }

  testing_support::TempWindowsDir win_;
  std::unique_ptr<Settings> settings_;
};
