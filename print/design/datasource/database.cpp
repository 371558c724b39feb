#include "print/design/datasource/database.h"

zClassRecord& sDatabaseField::Record() {
  static zClassRecord record = zClassRecord::For<sDatabaseField>("sDatabaseField");
  return record;
}

sDatabase::~sDatabase() = default;

zClassRecord& sDatabase::Record() {
  static zClassRecord record = zClassRecord::For<sDatabase>("sDatabase");
  return record;
}
