// libzint on the same symbols and data as barcode_bench.cpp: ZBarcode_Encode
// alone, and with ZBarcode_Buffer (no text, one module a pixel, one module
// high (UPC/EAN five), no quiet zones), on one reused symbol.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "print/fielddata/barcode/encoders.h"
#include "print/fielddata/symbology/symbology.h"

namespace {

struct ZintCase {
  int symbology;
  int option2;  // check characters
  std::vector<std::string> data;
};

// An add-on goes after a '+' in zint's input.
std::string WithAddOn(const std::string& d, std::size_t base) {
  return d.size() > base ? d.substr(0, base) + "+" + d.substr(base) : d;
}

// Our symbology in zint's terms, with its check-character option.
ZintCase ZintSymbology(const BenchCase& c) {
  const int check = c.checkDigitMode != 0 ? 1 : 0;
  switch (c.symbology) {
    case 0: return {BARCODE_UPCA, 0, {}};
    case 4:
    case 5: return {BARCODE_UPCE, 0, {}};
    case 6:
    case 7: return {BARCODE_EANX, 0, {}};
    case 8:
    case 9:
    case 11: return {BARCODE_CODE128, 0, {}};
    case 12: return {BARCODE_CODABAR, c.checkDigitMode == 4 ? 1 : 0, {}};
    case 13: return {BARCODE_C25INTER, check, {}};
    case 14: return {BARCODE_CODE39, check, {}};
    case 15: return {BARCODE_EXCODE39, check, {}};
    case 16:
    case 17: return {BARCODE_CODE93, 0, {}};
    case 18: return {BARCODE_MSI_PLESSEY, 4, {}};  // Mod 11, Mod 10
    case 19: return {BARCODE_HIBC_39, 0, {}};
    case 20: return {BARCODE_GS1_128, 0, {}};
    case 21: return {BARCODE_POSTNET, 0, {}};
    default: return {0, 0, {}};
  }
}

// One datum of ours as zint's input for the same symbol.
std::string ZintData(const BenchCase& c, const std::string& d) {
  switch (c.symbology) {
    case 0: return WithAddOn(d, 11);
    case 4: return WithAddOn(UpcaToUpce(d).value_or(d), 7);  // number system, six digits, add-on
    case 5: return WithAddOn(d, 6);
    case 6: return WithAddOn(d, 12);
    case 7: return WithAddOn(d, 7);
    case 12: return d.front() >= 'A' && d.front() <= 'D' ? d : "A" + d + "A";  // framed or not
    case 20: return "[91]" + d;                                                // FNC1 and the digits
    default: return d;
  }
}

// Our symbology and data in zint's terms: the same symbol, check characters
// included.
ZintCase ToZint(const BenchCase& c) {
  ZintCase z = ZintSymbology(c);
  if (z.symbology == 0) return z;
  z.data.reserve(c.data.size());
  for (const std::string& d : c.data) z.data.push_back(ZintData(c, d));
  return z;
}

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

void Setup(zint_symbol* s, const ZintCase& z) {
  s->symbology = z.symbology;
  s->option_2 = z.option2;
  s->show_hrt = 0;
  // One module high, as our bitmap is one row; UPC/EAN five, since libzint
  // 2.11 writes past its bitmap for an add-on at height 1 (seen with
  // AddressSanitizer).
  const bool upcEan = z.symbology == BARCODE_UPCA || z.symbology == BARCODE_UPCE || z.symbology == BARCODE_EANX;
  s->height = upcEan ? 5.0f : 1.0f;
  s->scale = 0.5f;  // one module a pixel
  s->input_mode = DATA_MODE;
  if (z.symbology == BARCODE_GS1_128) s->input_mode = GS1_MODE;
}

template <bool kBuffer>
void Run(benchmark::State& state) {
  const BenchCase& c = BenchCases()[static_cast<std::size_t>(state.range(0))];
  const ZintCase z = ToZint(c);
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  for (auto _ : state) {
    for (const std::string& d : z.data) {
      ZBarcode_Clear(symbol.get());
      Setup(symbol.get(), z);
      const auto* bytes = reinterpret_cast<const unsigned char*>(d.data());
      const int rc = kBuffer ? ZBarcode_Encode_and_Buffer(symbol.get(), bytes, static_cast<int>(d.size()), 0)
                             : ZBarcode_Encode(symbol.get(), bytes, static_cast<int>(d.size()));
      if (rc >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
      benchmark::DoNotOptimize(symbol->width);
    }
  }
  state.SetLabel(FindSymbology(c.symbology)->name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(z.data.size()));
}

void BM_ZintEncode(benchmark::State& state) { Run<false>(state); }
void BM_ZintEncodeBitmap(benchmark::State& state) { Run<true>(state); }

BENCHMARK(BM_ZintEncode)->DenseRange(0, static_cast<int>(BenchCases().size()) - 1);
BENCHMARK(BM_ZintEncodeBitmap)->DenseRange(0, static_cast<int>(BenchCases().size()) - 1);

}  // namespace
