/*
 * Numbers page records and finds them by id; a placement leads to its form, and a form to its
 * data, through the list they share.
 */
#include "print/engine/records/graphic_records.h"

#include <algorithm>
#include <cstdint>

std::int32_t PageRecordList::NextId() const {
  const std::int32_t floor = earlier_ ? earlier_->last_ : 0;
  std::int32_t id = std::max(last_, floor) + 1;
  bool wrapped = wrapped_;
  if (id > kLastId) {
    // With last_ 65535 and floor 10 this gives 11; if 11 and 12 are still held, the loop gives 13.
    id = floor + 1;
    wrapped = true;
  }
  // Started again, the ids pass over those this list still holds.
  if (wrapped)
    while (Find(0, id)) ++id;
  return id;
}

std::int32_t PageRecordList::TakeId() {
  const std::int32_t id = NextId();
  // An id not above last_ means a restart; the flag keeps later calls skipping held ids until
  // Clear.
  if (id <= last_) wrapped_ = true;
  last_ = id;
  return id;
}

PageRecord* PageRecordList::Find(std::uint16_t kind, std::int32_t id) const {
  for (const auto& r : records_)
    if (r->Id() == id && (kind == 0 || r->Kind() == kind)) return r.get();
  return nullptr;
}

PageRecord* FindPageRecord(const PageRecord& anyOfList, std::uint16_t kind, std::int32_t id) {
  return anyOfList.List().Find(kind, id);
}

std::int32_t NextPageRecordId(const PageRecord& anyOfList) { return anyOfList.List().NextId(); }

GraphicDataRecord* FindGraphicData(const GraphicFormRecord& form) {
  // Matching on kind makes the cast valid.
  return static_cast<GraphicDataRecord*>(FindPageRecord(form, kGraphicDataRecord, form.dataRecordId));
}

GraphicFormRecord* FindGraphicForm(const GraphicPlaceRecord& place) {
  return static_cast<GraphicFormRecord*>(FindPageRecord(place, kGraphicFormRecord, place.formRecordId));
}
