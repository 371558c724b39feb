// Counters: stepping with carry in base 10, 26 or 36, the change frequency
// of an element, and the printer-side increment of an element list.
#include <algorithm>
#include <cctype>
#include <string>

#include "print/design/datasource/database.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"

namespace {

int Base(int16_t counterType) {
  switch (counterType) {
    case 0: return 10;
    case 1: return 26;
    case 2: return 36;
    default: return 0;
  }
}

// The digit of sum in the base, between 0 and base - 1; sum becomes the
// floor of sum / base.
int TakeDigit(int& sum, int base) {
  int digit = sum % base;
  if (digit < 0) digit += base;
  sum = (sum - digit) / base;
  return digit;
}

char DigitChar(int digit, int16_t counterType) {
  if (counterType == 1) return static_cast<char>('A' + digit);
  if (digit < 10) return static_cast<char>('0' + digit);
  return static_cast<char>('A' + digit - 10);
}

// The low 16 bits of the pages remaining, as the repeat count word holds them.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

}  // namespace

int16_t CounterDigitValue(char c, int16_t counterType) {
  if (Base(counterType) == 0) return -1;
  if (c == ' ') return 0;
  const auto u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return counterType == 1 ? -1 : static_cast<int16_t>(c - '0');
  if (u < 128 && std::isalpha(u)) {
    const int letter = std::toupper(u) - 'A';
    if (counterType == 1) return static_cast<int16_t>(letter);
    if (counterType == 2) return static_cast<int16_t>(letter + 10);
  }
  return -1;
}

char CounterDigitChar(int16_t& sum, int16_t counterType) {
  const int base = Base(counterType);
  if (base == 0) return ' ';
  int s = sum;
  const int digit = TakeDigit(s, base);
  sum = static_cast<int16_t>(s);
  return DigitChar(digit, counterType);
}

zString IncrementText(const sElement& element, std::string_view text) {
  const int base = Base(element.counterType);
  std::string out(text);
  if (base == 0) return zString(std::move(out));
  // The running sum is kept in int: a step near the int16 limits plus a
  // digit value does not fit 16 bits.
  int carry = element.step;
  for (std::size_t pos = out.size(); carry != 0 && pos > 0; --pos) {
    const int16_t value = CounterDigitValue(out[pos - 1], element.counterType);
    if (value < 0) break;
    int sum = carry + value;
    const int digit = TakeDigit(sum, base);
    carry = sum;
    out[pos - 1] = DigitChar(digit, element.counterType);
  }
  return zString(std::move(out));
}

void sElement::StepCounter(uint16_t flags) {
  if (origin != kValue || !isCounter) return;
  const bool newLabel = (flags & kStepNewLabel) != 0;
  if (counterMode == 2) {
    if (resetPerLabel && newLabel) {
      currentValue = fromDataFile ? sDatabase::FieldText(dataSource, fieldNumber) : initialValue;
      return;
    }
  } else if (counterMode != 1 || !newLabel) {
    return;
  }
  currentValue = IncrementText(*this, currentValue.view());
}

int16_t sElement::ChangeFrequency() const {
  switch (origin) {
    case kValue: {
      int16_t f = fromDataFile ? 1 : 0;
      if (fromKeyboard) f = promptMode;
      if (isCounter) f = counterMode;
      return f;
    }
    case kDate:
    case kTime: return 1;
    case kCopy: return copySource && !CopyLoops() ? CopySourceChangeFrequency(*copySource) : 0;
    default: return 0;
  }
}

int16_t sElement::OriginBits() const {
  int16_t bits = 0;
  if (fromDataFile) bits |= 2;
  if (fromKeyboard) bits |= 4;
  if (isCounter) bits |= 8;
  return bits ? bits : 1;
}

void sElementCombo::StepCounters(uint16_t flags) {
  for (sElement* e : elements) e->StepCounter(flags);
}

