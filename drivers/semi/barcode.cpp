// RJS bar-code fields: each symbology's code and module parameters, the
// Code 128 escapes, printer counting and the erasing of a re-used page's
// previous value.
#include <algorithm>
#include <utility>

#include "drivers/semi/semi.h"

namespace semi {

using drv::SendCommand;

namespace {

constexpr std::int16_t kUnset = -1;

enum class Rule { UpcEan, Code128, Codabar, Ratio, Code93 };

struct BarcodeCommand {
  std::int16_t symbology;
  std::int16_t code;       // the symbology code b
  std::int16_t addOnCode;  // b when an add-on is asked, less the add-on code; 0 none of its own
  Rule rule;
};

// Symbology codes: symbology, b, b with an add-on less the add-on code,
// module parameters.
// clang-format off
constexpr BarcodeCommand kCommands[] = {
    {sym::kUpcA, 10, 10, Rule::UpcEan},          {sym::kUpcE, 13, 13, Rule::UpcEan},
    {sym::kEan13, 16, 17, Rule::UpcEan},         {sym::kEan8, 17, 19, Rule::UpcEan},
    {sym::kCode128Auto, 25, 0, Rule::Code128},   {sym::kCode128A, 25, 0, Rule::Code128},
    {sym::kCode128B, 25, 0, Rule::Code128},      {sym::kCode128C, 25, 0, Rule::Code128},
    {sym::kCodabar, 3, 0, Rule::Codabar},        {sym::kInterleaved25, 8, 0, Rule::Ratio},
    {sym::kCode39, 1, 0, Rule::Ratio},           {sym::kCode93, 30, 0, Rule::Code93},
    {sym::kMsi, 32, 0, Rule::Ratio},
};
// clang-format on

const BarcodeCommand* CommandFor(std::int16_t symbology) {
  for (const BarcodeCommand& c : kCommands) {
    if (c.symbology == symbology) return &c;
  }
  return nullptr;
}

// The module parameters of one bar code; kUnset ones are not written.
struct Modules {
  std::int16_t code = 0;
  std::int32_t bcpi = kUnset, bnew = kUnset, bwew = kUnset, umag = kUnset;
};

// The wide-to-narrow rule: turned, a BCPI code; upright, the two widths.
void RatioModules(Modules& p, std::int32_t m, std::uint16_t ratio, bool turned) {
  if (turned) {
    // A module below 2 dots is taken as 2, so the code is never negative.
    p.bcpi = std::min<std::int32_t>((std::max(m, 2) - 2) * 2 + (ratio == 2 ? 1 : 0), 4);
    return;
  }
  if (ratio > 2) return;
  p.bnew = m;
  p.bwew = ratio == 0 ? 2 * m : ratio == 1 ? m * 25 / 10 : 3 * m;
}

Modules ModulesFor(const BarcodeCommand& c, const drv::BarcodeFieldRecord& r) {
  Modules p;
  const std::int32_t m = r.moduleWidth;
  const bool turned = QuarterTurned(r.rotation);
  p.code = c.code;
  switch (c.rule) {
    case Rule::UpcEan:
      if (r.option45 != 0) p.code = static_cast<std::int16_t>(c.addOnCode + r.option45);
      p.umag = (std::max(m, 2) - 2) * 2;
      break;
    case Rule::Code128:
    case Rule::Code93: p.bcpi = m - 1 - (turned ? 1 : 0); break;
    case Rule::Codabar: p.bcpi = (m - 1) * 2 - 1; break;
    case Rule::Ratio: RatioModules(p, m, r.ratio, turned); break;
  }
  return p;
}

// Code 128 data: the set's start letter, '@' doubled and the function
// characters 0x80-0x84 as '@' pairs, never a pair cut.
std::size_t Code128Data(std::int16_t symbology, std::string_view data, std::string& out) {
  out.clear();
  if (symbology != sym::kCode128Auto) out += static_cast<char>('A' + (symbology - sym::kCode128A));
  std::size_t used = 0;
  for (char ch : data) {
    const auto c = static_cast<std::uint8_t>(ch);
    std::string_view piece(&ch, 1);
    switch (c) {
      case '@': piece = "@@"; break;
      case 0x80: piece = "@C"; break;
      case 0x81: piece = "@G"; break;
      case 0x82: piece = "@B"; break;
      case 0x83: piece = "@A"; break;
      case 0x84: piece = symbology == sym::kCode128A ? "@F" : "@E"; break;
      default: break;
    }
    if (out.size() + piece.size() > kDataLength) break;
    out += piece;
    ++used;
  }
  return used;
}

// Code 39 data between its asterisks, with the printer's counting length
// inside when the printer counts.
std::size_t Code39Data(std::string_view data, bool counted, std::string& out) {
  auto insert = [](std::size_t n) { return drv::Format("\";BSAL;%d;\"", D16(static_cast<std::int64_t>(n))); };
  std::size_t n = data.size();
  while (n > 0 && 2 + n + (counted ? insert(n).size() : 0) > kDataLength) --n;
  out = "*";
  out.append(data.substr(0, n));
  if (counted) out += insert(n);
  out += '*';
  return n;
}

// The field data as the printer gets it in dataText; answers how many
// characters of the data it holds.
std::size_t BarcodeData(RequestBlock& block, const drv::BarcodeFieldRecord& r) {
  const std::string data = QuotableData(r.data ? r.data : "");
  std::string& out = WorkOf(block).dataText;
  if (r.symbology >= sym::kCode128Auto && r.symbology <= sym::kCode128C) return Code128Data(r.symbology, data, out);
  if (r.symbology == sym::kCode39) return Code39Data(data, S(block).counterMarked != 0, out);
  out = data.substr(0, kDataLength);
  return out.size();
}

// A white box over where the bar code's previous value lay.
void ErasePrevious(RequestBlock& block, const drv::BarcodeFieldRecord& r, const Modules& p, std::int32_t bcsh) {
  State& s = S(block);
  if (s.counterMarked && s.pageNumber == 1) {
    StoreField(s, SemiToDeviceX(block, r.x), SemiToDeviceY(block, r.y), r.extentDots);
  }
  std::int32_t x = 0, y = 0;
  std::uint16_t length = 0;
  if (!RememberedField(s, x, y, length)) return;  // past the memory: nothing remembered
  const bool turned = QuarterTurned(r.rotation);
  if (turned) length = static_cast<std::uint16_t>(length * s.dotPitchY / 100);
  std::int32_t L = length, boxHeight = bcsh;
  if (p.umag != kUnset) {
    const std::int32_t m = r.moduleWidth;
    if (turned) {
      y -= m * 5;
    } else {
      x -= m * 10;
    }
    L += turned ? m * 9 : m * 18;
    boxHeight += turned ? m * 10 : m * 5;
  }
  Extent e{x, y, x, y};
  SemiFieldExtent(r.rotation, e, L, boxHeight, 0, static_cast<std::uint16_t>(bcsh));
  SemiWhiteBox(block, e.x, e.y, e.x2, e.y2);
}

void WriteCommand(RequestBlock& block, const drv::BarcodeFieldRecord& r, Modules p, std::int32_t bcsh,
                  std::size_t length, std::int16_t step) {
  const State& s = S(block);
  if (s.printerModel != kTx240) {
    SendCommand(block, "BSYM;%d;%d;", D16(p.code), D16(r.rotation + 1));
  } else {
    if (QuarterTurned(r.rotation)) p.code = static_cast<std::int16_t>(p.code + (p.umag == kUnset ? 1 : 30));
    SendCommand(block, "BDEF;%d;", D16(p.code));
  }
  SendCommand(block, "BCSH;%ld;", static_cast<long>(bcsh));
  const std::pair<const char*, std::int32_t> modules[] = {
      {"BCPI;%d;", p.bcpi}, {"BNEW;%d;", p.bnew}, {"BWEW;%d;", p.bwew}, {"UMAG;%d;", p.umag}};
  for (const auto& [format, value] : modules) {
    if (value != kUnset) SendCommand(block, format, D16(value));
  }
  if (s.counterMarked) SendCommand(block, "BCID;%d;", D16(step));
  SendCommand(block, "BCST;\"%s\";", WorkOf(block).dataText.c_str());
  if (s.counterMarked && r.symbology != sym::kCode39)
    SendCommand(block, "BSAL;%d;", D16(static_cast<std::int64_t>(length)));
  drv::EmitBytes(block, std::string_view("BSTP;\r\n"));
}

}  // namespace

std::int16_t SemiBarcode(RequestBlock& block) {
  State& s = S(block);
  const auto* record = static_cast<const drv::BarcodeFieldRecord*>(block.args);
  if (!record) return 0;
  const drv::BarcodeFieldRecord& r = *record;
  if (r.symbology == -1) {
    NextField(s);
    return 0;
  }
  if (s.mode != drv::kModeLabel) return 0;
  if (s.pageNumber > 1 && r.dataFlag == 0 && s.labelHasGraphics) return 0;  // already on the re-used page
  const BarcodeCommand* command = CommandFor(r.symbology);
  if (!command) return 1;  // refused before anything is written
  const std::uint16_t v = r.minusDataFlag;
  MarkCounting(block, v);
  const std::int16_t step = CountStep(s, v);
  const std::size_t length = BarcodeData(block, r);
  const Modules p = ModulesFor(*command, r);
  const std::int32_t bcsh = QuarterTurned(r.rotation) ? r.barHeight / 5 : SemiToDeviceY(block, r.barHeight);
  if (ErasesField(s, v)) ErasePrevious(block, r, p, bcsh);
  const std::int32_t X = SemiToDeviceX(block, r.x), Y = SemiToDeviceY(block, r.y);
  SemiFieldMode(block, static_cast<std::int16_t>(length + 40));
  SemiMoveTo(block, X, Y);
  WriteCommand(block, r, p, bcsh, length, step);
  if (RemembersField(s, v)) KeepField(s, X, Y, r.extentDots);
  return 0;
}

}  // namespace semi
