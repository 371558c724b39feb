/*
 * Runs the dialog over a real frame twice, cancelling by button and then by command 2, and checks
 * the frame's enabled state.
 */
#include "print/engine/pump/printing.h"

#include <gtest/gtest.h>

#include "kit/app/window.h"
#include "testing/answerer/answerer.h"

namespace {

TEST(PrintingDialogTest, CancelEnablesTheParentAgainAndSetsTheFlag) {
  testing_support::ScriptedAnswerer user;
  zFrame parent("Main", 0);
  {
    PrintingDialog d(&parent);
    EXPECT_FALSE(parent.IsEnabled());
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ(d.Text(), "Printing");
    EXPECT_EQ(d.Background(), (zColour{192, 192, 192}));
    EXPECT_EQ(d.StatusLine().Text(), "");
    EXPECT_TRUE(d.OnCommand(1001, 0));  // other commands do nothing
    EXPECT_EQ(d.Cancelled(), 0);
    EXPECT_TRUE(d.Press(kPrintingCancelButton));
    EXPECT_EQ(d.Cancelled(), 1);
    EXPECT_TRUE(parent.IsEnabled());
  }
  // The frame is enabled here and this constructor disables it again, so the last check shows that
  // command 2 enabled it.
  PrintingDialog d(&parent);
  EXPECT_TRUE(d.OnCommand(2, 0));  // the Cancel key
  EXPECT_EQ(d.Cancelled(), 1);
  EXPECT_TRUE(parent.IsEnabled());
}

}  // namespace
