#include "print/engine/job/printjob.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "kit/app/pump.h"
#include "kit/backend/headless.h"
#include "kit/dialog/msgbox.h"
#include "platform/comm/comm.h"
#include "platform/profile/profile.h"
#include "platform/signals/signals.h"
#include "print/design/datasource/database.h"
#include "print/design/document/designfile.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"
#include "print/engine/download/download.h"
#include "print/engine/host/driver.h"
#include "print/engine/host/port.h"
#include "print/engine/records/pagerecords.h"
#include "print/engine/shell/shell.h"
#include "print/resources/strings/strings.h"
#include "print/settings/settings.h"

namespace {

// A message of the job with its one "%s" filled in.
std::string FillIn(std::string_view format, std::string_view value) {
  const std::size_t at = format.find("%s");
  std::string text(format.substr(0, at));
  text += value;
  text += format.substr(at + 2);
  return text;
}

void ErrorBox(std::string_view text, unsigned icon) {
  win::MessageBox(AppMainWindow(), text, "Error", win::MB_OK | icon);
}

// Every counter element of the design, in image and element order.
std::vector<sElement*> CounterElements(const sConfig& design) {
  std::vector<sElement*> out;
  for (sImage* image : design.images)
    for (sElement* e : image->elements.elements)
      if (e->origin == sElement::kValue && e->isCounter) out.push_back(e);
  return out;
}

}  // namespace

sPrintJob::sPrintJob(MainPane* owner, int16_t* cancelWord, int16_t keepKeyboard)
    : owner_(owner), cancelWord_(cancelWord), keepKeyboard_(keepKeyboard) {
  // Page lists number their records after the overlay's, so that no two
  // graphics stored in the printer during the job share a name.
  page_.FollowOn(overlay_);
}

sPrintJob::~sPrintJob() {
  ReleaseBarcodeList();
  if (design_) design_->AttachJob(nullptr);
  design_ = nullptr;
  driver_ = nullptr;
  page_.Clear();
  overlay_.Clear();
}

void sPrintJob::Bind(sConfig* design, zString port) {
  if (design_) design_->AttachJob(nullptr);
  design_ = Ref<sConfig>(design);
  driver_ = nullptr;
  movedPort_ = zString();
  if (!design_) return;
  if (port.empty() || port == design_->port) {
    driver_ = Ref<sPrinterDriver>(AsDriver(design_->OwnDriver()));
  } else {
    const zString asked = port;
    driver_ = Ref<sPrinterDriver>(FindOrLoadDriver(design_->printerName, port));
    // A port the printer has no entry for binds the printer's last one.
    if (!(port == asked)) movedPort_ = asked;
  }
  design_->AttachJob(this);
  if (!driver_) return;
  driver_->GetGeometry(geometry_);
  geometry_.requestedLength = design_->labelHeight;
  geometry_.requestedWidth = design_->labelWidth;
  driver_->FitPage(geometry_);
}

void sPrintJob::ShowStatus(std::string_view text) {
  if (owner_) owner_->SetStatus(text);
}

bool sPrintJob::Stopped() const {
  // A termination signal cancels as the Cancel button does.
  if (win::TerminationRequested() && cancelWord_) *cancelWord_ = 1;
  return (cancelWord_ && *cancelWord_) || (driver_ && driver_->OutputError());
}

bool sPrintJob::Cancelled() {
  if (win::TerminationRequested() && cancelWord_) *cancelWord_ = 1;
  return cancelWord_ && *cancelWord_;
}

void sPrintJob::Waiting(std::chrono::milliseconds stalled) {
  PumpMessages(owner_);
  if (stalled < PortNoticeTime() || stallShown_ || Cancelled()) return;
  const std::string text = FillIn(kPrinterStalledFormat, driver_ ? driver_->Port().view() : std::string_view());
  statusBeforeStall_ = owner_ ? owner_->Status() : zString();
  ShowStatus(text);
  stallShown_ = true;
  // Without a window the status line is nowhere to be seen.
  if (!stallTold_ && dynamic_cast<kit::HeadlessBackend*>(&kit::CurrentBackend())) {
    std::cerr << text << std::endl;
    stallTold_ = true;
  }
}

