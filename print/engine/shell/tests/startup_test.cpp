/*
 * Checks that program start-up, even when run twice, leaves the no-data text, the storable class
 * records and an empty driver list in place.
 */
#include "print/engine/shell/startup.h"

#include <gtest/gtest.h>

#include "print/design/stream/storableclasses.h"
#include "print/engine/host/driver.h"
#include "print/settings/settings.h"

namespace {

TEST(Startup, BuildsNoDataTextClassesAndDriverListOnce) {
  InitializeProgram();
  InitializeProgram();  // a second call changes nothing
  EXPECT_EQ(NoDataText(), "<No Data>");
  // Ids count from 1, the name table from 0.
  for (int16_t id = 1; id <= 16; ++id) {
    const zClassRecord* record = StorableClass(id);
    ASSERT_NE(record, nullptr) << id;
    EXPECT_EQ(record->id, id);
    EXPECT_STREQ(record->name, kStorableClassNames[static_cast<std::size_t>(id - 1)]);
  }
  EXPECT_TRUE(DriverList().empty());
}

}  // namespace
