/*
 * Drives GetFileName with the fake file dialog and prompter. A kind constant selects the dialog
 * title, filter, default extension, initial path and open or save mode, and the chosen file is
 * then checked. A refused choice shows a message or a question and opens the dialog again with the
 * next queued answer, so each case queues as many answers as it consumes. Database kinds hand file
 * creation to a DatabaseFileChecks callback.
 */
#include "common/FakeSeams.h"
#include "core/GetFileName.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane;
using testsupport::FakeContext;

namespace {

// Creates a file holding "x" in dir and returns its full path.
QString makeFile(const QTemporaryDir& dir, const QString& name)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return f.fileName();
}

} // namespace

// Cancelling sets cancelled and leaves path as given, while the dialog itself starts on the
// trimmed path. The calibration kind opens on "TARVIK.CAL" instead of the current path.
TEST(GetFileName, KindsGiveTheirDialogs)
{
    FakeContext ctx;
    bool cancelled = false;
    QString path = QStringLiteral("  /data/Reports/  ");
    GetFileName(*ctx, kFileReportText, cancelled, path);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(path, QStringLiteral("  /data/Reports/  ")); // cancelling leaves the path as it was
    ASSERT_EQ(ctx.fileDialog->requests.size(), 1u);
    const FileDialogRequest& r = ctx.fileDialog->requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, QStringLiteral("Designate a file for the report"));
    EXPECT_EQ(r.filter, QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
    EXPECT_EQ(r.defaultExtension, QStringLiteral("TXT"));
    EXPECT_EQ(r.initialPath, QStringLiteral("/data/Reports/"));

    GetFileName(*ctx, kFileDosCalibration, cancelled, path);
    EXPECT_EQ(ctx.fileDialog->requests[1].initialPath, QStringLiteral("TARVIK.CAL"));
    EXPECT_FALSE(ctx.fileDialog->requests[1].save);
    EXPECT_EQ(ctx.fileDialog->requests[1].title, QStringLiteral("Import DOS Tarvik Sensor Calibration File"));

    // fileKind returns nullptr for a number with no entry, such as 2.
    EXPECT_EQ(fileKind(-1)->defaultExtension, QLatin1String("TK3"));
    EXPECT_EQ(fileKind(15)->title, QLatin1String("Select a File for Database"));
    EXPECT_EQ(fileKind(2), nullptr);
}

TEST(GetFileName, RefusalsShowTheDialogAgain)
{
    QTemporaryDir dir;
    const QString existing = makeFile(dir, QStringLiteral("old.PRJ"));
    const QString readOnly = makeFile(dir, QStringLiteral("locked.PRJ"));
    // Owner read only, so the project-open kind refuses this file later as not usable.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

    struct Case {
        int kind;
        std::vector<QString> chosen;
        std::deque<Answer> answers;
        QString expected;
        QStringList messages;
        int beeps;
    };
    const QString missing = dir.filePath(QStringLiteral("new.PRJ"));
    const QString twoDots = dir.filePath(QStringLiteral("a.b.PRJ"));
    // An open of a missing file beeps once and asks again. A save to a two-dot name is refused
    // with a message. Saving over an existing file asks: No reopens the dialog and Yes accepts.
    // The multi-test kind, or an open of an existing file, is accepted at once.
    const Case cases[] = {
        { kFileProjectOpen, { missing, existing }, {}, existing,
            { QStringLiteral("Can not read a file that does not exist") }, 1 },
        { kFileProjectSave, { twoDots, missing }, {}, missing,
            { QStringLiteral("Not able to use: ") + twoDots }, 1 },
        { kFileProjectSave, { existing, existing }, { Answer::No, Answer::Yes }, existing,
            { QStringLiteral("Over-write existing file?"), QStringLiteral("Over-write existing file?") }, 0 },
        { kFileDosMultiTest, { existing }, {}, existing, {}, 0 },
        { kFileProjectOpen, { existing }, {}, existing, {}, 0 },
    };
    for (const Case& c : cases) {
        FakeContext ctx;
        for (const QString& p : c.chosen)
            ctx.fileDialog->answers.push_back(p);
        ctx.prompter->answers = c.answers;
        // cancelled starts true so the test sees GetFileName clear it.
        bool cancelled = true;
        QString path;
        GetFileName(*ctx, c.kind, cancelled, path);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(path, c.expected);
        EXPECT_EQ(ctx.prompter->texts(), c.messages);
        EXPECT_EQ(ctx.prompter->beeps, c.beeps);
    }

    if (!QFileInfo(readOnly).isWritable()) { // not when the tests run as root
        FakeContext ctx;
        ctx.fileDialog->answers = { readOnly };
        bool cancelled = false;
        QString path;
        // After the one queued answer is refused, the next dialog has no answer and cancels, so
        // cancelled ends true after a single message.
        GetFileName(*ctx, kFileProjectOpen, cancelled, path);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(ctx.prompter->texts(), QStringList { QStringLiteral("Not able to use: ") + readOnly });
    }
}

// createNew fails on its first call and succeeds on its second. So the error message appears, the
// dialog reopens on the same missing file, creation is confirmed again and the path is accepted.
TEST(GetFileName, DatabaseKindsUseTheDatabaseChecks)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("export.mdb"));
    FakeContext ctx;
    ctx.fileDialog->answers = { missing, missing };
    ctx.prompter->answers = { Answer::Yes, Answer::Yes };
    int creations = 0;
    DatabaseFileChecks checks;
    checks.createNew
        = [&](int kind, const QString& path) { return ++creations == 2 && kind == kFileExportTests; };
    bool cancelled = true;
    QString path;
    GetFileName(*ctx, kFileExportTests, cancelled, path, checks);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(path, missing);
    EXPECT_EQ(creations, 2);
    EXPECT_EQ(ctx.prompter->texts(),
        (QStringList { QStringLiteral("Create new file?"), QStringLiteral("Error while creating new file."),
            QStringLiteral("Create new file?") }));
}
