// Encoding only, per symbology, over a fixed set of data.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "print/fielddata/symbology/symbology.h"

namespace {

struct Case {
  int16_t symbology;
  std::vector<std::string> data;
  int16_t checkDigitMode;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {0, {"01234567890", "0123456789012", "0123456789012345"}, 1},
      {4, {"01200000345", "0123400000512"}, 1},
      {5, {"123450", "12345612345"}, 1},
      {6, {"590123412345", "59012341234512345"}, 1},
      {7, {"9638507", "963850712"}, 1},
      {8, {"ab1234cd", "ORDER-000123/456", std::string(80, 'x')}, 7},
      {9, {"HELLO\x01WORLD", std::string(80, 'A')}, 7},
      {11, {"0123456789", std::string(80, '7')}, 7},
      {12, {"A40156B", "1234567890"}, 4},
      {13, {"1234567890", std::string(80, '3')}, 1},
      {14, {"CODE39", std::string(80, 'Z')}, 5},
      {15, {"Code 39 ext!", std::string(70, 'a')}, 5},
      {16, {"TEST93", std::string(80, 'Q')}, 11},
      {17, {"Code 93 ext!", std::string(70, 'a')}, 11},
      {18, {"1234567", std::string(80, '8')}, 9},
      {19, {"A123BJC5D6E71"}, 5},
      {20, {"12345678901234567", "0012345678901234567"}, 10},
      {21, {"12345", "123456789", "12345678901"}, 0},
  };
  return cases;
}

void BM_Encode(benchmark::State& state) {
  const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
  const SymbologyInfo* info = FindSymbology(c.symbology);
  auto& encoder = BarcodeEncoder();
  encoder.upceVariant = info->upceVariant;
  encoder.code128Set = info->code128Set;
  const int16_t option = EncodingOption(c.symbology, c.checkDigitMode);
  for (auto _ : state) {
    for (const std::string& d : c.data) {
      benchmark::DoNotOptimize(EncodeBarcode(d, info->family, option));
    }
    benchmark::DoNotOptimize(encoder.ModuleBuffer.count);
  }
  state.SetLabel(info->name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.data.size()));
}

BENCHMARK(BM_Encode)->DenseRange(0, 17);

}  // namespace
