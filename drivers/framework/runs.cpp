// The client-driven runs that drivers share: the stored format, the copies in
// batches, the end of the run.
#include "drivers/framework/framework.h"

namespace drv {

// The client hears of the run's end, with the run's own record, before the driver's JobEnd hook;
// the hook's result is the answer and the client's is dropped.
std::int16_t FinishRun(RequestBlock& block) {
  CallClient(block, CLIENT_RUN_END, block.args);
  return HooksOf(block).JobEnd(block);
}

std::int16_t StoreFormat(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto& s = StateOf(block);
  // Kept before the hooks and client calls run, so that later calls pass the run's own record.
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  s.mode = kModeJob;
  h.JobStart(block);
  const int n = args ? args->labelCount : 0;
  h.LabelBegin(block, 0);
  CallClient(block, CLIENT_FORMAT_READY, record);
  // Set before UsesStoredFormat is asked, so the hook and the label drawing both see the
  // stored-format mode.
  s.mode = kModeStoredFormat;
  if (h.UsesStoredFormat(block) != 0) {
    for (int i = 1; i <= n; ++i) {
      CallClient(block, CLIENT_SELECT_LABEL, i);
      RenderLabel(block, i, 0, 31);
    }
  }
  return h.LabelEnd(block, 0);
}

std::int16_t PrintCopies(RequestBlock& block) {
  const DriverHooks& h = HooksOf(block);
  auto& s = StateOf(block);
  void* const record = block.args;
  const auto* args = static_cast<const ClientRunArgs*>(record);
  if (!args) return 1;
  unsigned remaining = args->copies;
  const std::uint16_t page = args->page;
  const int n = args->labelCount;
  CallClient(block, CLIENT_LABEL_COUNT, record);
  // A printer that repeats no label itself still prints one copy per batch.
  const unsigned most = s.maxCopies ? s.maxCopies : 1;
  while (remaining > 0) {
    // Twenty-five copies with a limit of 10 go as 10, 10 and 5; batch is at most remaining, so the
    // unsigned count ends exactly at 0.
    const unsigned batch = remaining > most ? most : remaining;
    s.mode = kModeJob;
    CallClient(block, CLIENT_BATCH_BEGIN, record);
    h.SetCopyCount(block, static_cast<std::uint16_t>(batch));
    h.LabelBegin(block, page);
    const bool stored = h.UsesStoredFormat(block) != 0;
    for (int i = 1; i <= n; ++i) {
      CallClient(block, CLIENT_SELECT_LABEL, i);
      // Set before the drawing because the batch began in job mode.
      s.mode = kModeLabel;
      RenderLabel(block, i, 31, stored ? 0 : 31);
      CallClient(block, CLIENT_LABEL_STEP_A, i);
      CallClient(block, CLIENT_LABEL_STEP_B, i);
    }
    h.LabelEnd(block, page);
    CallClient(block, CLIENT_BATCH_END, record);
    remaining -= batch;
  }
  return 1;
}

}  // namespace drv