void sPrintJob::Moving() {
  if (!stallShown_) return;
  stallShown_ = false;
  ShowStatus(statusBeforeStall_.view());
}

int16_t sPrintJob::LabelsPerPage() const {
  const int32_t n = int32_t{design_->labelsAcross} * design_->labelsDown;
  return static_cast<int16_t>(std::clamp<int32_t>(n, 0, 32767));
}

uint16_t sPrintJob::StepFlags() const {
  return static_cast<uint16_t>((duplicateIndex_ == 0 ? kNewLabelFlag : 0) | (labelCounter_ == 0 ? kFirstLabelFlag : 0));
}

bool sPrintJob::Runnable() {
  if (!design_) {
    Fail(JobResult::kDesign);
    return false;
  }
  // A job on a driver that did not load would run without output and still
  // move and save counters.
  if (!sPrinterDriver::IsValid(driver_.get())) {
    ErrorBox(kDriverFailedText, win::MB_ICONSTOP);
    Fail(JobResult::kDriver);
    return false;
  }
  // Placement divides by the labels across.
  if (design_->labelsAcross <= 0 || design_->labelsDown <= 0) {
    ErrorBox(kNoLabelsText, win::MB_ICONSTOP);
    Fail(JobResult::kLayout);
    return false;
  }
  return true;
}

void sPrintJob::SendLabelImages(const int16_t& phase) {
  imageLoop_ = 1;
  while (imageLoop_ && labelLoop_ && phase && jobGood_ && !Stopped()) {
    imageLoop_ = SendImages(imageLoop_);
    PumpMessages(owner_);
  }
}

void sPrintJob::RunOverlayPass() {
  // The first page's label positions.
  labelLoop_ = 1;
  while (labelLoop_ && overlayPhase_ && jobGood_ && !Stopped()) {
    labelLoop_ = PlaceLabel(labelLoop_);
    SendLabelImages(overlayPhase_);
    overlayLabelEnds_.push_back(overlay_.size());
    if (!Stopped()) labelLoop_ = NextLabel(labelLoop_);
  }
  if (!Stopped()) SendOverlay(1);
  overlayPhase_ = 0;
}

void sPrintJob::RunPages() {
  pageLoop_ = 1;
  while (pageLoop_ && jobGood_ && !Stopped()) {
    pageLoop_ = BeginPage(pageLoop_);
    pagesRemaining_ = PageLimit() > pageCounter_ ? PageLimit() - pageCounter_ : 0;
    labelLoop_ = 1;
    while (labelLoop_ && pageLoop_ && jobGood_ && !Stopped()) {
      labelLoop_ = PlaceLabel(labelLoop_);
      SendLabelImages(pageLoop_);
      if (!Stopped()) labelLoop_ = NextLabel(labelLoop_);
    }
    labelLoop_ = 0;
    if (!Stopped()) pageLoop_ = SendPage(pageLoop_);
  }
  pageLoop_ = 0;
}

int16_t sPrintJob::Run() {
  result_ = JobResult::kDone;
  if (!Runnable()) return 0;
  if (duplicateCount_ < 1) duplicateCount_ = 1;
  // SIGINT and SIGTERM end the job as Cancel does, with its end sent.
  win::TerminationCatch termination;
  Settings* settings = GetSettings();
  if (settings) settings->SetMode(static_cast<int16_t>((settings->Mode() & ~1) | 2));

  jobGood_ = StartJob(1);
  overlayPhase_ = SendPrintArea(1);
  overlayLabelEnds_.clear();
  leftOut_.clear();
  RunOverlayPass();
  RunPages();
  jobGood_ = Finish(jobGood_);

  if (settings) settings->SetMode(static_cast<int16_t>((settings->Mode() & ~2) | 1));
  ShowStatus("");
  return jobGood_;
}

