#include "print/fielddata/symbology/symbology.h"

#include <gtest/gtest.h>

TEST(Symbology, Placeholder) { EXPECT_EQ(kSymbologyNames.size(), 23u); }
