// libzint on the same symbols and data as barcode_bench.cpp: ZBarcode_Encode
// alone, and with ZBarcode_Buffer (no text, one module a pixel, one row high,
// no quiet zones), on one reused symbol.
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

// Our symbology and data in zint's terms: the same symbol, check characters
// included.
ZintCase ToZint(const BenchCase& c) {
  ZintCase z{0, 0, {}};
  for (const std::string& d : c.data) {
    switch (c.symbology) {
      case 0: z.symbology = BARCODE_UPCA; z.data.push_back(WithAddOn(d, 11)); break;
      case 4: {
        z.symbology = BARCODE_UPCE;
        const std::string e = UpcaToUpce(d).value_or(d);  // number system, six digits, add-on
        z.data.push_back(WithAddOn(e, 7));
        break;
      }
      case 5: z.symbology = BARCODE_UPCE; z.data.push_back(WithAddOn(d, 6)); break;
      case 6: z.symbology = BARCODE_EANX; z.data.push_back(WithAddOn(d, 12)); break;
      case 7: z.symbology = BARCODE_EANX; z.data.push_back(WithAddOn(d, 7)); break;
      case 8: case 9: case 11: z.symbology = BARCODE_CODE128; z.data.push_back(d); break;
      case 12: {
        z.symbology = BARCODE_CODABAR;
        z.option2 = c.checkDigitMode == 4 ? 1 : 0;
        const bool framed = d.front() >= 'A' && d.front() <= 'D';
        z.data.push_back(framed ? d : "A" + d + "A");
        break;
      }
      case 13: z.symbology = BARCODE_C25INTER; z.option2 = c.checkDigitMode != 0 ? 1 : 0; z.data.push_back(d); break;
      case 14: z.symbology = BARCODE_CODE39; z.option2 = c.checkDigitMode != 0 ? 1 : 0; z.data.push_back(d); break;
      case 15: z.symbology = BARCODE_EXCODE39; z.option2 = c.checkDigitMode != 0 ? 1 : 0; z.data.push_back(d); break;
      case 16: case 17: z.symbology = BARCODE_CODE93; z.data.push_back(d); break;
      case 18: z.symbology = BARCODE_MSI_PLESSEY; z.option2 = 4; z.data.push_back(d); break;  // Mod 11, Mod 10
      case 19: z.symbology = BARCODE_HIBC_39; z.data.push_back(d); break;
      case 20: z.symbology = BARCODE_GS1_128; z.data.push_back("[91]" + d); break;  // FNC1 and the digits
      case 21: z.symbology = BARCODE_POSTNET; z.data.push_back(d); break;
      default: break;
    }
  }
  return z;
}

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};


void Setup(zint_symbol* s, const ZintCase& z) {
  s->symbology = z.symbology;
  s->option_2 = z.option2;
  s->show_hrt = 0;
  s->height = 1.0f;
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
