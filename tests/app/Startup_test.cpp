/*
 * Tests the start-up sequence by calling startProgram on a FakeProgram whose settings store is the
 * real QSettings-backed one, pointed at a scratch data root. The first test starts the program
 * twice. The first start must create the data folders, report the missing project file, fall back
 * to defaults and centre the window, and closing it must store geometry that the second start
 * reads back. Other tests check that a failing step is reported with its error trace while later
 * steps still run, how the project file path is chosen and protected, the ambient and built-in
 * defaults, and that custom data names already in the database are read during start-up.
 */
#include "FakeProgram.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "common/TestSupport.h"
#include "core/StartupValues.h"
#include "database/CustomNames.h"
#include "database/DatabaseStartup.h"
#include "model/ErrorTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

// The real settings store (redirected by ScratchDataRoot), fakes elsewhere.
struct ScratchProgram : testsupport::FakeProgram {
    // Passing a QtSettingsStore sends values written on close to the INI file that storedValue
    // reads, so a later start and the checks after the scope can see them.
    ScratchProgram()
        : FakeProgram(std::make_unique<QtSettingsStore>())
    {
    }
};

// Opens the user-scope INI settings under the same organisation and application names and returns
// one key as text, or an empty string when the key is absent.
QString storedValue(const char* name)
{
    QSettings s(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Parvane"), QStringLiteral("Parvane"));
    return s.value(QLatin1String(name)).toString();
}

} // namespace

TEST(Startup, FirstStartCreatesFoldersAndExitStoresGeometry)
{
    testsupport::ScratchDataRoot root;
    {
        // Scoped so this first program and its frame are destroyed before the stored settings are
        // checked and a second program starts on the same data root.
        ScratchProgram program;
        std::unique_ptr<frmMain> frame = startProgram(*program.program, QStringLiteral("/opt/parvane/bin"));
        ASSERT_TRUE(frame);
        // No project file yet: reported, and the defaults are used.
        EXPECT_TRUE(program.prompter->texts().contains(root.path()
            + QStringLiteral(
                "/PRJ/Parvane.PRJ is not a Tarvik or Parvane project file.\r\nUsing default values")))
            << program.prompter->texts().join(" | ").toStdString();
        EXPECT_NEAR(program.clock->slept, 1.3, 0.002); // the splash pause, on the injected clock

        const AppState& s = program.ctx->state();
        // The given program folder gains a trailing slash, and the help file path is built from
        // that folder.
        EXPECT_EQ(s.ProgramFolder, QStringLiteral("/opt/parvane/bin/"));
        EXPECT_EQ(s.DataRoot, root.path() + u'/');
        EXPECT_EQ(s.helpFile, QStringLiteral("/opt/parvane/bin/Parvane.chm"));
        // Every one of these subfolders of the data root must exist after the first start.
        for (const char* sub : { "PRJ", "DOS TK", "Win TK", "Reports", "Graph Captures" })
            EXPECT_TRUE(QDir(root.file(QLatin1String(sub))).exists()) << sub;
        EXPECT_EQ(s.databaseFile, s.DataRoot + QStringLiteral("PV Tests.mdb"));
        EXPECT_EQ(s.projectFile, s.DataRoot + QStringLiteral("PRJ/Parvane.PRJ"));
        EXPECT_EQ(s.items.HeadItems[35].name, QStringLiteral("TUMBLE LEFT"));
        // About 56 % agrees with the 60 wet-bulb and 70 dry-bulb readings that
        // applyAmbientDefaults gives zeroed values in AmbientDefaultsAndBuiltInValues.
        EXPECT_NEAR(s.ambient.relativeHumidity, 56.1, 0.5);
        EXPECT_EQ(frame->statusPanelText(1), QStringLiteral("Project = ") + s.projectFile);
        EXPECT_EQ(frame->statusPanelText(2), QStringLiteral("Test Setup =  By Lift (Manual):     My Head"));

        // Nothing stored: about 80 % of the screen, centred.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // Width and height are each 80 % of the primary screen's available area, and the
        // horizontal centre matches the screen's centre; the 2-pixel margin covers integer
        // rounding.
        EXPECT_NEAR(frame->width(), avail.width() * 0.8, 2);
        EXPECT_NEAR(frame->height(), avail.height() * 0.8, 2);
        EXPECT_NEAR(frame->x() + frame->width() / 2, avail.center().x(), 2);

        // The four values are left, top, width and height, as the checks after close and on the
        // second start show.
        frame->placeMainWindow({ 1500, 900, 9000, 6000 });
        // Closing the frame writes the window geometry and the project file path to the settings
        // store.
        frame->close();
    }
    // The tolerance of 20 allows for rounding as the geometry passes through the window's pixel
    // size.
    EXPECT_NEAR(storedValue(kMainLeft).toFloat(), 1500, 20);
    EXPECT_NEAR(storedValue(kMainWidth).toFloat(), 9000, 20);
    EXPECT_EQ(storedValue(kProjectFile), root.path() + QStringLiteral("/PRJ/Parvane.PRJ"));
    // ScratchDataRoot redirects the settings file into the data root, so its presence shows the
    // real store was written.
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("settings/Parvane/Parvane.ini"))));

    // A second start on the same data root must read back the geometry stored on the first close.
    ScratchProgram again;
    std::unique_ptr<frmMain> frame = startProgram(*again.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(again.ctx->state().mainWindow.left, 1500, 20);
    EXPECT_NEAR(again.ctx->state().mainWindow.top, 900, 20);
    EXPECT_NEAR(again.ctx->state().mainWindow.height, 6000, 20);
    // Maximised at exit: the stored geometry stays as it was.
    frame->placeMainWindow({ 0, 0, 3000, 3000 });
    frame->showMaximized();
    ASSERT_FALSE(frame->mainWindowIsNormal());
    frame->close();
    // Still the 9000 from the first run rather than the 3000 set before maximising.
    EXPECT_NEAR(storedValue(kMainWidth).toFloat(), 9000, 20);
}