bool sPrintJob::OpenJobOutput() {
  // A port asked for that exists neither as a device nor in WIN.INI's
  // [ports] would quietly print elsewhere.
  if (!movedPort_.empty() && !win::CommPortPresent(movedPort_.view()) &&
      win::GetProfileString("ports", movedPort_.view(), "", 200).empty()) {
    win::MessageBox(AppMainWindow(), FillIn(kPortNotConfiguredFormat, movedPort_.view()), "Error",
                    win::MB_OK | win::MB_ICONINFORMATION);
    Fail(JobResult::kPort);
    return false;
  }
  const int opened = OpenOutputPort(*driver_);
  if (opened == kOutputCancelled) {
    cancelledByUser_ = true;
    Fail(JobResult::kCancelled);
    return false;
  }
  if (!opened) {
    win::MessageBox(AppMainWindow(), kPortFailedText, "Error", win::MB_OK | win::MB_ICONINFORMATION);
    Fail(JobResult::kPort);
    return false;
  }
  if (OutputPort* out = driver_->Output()) out->SetWaiter(this);
  return true;
}

void sPrintJob::SetUpLabelTransform() {
  const int16_t flipX = driver_->Query(CAP_FLIP_X);
  const int16_t scaleX = driver_->Query(CAP_SCALE_X);
  const int16_t flipY = driver_->Query(CAP_FLIP_Y);
  const int16_t scaleY = driver_->Query(CAP_SCALE_Y);
  transform_.SetTargetScale(flipX ? -int32_t{scaleX} : scaleX, flipY ? -int32_t{scaleY} : scaleY);
  transform_.SetOffset(geometry_.leftMargin, geometry_.topMargin);
  transform_.SetSourceScale(1000, 1000);
}

bool sPrintJob::DataFilesOpened() {
  if (!(originFlags_ & kOriginDataFile)) return true;
  const sDatabase* failed = nullptr;
  for (const sDatabase* source : design_->dataSources)
    if (source->status < 0) failed = source;
  if (!failed) return true;
  ErrorBox(FillIn(kDataFailedFormat, failed->fileName.view()), win::MB_ICONSTOP);
  // The sources that did open are closed now: with the flags cleared the
  // end of the job no longer closes them.
  for (sDatabase* source : design_->dataSources)
    if (source->isOpen) source->Close();
  originFlags_ = 0;
  CloseJobData(*design_);
  Fail(JobResult::kData);
  return false;
}

int16_t sPrintJob::StartJob(int16_t status) {
  // Every bar-code image checks the driver's list on every label; held for
  // the job, the list is asked for once.
  driver_->BeginBarcodeList();
  barcodeListHeld_ = true;
  driver_->ClearOutputError();
  if (!OpenJobOutput()) return 0;
  // A driver that keeps its own port (the one kind the host opens no output
  // for) writes no bytes through the host: its answers are all that tells
  // whether the printer took the job.
  const bool ownPort = driver_->Output() == nullptr;
  ownDocument_ = false;
  if (driver_->Request(DRV_JOB_START) == 0 && ownPort) {
    JobRefused();
    return 0;
  }
  ownDocument_ = ownPort;
  labelCounter_ = 0;
  pageCounter_ = 1;
  SetUpLabelTransform();
  OpenJobData(*design_, skipRecords_);
  if (!DataFilesOpened()) return 0;
  KeepSentCounters();
  return status;
}

void sPrintJob::SendPrintAreaRequest() {
  PrintAreaArgs area{design_->leftMargin, design_->topMargin, design_->pageWidth, design_->pageHeight};
  driver_->Request(DRV_SET_PRINT_AREA, &area);
}

int16_t sPrintJob::SendPrintArea(int16_t status) {
  SendPrintAreaRequest();
  return status;
}

int16_t sPrintJob::SendOverlay(int16_t) {
  if (driver_->Query(CAP_STORED_FORMAT) == 0) return 0;
  ShowStatus("Sending Overlay");
  SendRecordPass(overlay_, RecordPass::kGraphics);
  LabelArgs args{0, 1, 0, &geometry_};
  driver_->Request(DRV_FORMAT_BEGIN, &args);
  SendRecordPass(overlay_, RecordPass::kFormat);
  driver_->Request(DRV_FORMAT_END, &args);
  return 0;
}

