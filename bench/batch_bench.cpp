// The batch run end to end: vtxprint prints the example stock design for a
// dBase table of N records through the ZPL II driver to a file. Reports
// labels per second and the program's peak memory (maximum resident set),
// which must not grow with N.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/dbase/stock_table.h"

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds = 0;
  long peakKb = 0;
  bool ok = false;
};

// A folder with the examples, their settings and a table of n records.
fs::path Prepare(int n) {
  std::string pattern = (fs::temp_directory_path() / "vtx-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  fs::path dir = pattern;
  fs::copy(fs::path(VTX_SOURCE_DIR) / "examples", dir / "examples", fs::copy_options::recursive);
  fs::copy(fs::path(VTX_SOURCE_DIR) / "examples/settings", dir / "windir", fs::copy_options::recursive);
  testing_support::WriteStockTable(dir / "examples/data/STOCK.DBF", n);
  return dir;
}

// One run of vtxprint in dir, started directly (its peak memory is its
// own); the output file name comes on standard input.
Run PrintOnce(const fs::path& dir) {
  const std::string program = (win::ProgramFile().parent_path() / "vtxprint").string();
  const fs::path answers = dir / "answers.txt";
  {
    std::FILE* f = std::fopen(answers.c_str(), "w");
    if (!f) return {};
    std::fprintf(f, "%s\ny\n", (dir / "out.zpl").c_str());
    std::fclose(f);
  }
  Run run;
  auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir((dir / "examples").c_str()) != 0) _exit(127);
    if (!std::freopen(answers.c_str(), "r", stdin) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
    setenv("VTX_HEADLESS", "1", 1);
    setenv("VTX_WINDIR", (dir / "windir").c_str(), 1);
    execl(program.c_str(), program.c_str(), "STOCK", "/I=N", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKb = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void BM_BatchRun(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const fs::path dir = Prepare(records);
  long peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    Run run = PrintOnce(dir);
    if (!run.ok) {
      state.SkipWithError("vtxprint failed");
      break;
    }
    state.SetIterationTime(run.seconds);
    seconds += run.seconds;
    peak = std::max(peak, run.peakKb);
  }
  state.counters["labels_per_s"] =
      benchmark::Counter(static_cast<double>(records) * static_cast<double>(state.iterations()) / seconds);
  state.counters["peak_rss_kb"] = benchmark::Counter(static_cast<double>(peak));
  fs::remove_all(dir);
}
BENCHMARK(BM_BatchRun)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
