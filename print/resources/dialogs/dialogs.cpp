#include "print/resources/dialogs/dialogs.h"

#include <array>

namespace resources {

namespace {

using kit::ControlKind;
using kit::ControlTemplate;

constexpr std::uint32_t kRowStatic = kit::kRightAligned | kit::kHidden;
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

// Printing: the progress dialog.
constexpr std::array<ControlTemplate, 2> kPrintingControls{{
    {1185, ControlKind::Button, "Cancel", 28, 10, 50, 14},
    {1221, ControlKind::Static, "", 5, 35, 93, 15},
}};

}  // namespace

const kit::DialogTemplate& KeyboardInputTemplate() {
  static const kit::DialogTemplate t{153, "Keyboard Input", 231, 168, "MS Sans Serif", 8, kKeyboardControls};
  return t;
}

const kit::DialogTemplate& PrintingTemplate() {
  static const kit::DialogTemplate t{171, "Printing", 106, 58, "MS Sans Serif", 8, kPrintingControls};
  return t;
}

}  // namespace resources
