// Bar codes per symbology over a fixed set of data: encoding only, and
// encoding with the monochrome bitmap (no text), beside libzint doing the
// same for the same symbols (zint_bench.cpp) in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_cases.h"
#include "kit/ref/ref.h"
#include "print/engine/host/driver.h"
#include "print/fielddata/render/render.h"
#include "print/fielddata/symbology/symbology.h"
#include "print/settings/settings.h"
#include "testing/fakedriver/fake_driver_access.h"
#include "testing/windir/temp_windir.h"

namespace {

// A 203 dpi printer (the fake driver library) that draws no bar codes itself.
class BenchPrinter {
 public:
  BenchPrinter() {
    windir_.Write("VTX.INI", "[Printers]\nPrinter 1=Bench,FAKEDRV.DLL,LPT1:\n");
    settings_ = std::make_unique<Settings>();
    SetProgramSettings(settings_.get());
    FakeDriverControl& fake = testing_support::FakeDriver();
    for (uint16_t cap : {CAP_SCALE_X, CAP_SCALE_Y, CAP_DPI_X, CAP_DPI_Y}) fake.answers[cap] = 203;
    // The fake driver keeps every request for tests; a benchmark keeps none.
    fake.hook = [&fake](RequestBlock&, int32_t&) {
      fake.requests.clear();
      return false;
    };
    zString port("LPT1:");
    driver_ = Ref<sPrinterDriver>(FindOrLoadDriver("Bench", port));
  }
  ~BenchPrinter() {
    driver_ = nullptr;
    SetProgramSettings(nullptr);
  }
  Printer* driver() const { return driver_.get(); }

 private:
  testing_support::TempWindowsDir windir_;
  std::unique_ptr<Settings> settings_;
  Ref<sPrinterDriver> driver_;
};

Printer* BenchDriver() {
  static BenchPrinter printer;
  return printer.driver();
}

void BM_Encode(benchmark::State& state) {
  const BenchCase& c = BenchCases()[static_cast<std::size_t>(state.range(0))];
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

// PrepareBarcode and BarcodeToBitmap as the page records run them for a host
// drawn bar code on a 203 dpi printer, without human-readable text, with the
// sizes of a new bar-code image: 4-dot modules, wide elements 3:1, bars 0.5
// inch.
void BM_EncodeBitmap(benchmark::State& state) {
  const BenchCase& c = BenchCases()[static_cast<std::size_t>(state.range(0))];
  BarcodeSpec desc;
  desc.symbology = c.symbology;
  desc.checkDigitMode = c.checkDigitMode;
  desc.moduleWidth = 4;
  desc.height = 500;
  desc.flags = BarcodeSpec::kDrawnByHost;
  Printer* driver = BenchDriver();
  desc.options = 8;
  desc.textMode = 0;
  BarcodeRenderContext context;
  for (auto _ : state) {
    for (const std::string& d : c.data) {
      zString text(d);
      if (PrepareBarcode(desc, driver, "", text, context) != 0) state.SkipWithError("not prepared");
      win::UniqueBitmap bitmap = BarcodeToBitmap(context);
      if (!bitmap) state.SkipWithError("no bitmap");
      benchmark::DoNotOptimize(bitmap.Get());
    }
  }
  state.SetLabel(FindSymbology(c.symbology)->name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.data.size()));
}

BENCHMARK(BM_Encode)->DenseRange(0, static_cast<int>(BenchCases().size()) - 1);
BENCHMARK(BM_EncodeBitmap)->DenseRange(0, static_cast<int>(BenchCases().size()) - 1);

}  // namespace
