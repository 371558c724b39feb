// The SATO client runs: the overlay downloaded for a client's labels, and the
// copies of each page in batches.
#include "drivers/esc/esc.h"

namespace esc {

using drv::CallClient;

namespace {

// The labels of one batch: the client prepares and renders each.
void RenderBatch(RequestBlock& block, int labels, bool stored) {
  State& s = S(block);
  for (int j = 1; j <= labels; ++j) {
    CallClient(block, CLIENT_SELECT_LABEL, j);
    s.mode = drv::kModeLabel;
    if (!stored) {
      CallClient(block, CLIENT_PREPARE_FORMAT, j);
      CallClient(block, CLIENT_PREPARE_LABEL, j);
    }
    drv::RenderLabel(block, j, 31, stored ? 0 : 31);
  }
}

}  // namespace

std::int16_t EscStoreFormat(RequestBlock& block) {
  State& s = S(block);
  // Client calls replace the block's argument: the record is read first.
  const auto* run = static_cast<const ClientRunArgs*>(block.args);
  const int labels = run ? run->labelCount : 0;
  s.mode = drv::kModeJob;
  EscJobStart(block);
  EscLabelBegin(block, 0);
  s.mode = drv::kModeStoredFormat;
  if (EscUsesStoredFormat(block) != 0) {
    for (int i = 1; i <= labels; ++i) {
      CallClient(block, CLIENT_SELECT_LABEL, i);
      CallClient(block, CLIENT_PREPARE_FORMAT, i);
      drv::RenderLabel(block, i, 0, 31);
    }
  }
  return EscLabelEnd(block, 0);
}

std::int16_t EscPrintCopies(RequestBlock& block) {
  State& s = S(block);
  void* const record = block.args;
  const auto* run = static_cast<const ClientRunArgs*>(record);
  if (!run) return 1;
  unsigned remaining = run->copies;
  const std::uint16_t format = run->page;
  const int labels = run->labelCount;
  CallClient(block, CLIENT_LABEL_COUNT, record);
  while (remaining > 0) {
    // A printer that repeats no label itself still prints one a batch.
    unsigned batch = remaining;
    if (remaining > s.maxCopies) batch = s.maxCopies ? s.maxCopies : 1;
    const bool stored = EscUsesStoredFormat(block) != 0;
    if (stored) {
      for (int i = 1; i <= labels; ++i) {
        CallClient(block, CLIENT_SELECT_LABEL, i);
        s.mode = drv::kModeJob;
        CallClient(block, CLIENT_PREPARE_LABEL, i);
      }
    }
    EscSetCopyCount(block, static_cast<std::uint16_t>(batch));
    s.mode = drv::kModeLabel;
    EscLabelBegin(block, format);
    RenderBatch(block, labels, stored);
    EscLabelEnd(block, format);
    for (unsigned copy = 1; copy < batch; ++copy) EscRepeatLabel(block, static_cast<std::uint16_t>(batch));
    CallClient(block, CLIENT_BATCH_END, record);
    remaining -= batch;
  }
  return 1;
}

}  // namespace esc
