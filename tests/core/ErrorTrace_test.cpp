/*
 * Checks how ETracker frames and runStep turn an exception into one warning shown by the fake
 * context's prompter. When an exception unwinds through trackers, each adds its module/procedure
 * frame, innermost first. runStep then adds its own tracker's frame and shows "Error (n)    text"
 * followed by the trace, each frame further out indented three more spaces. It clears the pending
 * state and returns, so the caller goes on. Each test creates a FakeContext first, and its
 * prompter collects the reports.
 */
#include "common/FakeSeams.h"
#include "model/ErrorTrace.h"

#include <gtest/gtest.h>

using namespace parvane;

namespace {

// An inner procedure with a frame and no handler of its own.
void innerWithFrame(std::vector<QString>& steps)
{
    ETracker et("Module1", "ReadSomething");
    steps.push_back(QStringLiteral("inner"));
    // The throw unwinds et, which is how Module1/ReadSomething becomes the innermost frame.
    throw Failure(53, QStringLiteral("File not found"));
}

// No tracker is in scope, so the report holds only the caller's frame.
void innerWithoutFrame()
{
    throw Failure(11, QStringLiteral("Division by zero"));
}

void middle(std::vector<QString>& steps)
{
    ETracker et("frmMain", "MDIForm_Load");
    innerWithFrame(steps);
}

} // namespace

// The lambda has no tracker, yet the report names frmMain/DefaultIniValues from the tracker passed
// to runStep. runStep returns normally, so the next step still runs.
TEST(ErrorTrace, StandardHandlerReportsOneFrameAndGoesOn)
{
    testsupport::FakeContext ctx;
    std::vector<QString> steps;
    {
        ETracker et("frmMain", "DefaultIniValues");
        runStep(et, [] { throw Failure(5, QStringLiteral("D")); });
        steps.push_back(QStringLiteral("next step"));
    }
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_EQ(ctx.prompter->shown[0].text,
        QStringLiteral("Error (5)    D\r\n\r\nERROR TRACE:\r\n   frmMain/DefaultIniValues"));
    EXPECT_EQ(ctx.prompter->shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(steps, std::vector<QString> { QStringLiteral("next step") });
}

// The failure crosses three trackers, listed innermost first and indented 3, 6 and 9 spaces.
TEST(ErrorTrace, FramesAccumulateInnermostFirst)
{
    testsupport::FakeContext ctx;
    std::vector<QString> steps;
    ETracker et("Module1", "Main");
    runStep(et, [&] { middle(steps); });
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_EQ(ctx.prompter->shown[0].text,
        QStringLiteral("Error (53)    File not found\r\n\r\nERROR TRACE:"
                       "\r\n   Module1/ReadSomething"
                       "\r\n      frmMain/MDIForm_Load"
                       "\r\n         Module1/Main"));
}

TEST(ErrorTrace, ProcedureWithoutTrackerAddsNoFrame)
{
    testsupport::FakeContext ctx;
    ETracker et("Module1", "Main");
    runStep(et, [] { innerWithoutFrame(); });
    EXPECT_EQ(ctx.prompter->texts(),
        QStringList {
            QStringLiteral("Error (11)    Division by zero\r\n\r\nERROR TRACE:\r\n   Module1/Main") });
}

// A second failure through the same tracker gets no frame at all, so its report ends at "ERROR
// TRACE:".
TEST(ErrorTrace, SecondFailureInSameCallHasNoFramesAndPendingIsCleared)
{
    testsupport::FakeContext ctx;
    ETracker et("frmMain", "MDIForm_Load");
    runStep(et, [] { throw Failure(5, QStringLiteral("first")); });
    EXPECT_EQ(ctx->trace().errorNumber(), 0);
    EXPECT_FALSE(ctx->trace().failurePending());
    runStep(et, [] { throw Failure(9, QStringLiteral("Subscript out of range")); });
    ASSERT_EQ(ctx.prompter->shown.size(), 2u);
    EXPECT_EQ(ctx.prompter->shown[1].text,
        QStringLiteral("Error (9)    Subscript out of range\r\n\r\nERROR TRACE:"));
}

// Exceptions other than Failure still get a report. A runtime_error gets number 5 and its what()
// text, with frames collected as usual. bad_alloc gets 7 and "Out of memory", and as a second
// failure through et it has no frame.
TEST(ErrorTrace, ForeignExceptionsGetANumberAndTheirText)
{
    testsupport::FakeContext ctx;
    ETracker et("Module1", "Main");
    runStep(et, [] {
        ETracker inner("Module1", "Parse");
        throw std::runtime_error("bad value");
    });
    runStep(et, [] { throw std::bad_alloc(); });
    EXPECT_EQ(ctx.prompter->texts(),
        (QStringList {
            QStringLiteral(
                "Error (5)    bad value\r\n\r\nERROR TRACE:\r\n   Module1/Parse\r\n      Module1/Main"),
            QStringLiteral("Error (7)    Out of memory\r\n\r\nERROR TRACE:") }));
}

// A tracker leaving scope normally adds nothing to traceText and does not taint a later report.
TEST(ErrorTrace, NormalExitRecordsNothing)
{
    testsupport::FakeContext ctx;
    {
        ETracker et("Module1", "Quiet");
    }
    EXPECT_TRUE(ctx->trace().traceText().isEmpty());
    ETracker et("Module1", "Main");
    runStep(et, [] { throw Failure(5, QStringLiteral("x")); });
    EXPECT_EQ(ctx.prompter->texts().value(0),
        QStringLiteral("Error (5)    x\r\n\r\nERROR TRACE:\r\n   Module1/Main"));
}

// A Failure caught by ordinary code must not carry its number or text into the next report. The
// later runtime_error still reports as 5 with only Module1/Main.
TEST(ErrorTrace, ASwallowedFailureDoesNotLeakIntoTheNextReport)
{
    testsupport::FakeContext ctx;
    try {
        throw Failure(53, QStringLiteral("File not found"));
    } catch (const Failure&) {
        // An expected condition, handled without a report and without Clear.
    }
    ETracker et("Module1", "Main");
    runStep(et, [] { throw std::runtime_error("bad value"); });
    EXPECT_EQ(ctx.prompter->texts(),
        QStringList { QStringLiteral("Error (5)    bad value\r\n\r\nERROR TRACE:\r\n   Module1/Main") });
}
