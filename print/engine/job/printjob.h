// The print job: one design on one printer driver, from job start through
// the optional stored format (overlay) and the pages to job end and the
// counter save; and the placement of labels on the page with their
// per-label data (data-file records, keyboard input, counters).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ref/ref.h"
#include "kit/string/zstring.h"
#include "print/design/document/config.h"
#include "print/engine/host/driver.h"
#include "print/engine/host/port.h"
#include "print/engine/records/graphic_records.h"
#include "print/transform/transform.h"
#include "protocol/protocol.h"

class MainPane;
class sElementCombo;
class sImage;
struct IncrementInfo;

// How a job ended, and the exit status of a batch run that ran it.
enum class JobResult : int {
  kDone = 0,            // ran to its end (page or label limit, end of the data)
  kCommandLine = 1,     // the command line was refused (batch run only)
  kDesign = 2,          // the design could not be loaded or used
  kDriver = 3,          // the printer driver is not valid
  kPort = 4,            // the output port did not open
  kData = 5,            // a data file did not open
  kOutput = 6,          // writing to the output failed
  kCancelled = 7,       // cancelled by the user (or the end of keyboard input)
  kLayout = 8,          // no label fits across or down the page
  kCounterSave = 9,     // the counter values could not be saved
  kImagesLeftOut = 10,  // printed, but images were left out
};

// Bits of the step flags passed to the per-label data operations.
inline constexpr uint16_t kNewLabelFlag = 1;    // not a duplicate
inline constexpr uint16_t kFirstLabelFlag = 2;  // the job's first label

// The passes of a job over a record list.
enum class RecordPass : int16_t {
  kGraphics = 1,  // graphic downloads
  kFormat = 2,    // the records sent inside the stored format
  kLabel = 3,     // the records sent inside the label
  kDelete = 4,    // the deletes of the graphics stored in the printer
  kRecall = 6,    // the graphic recalls
};

// Bits of the data-origin flags (sConfig::OriginFlags).
inline constexpr int32_t kOriginDataFile = 2;
inline constexpr int32_t kOriginKeyboard = 4;
inline constexpr int32_t kOriginCounter = 8;

// Messages of the job (besides the string-table ones).
inline constexpr std::string_view kPortFailedText = "Could not open output port";
inline constexpr std::string_view kDataFailedFormat = "Could not open file %s";
inline constexpr std::string_view kDriverFailedText = "The printer driver could not be loaded";
inline constexpr std::string_view kPortNotConfiguredFormat = "Could not open output port %s, which is not configured";
inline constexpr std::string_view kNoLabelsText = "No label fits on the page: labels across or down is 0";
inline constexpr std::string_view kCounterSaveFailedText = "The counter values could not be saved in ";
// Why an image is left out when its check gives no reason of its own.
inline constexpr std::string_view kImageLeftOutReason = "the printer cannot print this image";
// The status while the port waits for a printer that takes no data.
inline constexpr std::string_view kPrinterStalledFormat = "The printer on %s is not taking data";
// A driver that keeps its own port (a page printer) answered 0 to the job's
// start or end: the printer refused the document or could not finish it.
inline constexpr std::string_view kJobRefusedFormat = "The printer %s did not take the job";

class sPrintJob final : public AttachedJob, public PortWaiter {
 public:
  sPrintJob(MainPane* owner, int16_t* cancelWord, int16_t keepKeyboard);
  ~sPrintJob();
  sPrintJob(const sPrintJob&) = delete;
  sPrintJob& operator=(const sPrintJob&) = delete;

  void SetMaxPages(uint32_t n) { pageLimit_ = n; }
  void SetLabelLimit(uint32_t n) { labelLimit_ = n; }
  void SetDuplicates(uint16_t n) { duplicateCount_ = static_cast<int16_t>(n); }
  void SetSkipRecords(uint32_t n) { skipRecords_ = n; }
  void SetSaveCounters(int16_t answer) { saveCounters_ = answer; }
  void SetKeepKeyboardValues(int16_t keep) { keepKeyboard_ = keep; }
  void SetOriginFlags(int32_t flags) { originFlags_ = flags; }

  // Binds the design and the driver for port (empty or the design's own
  // port: the design's own driver) and fits the page geometry.
  void Bind(sConfig* design, zString port);
  // Runs the whole job; answers the job-good flag of the end phase.
  int16_t Run();
  JobResult Result() const { return result_; }

  uint32_t PageLimit() const { return pageLimit_ ? pageLimit_ : 1; }
  void ShowStatus(std::string_view text);

  // AttachedJob.
  sPrinterDriver* JobDriver() const override { return driver_.get(); }
  const Transform* JobTransform() const override { return &transform_; }

  // PortWaiter: while the port waits for the printer the messages are
  // served (Cancel, and SIGINT or SIGTERM, only set the cancel word), and
  // after the notice time the status line says the printer takes no data.
  bool Cancelled() override;
  void Waiting(std::chrono::milliseconds stalled) override;
  void Moving() override;

  uint32_t PageCounter() const { return pageCounter_; }
  uint32_t LabelCounter() const { return labelCounter_; }
  int16_t LabelIndex() const { return labelIndex_; }
  int16_t DuplicateIndex() const { return duplicateIndex_; }
  int16_t DuplicateCount() const { return duplicateCount_; }
  sConfig* Design() const { return design_.get(); }
  int16_t SaveCountersAnswer() const { return saveCounters_; }
  const PageGeometry& Geometry() const { return geometry_; }
  const Transform& LabelTransform() const { return transform_; }
  const PageRecordList& OverlayRecords() const { return overlay_; }
  const PageRecordList& PageRecords() const { return page_; }

