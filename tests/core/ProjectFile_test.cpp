/*
 * Tests the project file reader and writer. ProjectFileRw reads or writes a sectioned key file
 * that starts with a fixed ID section, and writeProjectSections builds those sections from
 * AppState. openProject, loadProjectAtStartup and saveProjectAtExit decide which file is read,
 * which path becomes current, and what is written at exit. Each test builds a Project fixture on a
 * scratch data root, with the data item tables built and the built-in defaults applied. The tests
 * then either round-trip state through a file or feed handwritten bodies to the reader. The cases
 * cover value checks after reading, locale-free numbers, older key layouts, loaded test lists and
 * files that are refused.
 */
#include "core/ProjectFile.h"

#include "common/FakeSeams.h"
#include "common/TestSupport.h"
#include "core/ProjectTests.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace parvane;

// These PrintTo overloads let googletest print QString, QByteArray and IniEntry values in failure
// messages. The IniEntry overload sits in the parvane namespace so argument-dependent lookup finds
// it.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
namespace parvane {
void PrintTo(const IniEntry& e, std::ostream* os)
{
    *os << e.key.toStdString() << " = " << e.value.toStdString();
}
} // namespace parvane

namespace {

// Every handwritten body is prefixed with this ID section. A file whose Purpose differs is
// refused, as the foreign file test shows.
const QByteArray kHeader = "[ID]\r\nPurpose = Tarvik Project File\r\n";

// A context on a scratch DataRoot, the tables built and the built-in defaults set.
struct Project {
    Project()
    {
        // Each new Project resets the default locale to C, which the decimal comma test relies on
        // to read back in a point locale.
        QLocale::setDefault(QLocale::c());
        AppState& s = ctx->state();
        s.DataRoot = root.path() + "/";
        s.ProgramFolder = QStringLiteral("/opt/parvane/");
        s.items = buildDataItemTables();
        // The defaults are built with the fake clock's date, so repeated runs give the same
        // values.
        DefaultIniValues(s, ctx.clock->date);
        // The PRJ folder is created because prj() places every test file in it.
        QDir(root.path()).mkpath("PRJ");
    }
    AppState& st() { return ctx->state(); }
    QString prj(const QString& name) const { return root.path() + "/PRJ/" + name; }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(prj(name));
        // A failing ASSERT inside this void helper returns only from put; the test body keeps
        // running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes(const QString& name) const
    {
        QFile f(prj(name));
        // A missing file yields empty bytes, so comparisons fail instead of the test stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads a project file made of the ID section and `body`.
    bool read(const QByteArray& body, bool startup = false)
    {
        put("t.PRJ", kHeader + body);
        // The third argument selects reading, and startup selects the start-up path of the reader.
        return ProjectFileRw(*ctx, prj("t.PRJ"), true, startup);
    }
    IniFile written()
    {
        IniFile ini;
        // The writer fills a fresh IniFile, so only the sections it writes appear in the result.
        writeProjectSections(st(), ini, ctx.clock->date);
        return ini;
    }

    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
};

// Builds expected entries in the given order. The comparison is of a QList, so the order of keys
// matters.
QList<IniEntry> entries(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<IniEntry> out;
    for (const auto& [k, v] : list)
        out.append({ QString::fromLatin1(k), QString::fromLatin1(v) });
    return out;
}

} // namespace

TEST(ProjectFile, BuiltInDefaultsWriteOnlyWhatDiffersFromTheKeyDefaults)
{
    Project p;
    const IniFile ini = p.written();
    // Only values that differ from their key defaults are written, so GRAPH holds just Grids.
    EXPECT_EQ(ini.entries("ID"), entries({ { "Purpose", "Tarvik Project File" } }));
    EXPECT_EQ(ini.entries("GRAPH"), entries({ { "Grids", "0" } }));
    EXPECT_EQ(ini.entries("G SCALES"),
        entries({ { "Cfm Scale Left", "0" }, { "CfmRht", "400" }, { "PcntDTop", "50" }, { "PcntDBot", "-50" },
            { "PcOfTop", "150" }, { "PcOfBot", "50" } }));
    // These sections exist but hold nothing, because every built-in default matches its key
    // default.
    for (const char* quiet : { "WINDOWS", "KBD", "C LIST", "REPORTS", "RT_PRINT" })
        EXPECT_EQ(ini.entries(quiet), QList<IniEntry>()) << quiet;
    EXPECT_EQ(ini.entries("LOADED"),
        entries(
            { { "TCol0", "5" }, { "TCol1", "4" }, { "TCol2", "6" }, { "TCol3", "11" }, { "TCol4", "12" } }));
    const QString root = p.root.path();
    // The folder keys come out under the scratch root, built by appending to DataRoot.
    EXPECT_EQ(ini.entries("OTHER"),
        (QList<IniEntry> { { "NwTstF", root + "/DOS TK/" }, { "NwTstFW", root + "/Win TK/" },
            { "NwTstStp", root + "/Win TK/" }, { "RepF", root + "/Reports/" },
            { "BmpF", root + "/Graph Captures/" } }));
    // Compare-data definitions: columns (35 stored as 37) and x points; the
    // one-test kinds have no x points.
    const IniSection b = ini.section("REP DEF B");
    EXPECT_EQ(b.value("D0Co0"), QStringLiteral("3"));
    EXPECT_EQ(b.value("D9Co6"), QStringLiteral("37"));
    EXPECT_EQ(b.value("D0Li0"), QStringLiteral("0.05"));
    EXPECT_EQ(b.value("D0XAx"), std::nullopt);
    EXPECT_EQ(ini.section("REP DEF A").value("O0Li0"), std::nullopt);
    EXPECT_EQ(ini.section("REP DEF F").value("CA3Li11"), QStringLiteral("5"));
    EXPECT_EQ(ini.section("REP DEF D").value("CO0XAx"), QStringLiteral("4"));
}

TEST(ProjectFile, NonDefaultStatesComeBackTheSame)
{
    using Change = std::function<void(AppState&)>;
    // Each named change alters one area of state. File a writes it, a fresh file b reads it back,
    // and the two are compared field by field. Finally, both states are written again and the
    // serialized text must match exactly.
    const std::vector<std::pair<const char*, Change>> states = {
        { "carb orders",
            [](AppState& s) {
                s.project.CCurveColOrd = { 4, 3, 2, 1, 0 };
                // Reverses every curve row except the first.
                std::reverse(s.project.CCrvRw.begin() + 1, s.project.CCrvRw.end());
                s.project.CurveColOrd = { 1, 0, 2, 3, 4 };
            } },
        { "aux item",
            [](AppState& s) {
                s.auxName = "BOOST";
                // Slot 29 of the head items is the one whose name follows auxName, as the item key
                // test below shows.
                s.items.HeadItems[29].name = "BOOST";
                s.items.HeadItems[29].shown = true;
                s.items.HeadItems[29].color = 0x123456;
            } },
        { "metric flow items",
            [](AppState& s) {
                s.units.UnitSystem = kFullMetricLps;
                // The items are renamed for the unit before flags are set, because their keys are
                // named after the item names.
                RenameItemsForUnit(s.items, s.units.FlowUnitWord());
                s.items.HeadItems[2].shown = true;
                s.items.CarbItems[2].color = 0xFF;
            } },
        { "report ids 35-40",
            [](AppState& s) {
                // Ids 35 to 40 are the range the writer stores differently, with 35 stored as 37.
                s.reports[3][1].itemIds = { 35, 36, 37, 38, 39, 40, 1, 77 };
                s.reports[9][5].title = "Carb compare";
                s.reports[9][5].xPoints[23] = 7.25f;
                s.reports[0][0].flags = { -1, -1 };
            } },
        { "legends",
            [](AppState& s) {
                s.project.Lgnd = { 14, 13, 12, 11, 10, 7 };
                s.project.LgWd = { 1, 2, 3, 4, 5, 6 };
                // The empty middle heading must survive the round trip, keeping the list at three
                // entries.
                s.project.Hdng = QStringList { "Head one", "", "Head three" };
            } },
        { "dates and finder",
            [](AppState& s) {
                s.project.find.LdFDat = QDate(2024, 1, 2);
                s.project.find.LdTDat = QDate(2031, 12, 31);
                s.project.find.LdPrm[3] = "4V";
                s.project.find.ShCol = { 5, 4, 3, 2, 1 };
            } },
        { "current condition",
            [](AppState& s) {
                s.CurrentCondition.Name = "Setup 7";
                s.CurrentCondition.Kind = testkind::Carburetor;
                s.CurrentCondition.Barometer = 28.5f;
                s.CurrentCondition.HumidityMethod = true;
                s.CurrentCondition.Humidity = 33.3f;
                s.CurrentCondition.Leakage = 1.25f;
                // The ratio is derived after the humidity values are set, so both sides compare a
                // consistent condition.
                s.CurrentCondition.SetHRatio();
            } },
        { "scales and windows",
            [](AppState& s) {
                s.project.Lift = { 0.1f, 0.7f };
                s.project.czoom = { 0.25f, 0.5f, 0.125f, 0.875f };
                s.project.FontSz = 12;
                s.project.GLay = 1;
                s.toolbarShown = false;
                s.project.CH[0] = true;
                s.project.CH[77] = true;
                s.project.CH[1] = false;
                s.project.KbdColOrd[1] = 2;
                s.project.KbdColOrd[2] = 1;
            } },
        { "other",
            [](AppState& s) {
                s.project.TInc = "RUN 0042";
                s.project.DspIntv = 0.1f;
                s.project.CustID = 17;
                // A non-ASCII operator name checks that the file's text encoding round-trips.
                s.project.Oper = "Caf\u00e9 crew";
                s.project.DBLdW[0] = 5000;
                s.reportsFolder = "/srv/reports/";
                s.targetDepression = 10.0f;
            } },
    };
    for (const auto& [what, change] : states) {
        Project a;
        checkProjectValues(a.st()); // the running program's state: start-up's read ran the checks
        change(a.st());
        // The third argument false writes the file instead of reading it.
        ASSERT_TRUE(ProjectFileRw(*a.ctx, a.prj("rt.PRJ"), false, false)) << what;
        Project b;
        b.put("rt.PRJ", a.bytes("rt.PRJ"));
        ASSERT_TRUE(ProjectFileRw(*b.ctx, b.prj("rt.PRJ"), true, false)) << what;
        // Project settings are compared whole. Items and reports are compared only by the fields
        // the file stores.
        EXPECT_TRUE(b.st().project == a.st().project) << what;
        EXPECT_TRUE(b.st().CurrentCondition.SameAs(a.st().CurrentCondition)) << what;
        for (int i = 1; i <= kHeadItemCount; ++i) {
            EXPECT_EQ(b.st().items.HeadItems[i].name, a.st().items.HeadItems[i].name) << what << i;
            EXPECT_EQ(b.st().items.HeadItems[i].shown, a.st().items.HeadItems[i].shown) << what << i;
            EXPECT_EQ(b.st().items.HeadItems[i].color, a.st().items.HeadItems[i].color) << what << i;
        }
        for (int i = 1; i <= kCarbItemCount; ++i)
            EXPECT_EQ(b.st().items.CarbItems[i].color, a.st().items.CarbItems[i].color) << what << i;
        for (int d = 0; d < kReportDefinitions; ++d) {
            for (int k = 0; k < kReportKinds; ++k) {
                const ReportDefinition& x = a.st().reports[d][k];
                const ReportDefinition& y = b.st().reports[d][k];
                EXPECT_TRUE(x.title == y.title && x.itemIds == y.itemIds && x.xAxis == y.xAxis
                    && x.xPoints == y.xPoints && x.flags == y.flags)
                    << what << " report " << d << "/" << k;
            }
        }
        EXPECT_EQ(b.st().reportsFolder, a.st().reportsFolder) << what;
        EXPECT_EQ(b.st().targetDepression, a.st().targetDepression) << what;
        EXPECT_EQ(b.st().toolbarShown, a.st().toolbarShown) << what;
        // Rewriting both states must give identical text, so reading lost nothing the writer
        // emits.
        EXPECT_EQ(b.written().serialize().toStdString(), a.written().serialize().toStdString()) << what;
    }
}

TEST(ProjectFile, ChecksAfterReading)
{
    // Each body puts values out of range or out of order, and holds checks what the checks after
    // reading leave. For example, XScale 9 becomes 1, CXScale 5 becomes 6 while 7 stays, KbdColOrd
    // 30 becomes 29, FontSz 5 becomes 9, GLay 11 and CLay 12 become 1 and 0, and a negative legend
    // width becomes 0.
    struct Case {
        const char* body;
        std::function<bool(const AppState&)> holds;
    } cases[] = {
        { "[G SCALES]\r\nXScale = 9\r\n", [](const AppState& s) { return s.project.XScale == 1; } },
        { "[G SCALES]\r\nRhtScale = 14\r\nLftScale = 0\r\n",
            [](const AppState& s) { return s.project.RhtScale == 3 && s.project.LftScale == 1; } },
        { "[G SCALES]\r\nCXScale = 5\r\n", [](const AppState& s) { return s.project.CXScale == 6; } },
        { "[G SCALES]\r\nCXScale = 7\r\n", [](const AppState& s) { return s.project.CXScale == 7; } },
        { "[G SCALES]\r\nLiftLft = 2\r\nLiftRht = 1\r\n",
            [](const AppState& s) {
                // The left lift end above the right one resets the whole scale to 0..1.
                return s.project.Lift == ScaleEnds { 0, 1 };
            } },
        { "[G SCALES]\r\n",
            [](const AppState& s) {
                // A section with no keys leaves the head flow scale at 0..400.
                return s.project.Cfm == ScaleEnds { 0, 400 };
            } },
        // Mercury y scales are in inches of mercury: back to 0..3, not 0..30.
        { "[G SCALES]\r\nHgTop = 0\r\nCHgTop = 0\r\nCHgBot = 5\r\n",
            [](const AppState& s) {
                return s.project.HgY == ScaleEnds { 0, 3 } && s.project.CHgY == ScaleEnds { 0, 3 };
            } },
        // The key defaults of the carburetor flow x scale and x-axis mode never
        // pass: the checks give them their working values.
        { "[G SCALES]\r\n",
            [](const AppState& s) {
                return s.project.CCfm == ScaleEnds { 0, 600 } && s.project.CXScale == 6;
            } },
        { "[G SCALES]\r\nCDeprLft = 5\r\nCDeprRht = 1\r\n",
            [](const AppState& s) {
                // The carburetor depression ends stay reversed, so that pair is not reordered by
                // the checks.
                return s.project.CDpr == ScaleEnds { 5, 1 };
            } },
        { "[LOADED]\r\nCol0Ord = 1\r\nCol1Ord = 1\r\n",
            [](const AppState& s) {
                // A duplicate in the column order resets the whole order to 0..8.
                return s.project.TestColOrd == std::array<int16_t, 9> { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
            } },
        { "[LOADED]\r\nCol0Ord = 1\r\nCol1Ord = 0\r\n",
            [](const AppState& s) { return s.project.TestColOrd[0] == 1 && s.project.TestColOrd[1] == 0; } },
        { "[KBD]\r\nCol29Ord = 30\r\n", [](const AppState& s) { return s.project.KbdColOrd[29] == 29; } },
        { "[WINDOWS]\r\nFontSz = 5\r\n", [](const AppState& s) { return s.project.FontSz == 9; } },
        { "[WINDOWS]\r\nGLay = 11\r\nCLay = 12\r\n",
            [](const AppState& s) { return s.project.GLay == 1 && s.project.CLay == 0; } },
        { "[GRAPH]\r\nTListW3 = 100\r\nMListW0 = -5\r\nCTListW3 = 100\r\n",
            [](const AppState& s) {
                // Head test and measure list widths of 100 and -5 both become 150, while the
                // carburetor width of 100 is kept.
                return s.project.TListW[3] == 150 && s.project.MListW[0] == 150
                    && s.project.CTListW[3] == 100;
            } },
        { "[GRAPH]\r\nY1Z = 0.5\r\nY2Z = 0.4\r\nX2Z = 0.9\r\n",
            [](const AppState& s) {
                // The Y zoom ends are inverted, so the whole window resets to 0..1 even though X2Z
                // was usable.
                return s.project.zoom == ZoomWindow { 0, 1, 0, 1 };
            } },
        { "[REPORTS]\r\nLgWd 2 = -4\r\n", [](const AppState& s) { return s.project.LgWd[2] == 0; } },
    };
    for (const Case& c : cases) {
        Project p;
        // Reading must still succeed when values are bad; only the values are changed.
        ASSERT_TRUE(p.read(c.body)) << c.body;
        EXPECT_TRUE(c.holds(p.st())) << c.body;
    }
}

TEST(ProjectFile, BadInputLoadsAsWrittenAndTheFileStaysWhole)
{
    Project p;
    const QByteArray body = "[GRAPH]\r\n"
                            "MapsPer = 2,5\r\n" // a decimal comma (read values are kept within 1..10)
                            "CrsrStp = 0,1\r\n"
                            "GridTh = lots\r\n" // does not convert: 0, not the default
                            "GridTh = 7\r\n" // a repeated key: the first counts
                            "grids = -1\r\n" // keys match without case
                            "[G SCALES]\r\n"
                            "LiftRht = 0.8\r\n"
                            "[REPORTS]\r\n"
                            "HdLnes = 2\r\n"
                            "Hdng 1 = middle\r\n"
                            "[OTHER]\r\n"
                            "Baro = 0\r\n"
                            "DspIntv = 0.3"; // no line end on the last line
    p.put("bad.PRJ", kHeader + body);
    const QByteArray before = p.bytes("bad.PRJ");
    ASSERT_TRUE(ProjectFileRw(*p.ctx, p.prj("bad.PRJ"), true, false));
    const ProjectSettings& s = p.st().project;
    // The decimal comma is read as a point: "2,5" gives 2.5.
    EXPECT_EQ(s.MapsPer, 2.5f);
    EXPECT_EQ(s.CrsrStp, 0.1f);
    EXPECT_EQ(s.GridTh, 0);
    // -1 reads as true for a flag key, even with the key spelled in lower case.
    EXPECT_TRUE(s.Grids);
    // Only the right end was given, so the left end keeps its default of 0.
    EXPECT_EQ(s.Lift, (ScaleEnds { 0, 0.8f }));
    // "Hdng 1" fills index 1 of the three-entry heading list.
    EXPECT_EQ(s.Hdng, (QStringList { "", "middle", "" }));
    // A barometer of 0 is kept as read; no default takes its place.
    EXPECT_EQ(p.st().CurrentCondition.Barometer, 0.0f);
    EXPECT_EQ(s.DspIntv, 0.3f);
    EXPECT_EQ(s.MRSmpls, 2); // a missing section gives its defaults
    // Reading never rewrites the file it reads.
    EXPECT_EQ(p.bytes("bad.PRJ"), before);
}

TEST(ProjectFile, DecimalCommaLocaleWritesWhatAPointLocaleReads)
{
    Project a;
    a.st().project.MapsPer = 2.75f;
    a.st().project.cursor.RefLine = 0.3f;
    // The German locale is set after a's constructor, so it applies only to the write below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(ProjectFileRw(*a.ctx, a.prj("de.PRJ"), false, false));
    EXPECT_TRUE(a.bytes("de.PRJ").contains("MapsPer = 2,75"));
    // b's constructor puts the default locale back to C.
    Project b; // back in the C locale
    b.put("de.PRJ", a.bytes("de.PRJ"));
    ASSERT_TRUE(ProjectFileRw(*b.ctx, b.prj("de.PRJ"), true, false));
    // The reader accepts a comma regardless of the locale, so the file moves between the two.
    EXPECT_EQ(b.st().project.MapsPer, 2.75f);
    EXPECT_EQ(b.st().project.cursor.RefLine, 0.3f);
}

TEST(ProjectFile, ItemKeysFollowTheAuxNameAndUnitSystemReadBeforeThem)
{
    Project p;
    // C LIST keys are named after item names, which depend on Metric and AuxName read earlier in
    // GRAPH. BOOSTTag reaches the aux slot. ACMMTag and TOTAL CMM DIFCTag are the metric names of
    // item 2 in the head and carburetor tables.
    ASSERT_TRUE(
        p.read("[GRAPH]\r\nMetric = 2\r\nAuxName = BOOST\r\n"
               "[C LIST]\r\nBOOSTTag = -1\r\nBOOSTClr = 255\r\nACMMTag = -1\r\nTOTAL CMM DIFCTag = -1\r\n"));
    const DataItemTables& t = p.st().items;
    EXPECT_EQ(t.HeadItems[29].name, QStringLiteral("BOOST"));
    EXPECT_TRUE(t.HeadItems[29].shown);
    EXPECT_EQ(t.HeadItems[29].color, 255u);
    EXPECT_TRUE(t.HeadItems[2].shown);
    EXPECT_TRUE(t.CarbItems[2].shown);
    // Items with no keys in the file keep their default colours.
    EXPECT_EQ(t.HeadItems[3].color, defaultItemColor(3));
}

TEST(ProjectFile, CarburetorOrdersOfOldFilesAreToldByWhereTheyStand)
{
    // Older files wrote the head and carburetor curve orders under the same Col keys. The reader
    // assigns each key to a list by where it stands. Take the first body: Col0 and Col1 give the
    // head order {1,0,2,3,4}, and Crv1Rw and Crv2Rw are head rows. The later Col3 and Col4 keys
    // then go to the carburetor order, giving {0,1,2,4,3}. The later Crv rows also go to the
    // carburetor, which leaves CCrvRw[2] at 2.
    struct Case {
        const char* body;
        std::array<int16_t, 5> head, carb;
        // These are the expected values of row 2 in the head and carburetor curve rows.
        int16_t headCrv2, carbCrv2;
    } cases[] = {
        // After the head's curve order.
        { "Col0Ord = 1\r\nCol1Ord = 0\r\nCrv1Rw = 2\r\nCrv2Rw = 1\r\nCol3Ord = 4\r\nCol4Ord = 3\r\n"
          "Crv1Rw = 3\r\nCrv3Rw = 1\r\n",
            { 1, 0, 2, 3, 4 }, { 0, 1, 2, 4, 3 }, 1, 2 },
        // After a carburetor item key.
        { "LIFTTag = -1\r\nTOTAL CFMCTag = -1\r\nCol0Ord = 1\r\nCol1Ord = 0\r\n", { 0, 1, 2, 3, 4 },
            { 1, 0, 2, 3, 4 }, 2, 2 },
        // A restarted run of column keys.
        { "Col1Ord = 2\r\nCol2Ord = 1\r\nCol0Ord = 1\r\nCol1Ord = 0\r\n", { 0, 2, 1, 3, 4 },
            { 1, 0, 2, 3, 4 }, 2, 2 },
        // Only one list wrote: taken as the head's, as it always was.
        { "Col3Ord = 4\r\nCol4Ord = 3\r\n", { 0, 1, 2, 4, 3 }, { 0, 1, 2, 3, 4 }, 2, 2 },
        // Keys of their own win.
        { "Col0Ord = 1\r\nCol1Ord = 0\r\nCrv1Rw = 2\r\nCrv2Rw = 1\r\nCol0Ord = 3\r\nCCrvCol0Ord = 1\r\n"
          "CCrvCol1Ord = 0\r\n",
            { 1, 0, 2, 3, 4 }, { 1, 0, 2, 3, 4 }, 1, 2 },
    };
    for (const Case& c : cases) {
        Project p;
        // Every body is read as the C LIST section.
        ASSERT_TRUE(p.read(QByteArray("[C LIST]\r\n") + c.body)) << c.body;
        const ProjectSettings& s = p.st().project;
        EXPECT_EQ(s.CurveColOrd, c.head) << c.body;
        EXPECT_EQ(s.CCurveColOrd, c.carb) << c.body;
        EXPECT_EQ(s.CrvRw[2], c.headCrv2) << c.body;
        EXPECT_EQ(s.CCrvRw[2], c.carbCrv2) << c.body;
    }
    // Written back under keys of their own.
    Project p;
    // The first case is read again to see how its carburetor order is written back.
    ASSERT_TRUE(p.read(QByteArray("[C LIST]\r\n") + cases[0].body));
    const IniSection c = p.written().section("C LIST");
    // The carburetor order is written under its own CCrvCol keys. The head order writes only its
    // changed Col0 and Col1 keys.
    EXPECT_EQ(c.value("CCrvCol3Ord"), QStringLiteral("4"));
    EXPECT_EQ(c.value("Col3Ord"), std::nullopt);
    EXPECT_EQ(c.value("Col0Ord"), QStringLiteral("1"));
}

TEST(ProjectFile, LoadedTestsAreReopenedOrKept)
{
    // The body lists three head tests, two by file and one from the database. It also holds one
    // map test and two carburetor entries, the first of which has only a name.
    const QByteArray body
        = "[LOADED]\r\n"
          "TCnt = 3\r\n"
          "T1File = /tests/a.tk\r\nT1inDB = 0\r\nT1Tag = -1\r\n"
          "T2File = /tests/gone.tk\r\nT2inDB = 0\r\n"
          "T3Nam = db test\r\nT3ID = 12\r\nT3RTag = -1\r\nT3Kind = 5\r\n"
          "MapTests Loaded = 1\r\nMT1ID = 4\r\n"
          "CarbTests Loaded = 2\r\nCT1Nam = nothing to open\r\nCT2ID = 9\r\nCT2RTag = -1\r\n";
    // No reader yet: every entry is kept and written back as it came.
    Project keep;
    ASSERT_TRUE(keep.read(body));
    // Without a loadTest hook, all three head entries are kept as they are.
    EXPECT_EQ(keep.st().project.keptHead.size(), 3u);
    // The map entry has no Kind key, yet it is kept as a port map test.
    EXPECT_EQ(keep.st().project.keptMap[0].Kind, testkind::PortMap);
    // The carburetor entry with only a name has nothing to open from, so it is dropped, and only
    // CT2 is kept.
    EXPECT_EQ(keep.st().project.keptCarb.size(), 1u);
    const IniSection w = keep.written().section("LOADED");
    EXPECT_EQ(w.value("TCnt"), QStringLiteral("3"));
    EXPECT_EQ(w.value("T3RTag"), QStringLiteral("-1"));
    EXPECT_EQ(w.value("T2File"), QStringLiteral("/tests/gone.tk"));
    EXPECT_EQ(w.value("CarbTests Loaded"), QStringLiteral("1"));
    // Kept entries are renumbered from 1, so CT2 is written as CT1 with a count of 1.
    EXPECT_EQ(w.value("CT1ID"), QStringLiteral("9"));

    // With a reader: a test that cannot be opened is skipped.
    Project load;
    QStringList statuses;
    ProjectHooks hooks;
    hooks.splashStatus = [&](const QString& s) { statuses << s; };
    hooks.loadTest = [](const LoadedEntry& e) -> std::unique_ptr<FlowTest> {
        // The hook returns null for the "gone" file, so that entry fails to open.
        if (e.File.contains("gone"))
            return nullptr;
        auto t = std::make_unique<FlowTest>();
        t->PathFile = e.File;
        t->Condition.Kind = e.Kind;
        t->InDB = e.inDB;
        t->TestID = e.ID;
        return t;
    };
    load.put("t.PRJ", kHeader + body);
    ASSERT_TRUE(ProjectFileRw(*load.ctx, load.prj("t.PRJ"), true, true, hooks));
    const AppState& s = load.st();
    // Two head tests open: a.tk and the database test. The failed gone.tk is skipped.
    ASSERT_EQ(s.LoadedHeadTests.count(), 2);
    // The display name is the file's base name, without its folder or extension.
    EXPECT_EQ(s.LoadedHeadTests.display(1).name, QStringLiteral("a"));
    EXPECT_TRUE(s.LoadedHeadTests.display(1).shown);
    // T3RTag marks the reference. With T2 skipped, the third entry becomes the second loaded test.
    EXPECT_EQ(s.HeadReference, 2);
    EXPECT_EQ(s.LoadedMapTests.count(), 1);
    EXPECT_EQ(s.LoadedCarbTests.count(), 1);
    EXPECT_EQ(s.CarbReference, 1);
    // Once the hook opens the tests, nothing is left in the kept list.
    EXPECT_TRUE(s.project.keptHead.empty());
    EXPECT_TRUE(statuses.contains("LOADING:  /tests/a.tk"));
    EXPECT_EQ(statuses.first(), QStringLiteral("READING PROJECT FILE"));
    EXPECT_EQ(statuses.last(), QStringLiteral("INITIALIZING"));
    // The written count follows the tests that opened, not the count that was read.
    EXPECT_EQ(load.written().section("LOADED").value("TCnt"), QStringLiteral("2"));
}

TEST(ProjectFile, ForeignFileIsRefusedFromTheMenuAndLeftAloneAtStartUp)
{
    Project p;
    p.st().projectFile = p.prj("current.PRJ");
    p.st().project.TInc = "KEEP 1";
    p.put("foreign.PRJ", "[ID]\r\nPurpose = Something else\r\n[GRAPH]\r\nNums = -1\r\n");
    // From the menu, a file with the wrong Purpose is refused, and both the current path and the
    // settings stay as they were.
    EXPECT_FALSE(openProject(*p.ctx, p.prj("foreign.PRJ"), false, {}, {}));
    EXPECT_EQ(p.st().projectFile, p.prj("current.PRJ"));
    EXPECT_EQ(p.st().project.TInc, QStringLiteral("KEEP 1"));
    EXPECT_EQ(
        p.ctx.prompter->texts().last(), p.prj("foreign.PRJ") + " is not a Tarvik or Parvane project file.");
    EXPECT_EQ(p.ctx.prompter->beeps, 1);

    // At start-up: defaults, and the settings go to a fresh name at exit.
    const QByteArray foreign = p.bytes("foreign.PRJ");
    // The stored setting now points at the foreign file, which is what the start-up route reads.
    p.ctx.settings->values["ProjectFile"] = p.prj("foreign.PRJ");
    loadProjectAtStartup(*p.ctx, {}, {});
    EXPECT_EQ(p.ctx.prompter->texts().last(),
        p.prj("foreign.PRJ") + " is not a Tarvik or Parvane project file.\r\nUsing default values");
    // The foreign file's Nums value is ignored, because the defaults are used instead.
    EXPECT_FALSE(p.st().project.Nums);
    EXPECT_EQ(p.st().project.TInc, QStringLiteral("TEST NO 000000"));
    // The current path moves to the default name, so the exit write cannot land on the foreign
    // file.
    EXPECT_EQ(p.st().projectFile, p.prj("Parvane.PRJ"));
    saveProjectAtExit(*p.ctx);
    EXPECT_EQ(p.bytes("foreign.PRJ"), foreign);
    EXPECT_TRUE(p.bytes("Parvane.PRJ").startsWith(kHeader));
}

TEST(ProjectFile, FirstStartCreatesTheDefaultFileAtExit)
{
    Project p;
    // With no stored path and no file present, start-up takes the default name and beeps once.
    // Nothing is written until exit.
    loadProjectAtStartup(*p.ctx, {}, {});
    EXPECT_EQ(p.st().projectFile, p.prj("Parvane.PRJ"));
    EXPECT_EQ(p.ctx.prompter->beeps, 1);
    EXPECT_FALSE(QFile::exists(p.prj("Parvane.PRJ")));
    saveProjectAtExit(*p.ctx);
    // The exit write stores the defaults, including the keys that match their key defaults.
    EXPECT_TRUE(p.bytes("Parvane.PRJ").contains("Cfm Scale Left = 0\r\n"));

    // "Exit -- No PR&J write" keeps the file as it was, and the path is still stored.
    p.st().project.TInc = "CHANGED";
    p.st().NoProjectWrite = true;
    p.ctx.settings->values.clear();
    saveProjectAtExit(*p.ctx);
    EXPECT_FALSE(p.bytes("Parvane.PRJ").contains("CHANGED"));
}

TEST(ProjectFile, FactoryResetFileIsOnlyEverRead)
{
    // Both routes are run: start-up with no stored path, and opening the file from the menu.
    for (bool startup : { true, false }) {
        Project p;
        const QByteArray factory = kHeader + "[OTHER]\r\nTInc = FACTORY 000\r\n";
        p.put("FactoryReset.PRJ", factory);
        p.put("Parvane.PRJ", kHeader);
        // PV000000.PRJ already exists, and the copy is expected in PV000001.PRJ.
        p.put("PV000000.PRJ", kHeader);
        int activated = 0;
        ProjectActivation act;
        act.setStatusText = [&] { ++activated; };
        if (startup)
            loadProjectAtStartup(*p.ctx, {}, act); // no stored path: the factory file
        else
            ASSERT_TRUE(openProject(*p.ctx, p.prj("FactoryReset.PRJ"), false, {}, act));
        EXPECT_EQ(p.st().project.TInc, QStringLiteral("FACTORY 000")) << startup;
        EXPECT_EQ(p.st().projectFile, p.prj("PV000001.PRJ")) << startup;
        // The copy is written as soon as the factory file is read.
        EXPECT_TRUE(p.bytes("PV000001.PRJ").contains("TInc = FACTORY 000")) << startup;
        p.st().project.TInc = "LATER";
        saveProjectAtExit(*p.ctx);
        // The exit write goes to the copy, so the factory file keeps its bytes.
        EXPECT_EQ(p.bytes("FactoryReset.PRJ"), factory) << startup;
        // The activation callback runs exactly once on either route.
        EXPECT_EQ(activated, 1);
    }
}

TEST(ProjectFile, WritingKeepsSectionsItDoesNotOwn)
{
    Project p;
    // Site Notes is a section the writer does not own, and Stale is a key it does not write.
    p.put("mine.PRJ", kHeader + "[Site Notes]\r\nbay = 3\r\n[GRAPH]\r\nNums = -1\r\nStale = 1\r\n");
    ASSERT_TRUE(ProjectFileRw(*p.ctx, p.prj("mine.PRJ"), false, false));
    const IniFile back = IniFile::parse(p.bytes("mine.PRJ"));
    EXPECT_EQ(back.value("Site Notes", "bay"), QStringLiteral("3"));
    // Keys the writer does not write are dropped from the sections it owns.
    EXPECT_EQ(back.value("GRAPH", "Stale"), std::nullopt);
    // Sections that are not the writer's are kept in their original position among the rest.
    EXPECT_EQ(back.sectionNames().mid(0, 3), (QStringList { "ID", "Site Notes", "GRAPH" }));
}
