/*
 * Drives the progress window's state with no window on screen and checks the bar, the title and
 * the buttons it would show. Tables of updates run one after another on a single open state, so a
 * row's expected title can depend on the counter left by the rows before it. Further tests take
 * the same state through opening, cancelling and closing, and check how the problem window's text
 * is put together. The last test goes through the shell's core, whose hooks log what reaches the
 * window, first without windows, then with them, then unattended.
 */
#include "progressstate.h"

#include "shelltestsupport.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

// One update and what it must leave behind. A negative bar marks a row that only moves the counter
// on: it must be accepted, but its other expectations are not compared.
struct Call
{
    QString processing;
    // A totP of zero or more is the percentage itself, so 50 gives 50% in the title. The negative
    // values in the tables start a mode or step its counter.
    int completed, count, totP;
    // What the window shows afterwards.
    int bar, barMax;
    QString caption;
};

// Runs the calls on a freshly opened state, checking each.
void runCalls(const char *name, const std::vector<Call> &calls)
{
    // The table's name and the row's index, counted from 0, go into each failure message, because
    // all rows fail at the same source line.
    SCOPED_TRACE(name);
    ProgressState state;
    ASSERT_TRUE(state.Open(false, "Ribbon"));
    int i = 0;
    for (const Call &c : calls) {
        SCOPED_TRACE(i++);
        ASSERT_TRUE(state.Update(false, c.processing, c.completed, c.count, c.totP));
        if (c.bar < 0)
            continue; // a step on the way, not checked
        EXPECT_EQ(state.BarPosition, c.bar);
        EXPECT_EQ(state.BarMax, c.barMax);
        EXPECT_EQ(state.Caption, c.caption);
    }
}

// Gives the same unchecked step several times over, to bring the counter close to a limit before a
// checked row.
std::vector<Call> repeat(int times, const Call &c)
{
    return std::vector<Call>(times, c);
}

