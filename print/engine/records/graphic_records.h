// Page records: what one driver request needs, already in printer dots. A
// record list owns its records; a record knows its list. This header holds
// the base and the graphic records (a graphic's bits, one sized and turned
// form of them, and a placement of that form); pagerecords.h adds the
// other kinds on the same base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Record kinds.
inline constexpr std::uint16_t kLineRecord = 1;
inline constexpr std::uint16_t kRectangleRecord = 2;
inline constexpr std::uint16_t kBackgroundRecord = 3;
inline constexpr std::uint16_t kTextRecord = 5;
inline constexpr std::uint16_t kBarcodeRecord = 6;
inline constexpr std::uint16_t kGraphicDataRecord = 7;
inline constexpr std::uint16_t kGraphicFormRecord = 8;
inline constexpr std::uint16_t kGraphicPlaceRecord = 9;

class PageRecordList;

class PageRecord {
 public:
  virtual ~PageRecord() = default;
  PageRecord(const PageRecord&) = delete;
  PageRecord& operator=(const PageRecord&) = delete;

  std::uint16_t Kind() const { return kind_; }
  std::int32_t Id() const { return id_; }
  PageRecordList& List() const { return *list_; }

  // Built from a variable image (the human-readable text of a variable bar
  // code included).
  bool variable = false;

 protected:
  PageRecord(std::uint16_t kind, std::int32_t id, PageRecordList& list) : kind_(kind), id_(id), list_(&list) {}

 private:
  std::uint16_t kind_;
  std::int32_t id_;
  PageRecordList* list_;
};

// Records in the order they were made.
class PageRecordList {
 public:
  PageRecordList() = default;
  PageRecordList(const PageRecordList&) = delete;
  PageRecordList& operator=(const PageRecordList&) = delete;

  // Makes a record with the next id and appends it; the list owns it.
  template <typename Record, typename... Args>
  Record& Add(Args&&... args) {
    auto record = std::make_unique<Record>(TakeId(), *this, std::forward<Args>(args)...);
    Record& r = *record;
    records_.push_back(std::move(record));
    return r;
  }
  // The id the next record will get. Ids count on for the life of the list,
  // clearing included, and above those of the list it follows on from (a
  // page list after the job's overlay list), so that no two graphics stored
  // in the printer during a job share a name. They stay below 65536: past
  // that they start again above the earlier list's, whose pages' graphics
  // were deleted with their pages.
  std::int32_t NextId() const;
  // Numbers this list's records after those of earlier; earlier must outlive
  // this list.
  void FollowOn(const PageRecordList& earlier) { earlier_ = &earlier; }
  // The first record with that id and kind (kind 0: any), or null.
  PageRecord* Find(std::uint16_t kind, std::int32_t id) const;

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }
  // Deletes every record; the ids count on.
  void Clear() {
    records_.clear();
    wrapped_ = false;
  }

  static constexpr std::int32_t kLastId = 65535;

 private:
  std::int32_t TakeId();

  std::vector<std::unique_ptr<PageRecord>> records_;
  const PageRecordList* earlier_ = nullptr;
  std::int32_t last_ = 0;  // the last id given
  bool wrapped_ = false;   // ids started again while records were in the list
};

// The graphic's bits: rows top first, bytesPerRow apart, a set bit white.
class GraphicDataRecord : public PageRecord {
 public:
  GraphicDataRecord(std::int32_t id, PageRecordList& list) : PageRecord(kGraphicDataRecord, id, list) {}

  std::uint16_t useCount = 0;  // form records made from it
  std::string name;
  // What the bits were made from (a graphic, a constant bar-code image); a
  // data record is shared only by the same source. Null: shared by none.
  const void* source = nullptr;
  std::uint16_t width = 0;
  std::uint16_t bytesPerRow = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> bits;  // bytesPerRow * height bytes
};

// One sized and turned form of a data record, in dots.
class GraphicFormRecord : public PageRecord {
 public:
  GraphicFormRecord(std::int32_t id, PageRecordList& list) : PageRecord(kGraphicFormRecord, id, list) {}

  std::int32_t dataRecordId = 0;
  std::uint16_t rotation = 0;  // quarter turns
  std::int16_t width = 0;
  std::int16_t height = 0;
};

// A form placed on the label.
class GraphicPlaceRecord : public PageRecord {
 public:
  GraphicPlaceRecord(std::int32_t id, PageRecordList& list) : PageRecord(kGraphicPlaceRecord, id, list) {}

  std::int32_t formRecordId = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// In the list of the record given: the first record of that kind (0: any)
// and id, or null.
PageRecord* FindPageRecord(const PageRecord& anyOfList, std::uint16_t kind, std::int32_t id);
std::int32_t NextPageRecordId(const PageRecord& anyOfList);
// The data record of a form and the form of a placement, or null.
GraphicDataRecord* FindGraphicData(const GraphicFormRecord& form);
GraphicFormRecord* FindGraphicForm(const GraphicPlaceRecord& place);