int16_t sPrintJob::BeginPage(int16_t status) {
  if (status == 0) return 0;
  labelIndex_ = 0;
  return status;
}

uint32_t sPrintJob::PageCopies(int16_t variable, int16_t perPage) {
  uint32_t copies = 1;
  if (driver_->Query(CAP_REPLICATES) != 0) {
    if (variable > 0)
      copies = pagesRemaining_ + 1;
    else
      copies = pageLimit_ ? pageLimit_ - (pageCounter_ - 1) : 99;
    // The printer repeats a page at most this often.
    const int16_t most = driver_->Query(CAP_MAX_COPIES);
    if (most > 0 && copies > static_cast<uint32_t>(most)) copies = static_cast<uint32_t>(most);
    copies = std::clamp<uint32_t>(copies, 1, 65535);
  }
  // The printer's copies are labels too: no more whole pages than the label
  // limit still allows; the labels left over go on a page of their own.
  if (labelLimit_ > 0 && perPage > 0) {
    const uint32_t before = labelCounter_ >= static_cast<uint32_t>(labelIndex_) ? labelCounter_ - labelIndex_ : 0;
    const uint32_t allowed = labelLimit_ > before ? labelLimit_ - before : 0;
    copies = std::min(copies, std::max<uint32_t>(1, allowed / static_cast<uint32_t>(perPage)));
  }
  return copies;
}

void sPrintJob::SendPageImages(int16_t perPage) {
  // A page the label limit ends carries its own labels only: the constant
  // parts of the positions left empty would be labels beyond the limit.
  std::size_t overlayShown = overlay_.size();
  const bool limitEnds = labelLimit_ > 0 && labelCounter_ >= labelLimit_;
  if (limitEnds && labelIndex_ > 0 && labelIndex_ < perPage &&
      static_cast<std::size_t>(labelIndex_) <= overlayLabelEnds_.size())
    overlayShown = overlayLabelEnds_[static_cast<std::size_t>(labelIndex_) - 1];
  if (driver_->Query(CAP_STORED_FORMAT) == 0) SendRecordPass(overlay_, RecordPass::kLabel, overlayShown);
  // A printer that keeps graphics only until recalled (a negative answer)
  // places every graphic by recall, the page's own ones too.
  const bool recallPass = driver_->Query(CAP_GRAPHICS_STORED) < 0;
  if (recallPass) SendRecordPass(overlay_, RecordPass::kRecall, overlayShown);
  SendRecordPass(page_, RecordPass::kLabel);
  if (recallPass) SendRecordPass(page_, RecordPass::kRecall);
}

void sPrintJob::CatchUpWithCopies(uint32_t copies, int16_t perPage) {
  // The labels the printer repeats by itself move counters, duplicates and
  // the label counter as if they had been placed.
  int64_t k = int64_t{static_cast<int64_t>(copies) - 1} * perPage;
  while (k > 0) {
    if (NextLabel(1) == 0 && jobGood_) BeginPage(1);
    if (!jobGood_) break;
    --k;
  }
}

bool sPrintJob::MorePages() const {
  if (pageLimit_ && pageCounter_ > pageLimit_) return false;
  // Without a page limit a job goes on only while data, per-label keyboard
  // input or a label limit not yet reached can end it.
  const bool readsData = design_->FirstDataSourceKey() != 0 && (originFlags_ & kOriginDataFile);
  const bool asksKeyboard = (originFlags_ & kOriginKeyboard) && AsksKeyboardPerLabel(*design_);
  const bool labelsLeft = labelLimit_ > 0 && labelCounter_ < labelLimit_;
  return pageLimit_ || readsData || asksKeyboard || labelsLeft;
}

