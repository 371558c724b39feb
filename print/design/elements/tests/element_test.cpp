/*
 * Checks the texts, bindings, list edits and counters of elements and their lists, mostly with
 * tables whose rows each run on a fresh object. Tests of copy links and data sources build a small
 * design first, because names and keys are resolved only against a document. Initial and current
 * texts are checked apart: for a value element the first comes from the design or its data source,
 * the second from currentValue, which a test must set or refresh itself.
 */
#include "print/design/elements/element.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "print/design/datasource/database.h"
#include "print/design/document/config.h"
#include "print/design/images/image.h"
#include "print/fielddata/datetime/datetime.h"
#include "testing/designbuilder/designbuilder.h"

namespace {

using namespace designbuilder;

zString Z(std::string_view s) { return zString(s); }

TEST(LengthRules, CutPadAndFixedLength) {
  struct Row {
    const char* what;
    int16_t truncate, pad;
    uint16_t maxLength, minLength;
    const char* padText;
    int16_t padAfter, fixedLength;
    const char* in;
    const char* out;
    // Checked as well because ApplyLengthRules writes the blank it uses for an empty pad text back
    // into the rules.
    const char* padTextAfter;
  };
  const Row rows[] = {
      {"multi-character pad, after", 0, 1, 50, 5, "ab", 1, 0, "x", "xabab", "ab"},
      {"multi-character pad, before", 0, 1, 50, 6, "abc", 0, 0, "x", "abcabx", "abc"},
      {"empty pad becomes a blank", 0, 1, 50, 5, "", 1, 0, "x", "x    ", " "},
      {"cut, no fill after a cut", 1, 1, 3, 6, "-", 0, 0, "abcdef", "abc", "-"},
      {"short text filled before", 1, 1, 3, 6, "-", 0, 0, "ab", "----ab", "-"},
      {"long enough, untouched", 1, 1, 10, 2, "-", 0, 0, "abc", "abc", "-"},
      {"pad alone never cuts", 0, 1, 3, 2, "-", 0, 0, "abcdef", "abcdef", "-"},
      {"cut alone never fills", 1, 0, 3, 6, "-", 0, 0, "ab", "ab", "-"},
      {"neither rule", 0, 0, 3, 6, "-", 0, 0, "abcdef", "abcdef", "-"},
      {"fixed length cuts", 0, 0, 4, 4, "*", 0, 1, "abcdef", "abcd", "*"},
      {"fixed length fills", 0, 0, 4, 4, "*", 0, 1, "ab", "**ab", "*"},
      {"exact length", 0, 0, 4, 4, "*", 0, 1, "abcd", "abcd", "*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LengthRules rules;
    rules.truncate = row.truncate;
    rules.pad = row.pad;
    rules.maxLength = row.maxLength;
    rules.minLength = row.minLength;
    rules.padText = Z(row.padText);
    rules.padAfter = row.padAfter;
    rules.fixedLength = row.fixedLength;
    zString text = Z(row.in);
    ApplyLengthRules(text, rules);
    EXPECT_EQ(text, row.out);
    EXPECT_EQ(rules.padText, row.padTextAfter);
  }
}

CharFilter Filter(int32_t classes, const char* extra) {
  CharFilter f;
  f.classes = classes;
  // strncpy adds no terminator once the text fills the limit; the callers here pass one character
  // at most.
  std::strncpy(f.extraChars, extra, CharFilter::kMaxExtraChars);
  return f;
}

// The filter runs before the cut: "A1-B2-C3" becomes "1-2-3", and only then do four characters
// remain, "1-2-". Cutting first would leave "A1-B" and so "1-".
TEST(ElementText, FiltersAndRulesByKind) {
  struct Row {
    const char* what;
    int16_t fromDataFile, fromKeyboard, isCounter;
    const char* value;
    const char* out;
  };
  // Digits and hyphens only, cut to 4.
  const Row rows[] = {
      {"constant: filtered, not cut", 0, 0, 0, "A1-B2-C3", "1-2-3"},
      {"counter: filtered, not cut", 0, 0, 1, "A1-B2-C3", "1-2-3"},
      {"data file: filtered and cut", 1, 0, 0, "A1-B2-C3", "1-2-"},
      {"keyboard: filtered and cut", 0, 1, 0, "A1-B2-C3", "1-2-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sElement e;
    e.fromDataFile = row.fromDataFile;
    e.fromKeyboard = row.fromKeyboard;
    e.isCounter = row.isCounter;
    e.currentValue = Z(row.value);
    e.SetCharFilter(Filter(CharFilter::kDigits, "-"));
    e.lengthRules.truncate = 1;
    e.lengthRules.maxLength = 4;
    EXPECT_EQ(e.CurrentText(), row.out);
  }
}

TEST(ElementText, ListJoinsThenAppliesItsOwnRules) {
  sElementCombo list;
  list.Reset("LOT-");
  // Reset fills only initialValue, so the current value is set by hand.
  list.elements.At(0)->currentValue = Z("LOT-");
  auto field = std::make_unique<sElement>();
  // No data source is needed: CurrentText reads only currentValue, and the flag just switches the
  // element's own rules on.
  field->fromDataFile = 1;
  field->currentValue = Z("A17");
  list.Insert(1, std::move(field));
  EXPECT_EQ(list.CurrentText(), "LOT-A17");
  list.lengthRules.fixedLength = 1;
  list.lengthRules.minLength = 10;
  list.lengthRules.padText = Z("*");
  // "LOT-A17" has 7 characters, so 3 are filled in, in front because padAfter is 0.
  EXPECT_EQ(list.CurrentText(), "***LOT-A17");
  list.lengthRules.maxLength = 5;
  // The cut wins over the fill: 7 characters exceed 5, and the result is not brought back up to
  // the minimum of 10.
  EXPECT_EQ(list.CurrentText(), "LOT-A");

  // The list's filter reaches the text only through its elements.
  sElementCombo constant;
  constant.Reset("AB12");
  constant.elements.At(0)->currentValue = Z("AB12");
  // An element's own cut has no effect on a constant, so the text stays whole until the list's
  // rule cuts it to 3.
  constant.elements.At(0)->lengthRules.truncate = 1;
  constant.elements.At(0)->lengthRules.maxLength = 2;
  EXPECT_EQ(constant.CurrentText(), "AB12");
  constant.lengthRules.truncate = 1;
  constant.lengthRules.maxLength = 3;
  EXPECT_EQ(constant.CurrentText(), "AB1");
  constant.SetCharFilter(Filter(CharFilter::kDigits, ""));
  // Filtering in the element comes before the list's cut. The other way round, "AB12" would be cut
  // to "AB1" and only "1" would be left.
  EXPECT_EQ(constant.CurrentText(), "12");
  EXPECT_EQ(constant.InitialText(), "12");
}

TEST(ElementText, DateAndTimeAreUnfilteredText) {
  // 2024-02-29 13:05:09 UTC.
  SetDateTimeClock([] { return int64_t{1709211909}; });
  setenv("TZ", "UTC", 1);
  tzset();
  sElement date;
  date.origin = sElement::kDate;
  date.datePattern = Z("YYYY-MM-DD");
  // An upper-case filter would drop every character of this date, and the cut to 2 would leave
  // "20"; the full text shows that neither is applied.
  date.SetCharFilter(Filter(CharFilter::kUpper, ""));
  date.lengthRules.truncate = 1;
  date.lengthRules.maxLength = 2;
  sElement time;
  time.origin = sElement::kTime;
  EXPECT_EQ(date.CurrentText(), "2024-02-29");
  EXPECT_EQ(time.CurrentText(), "01:05:09");  // H is the 12-hour clock
  EXPECT_EQ(date.InitialText(), "2024-02-29");
  // The clock is not tied to this test's objects, so it has to be taken out again here.
  SetDateTimeClock({});
  sElement other;
  // No origin has this value, so the default branches answer: empty text, not variable.
  other.origin = 9;
  EXPECT_EQ(other.CurrentText(), "");
  EXPECT_EQ(other.IsVariable(), 0);
}

// All images are added and named before the first link is made, since SetCopySource looks the name
// up at once and would store a null source for an image that comes later.
TEST(CopyOrigin, FollowsItsSourceAndCyclesGiveCopyFrom) {
  Ref<sConfig> doc = NewDesign();
  auto& source = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  source.name = Z("src");
  sElement& counter = SetConstant(source, "0041");
  counter.isCounter = 1;
  auto& self = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  self.name = Z("self");
  auto& a = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  a.name = Z("a");
  auto& b = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  b.name = Z("b");
  auto& viaCycle = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  viaCycle.name = Z("c");
  auto& nowhere = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  auto link = [&](sImage& image, const char* name) -> sElement& {
    sElement& e = *image.elements.elements.At(0);
    e.origin = sElement::kCopy;
    e.SetCopySource(name);
    return e;
  };
  sElement& good = link(nowhere, "src");  // first a good link, re-pointed below
  link(self, "self");
  link(a, "b");
  link(b, "a");
  // This image is not part of the cycle itself, but its source is: the walk goes a, b and back to
  // a.
  link(viaCycle, "a");

  EXPECT_EQ(good.CurrentText(), "0041");
  // The copying element has no counter flag of its own; the answer comes from the source's
  // counter.
  EXPECT_EQ(good.IsVariable(), 1);
  EXPECT_EQ(good.ChangeFrequency(), 1);
  EXPECT_EQ(good.ValidateOrigin(), 0);

  for (sImage* image : {&self, &a, &b, &viaCycle}) {
    SCOPED_TRACE(image->name.c_str());
    sElement& e = *image->elements.elements.At(0);
    // The links do resolve, so the failures below come from the loop check and not from a missing
    // image.
    EXPECT_NE(e.copySource, nullptr);
    EXPECT_EQ(image->elements.CurrentText(), "COPY FROM");
    EXPECT_EQ(image->elements.InitialText(), "COPY FROM");
    EXPECT_EQ(image->elements.IsVariable(), 0);
    EXPECT_EQ(image->elements.MaxFrequency(), 0);
    zString message;
    EXPECT_EQ(e.ValidateOrigin(&message), 1);
    EXPECT_EQ(message, "Invalid Image for Copy Origin");
  }

  good.SetCopySource("missing");
  EXPECT_EQ(good.copySource, nullptr);
  good.SetCharFilter(Filter(CharFilter::kUpper, ""));
  good.lengthRules.truncate = 1;
  good.lengthRules.maxLength = 6;
  EXPECT_EQ(good.CurrentText(), "COPYFR");
  zString message;
  // The result is a count of failing elements, and this list has just one.
  EXPECT_EQ(nowhere.elements.ValidateOrigins(&message), 1);
  EXPECT_EQ(message, "Invalid Image for Copy Origin");
}

TEST(Binding, KeyZeroReadsTheFirstSourceAndFieldsAreChecked) {
  Ref<sConfig> doc = NewDesign();
  sDatabase& first = AddDataSource(*doc, 0x10001, "A.TXT", 5, {"one", "two"});
  // Field numbers are checked against this count, so 0 and 1 are valid for the first source.
  first.fieldCount = 2;
  AddDataSource(*doc, 0x10002, "B.TXT", 5, {"three"}).fieldCount = 1;
  auto& image = AddImage<TextImage>(*doc, 0, 0, 10, 10);
  sElement& e = *image.elements.elements.At(0);
  e.fromDataFile = 1;
  e.fieldNumber = 1;
  image.AttachToDocument(doc.get());
  EXPECT_EQ(e.DataSource(), &first);
  // The stored key stays as read: 0 still stands for the first source.
  EXPECT_EQ(e.dataSourceKey, 0);
  EXPECT_EQ(e.InitialText(), "two");
  // Binding alone does not load currentValue; RefreshFromRecord does that below.
  EXPECT_EQ(e.CurrentText(), "");
  e.RefreshFromRecord();
  EXPECT_EQ(e.currentValue, "two");  // the sample text while closed

  struct Row {
    int16_t field;
    int16_t fails;
  };
  for (const Row row : {Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{-1, 1}}) {
    e.fieldNumber = row.field;
    // A new string for each row, because a successful check leaves the message as it was.
    zString message;
    EXPECT_EQ(e.ValidateOrigin(&message), row.fails) << row.field;
    EXPECT_EQ(message, row.fails ? "Invalid Field Number for Database Origin" : "") << row.field;
  }
  e.fieldNumber = -1;
  // A bound source with a bad field number gives an empty text, unlike the missing source at the
  // end of this test.
  EXPECT_EQ(e.InitialText(), "");
  e.fieldNumber = 0;

  e.dataSourceKey = 0x10002;
  // Changing the key takes effect only at the next bind. The document is the same as before, and
  // the data source is still looked up again.
  image.AttachToDocument(doc.get());
  EXPECT_EQ(e.InitialText(), "three");
  // The element now holds the second key, so forgetting the first one touches nothing.
  EXPECT_EQ(image.elements.ForgetDataSource(0x10001), 0);
  EXPECT_EQ(image.elements.ForgetDataSource(0x10002), 1);
  EXPECT_EQ(e.DataSource(), nullptr);

  e.BindDataSource(nullptr);
  EXPECT_EQ(e.InitialText(), "<No Data>");
  zString message;
  EXPECT_EQ(e.ValidateOrigin(&message), 1);
  EXPECT_EQ(message, "Invalid Database for Database Origin");
}

TEST(ListEdits, ResetInsertRemoveAssign) {
  sElementCombo list;
  list.SetCharFilter(Filter(CharFilter::kUpper, ""));
  list.lengthRules.pad = 1;
  list.lengthRules.minLength = 9;
  list.lengthRules.padText = Z("");
  list.lengthRules.padAfter = 1;
  list.Insert(5, std::make_unique<sElement>());
  // The constructor supplies the first element, and a position past the end appends.
  EXPECT_EQ(list.Count(), 2);
  list.Reset("ABC");
  ASSERT_EQ(list.Count(), 1);
  const sElement& e = *list.elements.At(0);
  EXPECT_EQ(e.initialValue, "ABC");
  // The new element gets the filter from the list, through the Insert at the end of Reset.
  EXPECT_EQ(e.charFilter.classes, CharFilter::kUpper);
  EXPECT_EQ(list.lengthRules.pad, 0);
  EXPECT_EQ(list.lengthRules.minLength, 0);
  EXPECT_EQ(list.lengthRules.padText, "-");
  // padAfter is the one length rule that Reset leaves as it was.
  EXPECT_EQ(list.lengthRules.padAfter, 1);

  auto second = std::make_unique<sElement>();
  second->initialValue = Z("DEF");
  list.Insert(0, std::move(second));
  EXPECT_EQ(list.InitialText(), "DEFABC");
  // Positions outside the list, on either side, are ignored.
  list.RemoveAt(-1);
  list.RemoveAt(7);
  EXPECT_EQ(list.Count(), 2);
  list.RemoveAt(0);
  EXPECT_EQ(list.InitialText(), "ABC");

  sElementCombo copy;
  copy.lengthRules.truncate = 1;
  copy.lengthRules.maxLength = 2;
  copy.Assign(list);
  EXPECT_EQ(copy.lengthRules.truncate, 0);
  // Without the copied rules the earlier limit of 2 would have given "AB".
  EXPECT_EQ(copy.InitialText(), "ABC");
  // The elements are cloned, so later edits of one list do not reach the other.
  EXPECT_NE(copy.elements.At(0), list.elements.At(0));
  // The target keeps its own filter, although the cloned elements carry the one they had in the
  // source list.
  EXPECT_EQ(copy.charFilter.classes, CharFilter::kAll);
}

TEST(Counters, IncrementWithCarry) {
  struct Row {
    int16_t type, step;
    const char* in;
    const char* out;
  };
  // Type 0 counts in base 10, type 1 in letters (base 26) and type 2 in digits followed by letters
  // (base 36), so "0Z" plus 1 is "10". A carry past the first digit is lost ("999" to "000"), and
  // one that meets a foreign character stops there ("A-99" to "A-00"). A blank counts as zero,
  // which turns " 99" into "100". Digits that change come out in upper case, while untouched ones
  // keep theirs: "aa" becomes "aB".
  const Row rows[] = {
      {0, 1, "099", "100"},         {0, 1, "999", "000"},    {0, 1, " 99", "100"},
      {0, 1, "A-99", "A-00"},       {0, -1, "000", "999"},   {0, -1, "10", "09"},
      {0, -10, "10", "00"},         {0, 25, "0975", "1000"}, {0, -32768, "99999", "67231"},
      {0, 32767, "00000", "32767"}, {1, 1, "AZ", "BA"},      {1, 1, "ZZ", "AA"},
      {1, 1, "az", "BA"},           {1, 1, "aa", "aB"},      {1, -1, "BA", "AZ"},
      {1, 1, "A9", "A9"},           {2, 1, "9", "A"},        {2, 1, "Z", "0"},
      {2, 1, "0Z", "10"},           {2, 1, "z", "0"},        {0, 0, "123", "123"},
      {3, 1, "123", "123"},         {0, 1, "", ""},
  };
  for (const Row& row : rows) {
    sElement e;
    e.counterType = row.type;
    e.step = row.step;
    EXPECT_EQ(IncrementText(e, row.in), row.out) << "type " << row.type << " step " << row.step << " " << row.in;
  }
  // Negative sums borrow: -11 is -2 times 10 plus 9, so the digit is 9 and -2 stays in sum as the
  // carry for the next place.
  int16_t sum = -11;
  EXPECT_EQ(CounterDigitChar(sum, 0), '9');
  EXPECT_EQ(sum, -2);
  EXPECT_EQ(CounterDigitValue(' ', 1), 0);
  // -1 marks a character that is no digit of the base, which is why "A9" above stays unchanged as
  // a letter counter.
  EXPECT_EQ(CounterDigitValue('5', 1), -1);
  // In base 36 the letters follow the ten digits, so 'b' is 10 + 1, in either case.
  EXPECT_EQ(CounterDigitValue('b', 2), 11);
}

TEST(Counters, StepByModeAndFlags) {
  struct Row {
    int16_t mode, reset;
    uint16_t flags;
    const char* out;
  };
  // Mode 1 steps only when the new-label flag is set; the first-label flag alone does not move it.
  // Mode 2 steps on every call, except that with resetPerLabel a new label puts the initial "01"
  // back. Modes 0 and 3 leave the value alone.
  const Row rows[] = {
      {1, 0, kStepNewLabel, "06"}, {1, 0, 0, "05"}, {1, 0, kStepFirstLabel, "05"}, {2, 0, 0, "06"},
      {2, 0, kStepNewLabel, "06"}, {2, 1, 0, "06"}, {2, 1, kStepNewLabel, "01"},   {0, 0, kStepNewLabel, "05"},
      {3, 0, kStepNewLabel, "05"},
  };
  for (const Row& row : rows) {
    sElementCombo list;
    sElement& e = *list.elements.At(0);
    e.isCounter = 1;
    e.counterMode = row.mode;
    e.resetPerLabel = row.reset;
    e.initialValue = Z("01");
    e.currentValue = Z("05");
    list.StepCounters(row.flags);
    EXPECT_EQ(e.currentValue, row.out) << "mode " << row.mode << " reset " << row.reset << " flags " << row.flags;
  }
  // The counter flag has no effect on an element whose origin is the date.
  sElement date;
  date.origin = sElement::kDate;
  date.isCounter = 1;
  date.currentValue = Z("05");
  date.StepCounter(kStepNewLabel);
  EXPECT_EQ(date.currentValue, "05");
}

TEST(Counters, FrequencyBitsAndVariationStep) {
  sElement e;
  EXPECT_EQ(e.ChangeFrequency(), 0);
  EXPECT_EQ(e.OriginBits(), 1);
  EXPECT_EQ(e.VariationStep(), 0);
  e.fromDataFile = 1;
  EXPECT_EQ(e.ChangeFrequency(), 1);
  e.fromKeyboard = 1;
  e.promptMode = 2;
  // The prompt mode overrides the 1 that the data-file flag alone gave.
  EXPECT_EQ(e.ChangeFrequency(), 2);
  EXPECT_EQ(e.VariationStep(), -1);
  e.isCounter = 1;
  e.counterMode = 0;
  // With all three flags set the counter decides, and its mode 0 gives 0 despite the prompt mode
  // of 2.
  EXPECT_EQ(e.ChangeFrequency(), 0);
  // 14 is 2 + 4 + 8, three bits for the three flags now set; the 1 of a plain constant is gone.
  EXPECT_EQ(e.OriginBits(), 14);

  sElementCombo list;
  list.elements.At(0)->isCounter = 1;
  list.elements.At(0)->step = 0;
  auto counter = std::make_unique<sElement>();
  counter->isCounter = 1;
  counter->step = -3;
  list.Insert(1, std::move(counter));
  // The first counter's step of 0 does not end the search, so the second one's step is returned.
  EXPECT_EQ(list.VariationStep(), -3);
}

TEST(Counters, PrinterIncrement) {
  enum Last { kCounter, kConstantAfter, kAllConstant, kKeyboard, kAlphaCounter, kLetterInText };
  struct Row {
    const char* what;
    int16_t d, L, k;
    int32_t R;
    int16_t mode, step;
    Last last;
    int16_t usable;
    int16_t wantStep, wantRepeat;
  };
  // With 3 duplicates on 4 labels a page, the same position on the next page lies 4 labels on:
  // from duplicate index 2 that is (2 + 4) / 3 = 2 values, from index 0 it is 4 / 3 = 1. With 2
  // duplicates, 4 / 2 = 2 new values a page times step 3 gives 6. In mode 2 every label counts, so
  // 4 labels times step 2 gives 8, and the repeat count is duplicates over labels: 1 / 4 = 0 and 9
  // / 4 = 2.
  const Row rows[] = {
      {"one label a page, one duplicate", 1, 1, 0, 5, 1, 1, kCounter, 1, 1, 5},
      {"constant after the counter", 1, 1, 0, 5, 1, 1, kConstantAfter, 1, 0, 0},
      {"two duplicates", 2, 1, 0, 5, 1, 1, kCounter, 1, 0, 1},
      {"all constant", 1, 1, 0, 70000, 1, 1, kAllConstant, 1, 0, 4464},
      {"no labels on the page", 1, 0, 0, 5, 1, 1, kCounter, 1, 0, 0},
      {"no duplicates", 0, 1, 0, 5, 1, 1, kCounter, 1, 0, 0},
      {"four across, even duplicates", 2, 4, 0, 5, 1, 3, kCounter, 1, 6, 5},
      {"four across, three duplicates, last", 3, 4, 2, 5, 1, 1, kCounter, 1, 2, 1},
      {"four across, three duplicates, first", 3, 4, 0, 5, 1, 1, kCounter, 1, 1, 1},
      {"per printed label", 1, 4, 0, 5, 2, 2, kCounter, 1, 8, 0},
      {"per printed label, duplicates", 9, 4, 0, 5, 2, 1, kCounter, 1, 4, 2},
      {"font the printer cannot count", 1, 1, 0, 5, 1, 1, kCounter, 0, 0, 0},
      {"alphabetic counter", 1, 1, 0, 5, 1, 1, kAlphaCounter, 1, 0, 0},
      {"letter in the counter text", 1, 1, 0, 5, 1, 1, kLetterInText, 1, 0, 0},
      {"keyboard value", 3, 1, 0, 5, 1, 1, kKeyboard, 1, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sElementCombo list;
    sElement& e = *list.elements.At(0);
    e.currentValue = Z("0007");
    if (row.last == kKeyboard) {
      e.fromKeyboard = 1;
      // A keyboard element takes the row's mode as its prompt mode, and the row's step is not
      // used.
      e.promptMode = row.mode;
    } else if (row.last != kAllConstant) {
      e.isCounter = 1;
      e.counterMode = row.mode;
      e.step = row.step;
    }
    if (row.last == kAlphaCounter) e.counterType = 1;
    if (row.last == kLetterInText) e.currentValue = Z("00A7");
    // The inserted element is a plain constant, so the counter is no longer the last part of the
    // text.
    if (row.last == kConstantAfter) list.Insert(1, std::make_unique<sElement>());
    IncrementInfo info;
    info.duplicates = row.d;
    info.labelsPerPage = row.L;
    info.duplicateIndex = row.k;
    info.pagesRemaining = row.R;
    // Entry value as the engine passes it: 70000 & 0xFFFF is 4464, which the all-constant row
    // expects to find unchanged.
    info.repeatCount = static_cast<int16_t>(row.R & 0xFFFF);
    list.PrinterIncrement(info, row.usable, nullptr);
    EXPECT_EQ(info.step, row.wantStep);
    EXPECT_EQ(info.repeatCount, row.wantRepeat);
  }
}

}  // namespace
