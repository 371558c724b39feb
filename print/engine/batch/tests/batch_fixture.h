// Batch runs of vtxprint end to end: a Windows directory whose printer is
// the ZPL II driver on "FILE:", designs built in it with the program's own
// classes, and the labels the printer gets counted in the ZPL bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "print/engine/host/driver.h"
#include "print/settings/settings.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/files/files.h"
#include "testing/vtxprint/vtxprint_run.h"
#include "testing/windir/temp_windir.h"

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win_.Write("VTX.INI",
               "[Options]\n"
               "Default Save Increments=0\n"
               "\n"
               "[Printers]\n"
               "Printer 1=Zebra 140,CARET2LBL.DLL,FILE:\n"
               "Default=Zebra 140,FILE:\n");
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
    designs_ = win_.path() / "designs";
    std::filesystem::create_directory(designs_);
  }
  void TearDown() override {
    SetProgramSettings(nullptr);
    EXPECT_TRUE(DriverList().empty()) << "a test left a driver loaded";
  }

  // A design of across labels of 2 x 1 inches a row, for the ZPL printer.
  static Ref<sConfig> Design(int16_t across = 1) { return designbuilder::LabelGrid(2000, 1000, across); }
  static TextImage& Text(sConfig& doc, std::string_view value) {
    TextImage& t = designbuilder::AddImage<TextImage>(doc, 100, 500, 1500, 700);
    designbuilder::SetConstant(t, value);
    return t;
  }
  // A text image whose element counts up from first, in a fixed length.
  static sElement& Counter(sConfig& doc, std::string_view first) {
    sElement& e = designbuilder::SetCounter(Text(doc, first), first);
    e.lengthRules.fixedLength = 1;
    return e;
  }
  std::filesystem::path Save(sConfig& doc, const std::string& name) {
    std::filesystem::path path = designs_ / name;
    EXPECT_TRUE(designbuilder::Save(doc, path.string()));
    return path;
  }

  // Prints with args in the designs folder, the output file chosen through
  // the first input line; answers the exit status and leaves the bytes in
  // zpl and the standard error in errors.
  int Print(const std::vector<std::string>& args, std::string& zpl, std::string* errors = nullptr,
            const std::string& moreInput = {}) {
    const std::filesystem::path out = win_.path() / "out.zpl";
    std::filesystem::remove(out);
    testing_support::VtxprintRun run(win_.path(), designs_, args, out.string() + "\n" + moreInput);
    const int status = run.Wait();
    zpl = testing_support::ReadFileText(out);
    if (errors) *errors = run.Errors();
    return status;
  }

  // The ZPL label formats (^XA .. ^XZ) that hold fields.
  static std::vector<std::string> Formats(const std::string& zpl) {
    std::vector<std::string> out;
    for (std::size_t at = 0; (at = zpl.find("^XA", at)) != std::string::npos;) {
      const std::size_t end = zpl.find("^XZ", at);
      if (end == std::string::npos) break;
      std::string format = zpl.substr(at, end + 3 - at);
      if (format.find("^FD") != std::string::npos || format.find("^SN") != std::string::npos) out.push_back(format);
      at = end + 3;
    }
    return out;
  }
  // The quantity of a format's ^PQ (1 without one).
  static int Quantity(const std::string& format) {
    std::smatch m;
    return std::regex_search(format, m, std::regex("\\^PQ([0-9]+)")) ? std::stoi(m[1]) : 1;
  }
  // Every field text the printer prints, each as often as it is printed: a
  // ^FD field once a copy, a ^SN serial field from its start value up by
  // its step once a copy.
  static std::vector<std::string> Printed(const std::string& zpl) {
    std::vector<std::string> printed;
    const std::regex fixed("\\^FD([^^]*)\\^FS"), serial("\\^SN([^,^]*),(-?[0-9]+)");
    for (const std::string& format : Formats(zpl)) {
      const int copies = Quantity(format);
      for (auto it = std::sregex_iterator(format.begin(), format.end(), fixed); it != std::sregex_iterator(); ++it)
        for (int k = 0; k < copies; ++k) printed.push_back((*it)[1]);
      for (auto it = std::sregex_iterator(format.begin(), format.end(), serial); it != std::sregex_iterator(); ++it) {
        const std::string first = (*it)[1];
        const long by = std::stol((*it)[2]);
        for (int k = 0; k < copies; ++k) {
          std::string value = std::to_string(std::stol(first) + k * by);
          if (value.size() < first.size()) value.insert(0, first.size() - value.size(), '0');
          printed.push_back(value);
        }
      }
    }
    return printed;
  }

  testing_support::TempWindowsDir win_;
  std::unique_ptr<Settings> settings_;
  std::filesystem::path designs_;
};