int16_t sPrintJob::SendPage(int16_t status) {
  const int16_t perPage = LabelsPerPage();
  int16_t variable = 0;
  for (sImage* image : design_->images)
    if (image->IsVariable()) ++variable;
  if (variable > 0 && labelIndex_ == 0) return 0;

  const uint32_t copies = PageCopies(variable, perPage);
  LabelArgs args{PageWord(pageCounter_), 1, static_cast<uint16_t>(copies), &geometry_};

  ShowStatus("Sending Graphics");
  SendRecordPass(page_, RecordPass::kGraphics);
  if (driver_->Query(CAP_STORED_FORMAT) == 0) SendRecordPass(overlay_, RecordPass::kGraphics);

  ShowStatus("Sending Page Start");
  driver_->Request(DRV_LABEL_BEGIN, &args);
  SendPrintAreaRequest();

  ShowStatus("Sending Page Images");
  SendPageImages(perPage);

  ShowStatus("Sending Page End");
  driver_->Request(DRV_LABEL_END, &args);
  if (driver_->Query(CAP_STORED_FORMAT) == 0) SendRecordPass(overlay_, RecordPass::kDelete);
  SendRecordPass(page_, RecordPass::kDelete);
  const bool sent = !Stopped();

  CatchUpWithCopies(copies, perPage);
  page_.Clear();
  pageCounter_ = pageCounter_ > UINT32_MAX - copies ? UINT32_MAX : pageCounter_ + copies;
  if (sent) KeepSentCounters();
  return MorePages() ? status : 0;
}

int16_t sPrintJob::SendRecordPass(PageRecordList& list, RecordPass pass, std::size_t count) {
  for (const auto& owned : list) {
    if (Stopped() || count-- == 0) break;
    const PageRecord& record = *owned;
    const bool place = record.Kind() == kGraphicPlaceRecord;
    switch (pass) {
      case RecordPass::kFormat:
      case RecordPass::kLabel:
        if (!place) {
          SendRecord(*driver_, record);
          driver_->Query(CAP_GRAPHICS_STORED);
        } else if (driver_->Query(CAP_GRAPHICS_STORED) >= 0) {
          // Stored graphics are recalled inside the label or the stored
          // format; a negative answer leaves them to the recall pass.
          SendRecord(*driver_, record);
        }
        break;
      case RecordPass::kRecall:
        if (place) SendRecord(*driver_, record);
        break;
      case RecordPass::kGraphics:
        if (driver_->Query(CAP_GRAPHICS_STORED) != 0) {
          if (record.Kind() == kGraphicFormRecord)
            DownloadGraphic(*driver_, nullptr, static_cast<const GraphicFormRecord&>(record));
        } else if (place && driver_->Query(CAP_RECALL_MODE) == 0) {
          const auto& p = static_cast<const GraphicPlaceRecord&>(record);
          if (const GraphicFormRecord* form = FindGraphicForm(p)) DownloadGraphic(*driver_, &p, *form);
        }
        break;
      case RecordPass::kDelete:
        if (record.Kind() == kGraphicFormRecord)
          DeleteStoredGraphic(*driver_, nullptr, static_cast<const GraphicFormRecord&>(record));
        break;
    }
    PumpMessages(owner_);
  }
  return 1;
}

int16_t sPrintJob::Finish(int16_t status) {
  SendRecordPass(overlay_, RecordPass::kDelete);
  overlay_.Clear();
  if (driver_->Request(DRV_JOB_END) == 0 && ownDocument_) JobRefused();
  ownDocument_ = false;
  CloseOutputPort(*driver_);
  if (driver_->OutputError()) Fail(JobResult::kOutput);
  if ((cancelWord_ && *cancelWord_) || cancelledByUser_) Fail(JobResult::kCancelled);
  CloseJobData(*design_);
  ReleaseBarcodeList();
  // Every failure says more than this.
  if (!leftOut_.empty() && result_ == JobResult::kDone) result_ = JobResult::kImagesLeftOut;
  return status;
}

void sPrintJob::JobRefused() {
  win::MessageBox(AppMainWindow(), FillIn(kJobRefusedFormat, driver_->PrinterName().view()), "Device Error",
                  win::MB_OK | win::MB_ICONSTOP);
  Fail(JobResult::kOutput);
}

void sPrintJob::ReleaseBarcodeList() {
  if (!barcodeListHeld_) return;
  barcodeListHeld_ = false;
  driver_->EndBarcodeList();
}

