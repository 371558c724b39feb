// Variable-data elements: one part of an image's text each (a constant, a
// data-file field, a keyboard entry, a counter, the date or time, or a copy
// of another image), and the list that joins them under its length rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"
#include "print/design/stream/stream.h"
#include "protocol/records.h"

class sConfig;
class sDatabase;
class sImage;

// The print engine's request for an image's printer-side increment: the
// engine fills the first five fields, the image answers step and repeat.
struct IncrementInfo {
  int16_t duplicates = 1;      // d
  int16_t labelsPerPage = 1;   // L
  int32_t pagesRemaining = 1;  // R, at least 1
  int16_t duplicateIndex = 0;  // k, 0-based
  int16_t labelIndex = 0;
  int16_t step = 0;
  int16_t repeatCount = 0;  // the low 16 bits of R on entry
};

// Step flags of the print engine.
inline constexpr uint16_t kStepNewLabel = 1;  // the next label is a new label
inline constexpr uint16_t kStepFirstLabel = 2;

// Length rules of an element's text or of a list's joined text.
struct LengthRules {
  int16_t truncate = 0;
  int16_t pad = 0;
  uint16_t maxLength = 50;
  uint16_t minLength = 0;
  zString padText = "-";
  int16_t padAfter = 0;
  int16_t fixedLength = 0;

  // The stored block; fixedLength is read only from version 104 on of the
  // enclosing body.
  void Persist(zStoreStream& stream, int16_t version);
};

class sElement : public zStorable {
 public:
  static constexpr int16_t kVersion = 105;
  // origin values.
  static constexpr int16_t kValue = 1;
  static constexpr int16_t kDate = 2;
  static constexpr int16_t kTime = 3;
  static constexpr int16_t kCopy = 4;

  sElement();
  ~sElement() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  void SetCharFilter(const CharFilter& filter) { charFilter = filter; }
  // Binds data source, copy source and document.
  void AttachToDocument(sConfig* doc) { BindDataSource(doc); }

  // The text printed now and the text shown as designed.
  zString CurrentText();
  zString InitialText();
  // 1 when the origin cannot work (the reason goes into message).
  int16_t ValidateOrigin(zString* message = nullptr) const;
  void BindDataSource(sConfig* doc);
  void SetCopySource(std::string_view name);
  int16_t ForgetDataSource(int32_t key);
  void RefreshFromRecord();
  int16_t IsVariable() const;
  int16_t VariationStep() const;
  sDatabase* DataSource() const { return dataSource; }
  // Counters.
  void StepCounter(uint16_t flags);
  int16_t ChangeFrequency() const;
  int16_t OriginBits() const;
  // 1 when following the copy source would come back to an image already
  // being followed (or nests too deep): the element then acts as unbound.
  bool CopyLoops() const;

  LengthRules lengthRules;
  zString caption;
  int16_t origin = kValue;
  zString currentValue;
  zString initialValue;
  int16_t extraWord1 = 0;
  int16_t fromDataFile = 0;
  int32_t dataSourceKey = 0;
  sDatabase* dataSource = nullptr;  // not owned, not stored
  int16_t fieldNumber = 0;
  int16_t fromKeyboard = 0;
  zString prompt;
  int16_t promptMode = 1;
  int16_t isCounter = 0;
  int16_t counterMode = 1;
  int16_t extraWord2 = 0;
  int16_t counterType = 0;
  int16_t step = 1;
  int16_t extraWord3 = 0;
  int16_t resetPerLabel = 0;
  zString minimumValue = "0";
  zString maximumValue = "999";
  zString datePattern;
  zString timePattern = "HH:MM:SS";
  sImage* copySource = nullptr;  // not owned, not stored
  zString copySourceName;
  // The version the element was read with, and whether its copy link came
  // as an object reference (versions before 103); such a link follows the
  // image, not a name, and is written back the same way.
  int16_t readVersion = kVersion;
  bool copyByReference = false;
  sConfig* document = nullptr;  // not owned
  CharFilter charFilter;
};

class sElementCombo : public zStorable {
 public:
  static constexpr int16_t kVersion = 105;

  sElementCombo();  // one new element
  ~sElementCombo() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // Keeps the filter and hands it to every element.
  void SetCharFilter(const CharFilter& filter);
  void AttachToDocument(sConfig* doc);

  zString CurrentText();
  zString InitialText();
  void Insert(int16_t position, std::unique_ptr<sElement> element);
  void RemoveAt(int16_t position);
  int16_t Count() const { return static_cast<int16_t>(elements.Count()); }
  void Reset(std::string_view text);
  void Assign(const sElementCombo& other);
  int16_t ForgetDataSource(int32_t key);
  int16_t ValidateOrigins(zString* message = nullptr) const;
  void RefreshFromRecord(uint16_t flags = 0);
  int16_t IsVariable() const;
  int16_t VariationStep() const;
  sConfig* Document() const { return document; }
  void StepCounters(uint16_t flags);
  void PrinterIncrement(IncrementInfo& info, int16_t usable, sConfig* doc);
  int16_t MaxFrequency() const;

  LengthRules lengthRules;
  CharFilter charFilter;
  zOwnerList<sElement> elements;
  sConfig* document = nullptr;  // not owned
};

// Cuts and fills text by the rules; an empty pad text becomes one blank in
// the rules themselves.
void ApplyLengthRules(zString& text, LengthRules& rules);

// Counter texts: the text plus the element's step in its base, with carry.
zString IncrementText(const sElement& element, std::string_view text);
int16_t CounterDigitValue(char c, int16_t counterType);
char CounterDigitChar(int16_t& sum, int16_t counterType);

// What a copy-origin element takes from its source image: its current and
// display texts, whether it varies and how often. They answer from the
// image's element list, which is what the base image answers. Callers check
// CopyLoops first.
zString CopySourceCurrentText(sImage& image);
zString CopySourceDisplayText(sImage& image);
int16_t CopySourceIsVariable(const sImage& image);
int16_t CopySourceChangeFrequency(const sImage& image);

// The date pattern of a new element: from the string table by the settings'
// "Date Format", "D!ATE" without settings.
zString DefaultDatePattern();
