#include "print/design/elements/element.h"

#include "print/design/images/image.h"
#include "print/design/settings/settings.h"
#include "print/resources/strings/strings.h"

zString DefaultDatePattern() {
  const Settings* settings = GetSettings();
  if (!settings) return "D!ATE";
  return LoadString(29324 + settings->dateFormat);
}

sElement::sElement() : datePattern(DefaultDatePattern()) {}
sElement::~sElement() = default;

zClassRecord& sElement::Record() {
  static zClassRecord record = zClassRecord::For<sElement>("sElement");
  return record;
}

void sElement::KeepCopySourceName() {
  if (copySource && copySourceName.empty()) copySourceName = copySource->name;
}

sElementCombo::sElementCombo() { elements.Append(std::make_unique<sElement>()); }
sElementCombo::~sElementCombo() = default;

zClassRecord& sElementCombo::Record() {
  static zClassRecord record = zClassRecord::For<sElementCombo>("sElementCombo");
  return record;
}

void sElementCombo::SetCharFilter(const CharFilter& filter) {
  charFilter = filter;
  for (sElement* e : elements) e->SetCharFilter(filter);
}

void sElementCombo::AttachToDocument(sConfig* doc) {
  document = doc;
  for (sElement* e : elements) e->AttachToDocument(doc);
}