void sPrintJob::OpenJobData(sConfig& design, uint32_t skip) {
  if (originFlags_ & kOriginDataFile) {
    for (sDatabase* source : design.dataSources) {
      source->Open();
      if (skip > 0 && source->isOpen) source->GoToRecord(static_cast<int32_t>(std::min<uint32_t>(skip, INT32_MAX)));
    }
  }
  for (sImage* image : design.images) ResetComboValues(image->elements);
}

void sPrintJob::KeepSentCounters() {
  sentCounters_.clear();
  for (const sElement* e : CounterElements(*design_)) sentCounters_.push_back(e->currentValue);
}

void sPrintJob::CloseJobData(sConfig& design) {
  if (originFlags_ & kOriginDataFile)
    for (sDatabase* source : design.dataSources) source->Close();

  int16_t save = 0;
  if (!(originFlags_ & kOriginCounter)) {
    save = 0;
  } else if (saveCounters_ == 0 || saveCounters_ == 1) {
    // An answer given for this job wins over the design's default.
    save = saveCounters_;
  } else if (design.saveCountersDefault != 0) {
    save = design.saveCountersDefault == 2 ? 1 : 0;
  } else {
    const zString text = LoadString(kSaveCountersString);
    const zString caption = ProgramTitle();
    save = win::MessageBox(AppMainWindow(), text.view(), caption.view(), win::MB_YESNO | win::MB_ICONQUESTION) ==
                   win::IDYES
               ? 1
               : 0;
  }
  saveCounters_ = save;
  if (!save) return;

  // The values as of the last page sent: labels placed on a page that was
  // never sent (a cancel, an output error) keep their numbers for the next job.
  std::vector<sElement*> counters = CounterElements(design);
  if (counters.size() == sentCounters_.size())
    for (std::size_t i = 0; i < counters.size(); ++i) counters[i]->currentValue = sentCounters_[i];
  for (sImage* image : design.images) KeepCounterValues(image->elements);
  if (!SaveCounterValues()) {
    std::string text(kCounterSaveFailedText);
    text += design.fileName.view();
    ErrorBox(text, win::MB_ICONSTOP);
    Fail(JobResult::kCounterSave);
  }
}

bool sPrintJob::SaveCounterValues() {
  // The file is read again as stored and only its counter values change,
  // so whatever fitting to this printer did in memory stays out of it.
  Ref<sConfig> stored = ReadDesign(design_->fileName, BindNoPrinter);
  if (!stored) return false;
  std::vector<sElement*> mine = CounterElements(*design_);
  std::vector<sElement*> theirs = CounterElements(*stored);
  if (mine.size() != theirs.size() || stored->images.Count() != design_->images.Count()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    theirs[i]->initialValue = mine[i]->initialValue;
    theirs[i]->currentValue = mine[i]->currentValue;
  }
  return SaveDesign(design_->fileName, *stored) == 1;
}

void ResetComboValues(sElementCombo& combo) {
  for (sElement* e : combo.elements) {
    if (e->origin != sElement::kValue) continue;
    if (e->fromDataFile)
      e->currentValue = sDatabase::FieldText(e->DataSource(), e->fieldNumber);
    else
      e->currentValue = e->initialValue;
  }
}

void KeepCounterValues(sElementCombo& combo) {
  for (sElement* e : combo.elements)
    if (e->origin == sElement::kValue && e->isCounter) e->initialValue = e->currentValue;
}

bool AsksKeyboardPerLabel(const sConfig& design) {
  for (const sImage* image : design.images)
    for (const sElement* e : image->elements.elements)
      if (e->fromKeyboard && e->promptMode != 0) return true;
  return false;
}

uint16_t PageWord(uint32_t pageCounter) { return static_cast<uint16_t>(std::min<uint32_t>(pageCounter, 32767)); }

uint16_t IncrementCode(int16_t step) {
  if (step == 0) return 0xFFFF;
  if (step > 0) return static_cast<uint16_t>(step & 0x0FFF);
  return static_cast<uint16_t>((-int32_t{step}) | 0x8000);
}
