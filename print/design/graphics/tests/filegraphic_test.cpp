/*
 * Loads sample files through sFileBmp and checks the loaded flag, the error code, whether there is
 * a handle and, where the table gives one, the picture's size.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths/paths.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/graphics/graphics.h"
#include "testing/windir/temp_windir.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(VTX_SOURCE_DIR) / "print/design/bitmapfiles/tests/data";

TEST(FileGraphic, LoadsByExtensionAndAlwaysCarriesAnErrorWithoutAPicture) {
  // The variable does not hide the namespace win: a name before :: is looked up without regard to
  // variables.
  testing_support::TempWindowsDir win;
  const struct {
    std::string name;  // as a design names it: a DOS path
    int16_t loaded;
    int16_t error;
    int width, height;
  } cases[] = {
      {win::DosPath(kData / "netpbm37x13.pcx"), 1, 0, 37, 13},
      {win::DosPath(kData / "netpbm_8bit.bmp"), 1, 0, 0, 0},
      {win::DosPath(kData / "NETPBM_24BIT.BMP"), 1, 0, 0, 0},  // found without regard to case
      {win::DosPath(kData / "netpbm_4plane.pcx"), 0, kPcxNotMonochrome, 0, 0},
      {win::DosPath(kData / "missing.pcx"), 0, kGraphicUnreadable, 0, 0},
      {win::DosPath(kData / "colour23x9.ppm"), 0, kGraphicUnreadable, 0, 0},  // not BMP or PCX
  };
  for (const auto& c : cases) {
    sBmpHandler registry;
    sFileBmp graphic(zString(c.name), &registry);
    EXPECT_EQ(graphic.loaded, c.loaded) << c.name;
    // A new graphic has errorCode 0, so Load takes the reader's code even for a file that could
    // not be opened.
    EXPECT_EQ(graphic.errorCode, c.error) << c.name;
    // For the failed cases this reads the file a second time.
    win::HBITMAP bitmap = graphic.Bitmap();
    EXPECT_EQ(bitmap.value != 0, c.loaded == 1) << c.name;
    if (c.width) {
      win::BITMAP info{};
      ASSERT_NE(win::GetObject(bitmap, sizeof info, &info), 0);
      EXPECT_EQ(info.bmWidth, c.width);
      EXPECT_EQ(info.bmHeight, c.height);
    }
  }
}

}  // namespace