// Takes the left table by value, so the joined table grows in a copy. A bare braced list cannot be
// an operand of +, which is why the tables below spell out their vector type.
std::vector<Call> operator+(std::vector<Call> a, const std::vector<Call> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ProgressState, UpdatesAsATableOfCalls)
{
    // The plain 50 does not touch the counter: the next -2 shows 1%, not 51%. The bar follows the
    // counts on its own, 3 of 12 giving 25, and 13 of 12 stops at 100. The final -1 leaves the
    // counter at 2.
    runCalls("mode 0 starts at 0, a plain value shows itself",
             {{"Processing...", 0, 0, -9, 0, 100, "SQL Tamzo: Processing 0%"},
              {"Done", 0, 0, 50, 100, 100, "SQL Tamzo: Processing 50%"},
              {"Reading", 3, 12, -2, 25, 100, "SQL Tamzo: Processing 1%"},
              {"Reading", 12, 12, -2, 100, 100, "SQL Tamzo: Processing 2%"},
              {"Reading", 13, 12, -1, 100, 100, "SQL Tamzo: Processing 2%"}});
    // The start shows 1, nine unchecked steps bring the counter to 10, and the last makes it 11.
    // The bar's maximum is the count, 200, so bar and title carry the same number.
    runCalls("mode 3 counts on a bar of Count",
             std::vector<Call>{{"Loading", 0, 200, -10, 1, 200, "SQL Tamzo: Processing 1% done"}} +
                 repeat(9, {"Loading", 0, 200, -2, -1, 200, ""}) +
                 std::vector<Call>{{"Loading", 0, 200, -2, 11, 200, "SQL Tamzo: Processing 11% done"}});
    // From 5, thirty-nine steps reach 44 and the next one 45, where further steps are held. The
    // plain 0 at the end still sets bar and title back to 0, and the title keeps the word Source
    // although the text passed is another.
    runCalls("mode 1 runs from 5 to 45, its bar with it whatever the step's counts",
             std::vector<Call>{{"Source", 8, 4, -5, 5, 100, "SQL Tamzo: Source 5% done"}} +
                 repeat(39, {"Source", 0, 1, -2, -1, 100, ""}) +
                 std::vector<Call>{{"Source", 0, 1, -2, 45, 100, "SQL Tamzo: Source 45% done"},
                                   {"Source", 30, 100, -2, 45, 100, "SQL Tamzo: Source 45% done"},
                                   {"Source", 30, 100, -1, 45, 100, "SQL Tamzo: Source 45% done"},
                                   {"Loading Offline", -1, 100, 0, 0, 100, "SQL Tamzo: Source 0% done"}});
    // Nine steps from 45 give 54 and the checked one 55; thirty-four more give 89, then 90, which
    // a further step does not pass.
    runCalls("mode 2 runs from 45 to 90, its bar with it whatever the step's counts",
             std::vector<Call>{{"Target", 0, 1, -6, 45, 100, "SQL Tamzo: Target 45% done"}} +
                 repeat(9, {"Target", 0, 1, -2, -1, 100, ""}) +
                 std::vector<Call>{{"Locating", 0, 100, -2, 55, 100, "SQL Tamzo: Target 55% done"}} +
                 repeat(34, {"Target", 0, 1, -2, -1, 100, ""}) +
                 std::vector<Call>{{"Target", 0, 1, -2, 90, 100, "SQL Tamzo: Target 90% done"},
                                   {"Target", 0, 1, -2, 90, 100, "SQL Tamzo: Target 90% done"}});
    // Shares are cut, not rounded: 39 of 40 is 97.5 and shows 97. Bar and title can differ, since
    // a -2 with 0 completed leaves the bar at 0 while the title keeps its own percentage.
    runCalls("mode 5 shows its share of the items, at most 100",
             {{"Data", 0, 40, -7, 0, 100, "SQL Tamzo: Data Compare 0% done"},
              {"Data", 0, 40, -2, 0, 100, "SQL Tamzo: Data Compare 2% done"},
              {"Data", 39, 40, -3, 97, 100, "SQL Tamzo: Data Compare 97% done"},
              {"Data", 40, 40, -3, 100, 100, "SQL Tamzo: Data Compare 100% done"},
              {"Data", 80, 40, -3, 100, 100, "SQL Tamzo: Data Compare 100% done"},
              {"Data", 0, 40, -2, 0, 100, "SQL Tamzo: Data Compare 100% done"}});
    runCalls("mode 5 without items; both counts 0 fill the bar",
             {{"Data", 0, 0, -7, 100, 100, "SQL Tamzo: Data Compare 0% done"},
              {"Data", 0, 0, -2, 100, 100, "SQL Tamzo: Data Compare 0% done"}});
    // With -3 the bar takes the share, 7 of 50 being 14, while the title takes the completed
    // number itself, 7. A completed of -1 keeps the bar and adds one to the title, giving 8.
    runCalls("mode 4 starts at 0, leaves the bar alone, and -3 moves it",
             {{"Work", 0, 50, -11, 0, 100, "SQL Tamzo: Processing 0%"},
              {"Work", 0, 50, -2, 0, 100, "SQL Tamzo: Processing 0%"},
              {"Work", 7, 50, -3, 14, 100, "SQL Tamzo: Processing 7%"},
              {"Work", -1, 50, -3, 14, 100, "SQL Tamzo: Processing 8%"}});
    // No mode with a title was started on this state, so even the plain 30 writes none. With both
    // counts 0 the bar stays empty for the first text and is full for the second.
    runCalls("no template: no caption",
             {{"Processing...", 0, 0, 30, 0, 100, ""}, {"Other", 0, 0, -15, 100, 100, ""}});
}

TEST(ProgressState, RunningBarCancelAndClose)
{
    ProgressState state;
    EXPECT_FALSE(state.Update(false, "x", 0, 0, -9)) << "no window";
    EXPECT_FALSE(state.Open(true, "Ribbon")) << "command-line mode";
    ASSERT_TRUE(state.Open(false, "Ribbon"));
    EXPECT_FALSE(state.Open(false, "Other")) << "already visible";
    // The refused second opening must not replace the caption that is put back at the end.
    EXPECT_EQ(state.OldCaption, "Ribbon");
    EXPECT_FALSE(state.Update(true, "x", 0, 0, -9)) << "command-line mode";

    ASSERT_TRUE(state.Update(false, "Processing...", 0, 0, -15));
    EXPECT_TRUE(state.TimerRunning);
    EXPECT_EQ(state.BarPosition, 0);
    // One tick moves the bar by one, so a hundred ticks fill it and the next one wraps it to 0.
    for (int i = 0; i < 100; ++i)
        state.Tick();
    EXPECT_EQ(state.BarPosition, 100);
    state.Tick();
    EXPECT_EQ(state.BarPosition, 0) << "the running bar starts again";
    // The closing text ends the running bar and takes the cancel button away, since that step
    // cannot be called off.
    ASSERT_TRUE(state.Update(false, ProgressState::ClosingApplication, 0, 0, -9));
    EXPECT_FALSE(state.TimerRunning);
    EXPECT_FALSE(state.CancelVisible);

    // A cancel is reported once.
    EXPECT_FALSE(state.TakeCancel());
    EXPECT_FALSE(state.MayClose());
    state.CancelClicked();
    EXPECT_TRUE(state.MayClose());
    EXPECT_TRUE(state.TakeCancel());
    EXPECT_FALSE(state.TakeCancel());
    // While the button still means stop, a click asks for a cancel and does not let the window
    // close.
    EXPECT_FALSE(state.StopClicked());
    EXPECT_TRUE(state.TakeCancel());
    state.SetCloseCaption();
    EXPECT_EQ(state.StopCaption, "&Close");
    EXPECT_TRUE(state.StopClicked()) << "the Close button closes";

    // The title the progress wrote gives way to the old caption.
    state.Close("SQL Tamzo: Processing 0%");
    EXPECT_FALSE(state.IsOpen());
    EXPECT_EQ(state.CaptionToRestore, "Ribbon");
    EXPECT_TRUE(state.OkToClose);
    EXPECT_FALSE(state.TakeCancel()) << "a closed window reports no cancel";

    // A title changed meanwhile is kept; a new window starts afresh.
    ASSERT_TRUE(state.Open(false, "Ribbon 2"));
    EXPECT_EQ(state.CurrentP, 1);
    EXPECT_FALSE(state.Cancel);
    ASSERT_TRUE(state.Update(false, "Processing...", 0, 0, -9));
    // The window's title is no longer the one the progress wrote, so there is nothing to restore
    // and the newer title survives.
    state.Close("Something else");
    EXPECT_EQ(state.CaptionToRestore, "");
}

