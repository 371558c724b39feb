// The interactive print started by the Print button: the design chosen in
// the open-file dialog, the job's counts and port in the "Print Job" dialog,
// then a print job with those values.
#pragma once

#include <cstdint>

#include "kit/dialog/dialog.h"
#include "kit/ref/ref.h"
#include "kit/string/zstring.h"
#include "print/design/document/config.h"

class MainPane;

// Control ids of the Print Job dialog.
inline constexpr int kDesignNameStatic = 1192;
inline constexpr int kPortLabel = 1216;
inline constexpr int kPortCombo = 1218;
inline constexpr int kPageCountEdit = 1050;
inline constexpr int kDuplicateEdit = 1051;
inline constexpr int kKeepValuesCheck = 1030;
inline constexpr int kSkipLabel = 1223;
inline constexpr int kSkipEdit = 1222;
inline constexpr int kBrowseButton = 3;

// What the open-file dialog gave: whether a design was chosen, and the
// design (or none).
struct DesignChoice {
  int16_t chosen = 0;
  Ref<sConfig> design;
};

// Lets the user choose a usable design file; a file that does not load or
// cannot be used is reported and the dialog opens again on its path.
void OpenDesignFile(zWindow* owner, DesignChoice& choice);
// Drops the choice's reference.
void ReleaseOpenedDesign(DesignChoice& choice);

class PrintJobDialog : public CentredDialog {
 public:
  // Lets the user choose the design, then runs the dialog modally; when no
  // design was chosen the dialog is never shown and counts as cancelled.
  explicit PrintJobDialog(zWindow* parent);
  ~PrintJobDialog() override;

  // OK takes the typed values when each is a 16-bit count; Browse chooses
  // another design.
  bool OnCommand(int id, std::int64_t param) override;
  void OnBrowse();
  void BrowseDesign();

  // Read after the dialog ended with OK.
  sConfig* Design() const { return design_.get(); }
  uint16_t MaxPages() const { return maxPages_; }
  uint16_t Duplicates() const { return duplicates_; }
  uint16_t SkipRecords() const { return skipRecords_; }
  int32_t OriginFlags() const { return originFlags_; }
  const zString& Port() const { return port_; }
  int16_t KeepValues() const;

 private:
  // The set-up for the design held: the origin flags and whether labels
  // vary, the skip field, the page-count and duplicate presets, the ports.
  void SetUpForDesign();
  void FillPortList();
  // The bound values from the edits; false, with the message shown and the
  // edit focused, when one is above 65535.
  bool TakeValues();
  void Finish();

  Ref<sConfig> design_;
  uint16_t maxPages_ = 0;
  uint16_t duplicates_ = 0;
  uint16_t skipRecords_ = 0;
  int32_t originFlags_ = 0;
  int16_t varies_ = 1;
  zString port_;
};

// The Print button's command: the dialog, then the job it set up,
// bracketed by the pane's BeginPrint and EndPrint.
void PrintInteractive(MainPane& pane);
