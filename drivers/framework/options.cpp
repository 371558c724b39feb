// The driver's ten options: defined and applied from the driver's option
// rows, loaded from and saved to the host's settings, edited through the
// host's option dialog.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The row's default: a model word when the row names one and it lies within
// the row's range.
std::int32_t RowDefault(const DriverState& s, const OptionRow& row) {
  if (row.defaultModelWord >= 0 && row.defaultModelWord < 5) {
    const std::int32_t word = s.modelWords[row.defaultModelWord];
    if (InRange(word, row.low, row.high)) return word;
  }
  return row.defaultValue;
}

// The leading decimal number of a text, as a standard decimal conversion
// reads it; out-of-range numbers end at the 32-bit limits.
std::int32_t DecimalValue(const char* text) {
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// Copies text into a fixed NUL-terminated field, cut to fit.
void CopyField(char* field, std::size_t size, std::string_view text) {
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

}  // namespace

const OptionRow* FindOptionRow(RequestBlock& block, std::int16_t index) {
  const auto& s = StateOf(block);
  const int sub = s.modelWords[0];
  const std::uint32_t bit = sub >= 0 && sub < 32 ? std::uint32_t{1} << sub : 0;
  for (const OptionRow& row : HooksOf(block).options) {
    // A row of every sub-type also serves a model whose sub-type has no bit (-1).
    if (row.index == index && (row.subTypes == kAllSubTypes || (row.subTypes & bit))) return &row;
  }
  return nullptr;
}

std::int16_t DefineOption(RequestBlock& block, std::int16_t index, OptionDefinition& def) {
  def.choices.clear();
  const OptionRow* row = FindOptionRow(block, index);
  if (!row) {
    def.label.clear();
    def.type = 0;
    def.value = 0;
    def.range = 0;
    return 0;
  }
  def.label = row->label;
  def.type = row->type;
  for (const char* c : row->choices) def.choices.emplace_back(c);
  def.range = row->rangeWord;
  if (!InRange(def.value, row->low, row->high)) def.value = RowDefault(StateOf(block), *row);
  return 0;
}

std::int16_t ApplyOption(RequestBlock& block, std::int16_t index, std::int32_t value) {
  const OptionRow* row = FindOptionRow(block, index);
  if (!row) return 0;
  const std::int32_t lo = row->applyRange ? row->applyLow : row->low;
  const std::int32_t hi = row->applyRange ? row->applyHigh : row->high;
  const std::int32_t fallback = row->applyRange ? row->applyFallback : RowDefault(StateOf(block), *row);
  if (row->store) row->store(block, InRange(value, lo, hi) ? value : fallback);
  return HooksOf(block).OptionApplied(block, index);
}

void SetOptionValue(RequestBlock& block, int i, std::int32_t value) {
  if (i >= 0 && i < kOptionCount) StateOf(block).optionValues[i] = value;
}

void GetOptionValue(RequestBlock& block, int i, std::int32_t& value) {
  if (i >= 0 && i < kOptionCount) value = StateOf(block).optionValues[i];
}

// A value is kept as the settings handed it, in range or not: only the
// driver's own field gets the checked value.
void LoadOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  for (int i = 0; i < kOptionCount; ++i) {
    OptionDefinition def;
    def.value = -1;
    h.DefineOption(block, static_cast<std::int16_t>(i), def);
    if (def.type == 0) break;
    char buffer[80] = {};
    OptionArgs args;
    args.key = def.label.c_str();
    args.value = buffer;
    args.size = sizeof buffer;
    CallService(block, HOST_GET_OPTION, &args);
    buffer[sizeof buffer - 1] = '\0';
    std::int32_t value = def.value;
    if (def.type == kOptionMenu) {
      for (std::size_t j = 0; j < def.choices.size(); ++j) {
        if (def.choices[j] == buffer) value = static_cast<std::int32_t>(j);
      }
    } else if (buffer[0] != '\0') {
      value = DecimalValue(buffer);
    }
    h.ApplyOption(block, static_cast<std::int16_t>(i), value);
    SetOptionValue(block, i, value);
  }
}

void SaveOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  for (int i = 0; i < kOptionCount; ++i) {
    OptionDefinition def;
    def.value = -1;  // gives the default, saved for a menu value outside its choices
    h.DefineOption(block, static_cast<std::int16_t>(i), def);
    if (def.type == 0) break;
    std::int32_t value = 0;
    GetOptionValue(block, i, value);
    std::string text;
    if (def.type == kOptionMenu) {
      const auto n = static_cast<std::int64_t>(def.choices.size());
      if (value >= 0 && value < n) {
        text = def.choices[static_cast<std::size_t>(value)];
      } else if (def.value >= 0 && def.value < n) {
        text = def.choices[static_cast<std::size_t>(def.value)];
      }
    } else {
      text = std::to_string(value);
    }
    OptionArgs args;
    args.key = def.label.c_str();
    args.value = text.data();
    CallService(block, HOST_PUT_OPTION, &args);
  }
}

void EditOptions(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto table = std::make_unique<OptionTable>();
  std::memset(table.get(), 0, sizeof(OptionTable));
  int count = 0;
  while (count < kOptionCount) {
    OptionDescriptor& d = table->options[count];
    OptionDefinition def;
    GetOptionValue(block, count, def.value);
    h.DefineOption(block, static_cast<std::int16_t>(count), def);
    CopyField(d.label, sizeof d.label, def.label);
    d.type = def.type;
    d.range = def.range;
    std::int32_t value = 0;
    GetOptionValue(block, count, value);
    d.value = value;
    if (def.type == kOptionMenu) {
      // Each text with its NUL, then the empty text; the drivers' own lists
      // all fit, a text that would not leave room for the closing NUL is left out.
      std::size_t at = 0;
      for (const std::string& choice : def.choices) {
        if (at + choice.size() + 2 > sizeof d.choices) break;
        std::memcpy(d.choices + at, choice.data(), choice.size());
        at += choice.size() + 1;
      }
    }
    ++count;
    if (def.type == 0) break;
  }
  table->count = static_cast<std::uint16_t>(count);
  OptionTableArgs args;
  args.table = table.get();
  CallService(block, HOST_OPTION_DIALOG, &args);
  for (int i = 0; i < count; ++i) {
    h.ApplyOption(block, static_cast<std::int16_t>(i), table->options[i].value);
    SetOptionValue(block, i, table->options[i].value);
  }
  SaveOptions(block);
  block.args = nullptr;
  block.number = DRV_EDIT_OPTIONS;
}

}  // namespace drv
