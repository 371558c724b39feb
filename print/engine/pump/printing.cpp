/*
 * Keeps the parent window disabled while the dialog is up, until Cancel or destruction enables it.
 */
#include "print/engine/pump/printing.h"

#include "print/resources/dialogs/dialogs.h"

PrintingDialog::PrintingDialog(zWindow* parent)
    : CentredDialog(parent, resources::PrintingTemplate()), parent_(parent) {
  if (parent_) parent_->Enable(false);
  ShowModeless();
}

PrintingDialog::~PrintingDialog() {
  // After Cancel the parent's state is left alone.
  if (parent_ && !cancel_) parent_->Enable(true);
}

bool PrintingDialog::OnCommand(int id, std::int64_t) {
  if (id == 2 || id == kPrintingCancelButton) {
    if (parent_) parent_->Enable(true);
    cancel_ = 1;
  }
  return true;
}
