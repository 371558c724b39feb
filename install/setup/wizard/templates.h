// The setup wizard's dialog templates and the ids of the controls its steps
// address.
#pragma once

#include "kit/dialog/dialog.h"

namespace setup {

// Buttons.
inline constexpr int kContinue = 1017;  // "Begin Installation", "Continue"
inline constexpr int kExit = 1031;
inline constexpr int kBack = 1032;
// The install-directory step's edit.
inline constexpr int kDirectoryEdit = 1024;
// The installing step: the gauges' placeholders and the file-name label.
inline constexpr int kFileGaugePlace = 1025;
inline constexpr int kFileNameLabel = 1026;
inline constexpr int kAllGaugePlace = 1028;

// 102 "Install": the welcome.
const kit::DialogTemplate& WelcomeTemplate();
// 119 "Install Directory".
const kit::DialogTemplate& DirectoryTemplate();
// 121 "Installing": two gauges, the file-name label and Exit (the default
// button: Enter abandons the install).
const kit::DialogTemplate& InstallingTemplate();
// 118 "Success": "View Readme" (1) and "Exit" (2).
const kit::DialogTemplate& SuccessTemplate();
// 120 "Abort Install".
const kit::DialogTemplate& AbortTemplate();

}  // namespace setup
