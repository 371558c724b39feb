// The TEC driver's entries that no request reaches: the ribbon-save zones,
// the line, the second box entry, the notes and the Code 93 pair
// resolution. The driver's sources are built into this test; a small host
// records the bytes and hands out the options.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drivers/brace/brace.h"
#include "testing/driverhost/driver_host.h"

namespace {

using namespace std::string_literals;
using drivertest::Readable;

class Direct : public ::testing::Test {
 protected:
  void SetUp() override { current = this; }
  void TearDown() override {
    if (!state.empty()) Send(DRV_CLOSE);
    current = nullptr;
  }

  void Open(const char* model, std::map<std::string, std::string> settings = {}) {
    options = std::move(settings);
    state.assign(static_cast<std::size_t>(Send(DRV_STATE_SIZE)), 0);
    OpenArgs args{model, "LPT1:"};
    ASSERT_EQ(Send(DRV_OPEN, &args), 1);
    PrintAreaArgs area{0, 0, 4000, 4000};
    Send(DRV_SET_PRINT_AREA, &area);
    out.clear();
  }
  // A block for calling an entry directly, as a request would carry it.
  RequestBlock Block() {
    RequestBlock b;
    b.state = state.data();
    b.head = DISPATCH;
    b.next = Host;
    return b;
  }
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state.data(), DISPATCH, Host, number, args, nullptr);
  }
  void Begin(std::uint16_t request) {
    PageGeometry g;
    g.requestedWidth = 4000;
    g.requestedLength = 4000;
    LabelArgs label{static_cast<std::uint16_t>(request == DRV_FORMAT_BEGIN ? 0 : 1), 1, 1, &g};
    Send(request, &label);
  }
  std::string Take() {
    std::string s;
    s.swap(out);
    return s;
  }
  brace::State& St() { return *reinterpret_cast<brace::State*>(state.data()); }

  static std::int32_t Host(RequestBlock* block) {
    if (block->number == HOST_WRITE) {
      const auto* w = static_cast<const WriteArgs*>(block->args);
      current->out.append(w->bytes, w->length < 0 ? std::strlen(w->bytes) : static_cast<std::size_t>(w->length));
    } else if (block->number == HOST_GET_OPTION) {
      auto* a = static_cast<OptionArgs*>(block->args);
      const auto it = current->options.find(a->key);
      std::snprintf(a->value, static_cast<std::size_t>(a->size), "%s",
                    it == current->options.end() ? "" : it->second.c_str());
    }
    return 0;
  }

  static Direct* current;
  std::vector<std::uint8_t> state;
  std::map<std::string, std::string> options;
  std::string out;
};

Direct* Direct::current = nullptr;

const std::map<std::string, std::string> kModuleOn = {{"Ribbon Save Module?", "Yes"}};

TEST_F(Direct, RibbonZonesBuildOneCommandAndChangeTheJobAndIssue) {
  Open("TEC B-600 Series", kModuleOn);
  RequestBlock b = Block();
  brace::BraceRibbonZone(b, 3, 0, 0, 1000);
  brace::BraceRibbonZone(b, 3, 1, 2000, 3000);
  brace::BraceRibbonZone(b, 3, 2, 3500, 4000);
  EXPECT_EQ(Take(), "{D1016|{E0032|F0000,P0254,F0628,P0762,F1009|}");
  EXPECT_EQ(St().ribbonZonesSent, 1);
  Send(DRV_JOB_START);
  EXPECT_EQ(Take(), "\n{LW;1699|}\n{C|}{XR;0000,0000,1699,1016,A|}\n\n") << "no label size again";
  Begin(DRV_LABEL_BEGIN);
  Take();
  Begin(DRV_LABEL_END);
  EXPECT_EQ(Take(), "{XS;U,0001,0000,0012C2100U|}{Q2|}");
  // A count of 0 ends the zones: the plain issue again.
  brace::BraceRibbonZone(b, 0, 0, 0, 0);
  EXPECT_EQ(Take(), "");
  Begin(DRV_LABEL_BEGIN);
  Take();
  Begin(DRV_LABEL_END);
  EXPECT_EQ(Take(), "{XS;I,0001,0000,0012C2100|}{Q2|}");
}