TEST(Startup, AFailingStepIsReportedAndTheNextStepsRun)
{
    testsupport::ScratchDataRoot root;
    // A file where the data root's "PRJ" folder belongs: the folder step fails.
    QFile blocker(root.file(QStringLiteral("PRJ")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScratchProgram program;
    std::unique_ptr<frmMain> frame = startProgram(*program.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    // The folder error comes first; later prompts can follow it.
    ASSERT_GE(program.prompter->shown.size(), 1u); // then the missing project file
    // The text holds the error number and message, the failing folder path, then an error trace
    // listing the inner routine above its caller, with CRLF separators.
    EXPECT_EQ(program.prompter->shown[0].text,
        QStringLiteral("Error (75)    Path/File access error: ") + root.path() + QStringLiteral("/PRJ/")
            + QStringLiteral(
                "\r\n\r\nERROR TRACE:\r\n   Module1/CreateDataFolders\r\n      frmMain/MDIForm_Load"));
    // Later steps still ran.
    EXPECT_EQ(program.ctx->state().items.HeadItems[1].name, QStringLiteral("LIFT"));
    // The project file path was still set even though the folder step failed before it.
    EXPECT_FALSE(program.ctx->state().projectFile.isEmpty());
    frame->close();
}

TEST(Startup, ProjectFilePathAndFactoryResetProtection)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    AppState& s = ctx->state();
    // computeFolders and createDataFolders run first so that the PRJ folder exists for the files
    // that touch creates.
    computeFolders(s, QStringLiteral("/opt/parvane"));
    createDataFolders(s);
    const QString prj = root.path() + QStringLiteral("/PRJ/");

    // Creates an empty file by opening it for writing; the file is closed when f leaves the
    // lambda.
    auto touch = [&](const char* name) {
        QFile f(prj + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
    };
    // With no stored path and no FactoryReset.PRJ, the default project file is chosen and
    // protection returns false because it has nothing to change.
    readProjectFilePath(s, *ctx.settings);
    EXPECT_EQ(s.projectFile, prj + QStringLiteral("Parvane.PRJ"));
    EXPECT_FALSE(ProtectFactoryResetProjectFile(s));

    // Once FactoryReset.PRJ exists it is picked, and protection moves the project to the default
    // name because that file does not exist yet.
    touch("FactoryReset.PRJ");
    readProjectFilePath(s, *ctx.settings);
    EXPECT_EQ(s.projectFile, prj + QStringLiteral("FactoryReset.PRJ"));
    EXPECT_TRUE(ProtectFactoryResetProjectFile(s));
    EXPECT_EQ(s.projectFile, prj + QStringLiteral("Parvane.PRJ"));

    // With Parvane.PRJ, PV000000 and PV000001 all taken, protection picks the next free number,
    // PV000002; the lowercase path shows the factory-reset name matches regardless of case.
    touch("Parvane.PRJ");
    touch("PV000000.PRJ");
    touch("PV000001.PRJ");
    s.projectFile = prj + QStringLiteral("factoryreset.prj");
    EXPECT_TRUE(ProtectFactoryResetProjectFile(s));
    EXPECT_EQ(s.projectFile, prj + QStringLiteral("PV000002.PRJ"));

    // A stored path with backslashes is used as given, with forward slashes, even though it lies
    // outside the data root.
    ctx.settings->values[QLatin1String(kProjectFile)] = QStringLiteral("C:\\Parvane\\PRJ\\Shop.PRJ");
    readProjectFilePath(s, *ctx.settings);
    EXPECT_EQ(s.projectFile, QStringLiteral("C:/Parvane/PRJ/Shop.PRJ"));
}

TEST(Startup, AmbientDefaultsAndBuiltInValues)
{
    AppState s;
    // All five readings are zero, so barometer, wet bulb and dry bulb get defaults and a positive
    // humidity ratio is computed from them.
    s.ambient = { 0, 0, 0, 0, 0 };
    applyAmbientDefaults(s);
    EXPECT_FLOAT_EQ(s.ambient.barometer, 29.92f);
    EXPECT_FLOAT_EQ(s.ambient.wetBulb, 60);
    EXPECT_FLOAT_EQ(s.ambient.dryBulb, 70);
    EXPECT_GT(s.ambient.humidityRatio, 0.008);
    // A wet bulb of 80 above a dry bulb of 70 is lowered to 70, which makes the air saturated at
    // about 100 % relative humidity.
    s.ambient = { 29.92f, 80, 70, 0, 0 };
    applyAmbientDefaults(s);
    EXPECT_FLOAT_EQ(s.ambient.wetBulb, 70);
    EXPECT_NEAR(s.ambient.relativeHumidity, 100, 0.2);

    // Spot checks across the report axes, item ids, item colours and test list columns that
    // DefaultIniValues fills.
    DefaultIniValues(s);
    EXPECT_FLOAT_EQ(s.reports[3][1].xPoints[23], 1.2f);
    EXPECT_FLOAT_EQ(s.reports[0][2].xPoints[4], 0.05f);
    EXPECT_FLOAT_EQ(s.reports[9][5].xPoints[14], 40);
    EXPECT_FLOAT_EQ(s.reports[9][4].xPoints[0], 5);
    EXPECT_EQ(s.reports[0][0].xAxis, 1);
    EXPECT_EQ(s.reports[0][3].xAxis, 4);
    EXPECT_EQ(s.reports[2][5].itemIds[4], 54);
    EXPECT_EQ(s.items.HeadItems[8].color, defaultItemColor(8));
    EXPECT_EQ(s.testListColumns[3], 11);
    EXPECT_EQ(versionText(), QStringLiteral("version 0.01"));
}

TEST(StartupWithTestDatabase, CustomDataNamesStoredBeforeStartUpAreReadByIt)
{
    testsupport::ScratchDataRoot root;
    // The database and its custom names are created at the default path under the data root before
    // the program starts, so start-up finds them there.
    const QString path = database::defaultDatabasePath(root.path());
    database::Notices notices;
    ASSERT_TRUE(database::CreateNewDatabase(path, notices));
    database::CustomNameArray stored;
    // Only slots 1 and 26 get names; slot 2 is left unset, so customDataCaption falls back to a
    // generated caption for it.
    stored[1] = QStringLiteral("Cam");
    stored[26] = QStringLiteral("Spring rate");
    database::StoreCustomDataNames(path, stored);

    // The program's own start-up order, through the whole sequence.
    ScratchProgram program;
    std::unique_ptr<frmMain> frame = startProgram(*program.program, QStringLiteral("/opt/parvane/bin"), 0);
    ASSERT_TRUE(frame);
    const AppState& st = program.program->state();
    // On failure, the prompt texts are printed to show why start-up stopped.
    ASSERT_FALSE(st.StartupAborted) << program.prompter->texts().join(u'|').toStdString();
    // Comparing canonical paths ignores differences in separators or relative parts between the
    // two spellings.
    EXPECT_EQ(QFileInfo(st.databaseFile).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(st.CustomDataNames[1], QStringLiteral("Cam"));
    EXPECT_EQ(st.CustomDataNames[26], QStringLiteral("Spring rate"));
    EXPECT_EQ(database::customDataCaption(st.CustomDataNames, 2), QStringLiteral("Custom Data B"));
}
