#include "platform/signals/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(TerminationCatch, NotesTheSignalsWhileItLivesOnly) {
  {
    win::TerminationCatch caught;
    EXPECT_FALSE(win::TerminationRequested());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(win::TerminationRequested());
    {
      win::TerminationCatch inner;  // nested: the request stays
      EXPECT_TRUE(win::TerminationRequested());
    }
    ASSERT_EQ(raise(SIGINT), 0);  // still caught after the inner one ended
  }
  {
    win::TerminationCatch again;
    EXPECT_FALSE(win::TerminationRequested());  // a new catch starts clear
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(win::TerminationRequested());
  }
  // Afterwards the signal acts as before: here a handler of the test's own.
  static volatile sig_atomic_t own = 0;
  struct sigaction mine {};
  mine.sa_handler = [](int) { own = 1; };
  struct sigaction before {};
  sigaction(SIGTERM, &mine, &before);
  {
    win::TerminationCatch caught;
    raise(SIGTERM);
    EXPECT_EQ(own, 0);
  }
  raise(SIGTERM);
  EXPECT_EQ(own, 1);
  sigaction(SIGTERM, &before, nullptr);
}

}  // namespace
