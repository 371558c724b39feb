// The document's behaviour: construction for the default printer, counted
// references, the bound printer and the layout fitted to it, and the
// queries over its elements and data sources.
#include "print/design/document/config.h"

#include <algorithm>

#include "print/settings/settings.h"
#include "protocol/protocol.h"

namespace {

// The printer a resolver binds for name and port; null without a resolver.
Ref<Printer> Bind(const PrinterResolver& bind, const zString& name, zString& port) {
  // The resolver can be empty, as the default constructor passes one, so it is tested before the
  // call.
  return Ref<Printer>(bind ? bind(name, port) : nullptr);
}

}  // namespace

sConfig::sConfig() : sConfig(PrinterResolver()) {}

// The settings come first because they name the printer to bind. That printer's geometry then
// gives the page, the margins and a single label that fills the page between the margins.
sConfig::sConfig(const PrinterResolver& bind) {
  if (const Settings* settings = GetSettings()) {
    saveCountersDefault = static_cast<uint8_t>(settings->defaultSaveIncrements);
    labelDirection = static_cast<uint8_t>(settings->defaultLabelDirection);
    editorSettings.unitType = settings->unitType;
    editorSettings.rulerIncrement = settings->rulerIncrement;
    editorSettings.cursorMovement = settings->cursorMovement;
    editorSettings.snapValue = settings->snapValue;
    minDuplicates = settings->minimumDuplicateCount;
    maxDuplicates = settings->maximumDuplicateCount;
    printerName = settings->defaultPrinterName;
    port = settings->defaultPort;
  }
  // Holds a reference of its own until SetDriver has taken the document's.
  const Ref<Printer> d = Bind(bind, printerName, port);
  PageGeometry geometry;
  if (d) d->GetGeometry(geometry);
  pageWidth = geometry.defaultWidth;
  pageHeight = geometry.defaultLength;
  leftMargin = geometry.leftMargin;
  topMargin = geometry.topMargin;
  // The margin is taken off both sides: a page of 4000 with a margin of 100 gives a label of 3800.
  // The 64-bit sum keeps extreme driver values from overflowing.
  labelWidth = static_cast<int32_t>(int64_t{pageWidth} - 2 * int64_t{leftMargin});
  labelHeight = static_cast<int32_t>(int64_t{pageHeight} - 2 * int64_t{topMargin});
  labelsAcross = 1;
  labelsDown = 1;
  // Comes after the sizes and counts, since it fits them to the printer, and fitting only lowers a
  // positive count: one still at 0 would stay 0.
  SetDriver(d.get());
  graphics.document = this;
}

// Members would otherwise go in reverse order of declaration, ownedObjects first. Clearing by hand
// keeps those objects until the images, which may name them as copy sources, are gone.
sConfig::~sConfig() {
  images.Clear();
  dataSources.Clear();
  SetDriver(nullptr);
  ownedObjects.Clear();
}

zClassRecord& sConfig::Record() {
  static zClassRecord record = zClassRecord::For<sConfig>("sConfig");
  return record;
}

void sConfig::AddRef(sConfig* doc) {
  if (doc) ++doc->refCount;
}

// A new document has count 0, so a release without an AddRef before it reaches -1 and deletes as
// well. After an answer of 0 the pointer must not be used again.
int16_t sConfig::Release(sConfig* doc) {
  if (!doc) return 0;
  if (--doc->refCount <= 0) {
    delete doc;  // the last reference owned it
    return 0;
  }
  return doc->refCount;
}

// Fitting overwrites the stored sizes, so going to a smaller printer and back does not restore a
// label size or count that was lowered.
void sConfig::SetDriver(Printer* d) {
  driver = Ref<Printer>(d);
  FitLayout();
}

void sConfig::FitLayout() {
  if (!driver) return;
  PageGeometry geometry;
  driver->GetGeometry(geometry);
  geometry.requestedWidth = pageWidth;
  geometry.requestedLength = pageHeight;
  driver->FitPage(geometry);
  pageWidth = geometry.requestedWidth;
  pageHeight = geometry.requestedLength;
  // Without a label size there is nothing to count; the page has been fitted, and labelsAcross and
  // labelsDown stay as they are.
  if (labelHeight == 0 || labelWidth == 0) return;

  // Stored values may be anything: 64-bit arithmetic, and a label that does
  // not fit gets size 0 and no labels rather than negative ones.
  auto narrow = [](int32_t size, int64_t room) {
    const int64_t fitted = std::min<int64_t>(size, room);
    return static_cast<int32_t>(fitted < 0 ? 0 : fitted);
  };
  // Only the leading margin is taken off here: a label of 5000 on a page of 4000 with margin 100
  // becomes 3900.
  labelWidth = narrow(labelWidth, int64_t{pageWidth} - leftMargin);
  labelHeight = narrow(labelHeight, int64_t{pageHeight} - topMargin);
  auto fit = [](int16_t& labels, int64_t page, int64_t gap, int64_t margin, int64_t size) {
    if (size == 0) {  // the label does not fit at all
      labels = 0;
      return;
    }
    const int64_t divisor = size + gap;
    if (divisor == 0) return;
    // n labels take margin + n * size + (n - 1) * gap, solved here for n. Page 4000, gap 200,
    // margin 100 and size 1800 give 4100 / 2000 = 2.
    const int64_t n = std::max<int64_t>((page + gap - margin) / divisor, 0);
    // The cast cannot lose anything, as n is below a 16-bit count when it is made.
    if (labels > n) labels = static_cast<int16_t>(n);
    // Catches a negative stored count, which is never above n.
    if (labels < 0) labels = 0;
  };
  // Needs the label sizes already narrowed above.
  fit(labelsAcross, pageWidth, horizontalGap, leftMargin, labelWidth);
  fit(labelsDown, pageHeight, verticalGap, topMargin, labelHeight);
}

