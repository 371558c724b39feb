// Where each label lies on the page, the records of its images, and the
// per-label data: data-file records, keyboard input and counters.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "kit/dialog/msgbox.h"
#include "print/design/datasource/database.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"
#include "print/engine/host/driver.h"
#include "print/engine/job/keyboard.h"
#include "print/engine/job/printjob.h"
#include "print/engine/records/pagerecords.h"
#include "print/engine/shell/shell.h"
#include "print/resources/strings/strings.h"

namespace {

// Steps a printer can add by itself: the increment code keeps 12 bits.
constexpr int kLargestPrinterStep = 4095;

// 32-bit products and quotients truncated toward zero.
int32_t ToDots(int64_t value, int32_t scale) { return static_cast<int32_t>(value * scale / 1000); }

// The records of a variable image from before on say so, and none but the
// main one carries a printer-side increment.
void MarkVariable(PageRecordList& page, std::size_t before, PageRecord& main, int16_t step) {
  std::size_t i = 0;
  for (const auto& owned : page) {
    if (i++ < before) continue;
    owned->variable = true;
    if (owned->Kind() == kTextRecord) static_cast<TextRecord&>(*owned).variation = kVariableNoIncrement;
  }
  const uint16_t code = IncrementCode(step);
  if (main.Kind() == kTextRecord)
    static_cast<TextRecord&>(main).variation = code;
  else if (main.Kind() == kBarcodeRecord)
    static_cast<BarcodeRecord&>(main).increment = code;
}

}  // namespace

int16_t sPrintJob::PlaceLabel(int16_t status) {
  sConfig& d = *design_;
  const int32_t across = d.labelsAcross;
  int32_t c = labelIndex_ % across;
  const int32_t r = labelIndex_ / across;
  if (d.labelDirection) c = across - 1 - c;
  const int64_t x = int64_t{c} * (int64_t{d.labelWidth} + d.horizontalGap) + d.leftMargin;
  const int64_t y = int64_t{r} * (int64_t{d.labelHeight} + d.verticalGap) + d.topMargin;
  const int32_t sx = transform_.targetScale.x;
  const int32_t sy = transform_.targetScale.y;
  // A flipped axis gives negative scales; the label's distance from the
  // origin corner is the same either way.
  const int32_t xd = std::abs(ToDots(x, sx));
  const int32_t yd = std::abs(ToDots(y, sy));
  const int32_t h = ToDots(d.pageHeight, std::abs(sy));
  const int32_t wd = geometry_.widthDots;
  switch (driver_->Query(CAP_ORIGIN_MODE)) {
    case 0: transform_.SetOrigin(xd, h - yd); break;
    case 1: transform_.SetOrigin(wd - xd, h - yd); break;
    case 2: transform_.SetOrigin(wd - xd, yd); break;
    default: transform_.SetOrigin(xd, yd); break;
  }
  const uint16_t flags = StepFlags();
  if (!overlayPhase_) {
    // A label whose data ran out is not printed: nothing is asked for it.
    if (AdvanceData(flags)) AskKeyboardInput(flags);
    if ((originFlags_ & kOriginDataFile) && d.AnyDataSourceAtEnd()) jobGood_ = 0;
  }
  currentImage_ = 0;
  haveImage_ = !d.images.empty();
  return status;
}

int16_t sPrintJob::AdvanceData(uint16_t flags) {
  if (flags == 0 || !(originFlags_ & kOriginDataFile)) return 1;
  sConfig& d = *design_;
  bool atEnd = false;
  for (sDatabase* source : d.dataSources) {
    source->Advance(1);
    if (source->AtEnd()) {
      atEnd = true;
      break;
    }
  }
  if (atEnd) return 0;
  for (sImage* image : d.images) image->RefreshData(flags);
  return 1;
}

void sPrintJob::StepCounters(uint16_t flags) {
  if (!(originFlags_ & kOriginCounter)) return;
  for (sImage* image : design_->images) image->StepCounters(flags);
}

void sPrintJob::FillIncrementInfo(IncrementInfo& info) const {
  const uint32_t limit = PageLimit();
  const uint32_t remaining = limit > pageCounter_ ? limit - pageCounter_ : 1;
  info.duplicates = duplicateCount_;
  info.labelsPerPage = LabelsPerPage();
  info.pagesRemaining = static_cast<int32_t>(std::min<uint32_t>(remaining, INT32_MAX));
  info.duplicateIndex = duplicateIndex_;
  info.labelIndex = labelIndex_;
  info.step = 0;
  info.repeatCount = static_cast<int16_t>(static_cast<uint16_t>(remaining));
}

