// Batch runs killed at any moment: runs that save their counters into the
// design and whose driver writes its options into VTX.INI, each killed
// after one delay of a fixed, seeded list. After every kill the design is
// the old file or the new one, and VTX.INI holds, key by key, an old value
// or a new one; one more run that completes leaves no temporary file.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "print/design/document/designfile.h"
#include "print/engine/batch/tests/batch_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kPrinterSection = "Zebra 140,FILE:";

// The keys and values of one section of an INI text, as the lines hold them.
std::map<std::string, std::string> Section(const std::string& text, const std::string& name) {
  std::map<std::string, std::string> keys;
  bool inside = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + name + "]";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (inside && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

class KillTest : public BatchTest {
 protected:
  // VTX.INI with the printer's section but none of its option keys.
  void FreshSettings() {
    win_.Write("VTX.INI",
               "[Options]\r\nDefault Save Increments=0\r\n\r\n[Printers]\r\nPrinter 1=Zebra 140,CARET2LBL.DLL,FILE:\r\n"
               "Default=Zebra 140,FILE:\r\n\r\n[" +
                   std::string(kPrinterSection) + "]\r\n");
  }
  std::string Settings() const { return testing_support::ReadFileText(win_.path() / "VTX.INI"); }
  std::string Design() const { return testing_support::ReadFileText(design_); }

  // The design as a completed run leaves it: the stored file with its
  // counter one on.
  std::string NextDesign() {
    const fs::path copy = win_.path() / "NEXT.LBX";
    fs::copy_file(design_, copy, fs::copy_options::overwrite_existing);
    Ref<sConfig> doc(ReadDesign(copy.string(), FindOrLoadDriver));
    EXPECT_NE(doc, nullptr);
    if (!doc) return {};
    sElement& counter = *doc->images.At(0)->elements.elements.At(0);
    std::string next = std::to_string(std::stol(counter.initialValue.str()) + 1);
    next.insert(0, counter.initialValue.size() - std::min(next.size(), counter.initialValue.size()), '0');
    counter.initialValue = zString(next);
    counter.currentValue = zString(next);
    EXPECT_EQ(SaveDesign(copy.string(), *doc), 1);
    return testing_support::ReadFileText(copy);
  }

  // Files a save may leave beside the design or VTX.INI: every hidden one.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const fs::path& folder : {win_.path(), designs_})
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().front() == '.') found.push_back(e.path().filename().string());
    return found;
  }

  testing_support::VtxprintRun Start() {
    return testing_support::VtxprintRun(win_.path(), designs_, {"COUNT", "/P=1", "/I=Y"},
                                        (win_.path() / "out.zpl").string() + "\ny\n");
  }

  fs::path design_;
};

TEST_F(KillTest, EveryKillLeavesOldOrNewFilesAndACompletedRunNoTemporaries) {
  {
    Ref<sConfig> doc = BatchTest::Design();
    Counter(*doc, "00001");
    design_ = Save(*doc, "COUNT.LBX");
  }
  // A run that completes: what the driver writes and how long a run takes.
  // (The design made in this process loads the driver here too, which
  // writes its options when it goes: the settings are made fresh after.)
  std::string expected = NextDesign();
  FreshSettings();
  const std::string oldSettings = Settings();
  const Clock::time_point start = Clock::now();
  {
    testing_support::VtxprintRun run = Start();
    ASSERT_EQ(run.Wait(), 0) << run.Errors();
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  ASSERT_EQ(Design(), expected);
  const std::map<std::string, std::string> written = Section(Settings(), kPrinterSection);
  ASSERT_FALSE(written.empty());

  // Delays from before the program starts to past its end.
  std::mt19937 random(16);
  std::uniform_int_distribution<int> permille(0, 1300);
  for (int i = 0; i < 200; ++i) {
    const auto delay = took * permille(random) / 1000;
    SCOPED_TRACE(testing::Message() << "kill " << i << " after " << delay.count() << " us");
    const std::string before = Design();
    expected = NextDesign();
    FreshSettings();
    {
      testing_support::VtxprintRun run = Start();
      std::this_thread::sleep_for(delay);
      run.Signal(SIGKILL);
      run.Wait();
    }
    const std::string after = Design();
    EXPECT_TRUE(after == before || after == expected);
    const std::string settings = Settings();
    EXPECT_EQ(Section(settings, "Options"), Section(oldSettings, "Options"));
    EXPECT_EQ(Section(settings, "Printers"), Section(oldSettings, "Printers"));
    for (const auto& [key, value] : Section(settings, kPrinterSection)) {
      ASSERT_TRUE(written.count(key)) << key;
      EXPECT_EQ(value, written.at(key)) << key;
    }
  }

  // One more run that completes sweeps what the killed ones left.
  expected = NextDesign();
  FreshSettings();
  {
    testing_support::VtxprintRun run = Start();
    ASSERT_EQ(run.Wait(), 0) << run.Errors();
  }
  EXPECT_EQ(Design(), expected);
  EXPECT_EQ(Section(Settings(), kPrinterSection), written);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

}  // namespace
