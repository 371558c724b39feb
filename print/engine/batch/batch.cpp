/*
 * Carries out one print from a command line: parses it, loads the design, fits the duplicate count
 * to the design's bounds, runs the job and ends the program with the outcome as its exit code. A
 * parse or load failure shows a message and quits with its own code. Each of these ways out
 * deletes the file the options name, after the design has been released if one was loaded.
 */
#include "print/engine/batch/batch.h"

#include <system_error>

#include "kit/app/app.h"
#include "kit/dialog/msgbox.h"
#include "platform/paths/paths.h"
#include "print/design/document/designfile.h"
#include "print/engine/batch/commandline.h"
#include "print/engine/host/driver.h"
#include "print/engine/job/printjob.h"
#include "print/engine/shell/shell.h"

namespace {

void DeleteNamedFile(const CommandLineOptions& options) {
  if (options.deleteFile.empty()) return;
  // With an error code passed in, a file that is missing or cannot be deleted throws nothing and
  // leaves the exit code alone.
  std::error_code ignored;
  std::filesystem::remove(win::LinuxPath(options.deleteFile.view()), ignored);
}

void Quit(JobResult result) { win::PostQuitMessage(static_cast<int>(result)); }

// The duplicate count within the design's bounds (0: no bound).
uint16_t ClampDuplicates(uint16_t d, const sConfig& design) {
  // With bounds 2 and 5, a count of 0 becomes 2 and 9 becomes 5. Equal bounds of 3 force 3, and
  // without bounds 0 becomes 1.
  const auto low = static_cast<uint16_t>(design.minDuplicates);
  const auto high = static_cast<uint16_t>(design.maxDuplicates);
  if (low == high && high != 0) d = low;
  if (d < low && low > 0) d = low;
  if (d > high && high > 0) d = high;
  if (d == 0) d = 1;
  return d;
}

}  // namespace

void RunCommandLine(MainPane& pane, const char* commandLine) {
  if (!commandLine || !*commandLine) return;
  CommandLineOptions options;
  if (std::optional<std::string> message = ParseCommandLine(options, commandLine)) {
    win::MessageBox(&pane, *message, "Command Line", win::MB_OK | win::MB_ICONINFORMATION);
    DeleteNamedFile(options);
    Quit(JobResult::kCommandLine);
    return;
  }
  if (options.minimised)
    if (zWindow* frame = AppMainWindow()) frame->Show(win::SW_SHOWMINNOACTIVE);

  // The command line names the design by its DOS path.
  Ref<sConfig> design(LoadDesign(zString(win::LinuxPath(options.designName.view()).string()), FindOrLoadDriver));
  if (!IsDesignUsable(design.get())) {
    // A design that reads well but whose printer's driver was refused is
    // the driver's failure.
    const bool driverRefused = design && design->valid && !sPrinterDriver::IsValid(design->OwnDriver());
    design = nullptr;
    win::MessageBox(&pane, "Error loading lbx", "Print Module", win::MB_OK | win::MB_ICONINFORMATION);
    DeleteNamedFile(options);
    Quit(driverRefused ? JobResult::kDriver : JobResult::kDesign);
    return;
  }
  const uint16_t duplicates = ClampDuplicates(options.duplicates, *design);

  pane.BeginPrint();
  JobResult result;
  {
    // The job works on the design through a plain pointer, so this block ends the job before the
    // design is released; only the result outlives it.
    sPrintJob job(&pane, pane.CancelWord(), 0);
    job.Bind(design.get(), options.port);
    job.SetMaxPages(options.pageLimit);
    job.SetLabelLimit(options.labelLimit);
    job.SetDuplicates(duplicates);
    job.SetSkipRecords(options.skipRecords);
    job.SetSaveCounters(options.saveCounters);
    job.SetKeepKeyboardValues(options.keepKeyboard);
    job.SetOriginFlags(design->OriginFlags());
    job.Run();
    result = job.Result();
  }
  pane.EndPrint();
  design = nullptr;
  DeleteNamedFile(options);
  if (!options.stayRunning) Quit(result);
}
