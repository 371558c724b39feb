// The print document: made at job start on the device's own settings, one
// page per label page, ended (and so printed) at job end.
#include <cstdint>
#include <string_view>

#include "drivers/gdi/gdi.h"

namespace gdi {
namespace {

constexpr const char* kDocumentName = "Quillforge";

win::PrinterDC* Document(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  return state && state->printer ? state->printer->printingDC.get() : nullptr;
}

}  // namespace

std::int16_t GdiJobStart(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  if (!state || !state->printer) return 0;
  Printer& p = *state->printer;
  // A document still open from an earlier start is abandoned.
  p.printingDC.reset();
  std::unique_ptr<win::PrinterDC> dc = win::CreateDC(p.driverFile, p.deviceName, p.port, nullptr);
  if (!dc) return 0;
  win::DocInfo info{kDocumentName, ""};
  // On "FILE:" the document goes into the file the user chose for the job;
  // without one there is no document.
  if (p.port == "FILE:") {
    OutputFileArgs file;
    if (CallService(block, HOST_OUTPUT_FILE, &file) == 0 || !file.path || !*file.path) return 0;
    info.output = file.path;
  }
  if (dc->StartDoc(info) == win::SP_ERROR) return 0;
  p.printingDC = std::move(dc);
  return 1;
}

std::int16_t GdiLabelBegin(RequestBlock& block) {
  win::PrinterDC* dc = Document(block);
  return dc && dc->StartPage() >= 0 ? 1 : 0;
}

std::int16_t GdiLabelEnd(RequestBlock& block) {
  win::PrinterDC* dc = Document(block);
  return dc && dc->EndPage() >= 0 ? 1 : 0;
}

std::int16_t GdiJobEnd(RequestBlock& block) {
  win::PrinterDC* dc = Document(block);
  if (!dc) return 0;
  const int ended = dc->EndDoc();
  StateOf(block)->printer->printingDC.reset();
  return ended >= 0 ? 1 : 0;
}

std::int16_t GdiStoreFormat(RequestBlock& block) { return GdiJobStart(block); }

std::int16_t GdiFinishRun(RequestBlock& block) { return GdiJobEnd(block); }

namespace {

void CallWithIndex(RequestBlock& block, std::uint16_t number, std::int16_t labelIndex) {
  // The protocol carries the label's index in the argument pointer's place.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  ClientCall(block, number, reinterpret_cast<void*>(static_cast<std::intptr_t>(labelIndex)));
}

}  // namespace

std::int16_t GdiPrintCopies(RequestBlock& block) {
  const auto* args = static_cast<const ClientRunArgs*>(block.args);
  // Without a document there is nothing to print the copies into.
  if (!args || !Document(block)) return 1;
  std::int16_t copies = static_cast<std::int16_t>(args->copies);
  const std::int16_t labels = static_cast<std::int16_t>(args->labelCount);
  // A page per copy, blank when the page has no labels; the client draws
  // every label into it through its calls.
  for (; copies > 0; --copies) {
    GdiLabelBegin(block);
    for (std::int16_t i = 1; i <= labels && i > 0; ++i) {
      CallWithIndex(block, CLIENT_PREPARE_FORMAT, i);
      CallWithIndex(block, CLIENT_PREPARE_LABEL, i);
      ClientRenderRecord render{0, 31, 31, i};
      ClientCall(block, CLIENT_RENDER_LABEL, &render);
    }
    GdiLabelEnd(block);
  }
  return 1;
}

}  // namespace gdi
