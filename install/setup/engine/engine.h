// The setup engine: reads the install list from the source directory,
// checks and makes the destination directories, expands every listed file
// from the disks into the install directory pass by pass with a disk prompt
// between passes, and joins the files shipped in two parts. It runs inside
// the installing step, which supplies (InstallingView) the message pump, the
// message boxes, the file-name label, the two gauges and the folder of the
// next disk; the engine works while the wizard's state word holds
// Installing, and stops at its next look at it once it does not.
//
// Directories are DOS paths ("c:\vtx\"), mapped to Linux paths as every DOS
// path is; a file is written to a temporary file beside it and renamed into
// place only when whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "install/setup/list/installlist.h"

class zWindow;

// The wizard's state word: Continue moves to the next of the first four
// values, Back to the previous one.
enum class WizardState { Welcome, InstallDirectory, Installing, Success, Abort, End };

class InstallingView {
 public:
  virtual ~InstallingView() = default;
  // Serves every waiting message (where Exit can set the state word).
  virtual void Pump() = 0;
  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
  // The file-name label.
  virtual void SetFileName(std::string_view name) = 0;
  // The current-file gauge and the all-files gauge.
  virtual void SetGauges(std::int64_t fileMaximum, std::int64_t fileValue, std::int64_t allMaximum,
                         std::int64_t allValue) = 0;
  // After OK on the prompt for a disk: the source folder of the next pass;
  // false keeps the folder.
  virtual bool ChooseSourceFolder(int disk, std::string& folder) = 0;
};

// The view through the kit's windows: pumping through the kit (with
// owner's dialog keyboard handling), the kit's message boxes and folder
// dialog owned by owner. The label and the gauges are the installing
// dialog's, which shows them (here they are not shown).
class KitInstallingView : public InstallingView {
 public:
  explicit KitInstallingView(zWindow* owner) : owner_(owner) {}
  void Pump() override;
  int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
  void SetFileName(std::string_view) override {}
  void SetGauges(std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
  bool ChooseSourceFolder(int disk, std::string& folder) override;

 private:
  zWindow* owner_;
};

class SetupEngine {
 public:
  // The source directory is the setup program's command line, a plain
  // prefix of the compressed names; the install directory ends in "\" (as
  // CheckInstallPath leaves it).
  SetupEngine(WizardState& state, std::string sourceDirectory, std::string installDirectory, InstallingView& view);

  // Reads the list, checks the directories, copies in passes with disk
  // prompts, joins; returns when done or when the state word no longer
  // holds Installing.
  void RunInstall();
  // Copies and expands the current entry's file, or marks it skipped.
  void CopyOneFile();
  // Refreshes both gauges from the entries, then pumps.
  void UpdateProgress();
  // The sums over the entries that are not skipped: their sizes, and their
  // bytes done.
  std::int64_t TotalBytes() const;
  std::int64_t DoneBytes() const;
  // The smallest disk of the entries neither copied nor skipped; 99 for none.
  int LowestPendingDisk() const;
  // Whether every entry is copied or skipped (also for an empty list).
  bool AllFilesDone() const;

  const std::vector<FileEntry>& Files() const { return list_.files; }
  const std::vector<JoinEntry>& Joins() const { return list_.joins; }
  const std::string& SourceDirectory() const { return source_; }

 private:
  bool Installing() const { return state_ == WizardState::Installing; }
  // Pumps and answers whether the state word still holds Installing.
  bool PumpAndCheck();
  // Shows an "Install Error" box and ends the install.
  void Fail(const std::string& text);
  bool ReadList();

  WizardState& state_;
  std::string source_;
  std::string installDirectory_;
  InstallingView& view_;
  InstallList list_;
  std::size_t current_ = 0;
};

// 1 when the directory (a path ending in "\") exists or was made, 0
// otherwise. It makes one level: a missing parent is not made.
int EnsureDirectory(std::string_view path);

// Makes the install directory end in "\" and answers 0 when it is usable;
// otherwise shows "<directory> is not a valid path" in front of owner and
// answers 1. An empty or relative directory is not usable.
int CheckInstallPath(zWindow* owner, std::string& installDirectory);

// Joins directory + first part and directory + second part into directory +
// target; both parts are removed once the target stands. Answers the
// message to show when that failed (nothing is removed then).
std::optional<std::string> JoinFiles(std::string_view directory, const JoinEntry& join);

// The mode of an installed file by its first bytes: 0755 for a program (an
// ELF file or a "#!" script), else 0644.
mode_t InstalledFileMode(std::span<const std::uint8_t> head);
