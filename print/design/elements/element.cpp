// Element and list texts, binding to the design's data sources and images,
// validation, variability and the list edits.
#include "print/design/elements/element.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "print/design/datasource/database.h"
#include "print/design/document/config.h"
#include "print/design/images/image.h"
#include "print/fielddata/datetime/datetime.h"
#include "print/resources/strings/strings.h"
#include "print/settings/settings.h"
#include "protocol/recordops/recordops.h"

namespace {

// The text of an unbound copy origin.
constexpr std::string_view kCopyFrom = "COPY FROM";

// Copy chains longer than this are treated as a loop: real designs copy
// one or two images, and a deeper walk only risks the stack.
constexpr std::size_t kMaxCopyDepth = 32;

// Works on a copy, so the stored value keeps the characters the filter drops and a wider filter
// set later can bring them back.
zString Filtered(const zString& text, const CharFilter& filter) {
  std::string s = text.str();
  ApplyCharFilter(s, filter);
  return zString(std::move(s));
}

// Whether the copy sources reachable from image come back to an image on
// the current path. Images found clean are remembered, so that shared
// sources are walked once.
bool CopyPathLoops(const sImage* image, std::vector<const sImage*>& path, std::vector<const sImage*>& clean) {
  // Only an image on the current path means a loop; one that was finished earlier and is reached
  // again is just a shared source.
  if (std::find(path.begin(), path.end(), image) != path.end()) return true;
  if (std::find(clean.begin(), clean.end(), image) != clean.end()) return false;
  // The 33rd image of a straight chain already counts as a loop here, because 32 are then on the
  // path.
  if (path.size() >= kMaxCopyDepth) return true;
  path.push_back(image);
  for (const sElement* e : image->elements.elements) {
    // An element that keeps an old copySource but has another origin is not followed.
    if (e->origin != sElement::kCopy || !e->copySource) continue;
    // Leaves path unpopped, so both vectors are useless after a true result; CopyLoops throws them
    // away.
    if (CopyPathLoops(e->copySource, path, clean)) return true;
  }
  path.pop_back();
  clean.push_back(image);
  return false;
}

// With duplicate names the first image in the design's order wins. An empty name finds nothing, so
// unnamed images cannot be reached this way.
sImage* FindImage(const sConfig* doc, std::string_view name) {
  if (!doc || name.empty()) return nullptr;
  for (sImage* image : doc->images)
    if (image->name == name) return image;
  return nullptr;
}

}  // namespace

// The settings' date format is an offset from the first pattern string, so the pattern strings
// must keep consecutive ids in the order of the settings' values.
zString DefaultDatePattern() {
  const Settings* settings = GetSettings();
  if (!settings) return "D!ATE";
  return LoadString(kFirstDatePatternString + settings->dateFormat);
}

// A text is either cut or filled, not both: with maxLength 3 and minLength 6, "abcdef" becomes
// "abc" and stays at three characters. The pad flag alone never cuts, and truncate alone never
// fills.
void ApplyLengthRules(zString& text, LengthRules& rules) {
  const std::size_t length = text.length();
  if ((rules.truncate || rules.fixedLength) && length > rules.maxLength) {
    text.Cut(rules.maxLength);
    return;
  }
  if (!rules.pad && !rules.fixedLength) return;
  // Also keeps the unsigned subtraction below from wrapping round.
  if (length >= rules.minLength) return;
  if (rules.padText.empty()) rules.padText = zString(" ");
  const std::size_t need = rules.minLength - length;
  std::string fill;
  fill.reserve(need + rules.padText.length());
  while (fill.size() < need) fill += rules.padText.view();
  // Whole pad texts may overshoot, so the fill is trimmed to the exact need. For "x" with pad
  // "abc" and minLength 6 the need is 5: "abcabc" is cut to "abcab", which gives "abcabx" when
  // filled before.
  fill.resize(need);
  text = rules.padAfter ? zString(text.str() + fill) : zString(fill + text.str());
}

// A copy takes its source image's own text (layout choice, "<Empty>",
// padding included).
zString CopySourceCurrentText(sImage& image) { return image.CurrentText(); }
zString CopySourceDisplayText(sImage& image) { return image.DisplayText(); }
int16_t CopySourceIsVariable(const sImage& image) { return image.IsVariable(); }
int16_t CopySourceChangeFrequency(const sImage& image) { return image.ChangeFrequency(); }

// The pattern is taken once, at construction; a later change of the settings does not reach
// existing elements.
sElement::sElement() : datePattern(DefaultDatePattern()) {}
sElement::~sElement() = default;

zClassRecord& sElement::Record() {
  static zClassRecord record = zClassRecord::For<sElement>("sElement");
  return record;
}

// The walk starts at the source, not at the element's own image. If it reaches that image, this
// same link leads it back to the source, which is then found on the path. Nothing is kept between
// calls, so a re-pointed link counts at once.
bool sElement::CopyLoops() const {
  if (!copySource) return false;
  std::vector<const sImage*> path;
  std::vector<const sImage*> clean;
  return CopyPathLoops(copySource, path, clean);
}

