#include "platform/signals/signals.h"

#include <signal.h>

#include <csignal>

namespace win {
namespace {

// Set by the handler, read by the program: the one thing a handler may do.
volatile std::sig_atomic_t requested = 0;
int depth = 0;

extern "C" void NoteTermination(int) { requested = 1; }

}  // namespace

struct TerminationCatch::Saved {
  struct sigaction interrupt;
  struct sigaction terminate;
};

TerminationCatch::TerminationCatch() {
  if (depth++ > 0) return;
  requested = 0;
  saved_ = std::make_unique<Saved>();
  struct sigaction note {};
  note.sa_handler = NoteTermination;
  sigemptyset(&note.sa_mask);
  // Interrupted system calls go on: a write to a file must not fail for it.
  note.sa_flags = SA_RESTART;
  sigaction(SIGINT, &note, &saved_->interrupt);
  sigaction(SIGTERM, &note, &saved_->terminate);
}

TerminationCatch::~TerminationCatch() {
  --depth;
  if (!saved_) return;
  sigaction(SIGINT, &saved_->interrupt, nullptr);
  sigaction(SIGTERM, &saved_->terminate, nullptr);
}

bool TerminationRequested() { return requested != 0; }

}  // namespace win
