/*
 * Checks that an exception escaping a Qt slot or queued call is caught by GuardedApplication and
 * reported through the fake prompter. The event loop must keep running afterwards. The report's
 * outermost frame names the receiver's class and the event. These tests need the program's
 * application object to be a GuardedApplication, which the first test asserts.
 */
#include "common/FakeSeams.h"
#include "core/GuardedApplication.h"
#include "core/db/DbError.h"
#include "model/ErrorTrace.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

const QString kLocked = QStringLiteral("Table 'TblCustomer' is exclusively locked by another user.");

} // namespace

// Test programs run on the program's application object, so these events go
// through the same guard as the program's.
TEST(GuardedApplication, AnEngineErrorEscapingASlotIsReportedAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    testsupport::FakeContext ctx; // its prompter shows the trace's reports
    QWidget window;
    auto* remove = new QPushButton(QStringLiteral("Delete Customer"), &window);
    int clicks = 0;
    // The slot throws from inside its own tracker. The report joins the DbError's number and text
    // with the slot frame and a guard frame "QWidget/MouseButtonRelease".
    QObject::connect(remove, &QPushButton::clicked, [&] {
        ETracker et("MasterListWindow", "cmdDelete_Click");
        ++clicks;
        throw db::DbError(3261, kLocked);
    });
    window.show();

    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_EQ(ctx.prompter->shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ctx.prompter->shown[0].text,
        QStringLiteral("Error (3261)    ") + kLocked
            + QStringLiteral("\r\n\r\nERROR TRACE:\r\n   MasterListWindow/cmdDelete_Click\r\n      "
                             "QWidget/MouseButtonRelease"));
    // Nothing stays pending once the guard has reported.
    EXPECT_FALSE(ctx->trace().failurePending());

    // The window is still there and still answers; so does the event loop.
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ctx.prompter->shown.size(), 2u);
    bool ranLater = false;
    // A zero-delay timer shows queued events still run after the exception.
    QTimer::singleShot(0, &window, [&] { ranLater = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranLater);
}

// kErrFileNotFound is reported as 53, and the next queued call still runs. Only the start of the
// frame is checked, because the text after "QObject/" is not fixed by this test.
TEST(GuardedApplication, AFailureInAQueuedCallIsReportedWithItsOwnNumber)
{
    testsupport::FakeContext ctx;
    QObject owner;
    bool after = false;
    QTimer::singleShot(0, &owner, [] { throw Failure(kErrFileNotFound, QStringLiteral("File not found")); });
    QTimer::singleShot(0, &owner, [&] { after = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(after);
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_TRUE(ctx.prompter->shown[0].text.startsWith(
        QStringLiteral("Error (53)    File not found\r\n\r\nERROR TRACE:\r\n   QObject/")))
        << ctx.prompter->shown[0].text.toStdString();
}
