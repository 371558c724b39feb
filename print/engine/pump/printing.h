// The "Printing" progress dialog: a Cancel button and a status line. It is
// part of the program's resources; the print program itself shows job
// status in the main window instead.
#pragma once

#include <cstdint>

#include "kit/dialog/dialog.h"

inline constexpr int kPrintingCancelButton = 1185;
inline constexpr int kPrintingStatusLine = 1221;

class PrintingDialog : public CentredDialog {
 public:
  // Disables the parent and shows the dialog modeless.
  explicit PrintingDialog(zWindow* parent);
  ~PrintingDialog() override;

  // Cancel (2, or the button 1185) enables the parent again and sets the
  // cancel flag; every command counts as handled.
  bool OnCommand(int id, std::int64_t param) override;

  int16_t Cancelled() const { return cancel_; }
  kit::Control& StatusLine() { return Item(kPrintingStatusLine); }

 private:
  zWindow* parent_;
  int16_t cancel_ = 0;
};