TEST_F(Direct, RibbonZoneRules) {
  const struct {
    const char* model;
    std::map<std::string, std::string> options;
    std::vector<std::array<std::int32_t, 4>> zones;  // count, index, start, end
    std::string bytes;
  } rows[] = {
      // Sub-type 0 writes the file message first; a zone not at the top
      // starts with "P0000".
      {"TEC B-30", kModuleOn, {{1, 0, 1000, 2000}}, "{XJ;1,PRINTING FILE |}{D1016|{E0032|P0000,F0374,P0508|}"},
      // Zones past the label or empty write no zone; an index from 8 on neither.
      {"TEC B-30",
       kModuleOn,
       {{3, 0, 0, 500}, {3, 1, 4000, 4500}, {3, 2, 3000, 2000}},
       "{XJ;1,PRINTING FILE |}{D1016|{E0032|F0000,P0127|}"},
      {"TEC B-400 Series", kModuleOn, {{9, 0, 0, 100}, {9, 8, 1000, 2000}}, "{D1016|{E0032|F0000,P0025|}"},
      {"TEC B-400 Series",
       {{"Ribbon Save Module?", "Yes"}, {"Paper Type:", "Tag"}, {"Communication Mode:", "Standard"}},
       {{1, 0, 0, 4000}},
       "\x1B"
       "D1016\n\x1B"
       "E0000\nF0000\n\0"s},
      {"TEC B-400 Series", {}, {{1, 0, 0, 4000}}, ""},  // no module
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.model);
    if (!state.empty()) Send(DRV_CLOSE);
    Open(r.model, r.options);
    RequestBlock b = Block();
    for (const auto& z : r.zones) {
      brace::BraceRibbonZone(b, static_cast<std::uint16_t>(z[0]), static_cast<std::uint16_t>(z[1]), z[2], z[3]);
    }
    EXPECT_EQ(Readable(Take()), Readable(r.bytes));
    EXPECT_EQ(St().ribbonZonesSent, r.options.count("Ribbon Save Module?") ? 1 : 0);
  }
  // Other sub-types' issue with the zones: a three-digit count of counted fields.
  Send(DRV_CLOSE);
  Open("TEC B-30", kModuleOn);
  RequestBlock b = Block();
  brace::BraceRibbonZone(b, 1, 0, 0, 1000);
  Take();
  Send(DRV_JOB_START);
  EXPECT_EQ(Take(), "\n\n{C|}{XR;0000,0000,0800,1016,A|}\n\n") << "the zone command held the file message";
  Begin(DRV_LABEL_BEGIN);
  Take();
  Begin(DRV_LABEL_END);
  EXPECT_EQ(Take(), "{XS;U,0001,000,0002C2100U|}");
}

TEST_F(Direct, LinesOnlyInTheStoredFormat) {
  Open("TEC B-30");
  Send(DRV_JOB_START);
  Begin(DRV_FORMAT_BEGIN);
  Take();
  RequestBlock b = Block();
  const struct {
    std::int32_t x0, y0, x1, y1, thickness;
    const char* bytes;
  } rows[] = {
      // Half the thickness off the start, down for a line to the right.
      {1000, 2000, 2000, 2000, 20, "{LC00;0231,0510,0485,0510,2,4|}\n"},
      {1000, 2000, 1000, 3000, 20, "{LC00;0231,0506,0231,0760,2,4|}\n"},
      {80, 0, 80, 1000, 100, "{LC00;0000,0000,0000,0242,2,20|}\n"},      // at the edge: not below 0
      {1000, 2000, 2000, 2000, 1, "{LC00;0233,0508,0487,0508,2,1|}\n"},  // thinner than a dot: one
  };
  for (const auto& r : rows) {
    brace::BraceLine(b, r.x0, r.y0, r.x1, r.y1, r.thickness);
    EXPECT_EQ(Take(), r.bytes);
  }
  Begin(DRV_LABEL_BEGIN);
  Take();
  RequestBlock label = Block();
  brace::BraceLine(label, 1000, 2000, 2000, 2000, 20);
  EXPECT_EQ(Take(), "");
}

