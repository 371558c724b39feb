// Termination requests (SIGINT, SIGTERM) caught for a while instead of
// ending the program at once, so that a running job can end as if it were
// cancelled: its end is still sent and its port closed.
#pragma once

#include <memory>

namespace win {

// While an object lives, SIGINT and SIGTERM are caught and only noted;
// afterwards they act as they did before. Not nested across threads.
class TerminationCatch {
 public:
  TerminationCatch();
  ~TerminationCatch();
  TerminationCatch(const TerminationCatch&) = delete;
  TerminationCatch& operator=(const TerminationCatch&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;  // the handlers before, kept by the outermost catch
};

// Whether SIGINT or SIGTERM arrived since the outermost TerminationCatch
// was made.
bool TerminationRequested();

}  // namespace win
