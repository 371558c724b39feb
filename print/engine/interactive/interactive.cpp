/*
 * Lets the user pick a design file, set the counts and the port, and then prints the design.
 * PrintInteractive() builds a PrintJobDialog, whose constructor runs the whole dialog, so the
 * answers are ready when it returns. On OK, TakeValues() checks the fields and stores them, and
 * Finish() then fits them to the design's bounds. A DesignChoice only carries a reference from the
 * file dialog to the print dialog and is released once design_ holds its own.
 */
#include "print/engine/interactive/interactive.h"

#include <algorithm>
#include <string>

#include "kit/dialog/msgbox.h"
#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/engine/host/driver.h"
#include "print/engine/job/printjob.h"
#include "print/engine/shell/shell.h"
#include "print/resources/dialogs/dialogs.h"
#include "print/resources/strings/strings.h"
#include "print/settings/settings.h"

namespace {

// The counts are numeric fields with the picture "#####".
constexpr std::size_t kCountDigits = 5;
constexpr uint32_t kLargestCount = 65535;
// The order is relied on: TakeValues() stores the first as pages, the second as duplicates and the
// third as records to skip.
constexpr int kCountEdits[] = {kPageCountEdit, kDuplicateEdit, kSkipEdit};

// The value of a count edit's digits (at most five, so it cannot overflow).
uint32_t CountValue(std::string_view text) {
  uint32_t v = 0;
  for (char c : text) {
    // Empty text gives 0 and "12a" gives 12. A value over the limit is returned as it is for the
    // caller to refuse, so "70000" gives 70000. The test on v keeps the result at 6553509 or less
    // however long the text is.
    if (c < '0' || c > '9' || v > kLargestCount * 10) break;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

}  // namespace

// Asks until a usable design is loaded or the user cancels. The old design is released first, so
// after a cancel the choice is empty and callers must test chosen before they use it.
void OpenDesignFile(zWindow* owner, DesignChoice& choice) {
  std::string file = "*.lbx";
  ReleaseOpenedDesign(choice);
  for (;;) {
    win::OpenFileName ofn;
    ofn.owner = owner;
    ofn.title = LoadString(kPrintFileString).str();
    ofn.filters = {{"Quillforge Files (*.lbx)", "*.lbx"}};
    ofn.file = file;
    if (!win::GetOpenFileName(ofn)) {
      choice.chosen = 0;
      return;
    }
    Ref<sConfig> design = LoadDesign(zString(ofn.file), FindOrLoadDriver);
    if (IsDesignUsable(design.get())) {
      design->FileName() = zString(ofn.file);
      choice.design = design;
      choice.chosen = 1;
      return;
    }
    design = nullptr;
    win::MessageBox(owner, ofn.file + " is not a valid LBX file", "Warning", win::MB_OK | win::MB_ICONINFORMATION);
    // The next round opens the dialog with the refused name in place of the pattern.
    file = ofn.file;
  }
}

void ReleaseOpenedDesign(DesignChoice& choice) { choice.design = nullptr; }

PrintJobDialog::PrintJobDialog(zWindow* parent) : CentredDialog(parent, resources::PrintJobTemplate()) {
  for (int id : kCountEdits) {
    Item(id).SetDigitsOnly(true);
    Item(id).SetLimit(kCountDigits);
  }
  // If the user cancels here, the dialog is never shown and design_ stays unset, so callers must
  // test EndedWithOk() before they ask for the design.
  DesignChoice choice;
  OpenDesignFile(parent, choice);
  if (!choice.chosen) {
    ReleaseOpenedDesign(choice);
    return;
  }
  design_ = choice.design;
  Item(kDesignNameStatic).SetText(design_->FileName().view());
  ReleaseOpenedDesign(choice);
  SetUpForDesign();
  if (RunModal()) Finish();
}

PrintJobDialog::~PrintJobDialog() = default;

// Runs again for each design the user browses to, so it has to set each field both ways and leave
// nothing over from the design before.
void PrintJobDialog::SetUpForDesign() {
  originFlags_ = design_->OriginFlags();
  varies_ = 1;
  const bool dataFile = (originFlags_ & kOriginDataFile) != 0;
  Item(kSkipLabel).Show(dataFile);
  Item(kSkipEdit).Show(dataFile);
  if (dataFile) {
    Item(kSkipEdit).SetText("0");
    Item(kPageCountEdit).SetText("0");
  } else {
    // Labels vary only with keyboard input asked more often than once per
    // job, the print job's own rule for when a job without a page limit
    // ends.
    if (!AsksKeyboardPerLabel(*design_)) varies_ = 0;
    skipRecords_ = 0;
    Item(kPageCountEdit).SetText("1");
  }
  kit::Control& duplicates = Item(kDuplicateEdit);
  // Equal bounds fix the count: 3 and 3 show a locked "3". Bounds of 0 and 0 mean none, so that
  // field shows "1" and stays open to change.
  const bool fixed = design_->minDuplicates == design_->maxDuplicates && design_->minDuplicates != 0;
  if (fixed) {
    duplicates_ = static_cast<uint16_t>(design_->minDuplicates);
    duplicates.SetText(std::to_string(duplicates_));
  } else {
    duplicates.SetText("1");
  }
  duplicates.Enable(!fixed);
  FillPortList();
}

void PrintJobDialog::FillPortList() {
  kit::Control& ports = Item(kPortCombo);
  ports.ResetContent();
  // The combo box's own select rule decides what counts as listed already:
  // an item that begins with the port, ignoring case.
  if (const Settings* settings = GetSettings())
    for (const PrinterEntry* printer : settings->printers)
      if (printer->name == design_->printerName && ports.SelectPrefix(printer->port.view()) < 0)
        ports.Add(printer->port.view());
  // The search while filling also moves the selection, so the design's own port is selected last.
  ports.SelectPrefix(design_->port.view());
  const bool choice = ports.Count() != 1;
  ports.Enable(choice);
  Item(kPortLabel).Enable(choice);
}

bool PrintJobDialog::OnCommand(int id, std::int64_t param) {
  if (id == kBrowseButton) {
    OnBrowse();
    return true;
  }
  // Refused values end the command here. It does not reach the base class, so the dialog stays
  // open.
  if (id == win::IDOK && !TakeValues()) return true;
  return CentredDialog::OnCommand(id, param);
}

void PrintJobDialog::OnBrowse() { BrowseDesign(); }

void PrintJobDialog::BrowseDesign() {
  // A choice of its own, because OpenDesignFile() empties what it is given. If the user cancels,
  // design_ and the fields stay as they were.
  DesignChoice choice;
  OpenDesignFile(this, choice);
  if (choice.chosen) {
    design_ = choice.design;
    Item(kDesignNameStatic).SetText(design_->FileName().view());
    // The new design's own set-up: a port list of the old design's printer
    // could send the job to a port the new one is not on.
    SetUpForDesign();
  }
  ReleaseOpenedDesign(choice);
}

bool PrintJobDialog::TakeValues() {
  // Values are checked here before a member changes, so a refusal leaves the stored ones alone. A
  // hidden field counts as 0.
  uint32_t values[std::size(kCountEdits)] = {};
  for (std::size_t i = 0; i < std::size(kCountEdits); ++i) {
    kit::Control& edit = Item(kCountEdits[i]);
    if (!edit.IsVisible()) continue;
    values[i] = CountValue(edit.Text());
    if (values[i] > kLargestCount) {
      win::MessageBox(this, std::to_string(values[i]) + " is too large (0 to 65535)", "Print Job",
                      win::MB_OK | win::MB_ICONINFORMATION);
      SetFocusItem(edit.Id());
      edit.SetSelection(0, static_cast<int>(edit.Text().size()));
      return false;
    }
  }
  maxPages_ = static_cast<uint16_t>(values[0]);
  duplicates_ = static_cast<uint16_t>(values[1]);
  skipRecords_ = static_cast<uint16_t>(values[2]);
  port_ = zString(Item(kPortCombo).Text());
  return true;
}

void PrintJobDialog::Finish() {
  // A page count of 0 sets no limit. Labels that do not vary would give such a job no end, so it
  // prints one page.
  if (!varies_ && maxPages_ == 0) maxPages_ = 1;
  // The design's bounds (0: none), compared without sign.
  const auto low = static_cast<uint16_t>(design_->minDuplicates);
  const auto high = static_cast<uint16_t>(design_->maxDuplicates);
  // With bounds 2 and 5, a count of 0 becomes 2 and 9 becomes 5. The upper bound is applied last
  // and wins if the two conflict. Without bounds, 0 still becomes 1.
  if (duplicates_ < low && low > 0) duplicates_ = low;
  if (duplicates_ > high && high > 0) duplicates_ = high;
  if (duplicates_ == 0) duplicates_ = 1;
}

int16_t PrintJobDialog::KeepValues() const { return static_cast<int16_t>(Item(kKeepValuesCheck).Check()); }

void PrintInteractive(MainPane& pane) {
  PrintJobDialog dialog(&pane);
  if (!dialog.EndedWithOk()) return;
  pane.BeginPrint();
  {
    // The inner block destroys the job, which uses the pane and its cancel word, before EndPrint()
    // is called.
    sPrintJob job(&pane, pane.CancelWord(), 0);
    job.Bind(dialog.Design(), dialog.Port());
    // The 16-bit counts widen without sign: a page count of 40000 is 40000.
    job.SetMaxPages(dialog.MaxPages());
    job.SetDuplicates(dialog.Duplicates());
    job.SetKeepKeyboardValues(dialog.KeepValues());
    job.SetSkipRecords(dialog.SkipRecords());
    job.SetOriginFlags(dialog.Design()->OriginFlags());
    job.Run();
  }
  pane.EndPrint();
}
