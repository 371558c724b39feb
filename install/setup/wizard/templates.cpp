/*
 * Holds the fixed layout of the setup wizard's five dialogs as constant tables, and hands each out
 * through a function that pairs a table with its dialog id, caption, size and the shared font.
 * Control rows give id, kind, text, then x, y, width and height, and optionally a style. Positions
 * and sizes are dialog units, not pixels: the welcome's 266 x 155 becomes 399 x 251 pixels in the
 * headless test. Controls that no step needs to address carry kNoId. An array's stated size must
 * match its rows, since a missing row would leave a blank control at the end.
 */
#include "install/setup/wizard/templates.h"

#include <array>

namespace setup {

namespace {

using kit::ControlKind;
using kit::ControlTemplate;
using kit::kNoId;

// Zero sets no style bit, so it merely spells out the alignment in a row.
constexpr std::uint32_t kLeft = 0;
constexpr std::uint32_t kCentre = kit::kCentred;
constexpr std::uint32_t kRight = kit::kRightAligned;
constexpr std::uint32_t kDefault = kit::kDefaultButton;

constexpr char kVersion[] = "Version 3.01";
// The maker's notice line and contact paragraph are our own wording.
constexpr char kNotice[] = "Veltrascribe\xAE is a registered trademark of Quillforge.";
// The two literals join into one string, so the space before the first closing quote keeps "you"
// and "purchased" apart.
constexpr char kContact[] =
    "For updates and assistance, contact Quillforge technical support or the dealer from whom you "
    "purchased Veltrascribe. Please have your version number at hand.";

constexpr std::array<ControlTemplate, 6> kWelcome{{
    {kContinue, ControlKind::Button, "Begin &Installation", 95, 130, 65, 20, kDefault},
    {kExit, ControlKind::Button, "E&xit", 210, 130, 35, 20},
    {kNoId, ControlKind::Static, kVersion, 5, 1, 255, 8, kCentre},
    {1002, ControlKind::Static,
     "Thank you for purchasing Veltrascribe for Windows. In order to make full use of the power that this "
     "label design and printing software has to offer, we recommend that you take a few moments to read "
     "over the manual and review the example label designs.",
     5, 15, 255, 35, kLeft},
    {1001, ControlKind::Static, kNotice, 5, 110, 256, 9, kCentre},
    {kNoId, ControlKind::Static, kContact, 5, 50, 255, 35, kLeft},
}};

// The buttons share one row 10 units apart: Continue spans 105 to 155, Back 165 to 200, Exit 210
// to 245. The edit is empty here and gets the install directory when the dialog runs.
constexpr std::array<ControlTemplate, 9> kDirectory{{
    {kNoId, ControlKind::Static, kVersion, 5, 1, 255, 8, kCentre},
    {kNoId, ControlKind::Static,
     "Enter the path where you want to store Veltrascribe.  The path consists of the drive letter "
     "followed by a ':' followed by the subdirectory on that drive.",
     4, 15, 259, 20, kLeft},
    {kNoId, ControlKind::Static,
     "If no subdirectory is specified, the installation program will copy all of these files to the "
     "current directory.  If you are re-installing Veltrascribe, only the files that have changed will "
     "be installed.",
     5, 40, 257, 30, kLeft},
    {1023, ControlKind::Static, "Where to install this program:", 25, 97, 99, 11, kRight},
    {kDirectoryEdit, ControlKind::Edit, "", 130, 95, 105, 12, kit::kBorder | kit::kAutoScroll},
    {1001, ControlKind::Static, kNotice, 5, 110, 256, 9, kCentre},
    {kContinue, ControlKind::Button, "&Continue", 105, 130, 50, 20, kDefault},
    {kExit, ControlKind::Button, "E&xit", 210, 130, 35, 20},
    {kBack, ControlKind::Button, "&Back", 165, 130, 35, 20},
}};

// The percent scale at y 55 to 65 lies between the gauge places (30 to 51 and 70 to 90) and starts
// at their x of 75, so it serves both; move the three together.
constexpr std::array<ControlTemplate, 9> kInstalling{{
    {1029, ControlKind::Static, "0                25                50                75            100", 75, 55, 178,
     10, kLeft},
    {kFileGaugePlace, ControlKind::Static, "", 75, 30, 179, 21, kit::kBlackFrame},
    {kNoId, ControlKind::Static, kVersion, 5, 1, 255, 8, kCentre},
    {1001, ControlKind::Static, kNotice, 5, 110, 256, 9, kCentre},
    {kAllGaugePlace, ControlKind::Static, "", 75, 70, 179, 20, kit::kBlackFrame},
    {kFileNameLabel, ControlKind::Static, "", 10, 36, 60, 8, kRight},
    {1027, ControlKind::Static, "All Files:", 10, 75, 60, 8, kRight},
    {kExit, ControlKind::Button, "E&xit", 105, 130, 65, 17, kDefault},
    {kNoId, ControlKind::Static, "Installing Veltrascribe for Windows", 10, 15, 120, 8, kLeft},
}};

// Ids 1 and 2 are the standard OK and Cancel. Having a Cancel button is what lets Escape end this
// dialog as Exit does.
constexpr std::array<ControlTemplate, 3> kSuccess{{
    {1, ControlKind::Button, "View &Readme", 7, 38, 55, 14, kDefault},
    {kNoId, ControlKind::Static, "Veltrascribe Installed Successfully", 8, 15, 115, 10, kCentre},
    {2, ControlKind::Button, "E&xit", 69, 38, 55, 14},
}};

// With no control of id 2, Cancel leaves the notice open until OK is pressed.
constexpr std::array<ControlTemplate, 2> kAbort{{
    {kNoId, ControlKind::Static,
     "Veltrascribe failed to install.  You must run install again before you may run Veltrascribe.", 8, 5, 115, 25,
     kCentre},
    {1, ControlKind::Button, "OK", 40, 38, 50, 14, kDefault},
}};

constexpr char kFont[] = "MS Sans Serif";

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays good and
// repeated calls give the same object.
const kit::DialogTemplate& WelcomeTemplate() {
  static const kit::DialogTemplate t{102, "Install", 266, 155, kFont, 8, kWelcome};
  return t;
}

const kit::DialogTemplate& DirectoryTemplate() {
  static const kit::DialogTemplate t{119, "Install Directory", 266, 154, kFont, 8, kDirectory};
  return t;
}

const kit::DialogTemplate& InstallingTemplate() {
  static const kit::DialogTemplate t{121, "Installing", 266, 154, kFont, 8, kInstalling};
  return t;
}

const kit::DialogTemplate& SuccessTemplate() {
  static const kit::DialogTemplate t{118, "Success", 131, 58, kFont, 8, kSuccess};
  return t;
}

const kit::DialogTemplate& AbortTemplate() {
  static const kit::DialogTemplate t{120, "Abort Install", 131, 58, kFont, 8, kAbort};
  return t;
}

}  // namespace setup