  // Phases; each takes and answers a status, 0 = stop.
  int16_t StartJob(int16_t status);
  int16_t SendPrintArea(int16_t status);
  int16_t SendOverlay(int16_t status);
  int16_t BeginPage(int16_t status);
  int16_t SendPage(int16_t status);
  int16_t Finish(int16_t status);
  void ReleaseBarcodeList();
  // Tells that the printer refused the job or could not finish it; the job fails with kOutput.
  void JobRefused();
  // Runs one pass over the list's first count records.
  int16_t SendRecordPass(PageRecordList& list, RecordPass pass, std::size_t count = SIZE_MAX);

  // Placement and per-label data.
  int16_t PlaceLabel(int16_t status);
  int16_t SendImages(int16_t status);
  int16_t NextLabel(int16_t status);
  int16_t AdvanceData(uint16_t flags);
  void StepCounters(uint16_t flags);
  void AskKeyboardInput(uint16_t flags);
  void FillIncrementInfo(IncrementInfo& info) const;
  // An image that gave no record because it is in error: told once a job,
  // with its number, name and reason.
  void TellLeftOut(sImage& image);

  // The data-file and counter work of job start and end on the design.
  void OpenJobData(sConfig& design, uint32_t skip);
  void CloseJobData(sConfig& design);

 private:
  bool Stopped() const;  // cancelled, or the output failed
  // The steps of Run: whether the job can run at all (else the failure is
  // told), the overlay pass, the page loop, and one label's images while a
  // phase (the overlay pass or the page loop) and the job go on.
  bool Runnable();
  void RunOverlayPass();
  void RunPages();
  void SendLabelImages(const int16_t& phase);
  // The steps of StartJob: the output port (a failure is told), the
  // transform of the printer's dots, and whether the data files opened (a
  // failure is told, and the job's data closed).
  bool OpenJobOutput();
  void SetUpLabelTransform();
  bool DataFilesOpened();
  // The steps of SendPage: the copies of the page, its images, the labels
  // the printer repeats by itself, and whether another page follows.
  uint32_t PageCopies(int16_t variable, int16_t perPage);
  void SendPageImages(int16_t perPage);
  void CatchUpWithCopies(uint32_t copies, int16_t perPage);
  bool MorePages() const;
  void Fail(JobResult r) {
    if (result_ == JobResult::kDone) result_ = r;
  }
  uint16_t StepFlags() const;
  int16_t LabelsPerPage() const;
  void SendPrintAreaRequest();
  void KeepSentCounters();
  bool SaveCounterValues();

  PageGeometry geometry_{};
  MainPane* owner_;
  int16_t* cancelWord_;
  Ref<sConfig> design_;
  Ref<sPrinterDriver> driver_;
  bool barcodeListHeld_ = false;  // the driver's bar-code list, held from StartJob to Finish
  bool ownDocument_ = false;      // a driver with its own port took the job: its end is checked too
  uint32_t pageLimit_ = 0;
  uint32_t labelLimit_ = 0;
  uint32_t skipRecords_ = 0;
  // The port asked for when it is not the one the driver was bound to.
  zString movedPort_;
  int16_t keepKeyboard_;
  int16_t saveCounters_ = 2;
  int32_t originFlags_ = 0;
  uint32_t labelCounter_ = 0;
  uint32_t pageCounter_ = 0;
  int16_t labelIndex_ = 0;
  int16_t duplicateIndex_ = 0;
  int16_t duplicateCount_ = 0;
  uint32_t pagesRemaining_ = 0;
  std::size_t currentImage_ = 0;
  bool haveImage_ = false;
  int16_t jobGood_ = 0;
  int16_t overlayPhase_ = 0;
  int16_t pageLoop_ = 0;
  int16_t labelLoop_ = 0;
  int16_t imageLoop_ = 0;
  PageRecordList overlay_;
  // The overlay's size after each label position of the overlay pass.
  std::vector<std::size_t> overlayLabelEnds_;
  PageRecordList page_;
  Transform transform_;
  int16_t imageNumber_ = 0;
  JobResult result_ = JobResult::kDone;
  // The counters' current values as of the last page sent (all counter
  // elements of the design, in image and element order).
  std::vector<zString> sentCounters_;
  bool cancelledByUser_ = false;
  // The images told as left out.
  std::vector<const sImage*> leftOut_;
  // The printer-stalled notice: on the status line now (with the status it
  // replaced), and written to standard error once a job when headless.
  bool stallShown_ = false;
  bool stallTold_ = false;
  zString statusBeforeStall_;
};

// The data helpers on a design.
void ResetComboValues(sElementCombo& combo);
void KeepCounterValues(sElementCombo& combo);
// Whether any keyboard element of the design asks more often than once per
// job (a prompt mode above 0).
bool AsksKeyboardPerLabel(const sConfig& design);
// The 16-bit increment code of a printer-side step.
uint16_t IncrementCode(int16_t step);
// The page number a driver gets for the job's page counter: held at 32767,
// so that a driver reading it as signed sees every page after the first as
// a page above 1, never as 0 or less.
uint16_t PageWord(uint32_t pageCounter);