int16_t sPrintJob::SendImages(int16_t status) {
  if (status == 0) return 0;
  ++imageNumber_;
  ShowStatus("Image Number " + std::to_string(imageNumber_));
  sImage* image = haveImage_ ? design_->images.At(currentImage_) : nullptr;
  if (!image) {
    imageNumber_ = 0;
    haveImage_ = false;
    return 0;
  }
  const RecordJob job{driver_.get(), transform_};
  const bool variable = image->IsVariable() != 0;
  if (overlayPhase_) {
    if (!variable || driver_->Query(CAP_SEND_ALL_IMAGES) != 0)
      if (!BuildImageRecords(job, *image, overlay_)) TellLeftOut(*image);
  } else {
    IncrementInfo info;
    FillIncrementInfo(info);
    if (variable || driver_->Query(CAP_SEND_ALL_IMAGES) != 0) {
      const std::size_t before = page_.size();
      PageRecord* main = BuildImageRecords(job, *image, page_);
      if (!main) TellLeftOut(*image);
      if (main && variable) {
        image->PrinterIncrement(info);
        // A step the increment code cannot carry is left to the host.
        if (std::abs(int32_t{info.step}) > kLargestPrinterStep) {
          info.step = 0;
          info.repeatCount = 0;
        }
        const uint32_t repeat = static_cast<uint16_t>(info.repeatCount);
        if (repeat < pagesRemaining_) pagesRemaining_ = repeat;
        MarkVariable(page_, before, *main, info.step);
      }
    }
  }
  ++currentImage_;
  haveImage_ = currentImage_ < design_->images.Count();
  return 1;
}

void sPrintJob::TellLeftOut(sImage& image) {
  zString reason;
  if (image.isError(&reason) == 0) return;  // nothing to print here, not an error
  if (std::find(leftOut_.begin(), leftOut_.end(), &image) != leftOut_.end()) return;
  leftOut_.push_back(&image);
  std::string text = "Image Number " + std::to_string(imageNumber_);
  if (!image.name.empty()) text += " \"" + image.name.str() + "\"";
  text += " is left out: ";
  text += reason.empty() ? std::string(kImageLeftOutReason) : reason.str();
  win::MessageBox(AppMainWindow(), text, "Warning", win::MB_OK | win::MB_ICONINFORMATION);
}

int16_t sPrintJob::NextLabel(int16_t status) {
  if (status == 0) return 0;
  if (overlayPhase_ || jobGood_) ++labelIndex_;
  if (!overlayPhase_) {
    ++duplicateIndex_;
    if (duplicateIndex_ >= duplicateCount_) duplicateIndex_ = 0;
    const uint16_t flags = StepFlags();
    // Only a label that was placed moves the counters: one whose data ran
    // out or whose input was cancelled is never printed.
    if (jobGood_) {
      if (labelCounter_ < UINT32_MAX) ++labelCounter_;
      StepCounters(flags);
    }
  }
  const bool full = labelIndex_ >= LabelsPerPage();
  if (labelLimit_ > 0 && labelCounter_ >= labelLimit_) {
    jobGood_ = 0;
    labelLoop_ = 0;
    pageLoop_ = 0;
    return 0;
  }
  return full ? 0 : 1;
}

void sPrintJob::AskKeyboardInput(uint16_t flags) {
  if (!(originFlags_ & kOriginKeyboard)) return;
  PromptList prompts;
  CollectPrompts(prompts, flags, keepKeyboard_, *design_);
  if (prompts.empty()) return;
  KeyboardInputDialog dialog(AppMainWindow(), prompts);
  dialog.Run();
  if (dialog.EndedWithOk()) return;
  if (labelIndex_ != 0) {
    const zString text = LoadString(kPrintPartialPageString);
    const zString caption = LoadString(kJobCancelledString);
    const int answer =
        win::MessageBox(AppMainWindow(), text.view(), caption.view(), win::MB_YESNO | win::MB_ICONQUESTION);
    if (answer == win::IDNO) {
      if (cancelWord_) *cancelWord_ = 1;
    } else {
      pageLoop_ = 0;  // the labels placed go out as the last page
    }
  } else {
    if (cancelWord_) *cancelWord_ = 1;
  }
  cancelledByUser_ = true;
  jobGood_ = 0;
}