int16_t sElementCombo::MaxFrequency() const {
  int16_t highest = 0;
  bool any = false;
  for (const sElement* e : elements) {
    const int16_t f = e->ChangeFrequency();
    if (!any || f > highest) highest = f;
    any = true;
  }
  return highest;
}

namespace {

// The highest change frequency of the elements, the origins of the
// elements that change so often, and the last element.
struct Changes {
  int16_t frequency = 0;
  int16_t origins = 0;
  sElement* last = nullptr;
};

Changes HighestChange(const zOwnerList<sElement>& elements) {
  Changes c;
  bool first = true;
  for (sElement* e : elements) {
    const int16_t f = e->ChangeFrequency();
    if (first || f > c.frequency) {
      c.frequency = f;
      c.origins = e->OriginBits();
    } else if (f == c.frequency) {
      c.origins = static_cast<int16_t>(c.origins | e->OriginBits());
    }
    first = false;
    c.last = e;
  }
  return c;
}

// How often the printer repeats the label by itself, for the highest
// change frequency F (typed or read data changes every label).
void PrinterRepeats(IncrementInfo& info, int16_t F, bool typedOrRead) {
  const int32_t d = info.duplicates, L = info.labelsPerPage, k = info.duplicateIndex;
  if (F == 0) {
    info.repeatCount = Low16(info.pagesRemaining);
  } else if (F == 1) {
    if (typedOrRead)
      info.repeatCount = static_cast<int16_t>((d - k - 1) / L);
    else if (L % d == 0)
      info.repeatCount = Low16(info.pagesRemaining);
    else if (d > L)
      info.repeatCount = static_cast<int16_t>((d - k) / L);
    else
      info.repeatCount = 1;
  } else if (F == 2) {
    info.repeatCount = typedOrRead ? 0 : static_cast<int16_t>((d - k) / L);
  }
}

// Whether the printer can count the last element itself: a plain counter of
// digits alone, on a printer that counts.
bool PrinterCounts(sElement& last, int16_t usable, int16_t F, int32_t d, int32_t L) {
  if ((last.OriginBits() & 8) == 0 || usable == 0 || (d > L && F == 1) || last.counterType != 0) return false;
  const zString text = last.CurrentText();
  for (char c : text.view())
    if (c < '0' || c > '9') return false;
  return true;
}

// The printer's own step from one label to the next.
void PrinterStep(IncrementInfo& info, int16_t F, int32_t s) {
  const int32_t d = info.duplicates, L = info.labelsPerPage, k = info.duplicateIndex;
  if (F == 1) {
    if (L % d == 0)
      info.step = static_cast<int16_t>((L / d) * s);
    else
      info.step = static_cast<int16_t>(k + 1 > d - (L % d) ? 2 * s : s);
  } else if (F == 2) {
    info.step = static_cast<int16_t>(s * L);
  }
}

}  // namespace

void sElementCombo::PrinterIncrement(IncrementInfo& info, int16_t usable, sConfig*) {
  info.step = 0;
  if (!IsVariable()) {
    info.repeatCount = Low16(info.pagesRemaining);
    return;
  }
  const int32_t d = info.duplicates;
  const int32_t L = info.labelsPerPage;
  const int32_t k = info.duplicateIndex;
  // No labels on the page (a label that does not fit) or no duplicates:
  // nothing for the printer to count, and no division by zero.
  if (L <= 0 || d <= 0) {
    info.repeatCount = 0;
    return;
  }

  const Changes changes = HighestChange(elements);
  const int16_t F = changes.frequency, B = changes.origins;
  sElement* const last = changes.last;
  PrinterRepeats(info, F, (B & (2 | 4)) != 0);

  if (!(B & 8) || F == 0 || !last) return;
  if (PrinterCounts(*last, usable, F, d, L)) {
    PrinterStep(info, F, last->step);
  } else if (F == 1) {
    info.repeatCount = static_cast<int16_t>(std::max<int32_t>(0, (d - k) / L - 1));
  } else if (F == 2) {
    info.repeatCount = 0;
  }
}