Printer* sConfig::ActiveDriver() const { return printJob ? printJob->JobDriver() : driver.get(); }

// The job is set before the images refit, so ActiveDriver already answers its driver. Null
// detaches and refits too. The job is not owned and has to be detached before it is destroyed.
void sConfig::AttachJob(AttachedJob* job) {
  printJob = job;
  RefitImages();
}

void sConfig::RefitImages() {
  for (sImage* image : images) image->Refit();
}

const Transform* sConfig::JobTransform() const { return printJob ? printJob->JobTransform() : nullptr; }

// Finding no printer drops the one bound at construction and leaves the sizes unfitted.
void sConfig::BindStoredPrinter(const PrinterResolver& bind) {
  if (!valid) return;
  SetDriver(Bind(bind, printerName, port).get());
}

void sConfig::LoadGraphicFiles() {
  for (sBmp* g : graphics.graphics)
    if (auto* file = dynamic_cast<sFileBmp*>(g)) file->Load();
}

void sConfig::AttachImages() {
  for (sImage* image : images) image->AttachToDocument(this);
}

// With duplicate keys the first source in the list wins.
sDatabase* sConfig::FindDataSource(int32_t key) const {
  for (sDatabase* source : dataSources)
    if (source->Key() == key) return source;
  return nullptr;
}

// An answer of 0 can mean an empty list as well as a first source whose key is 0.
int32_t sConfig::FirstDataSourceKey() const {
  const sDatabase* first = dataSources.At(0);
  return first ? first->Key() : 0;
}

int16_t sConfig::AnyDataSourceAtEnd() const {
  for (const sDatabase* source : dataSources)
    if (source->AtEnd()) return source->AtEnd();
  return 0;
}

int32_t sConfig::OriginFlags() const {
  int32_t flags = 0;
  for (const sImage* image : images)
    for (const sElement* e : image->elements.elements) switch (e->origin) {
        case sElement::kValue:
          // Bit 1 marks a plain constant. The other three can join: a counter typed at the
          // keyboard sets 4 and 8.
          if (!e->fromDataFile && !e->fromKeyboard && !e->isCounter) flags |= 1;
          if (e->fromDataFile) flags |= 2;
          if (e->fromKeyboard) flags |= 4;
          if (e->isCounter) flags |= 8;
          break;
        case sElement::kDate: flags |= 16; break;
        case sElement::kTime: flags |= 32; break;
        case sElement::kCopy: flags |= 64; break;
        default: break;
      }
  return flags;
}

// Every element's promptMode counts, also of elements that take no keyboard
// input (the constructor gives them 1), as the print job's end-of-run rule
// expects.
int16_t sConfig::KeyboardInputFlags() const {
  uint16_t flags = 0;
  for (const sImage* image : images)
    for (const sElement* e : image->elements.elements) {
      if (e->fromKeyboard) flags |= 1;
      // Bit 0 is kept for fromKeyboard, so promptMode 1 sets 2 and promptMode 2 sets 4.
      flags |= static_cast<uint16_t>(static_cast<uint16_t>(e->promptMode) << 1);
    }
  return static_cast<int16_t>(flags);
}

int16_t sConfig::ImagesInError() {
  int16_t n = 0;
  for (sImage* image : images)
    if (image->isError()) ++n;
  return n;
}

void sConfig::AddDataSource(std::unique_ptr<sDatabase> source) {
  if (!source) return;
  dataSources.Append(std::move(source));
  SetModified(1);
}

int16_t sConfig::RemoveDataSource(const sDatabase* source, std::unique_ptr<sDatabase>& removed) {
  removed = dataSources.Release(source);
  // The design counts as modified even when source was not in the list.
  SetModified(1);
  return removed ? 1 : 0;
}

void sConfig::SetModified(int16_t flag) {
  modified = flag;
  // Only a change of the flag restarts modifiedSince; setting 1 twice leaves it alone the second
  // time.
  if (flag != lastModified) modifiedSince = 0;
  lastModified = flag;
}

int16_t IsDesignUsable(const sConfig* doc) { return doc && doc->valid && Printer::IsValid(doc->driver.get()) ? 1 : 0; }
