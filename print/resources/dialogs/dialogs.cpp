/*
 * Supplies three fixed dialog layouts. Each layout is a compile-time array of controls, and its
 * accessor joins that array to the dialog's id, title, size and font on the first call, then
 * returns a reference to the same object from then on. The accessors share no state and can be
 * called in any order. Control ids tell controls apart within one dialog: 1050 and 1051 are edit
 * fields in both Keyboard Input and Print Job.
 */
#include "print/resources/dialogs/dialogs.h"

#include <array>

namespace resources {

namespace {

using kit::ControlKind;
using kit::ControlTemplate;

// Prompts and their edit fields both start hidden, so a row stays out of sight until code shows
// its two controls. Row k has prompt 1146 + k at y = 13 + 15k: k = 9 gives 1155 at 148.
constexpr std::uint32_t kRowStatic = kit::kRightAligned | kit::kHidden;
// The field of row k has id 1050 + k and y = 10 + 15k, three units less than its prompt. Row 9
// gives 1059 at 145 and ends at 157, inside the dialog's height of 168.
constexpr std::uint32_t kRowEdit = kit::kAutoScroll | kit::kBorder | kit::kHidden;

// Keyboard Input: rows k = 0..9 at 15 units apart.
constexpr std::array<ControlTemplate, 24> kKeyboardControls{{
    {1146, ControlKind::Static, "Static", 5, 13, 75, 12, kRowStatic},
    {1147, ControlKind::Static, "Static", 5, 28, 75, 12, kRowStatic},
    {1148, ControlKind::Static, "Static", 5, 43, 75, 12, kRowStatic},
    {1149, ControlKind::Static, "Static", 5, 58, 75, 12, kRowStatic},
    {1150, ControlKind::Static, "Static", 5, 73, 75, 12, kRowStatic},
    {1151, ControlKind::Static, "Static", 5, 88, 75, 12, kRowStatic},
    {1152, ControlKind::Static, "Static", 5, 103, 75, 12, kRowStatic},
    {1153, ControlKind::Static, "Static", 5, 118, 75, 12, kRowStatic},
    {1154, ControlKind::Static, "Static", 5, 133, 75, 12, kRowStatic},
    {1155, ControlKind::Static, "Static", 5, 148, 75, 12, kRowStatic},
    {1050, ControlKind::Edit, "", 85, 10, 80, 12, kRowEdit},
    {1051, ControlKind::Edit, "", 85, 25, 80, 12, kRowEdit},
    {1052, ControlKind::Edit, "", 85, 40, 80, 12, kRowEdit},
    {1053, ControlKind::Edit, "", 85, 55, 80, 12, kRowEdit},
    {1054, ControlKind::Edit, "", 85, 70, 80, 12, kRowEdit},
    {1055, ControlKind::Edit, "", 85, 85, 80, 12, kRowEdit},
    {1056, ControlKind::Edit, "", 85, 100, 80, 12, kRowEdit},
    {1057, ControlKind::Edit, "", 85, 115, 80, 12, kRowEdit},
    {1058, ControlKind::Edit, "", 85, 130, 80, 12, kRowEdit},
    {1059, ControlKind::Edit, "", 85, 145, 80, 12, kRowEdit},
    {1, ControlKind::Button, "OK", 176, 6, 49, 14, kit::kDefaultButton},
    {2, ControlKind::Button, "Cancel", 176, 23, 49, 14},
    {1156, ControlKind::Button, "&Prev Page", 176, 40, 49, 14},
    {1145, ControlKind::Button, "&Next Page", 176, 57, 49, 14},
}};

// Print Job: the design, the port and the job's counts.
constexpr std::array<ControlTemplate, 14> kPrintJobControls{{
    {kit::kNoId, ControlKind::Static, "Design Name:", 5, 10, 50, 10},
    {1192, ControlKind::Static, "(None)", 65, 10, 90, 10},
    {1216, ControlKind::Static, "P&rinter Port:", 21, 25, 41, 10},
    {1218, ControlKind::ComboBox, "", 65, 25, 45, 41, kit::kVerticalScroll},
    {kit::kNoId, ControlKind::Static, "Max &page count:", 5, 40, 57, 10},
    {1050, ControlKind::Edit, "", 65, 40, 90, 12, kit::kBorder},
    {kit::kNoId, ControlKind::Static, "&Duplicate count:", 5, 55, 57, 10},
    {1051, ControlKind::Edit, "", 65, 55, 90, 12, kit::kBorder},
    {1030, ControlKind::CheckBox, "&Keep keyboard input values", 5, 72, 106, 10},
    {1223, ControlKind::Static, "Data &File Records to Skip:", 5, 90, 87, 10},
    {1222, ControlKind::Edit, "", 96, 90, 59, 12, kit::kBorder},
    {1, ControlKind::Button, "OK", 170, 6, 50, 14, kit::kDefaultButton},
    {2, ControlKind::Button, "Cancel", 170, 23, 50, 14},
    {3, ControlKind::Button, "&Browse...", 170, 40, 50, 14},
}};

// Printing: the progress dialog.
constexpr std::array<ControlTemplate, 2> kPrintingControls{{
    {1185, ControlKind::Button, "Cancel", 28, 10, 50, 14},
    {1221, ControlKind::Static, "", 5, 35, 93, 15},
}};

}  // namespace

const kit::DialogTemplate& KeyboardInputTemplate() {
  // A function-local static is built on the first call and lives until the program ends, so
  // callers may keep the reference. The control array has static storage too.
  static const kit::DialogTemplate t{153, "Keyboard Input", 231, 168, "MS Sans Serif", 8, kKeyboardControls};
  return t;
}

const kit::DialogTemplate& PrintJobTemplate() {
  // The lowest control ends at 90 + 12 = 102, within the height of 107.
  static const kit::DialogTemplate t{184, "Print Job", 226, 107, "MS Sans Serif", 8, kPrintJobControls};
  return t;
}

const kit::DialogTemplate& PrintingTemplate() {
  static const kit::DialogTemplate t{171, "Printing", 106, 58, "MS Sans Serif", 8, kPrintingControls};
  return t;
}

}  // namespace resources