TEST(ProgressState, ProblemWindowText)
{
    // Both spellings of the break tag split the text, and the earlier text goes in front as its
    // own line. When it is empty, as in the second case, it adds no blank line.
    const ProblemWindowText shown = problemWindowText("Error in X:<BR>line two<br>three", "Before", false);
    EXPECT_EQ(shown.Lines, QStringList({"Before", "Error in X:", "line two", "three"}));
    EXPECT_TRUE(shown.MiddleVisible);
    EXPECT_TRUE(shown.BoxesEnabled);
    EXPECT_TRUE(shown.Top.startsWith("SQL Tamzo has encountered a problem"));

    const ProblemWindowText held = problemWindowText("x", "", true);
    EXPECT_EQ(held.Lines, QStringList{"x"});
    EXPECT_FALSE(held.MiddleVisible);
    EXPECT_FALSE(held.BoxesEnabled);
    EXPECT_EQ(held.Top, "SQL Tamzo is still sending previous errors and this process may have stalled. To prevent "
                        "multiple attempts SQL Tamzo will not send any more issues until the process is complete.");
}

using ShellProgress = shelltest::ShellTest;

TEST_F(ShellProgress, TheCoreDrivesTheWindow)
{
    EXPECT_FALSE(core.UpdateWaitWindow("x", 0, 0, -9)) << "no windows";
    core.ShowWaitWindow();
    EXPECT_FALSE(core.Progress.IsOpen());

    core.Windows = &hooks;
    core.ShowWaitWindow();
    // Showing and closing twice must each reach the hooks once, as the log below has a single
    // opening and a single closing.
    core.ShowWaitWindow();
    EXPECT_FALSE(core.UpdateWaitWindow("Processing...", 0, 0, -9));
    hooks.cancelOnMessages = true; // clicked while the messages run
    EXPECT_TRUE(core.UpdateWaitWindow("Processing...", 1, 2, -2));
    EXPECT_FALSE(core.UpdateWaitWindow("Processing...", 2, 2, -2));
    // Changing the button's caption tells the window too, which accounts for the fourth
    // ProgressChanged with unchanged numbers.
    core.SetWaitCloseCaption();
    EXPECT_EQ(core.Progress.StopCaption, "&Close");
    core.CloseWaitWindow();
    core.CloseWaitWindow();
    EXPECT_EQ(hooks.log, QStringList({"ProgressOpened", "ProgressChanged(SQL Tamzo: Processing 0%, 0/100)",
                                      "ProgressChanged(SQL Tamzo: Processing 1%, 50/100)",
                                      "ProgressChanged(SQL Tamzo: Processing 2%, 100/100)",
                                      "ProgressChanged(SQL Tamzo: Processing 2%, 100/100)", "ProgressClosed(Ribbon)"}));

    // Unattended: nothing opens, nothing asks.
    hooks.log.clear();
    // From here on the run counts as unattended, so the hooks stay silent although they are still
    // set.
    core.ReadCommandLine({"project.stp"});
    core.ShowWaitWindow();
    EXPECT_FALSE(core.UpdateWaitWindow("Processing...", 0, 0, -9));
    EXPECT_TRUE(hooks.log.isEmpty());
}

} // namespace
