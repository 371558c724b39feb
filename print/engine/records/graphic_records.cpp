#include "print/engine/records/graphic_records.h"

#include <algorithm>
#include <cstdint>

std::int32_t PageRecordList::HighestId() const {
  std::int32_t highest = earlier_ ? earlier_->HighestId() : 0;
  for (const auto& r : records_) highest = std::max(highest, r->Id());
  return highest;
}

std::int32_t PageRecordList::NextId() const {
  const std::int32_t highest = HighestId();
  return highest == INT32_MAX ? highest : highest + 1;  // ids never come near it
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
  return static_cast<GraphicDataRecord*>(FindPageRecord(form, kGraphicDataRecord, form.dataRecordId));
}

GraphicFormRecord* FindGraphicForm(const GraphicPlaceRecord& place) {
  return static_cast<GraphicFormRecord*>(FindPageRecord(place, kGraphicFormRecord, place.formRecordId));
}
