// Variable-data elements: one part of an image's text each (a constant, a
// data-file field, a keyboard entry, a counter, the date or time, or a copy
// of another image), and the list that joins them under its length rules.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"
#include "print/design/stream/stream.h"
#include "protocol/records.h"

class sConfig;
class sDatabase;
class sImage;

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
  // Stores the design the element belongs to (data-source and copy-source
  // binding come with the elements' own behaviour).
  void AttachToDocument(sConfig* doc) { document = doc; }
  // A copy source read as an object reference (older files) gives the
  // element its source image's name, so that saving keeps the link.
  void KeepCopySourceName();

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

  LengthRules lengthRules;
  CharFilter charFilter;
  zOwnerList<sElement> elements;
  sConfig* document = nullptr;  // not owned
};

// The date pattern of a new element: from the string table by the settings'
// "Date Format", "D!ATE" without settings.
zString DefaultDatePattern();