TEST_F(Direct, SecondBoxEntryWritesEachBoxInOnePass) {
  Open("TEC B-30");
  Send(DRV_JOB_START);
  const std::string box = "{XR;0233,0508,0487,0533,A|}\n{XR;0233,0508,0487,0533,C|}\n";
  const struct {
    std::uint16_t begin;
    std::uint8_t variable;
    bool writes;
  } rows[] = {{DRV_FORMAT_BEGIN, 0, true},
              {DRV_FORMAT_BEGIN, 1, false},
              {DRV_LABEL_BEGIN, 1, true},
              {DRV_LABEL_BEGIN, 0, false}};
  for (const auto& r : rows) {
    Begin(r.begin);
    Take();
    St().dataFlag = r.variable;
    RequestBlock b = Block();
    brace::BraceShapeBox(b, 1000, 2000, 2000, 2100, 100);
    EXPECT_EQ(Take(), r.writes ? box : "") << r.begin << " " << int(r.variable);
  }
}

TEST_F(Direct, NotesBySubType) {
  Open("TEC B-600 Series");
  RequestBlock b = Block();
  std::vector<std::string> lines;
  for (std::int16_t i = 0;; ++i) {
    std::string text;
    brace::BraceNotesText(b, i, text);
    if (text.empty()) break;
    lines.push_back(text);
  }
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[8], "  Mode H: stop and cut, without back feed, final piece not cut.");
  Send(DRV_CLOSE);
  Open("TEC B-30");
  RequestBlock b30 = Block();
  std::string text;
  brace::BraceNotesText(b30, 1, text);
  EXPECT_EQ(text, "Drop Text To The Back To Minimize The Effect.");
  brace::BraceNotesText(b30, 2, text);
  EXPECT_EQ(text, "");
}

// The published Code 93 full-ASCII chart by runs: the characters first to
// last are written as the shift and the letters from the given one on.
struct ChartRun {
  int first, last;
  char shift, letter;
};
constexpr ChartRun kChart[] = {
    {1, 26, '$', 'A'},  {27, 31, '%', 'A'}, {33, 47, '/', 'A'}, {58, 58, '/', 'Z'},  {59, 63, '%', 'F'},
    {64, 64, '%', 'V'}, {91, 95, '%', 'K'}, {96, 96, '%', 'W'}, {97, 122, '+', 'A'}, {123, 127, '%', 'P'},
};

unsigned char Marked(char shift) { return static_cast<unsigned char>(shift | 0x80); }

TEST_F(Direct, Code93PairsStandForTheCharactersOfTheChart) {
  for (const ChartRun& run : kChart) {
    for (int c = run.first; c <= run.last; ++c) {
      const std::string pair{static_cast<char>(Marked(run.shift)), static_cast<char>(run.letter + (c - run.first))};
      EXPECT_EQ(brace::ResolveCode93Pairs(pair), std::string(1, static_cast<char>(c))) << run.shift << c;
    }
  }
  const struct {
    std::string data, resolved;
  } rows[] = {
      {"AB-12", "AB-12"},    // no marked pair: as it comes
      {"a\x01%", "a\x01%"},  // unmarked shifts are characters
      {"A\xA5"
       "UB",
       "A"},           // NUL ends the data
      {"A\xA4", "A"},  // a shift without its character
      {"\xAB"
       "A\xA5"
       "X"
       "\xE9",
       "aX\xE9"},  // an unknown pair keeps its character
  };
  for (const auto& r : rows) EXPECT_EQ(Readable(brace::ResolveCode93Pairs(r.data)), Readable(r.resolved));
}

}  // namespace