// Which steps apply depends on the origin. Constants and counters are filtered but not cut or
// filled, data-file and keyboard values get both, and date and time get neither.
zString sElement::CurrentText() {
  switch (origin) {
    case kValue: {
      zString text = Filtered(currentValue, charFilter);
      if (fromDataFile || fromKeyboard) ApplyLengthRules(text, lengthRules);
      return text;
    }
    case kDate:
    case kTime: {
      std::array<char, 81> buffer{};
      const int16_t n =
          origin == kDate ? FormatDateNow(buffer, 0, datePattern.view()) : FormatTimeNow(buffer, 0, timePattern.view());
      // The clamp turns a negative result into an empty text and keeps the length inside the
      // buffer.
      return zString(buffer.data(), static_cast<std::size_t>(std::clamp<int>(n, 0, 80)));
    }
    case kCopy: {
      zString text = copySource && !CopyLoops() ? CopySourceCurrentText(*copySource) : zString(kCopyFrom);
      // The source has already applied its own filters and rules; this element's come on top of
      // them.
      text = Filtered(text, charFilter);
      ApplyLengthRules(text, lengthRules);
      return text;
    }
    default: return {};
  }
}

zString sElement::InitialText() {
  switch (origin) {
    case kValue: {
      if (fromDataFile) {
        // Reads the data source directly, not initialValue. A null dataSource is passed on as
        // well, and whatever text comes back is filtered and cut like field data.
        zString text = Filtered(sDatabase::FieldStoredText(dataSource, fieldNumber), charFilter);
        ApplyLengthRules(text, lengthRules);
        return text;
      }
      zString text = Filtered(initialValue, charFilter);
      if (fromKeyboard) ApplyLengthRules(text, lengthRules);
      return text;
    }
    case kDate:
    case kTime: return CurrentText();
    case kCopy: {
      zString text = copySource && !CopyLoops() ? CopySourceDisplayText(*copySource) : zString(kCopyFrom);
      text = Filtered(text, charFilter);
      ApplyLengthRules(text, lengthRules);
      return text;
    }
    default: return {};
  }
}

// The message is written only on failure, so a caller that reuses a string keeps its earlier
// content when this returns 0.
int16_t sElement::ValidateOrigin(zString* message) const {
  auto fail = [&](std::string_view reason) -> int16_t {
    if (message) *message = reason;
    return 1;
  };
  if (origin == kValue) {
    if (!fromDataFile) return 0;
    if (!dataSource) return fail("Invalid Database for Database Origin");
    // Field numbers are 0-based: with two fields, 0 and 1 pass while 2 and -1 fail.
    if (fieldNumber < 0 || fieldNumber >= dataSource->fieldCount)
      return fail("Invalid Field Number for Database Origin");
    return 0;
  }
  if (origin == kCopy && (!copySource || CopyLoops())) return fail("Invalid Image for Copy Origin");
  return 0;
}

// Detaching also clears the key, so a later attach binds to the first data source. The copy link
// and its name are kept.
void sElement::BindDataSource(sConfig* doc) {
  if (!doc) {
    dataSourceKey = 0;
    dataSource = nullptr;
    document = nullptr;
    return;
  }
  // Key 0 stands for the design's first data source. It is resolved here
  // but not written back, so that printing leaves the stored design as it
  // was read.
  const int32_t key = dataSourceKey != 0 ? dataSourceKey : doc->FirstDataSourceKey();
  dataSource = key != 0 ? doc->FindDataSource(key) : nullptr;
  // The data source is looked up on every call, but the copy link only when the document changes.
  // Within one document SetCopySource is the way to re-point it.
  if (doc == document) return;
  if (!copySourceName.empty()) {
    // An older file links its source image directly; that image may be one
    // no list of the design holds, so a link that already names the right
    // image is kept.
    sImage* found = FindImage(doc, copySourceName.view());
    if (found || !copySource || copySource->name != copySourceName) copySource = found;
  }
  document = doc;
}

// Without a document the call is ignored and the name is not kept. An unknown name is kept with a
// null source, so the element shows the unbound text and fails validation.
void sElement::SetCopySource(std::string_view name) {
  if (!document) return;
  copySourceName = name;
  copySource = FindImage(document, name);
}

// fromDataFile stays set, so the element counts as a field without a source until the next bind,
// which takes the first data source.
int16_t sElement::ForgetDataSource(int32_t key) {
  if (!fromDataFile || dataSourceKey != key) return 0;
  dataSourceKey = 0;
  dataSource = nullptr;
  return 1;
}

// CurrentText reads this copy, not the data source, so a new record shows up only after this call.
void sElement::RefreshFromRecord() {
  if (origin == kValue && fromDataFile) currentValue = sDatabase::FieldText(dataSource, fieldNumber);
}

