// The driver host's test setting (configured printers, the fake driver)
// with a page geometry the fake driver answers, temporary files, and the
// design file's encodings spelt out byte by byte.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testing/designbuilder/designbuilder.h"
#include "testing/files/files.h"
#include "testing/hostfixture/host_fixture.h"

using Bytes = std::vector<uint8_t>;

class DesignTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir_ = win_.path() / "designs";
    std::filesystem::create_directory(dir_);
    AnswerGeometry(geometry_);
  }

  // The fake driver answers DRV_GET_GEOMETRY with g; DRV_FIT_PAGE is the
  // host's clamp to its limits.
  void AnswerGeometry(const PageGeometry& g) {
    fake().hook = [g](RequestBlock& block, int32_t& answer) {
      if (block.number != DRV_GET_GEOMETRY) return false;
      if (auto* args = static_cast<GeometryArgs*>(block.args); args && args->geometry) *args->geometry = g;
      answer = 1;
      return true;
    };
  }

  std::string Path(std::string_view name) const { return (dir_ / name).string(); }

  // The every-class design laid out for a printer that is not configured,
  // so nothing in it is fitted to a driver.
  Ref<sConfig> UnfittedEveryClassDesign() {
    zString kept = settings_->defaultPrinterName;
    settings_->defaultPrinterName = zString("Nobody");
    Ref<sConfig> doc = designbuilder::EveryClassDesign();
    settings_->defaultPrinterName = kept;
    return doc;
  }

  static Bytes ReadAll(const std::string& path) { return testing_support::ReadFileBytes(path); }
  static void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  PageGeometry geometry_{8000, 8000, 100, 100, 4000, 6000, 0, 0, 0, 0, 812, 1218, 0, 0};
  std::filesystem::path dir_;
};

// The design file's encodings, written out independently of the stream.
struct Enc {
  Bytes b;
  Enc& I16(int16_t v) { return U32(static_cast<uint32_t>(int32_t{v})); }
  Enc& U16(uint16_t v) { return U32(v); }
  Enc& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Enc& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Enc& Byte(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Enc& Str(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Enc& Raw(const Bytes& bytes) {
    b.insert(b.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Enc& New(int32_t index, std::string_view name) {
    Byte(1).I32(index).U32(static_cast<uint32_t>(name.size() + 1));
    b.insert(b.end(), name.begin(), name.end());
    return Byte(0);
  }
  Enc& Back(int32_t index) { return Byte(0).I32(index); }
};

// The 50-byte header row of kind 6 version 102.
inline Bytes HeaderRow() {
  Bytes row(50, 0);
  const std::string_view text = "Quillforge Design File v3.00";
  std::copy(text.begin(), text.end(), row.begin());
  row[text.size()] = 0x0D;
  row[text.size() + 1] = 0x0A;
  row[text.size() + 2] = 0x1A;
  return row;
}
