#include "platform/library/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSample = VTX_SAMPLE_LIBRARY;

TEST(Library, LoadsAndFindsNamesWithoutCase) {
  std::string error;
  win::Library lib = win::LoadLibrary(kSample, &error);
  ASSERT_TRUE(lib) << error;

  using Fn = int(int);
  using Fn0 = int();
  Fn* dispatch = win::GetProc<Fn>(lib, "dispatch");
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(dispatch(5), 1005);

  struct Row {
    const char* name;
    const char* exported;  // the export it finds, or null
  };
  const std::vector<Row> rows = {
      {"DISPATCH", "DISPATCH"},
      {"dispatch", "DISPATCH"},  // upper case
      {"Dispatch", "DISPATCH"},
      {"LOWERCASE_ONLY", "lowercase_only"},  // lower case
      {"MixedCase", "MixedCase"},
      {"mixedcase", nullptr},  // neither case spelling
      {"MIXEDCASE", nullptr},
      {"missing", nullptr},
      {"", nullptr},
      // A name the library's dependencies export (dlsym alone would find it).
      {"malloc", nullptr},
  };
  void* raw = dlopen(kSample.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(raw, nullptr);
  ASSERT_NE(dlsym(raw, "malloc"), nullptr);
  for (const auto& row : rows) {
    void* expected = row.exported ? dlsym(raw, row.exported) : nullptr;
    if (row.exported) {
      ASSERT_NE(expected, nullptr) << row.exported;
    }
    EXPECT_EQ(win::GetProcAddress(lib, row.name), expected) << row.name;
  }
  dlclose(raw);
  EXPECT_EQ(win::GetProc<Fn0>(lib, "lowercase_only")(), 7);

  win::Library moved = std::move(lib);
  EXPECT_FALSE(lib);  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_TRUE(moved);
  win::FreeLibrary(moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(win::GetProcAddress(moved, "DISPATCH"), nullptr);
  // Both references are gone, so the library is unloaded.
  EXPECT_EQ(dlopen(kSample.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

class DriverFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "vtxlibXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    tmp_ = fs::path(templ);
    drivers_ = tmp_ / "DRIVERS";
    fs::create_directories(drivers_ / "sub.so");  // a folder, not a driver
    fs::copy_file(kSample, drivers_ / "caret2lbl.so");
    fs::copy_file(kSample, drivers_ / "Mixed.So");
    fs::copy_file(kSample, drivers_ / "TWO.so");
    fs::copy_file(kSample, drivers_ / "two.SO");
    fs::copy_file(kSample, tmp_ / "outside.so");
    std::ofstream(drivers_ / "text.so") << "not a library";
  }
  void TearDown() override { fs::remove_all(tmp_); }
  fs::path tmp_;
  fs::path drivers_;
};

TEST_F(DriverFolder, FindsDriverFiles) {
  struct Row {
    std::string name;
    std::optional<std::string> file;  // the file found in DRIVERS, or refused
  };
  const std::vector<Row> rows = {
      {"CARET2LBL.DLL", "caret2lbl.so"},
      {"caret2lbl.dll", "caret2lbl.so"},
      {"Caret2Lbl.Dll", "caret2lbl.so"},
      {"CARET2LBL", "caret2lbl.so"},      // no suffix
      {"CARET2LBL.DRV", "caret2lbl.so"},  // any suffix
      {"caret2lbl.so", "caret2lbl.so"},
      {"MIXED.DLL", "Mixed.So"},  // found by the case-free scan
      {"Two.dll", "TWO.so"},      // first in name order
      {"TEXT.DLL", "text.so"},    // found; loading it fails below
      {"", std::nullopt},
      {"..", std::nullopt},
      {"a/b.dll", std::nullopt},
      {"a\\b.dll", std::nullopt},
      {"C:X.DLL", std::nullopt},
      {"..\\OUTSIDE.DLL", std::nullopt},
      {"../outside.so", std::nullopt},
      {"OUTSIDE.DLL", std::nullopt},  // only in the parent folder
      {"CARET2LBL..DLL", std::nullopt},
      {".DLL", std::nullopt},     // no base name
      {"SUB.DLL", std::nullopt},  // a folder
      {"MISSING.DLL", std::nullopt},
      {"CARET\t2LBL.DLL", std::nullopt},
      {std::string("CARET2LBL\0.DLL", 14), std::nullopt},
  };
  for (const auto& row : rows) {
    const auto found = win::FindDriverFile(drivers_, row.name);
    if (row.file) {
      EXPECT_EQ(found, drivers_ / *row.file) << row.name;
    } else {
      EXPECT_EQ(found, std::nullopt) << row.name;
    }
  }
}

TEST_F(DriverFolder, LoadsFoundDriverAndRefusesOthers) {
  const auto file = win::FindDriverFile(drivers_, "CARET2LBL.DLL");
  ASSERT_TRUE(file);
  win::Library lib = win::LoadLibrary(*file);
  ASSERT_TRUE(lib);
  EXPECT_EQ(win::GetProc<int(int)>(lib, "dispatch")(1), 1001);

  std::string error;
  EXPECT_FALSE(win::LoadLibrary(drivers_ / "missing.so", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(win::LoadLibrary(drivers_ / "text.so"));
  EXPECT_FALSE(win::LoadLibrary(""));
  // A bare name is not searched for along the library path.
  EXPECT_FALSE(win::LoadLibrary("libc.so.6"));
}

}  // namespace