int16_t sElement::IsVariable() const {
  switch (origin) {
    case kValue: return (fromDataFile || fromKeyboard || isCounter) ? 1 : 0;
    case kDate:
    case kTime: return 1;
    case kCopy: return copySource && !CopyLoops() ? CopySourceIsVariable(*copySource) : 0;
    default: return 0;
  }
}

// A counter answers with its step before the origin is looked at; -1 marks a text that varies
// without a fixed step, 0 one that does not vary.
int16_t sElement::VariationStep() const {
  if (isCounter) return step;
  return IsVariable() ? -1 : 0;
}

sElementCombo::sElementCombo() { elements.Append(std::make_unique<sElement>()); }
sElementCombo::~sElementCombo() = default;

zClassRecord& sElementCombo::Record() {
  static zClassRecord record = zClassRecord::For<sElementCombo>("sElementCombo");
  return record;
}

// Overwrites the filters the elements had. The joined text is not filtered again; the list's copy
// is there for elements inserted later.
void sElementCombo::SetCharFilter(const CharFilter& filter) {
  charFilter = filter;
  for (sElement* e : elements) e->SetCharFilter(filter);
}

void sElementCombo::AttachToDocument(sConfig* doc) {
  document = doc;
  for (sElement* e : elements) e->BindDataSource(doc);
}

zString sElementCombo::CurrentText() {
  zString text;
  for (sElement* e : elements) text += e->CurrentText().view();
  // The list's rules see the joined text after each element has applied its own, and the
  // characters they fill in pass no filter.
  ApplyLengthRules(text, lengthRules);
  return text;
}

zString sElementCombo::InitialText() {
  zString text;
  for (sElement* e : elements) text += e->InitialText().view();
  ApplyLengthRules(text, lengthRules);
  return text;
}

// Takes ownership; null is ignored and a negative position means the front. The element's own
// filter gives way to the list's, and a list without a document clears the element's data source
// key.
void sElementCombo::Insert(int16_t position, std::unique_ptr<sElement> element) {
  if (!element) return;
  sElement* e = elements.Insert(static_cast<std::size_t>(std::max<int16_t>(position, 0)), std::move(element));
  e->BindDataSource(document);
  e->SetCharFilter(charFilter);
}

void sElementCombo::RemoveAt(int16_t position) {
  // Must precede the cast, which would turn -1 into a huge index.
  if (position < 0) return;
  if (sElement* e = elements.At(static_cast<std::size_t>(position))) elements.Delete(e);
}

// Sets only initialValue, so CurrentText is empty until currentValue is filled. padAfter and the
// list's filter survive.
void sElementCombo::Reset(std::string_view text) {
  elements.Clear();
  lengthRules.padText = zString("-");
  lengthRules.minLength = 0;
  lengthRules.maxLength = 50;
  lengthRules.truncate = 0;
  lengthRules.pad = 0;
  lengthRules.fixedLength = 0;
  auto e = std::make_unique<sElement>();
  e->initialValue = text;
  Insert(0, std::move(e));
}

void sElementCombo::Assign(const sElementCombo& other) {
  // Clearing the list below would otherwise empty the source before it is copied.
  if (&other == this) return;
  lengthRules.truncate = other.lengthRules.truncate;
  lengthRules.pad = other.lengthRules.pad;
  lengthRules.maxLength = other.lengthRules.maxLength;
  lengthRules.minLength = other.lengthRules.minLength;
  lengthRules.padText = other.lengthRules.padText;
  lengthRules.padAfter = other.lengthRules.padAfter;
  lengthRules.fixedLength = other.lengthRules.fixedLength;
  elements.Clear();
  for (const sElement* e : other.elements) elements.Append(std::make_unique<sElement>(*e));
  // The clones still carry the other list's document. If this list has a different one, their copy
  // links are looked up again by name; the list's own filter is not changed.
  AttachToDocument(document);
}

int16_t sElementCombo::ForgetDataSource(int32_t key) {
  int16_t any = 0;
  for (sElement* e : elements)
    if (e->ForgetDataSource(key)) any = 1;
  return any;
}

// Returns the number of failing elements. Each failure overwrites message, so the last one's
// reason remains.
int16_t sElementCombo::ValidateOrigins(zString* message) const {
  int16_t sum = 0;
  for (const sElement* e : elements) sum = static_cast<int16_t>(sum + e->ValidateOrigin(message));
  return sum;
}

void sElementCombo::RefreshFromRecord(uint16_t) {
  for (sElement* e : elements) e->RefreshFromRecord();
}

int16_t sElementCombo::IsVariable() const {
  for (const sElement* e : elements)
    if (e->IsVariable()) return 1;
  return 0;
}

// The first step other than 0 wins, so a counter with step 0 is passed over in favour of a later
// element.
int16_t sElementCombo::VariationStep() const {
  for (const sElement* e : elements)
    if (int16_t s = e->VariationStep()) return s;
  return 0;
}
