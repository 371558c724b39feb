/*
 * Checks that the committed artwork matches what its drawing script produces, byte for byte, and
 * that the loaders return images of the expected size and corner colours. The first test needs
 * python3 and a writable temporary directory.
 */
#include "print/resources/art/art.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtTest, CommittedFilesAreWhatTheScriptDraws) {
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vtx-art-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path art = fs::path(VTX_TEST_DATA_DIR);
  const std::string cmd = "python3 '" + (art / "draw.py").string() + "' '" + dir.string() + "'";
  // A failed script ends the test here, since there would be no drawings to compare.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* name : {"print.bmp", "cancel.bmp", "icon.bmp"})
    EXPECT_TRUE(ReadAll(dir / name) == ReadAll(art / name)) << name << " differs from draw.py's drawing";
  fs::remove_all(dir);
}

TEST(ArtTest, ResourcesHaveTheirSizes) {
  for (int id : {101, 102}) {
    std::optional<zBitmap> b = LoadBitmapResource(id);
    ASSERT_TRUE(b) << id;
    // Four frames of 30 rows stacked give the height of 120.
    EXPECT_EQ(b->Size(), (zSize{90, 120})) << id;
    EXPECT_EQ(b->Pixel(0, 0), kLightGrey);  // a cut corner shows the pane
    EXPECT_EQ(b->Pixel(1, 0), kBlack);
  }
  EXPECT_NE(*LoadBitmapResource(101), *LoadBitmapResource(102));
  std::optional<zBitmap> icon = LoadIconResource(102);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Size(), (zSize{32, 32}));
  EXPECT_EQ(icon->Pixel(0, 0), kIconTransparent);
  // 103 is unknown to both loaders, while 101 exists only as a bitmap.
  EXPECT_FALSE(LoadBitmapResource(103));
  EXPECT_FALSE(LoadIconResource(101));
}

}  // namespace
