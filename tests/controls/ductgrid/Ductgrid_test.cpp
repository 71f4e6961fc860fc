/*
 * Tests for the Ductgrid port map control: typed entry, mouse highlighting, properties and saved
 * settings, scrolling across planes, the painted numbers' contrast, and printing several controls
 * to one PDF. The Editing fixture loads a single plane, turns on highlighting and number editing,
 * and records the control's DataChange and key signals as text lines, so each test compares the
 * exact order of events. Printing tests drive the hard-copy calls in order: prepare each control
 * on one printer and painter, a title, each map advancing a shared offset, an annotation, then
 * every control's end, and finally count pages in the written PDF.
 */
#include "controls/ductgrid/Ductgrid.h"

#include "controls/common/Contrast.h"
#include "controls/common/PropertyBag.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ductgrid;

namespace {

// rows2 and columns2 are set to the same counts as rows and columns; every inches and velocity
// slot gets the same value, and -1 is what the tests treat as "no reading", shown as an empty
// entry box.
PlaneRecord grid(int kind, int rows, int columns, float velocity = -1.0f, float inches = -1.0f)
{
    PlaneRecord p;
    p.kind = kind;
    p.rows = p.rows2 = int16_t(rows);
    p.columns = p.columns2 = int16_t(columns);
    std::fill(std::begin(p.inches), std::end(p.inches), inches);
    std::fill(std::begin(p.velocity), std::end(p.velocity), velocity);
    return p;
}

// A control showing plane 1 alone with region 1 highlighted and typing on.
struct Editing {
    explicit Editing(int mode, PlaneRecord plane = grid(2, 2, 2))
    {
        g.resize(400, 300);
        // Empty records first, so the sample planes the control starts with do not stay beside
        // plane 1.
        for (int i = 1; i <= kPlaneCount; ++i)
            g.SetPlaneData(i, PlaneRecord {});
        g.SetPlaneData(1, plane);
        g.setDataEntryMode(mode);
        g.setHLMode(true);
        g.setEditNumbers(true);
        g.SetHLregion(1, 1, 1);
        g.show();
        // Refresh makes the entry box exist and visible, so findChild below finds it.
        g.Refresh();
        entry = g.findChild<QLineEdit*>();
        QObject::connect(&g, &Ductgrid::DataChange, [this](float v, int16_t plane, int16_t region) {
            log << QStringLiteral("DataChange %1 %2 %3").arg(v).arg(plane).arg(region);
        });
        QObject::connect(&g, &Ductgrid::ReturnKeyPress, [this] { log << "ReturnKeyPress"; });
        QObject::connect(&g, &Ductgrid::TabKeyPress, [this] { log << "TabKeyPress"; });
        QObject::connect(&g, &Ductgrid::ShiftTabKeyPress, [this] { log << "ShiftTabKeyPress"; });
    }
    void type(const QString& text, Qt::Key key = Qt::Key_Return, Qt::KeyboardModifiers mods = {})
    {
        // Selecting all first makes the typed text replace the current reading; empty text deletes
        // the selection to clear the box.
        entry->selectAll();
        if (text.isEmpty())
            QTest::keyClick(entry, Qt::Key_Delete);
        else
            QTest::keyClicks(entry, text);
        QTest::keyClick(entry, key, mods);
    }
    Ductgrid g;
    QLineEdit* entry = nullptr;
    QStringList log;
};

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects: "/Type /Page" followed by anything but "s" skips the "/Type /Pages"
    // tree node, so a one-page file gives 1. Reading as Latin-1 keeps binary stream bytes from
    // breaking the text search.
    return int(
        QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

TEST(DuctgridEditing, TypedMillimetresStoreInchesOnceThenEnterFollows)
{
    Editing e(DUCTGRID_DATA_MODE_MM);
    ASSERT_TRUE(e.entry && e.entry->isVisibleTo(&e.g));
    EXPECT_EQ(e.entry->text(), ""); // no reading yet
    e.type("25.4");
    EXPECT_EQ(e.log, QStringList({ "DataChange 1 1 1", "ReturnKeyPress" }));
    // 25.4 millimetres is stored as exactly 1 inch; the velocity slot is left untouched.
    EXPECT_FLOAT_EQ(e.g.PlaneData(1).inches[0], 1.0f);
    EXPECT_EQ(e.g.PlaneData(1).velocity[0], -1.0f);
    EXPECT_EQ(e.entry->text(), "25.4");

    e.log.clear();
    e.type("25.4");
    // The value compares equal to what is stored, so only the key event is raised.
    EXPECT_EQ(e.log, QStringList({ "ReturnKeyPress" })); // same value: no change raised

    e.log.clear();
    e.type("");
    // An emptied box stores -1, the no-reading value, and raises it as the change.
    EXPECT_EQ(e.log, QStringList({ "DataChange -1 1 1", "ReturnKeyPress" }));
    EXPECT_EQ(e.g.PlaneData(1).inches[0], -1.0f);
}

TEST(DuctgridEditing, TabKeysAndUnitsOfEachMode)
{
    struct Case {
        int mode;
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* event;
        float velocity, inches;
    };
    const Case cases[] = {
        { DUCTGRID_DATA_MODE_VEL_FT, "120", Qt::Key_Tab, {}, "TabKeyPress", 120.0f, -1.0f },
        { DUCTGRID_DATA_MODE_VEL_M, "10", Qt::Key_Backtab, Qt::ShiftModifier, "ShiftTabKeyPress", 32.808333f,
            -1.0f },
        { DUCTGRID_DATA_MODE_INCH, "x", Qt::Key_Enter, {}, "ReturnKeyPress", -1.0f,
            0.0f }, // no number counts as 0
    };
    for (const Case& c : cases) {
        Editing e(c.mode);
        e.type(c.text, c.key, c.mods);
        ASSERT_EQ(e.log.size(), 2) << c.text;
        EXPECT_EQ(e.log[1], c.event);
        EXPECT_FLOAT_EQ(e.g.PlaneData(1).velocity[0], c.velocity);
        EXPECT_FLOAT_EQ(e.g.PlaneData(1).inches[0], c.inches);
    }
}

TEST(DuctgridEditing, UntouchedBoxKeepsTheFullReadingAndTypedValueStaysWithItsRegion)
{
    Editing e(DUCTGRID_DATA_MODE_VEL_FT, grid(2, 2, 2, 12.34f));
    // The box shows one decimal, but pressing Return without typing keeps the full stored 12.34
    // and raises no change.
    EXPECT_EQ(e.entry->text(), "12.3");
    QTest::keyClick(e.entry, Qt::Key_Return);
    EXPECT_EQ(e.log, QStringList({ "ReturnKeyPress" }));
    EXPECT_FLOAT_EQ(e.g.PlaneData(1).velocity[0], 12.34f);

    e.log.clear();
    e.entry->selectAll();
    QTest::keyClicks(e.entry, "50");
    // The typed 50 is committed to region 1 when the highlight moves, and the box then shows
    // region 2's reading.
    e.g.setHLRegionNo(2); // the host moves on before the box is left
    EXPECT_EQ(e.log, QStringList({ "DataChange 50 1 1" }));
    EXPECT_EQ(e.g.HLColCenter(), 2);
    EXPECT_EQ(e.entry->text(), "12.3");
}

TEST(DuctgridEditing, EntryTakesTheFocusOnRefreshAndHighlightNeverFromPainting)
{
    Editing e(DUCTGRID_DATA_MODE_VEL_FT, grid(2, 2, 2, 40.0f));
    EXPECT_EQ(e.g.focusWidget(), e.entry);
    EXPECT_EQ(e.entry->selectedText(), "40");
    e.entry->clearFocus();
    // Repainting, resizing and changing number display must not pull the focus back into the box.
    e.g.repaint();
    e.g.resize(500, 320);
    e.g.setShowNumbers(true);
    EXPECT_EQ(e.g.focusWidget(), nullptr);
    // Moving the highlight or calling Refresh does give the box the focus again.
    e.g.setHLRegionNo(3);
    EXPECT_EQ(e.g.focusWidget(), e.entry);
    e.entry->clearFocus();
    e.g.Refresh();
    EXPECT_EQ(e.g.focusWidget(), e.entry);
}

TEST(DuctgridEditing, RegionsBeyondTheStoredOnesAreNotEditable)
{
    Editing e(DUCTGRID_DATA_MODE_VEL_FT, grid(2, 9, 9, 10.0f));
    e.g.SetHLregion(1, 5, 5); // the centre of a 9 x 9 grid is region 81
    EXPECT_EQ(e.g.HLRegionNo(), 81);
    // The highlight reaches region 81, but the box stays hidden there.
    EXPECT_FALSE(e.entry->isVisibleTo(&e.g));
}

TEST(DuctgridMouse, ClickMovesTheHighlightAndTheHostMayRedirectIt)
{
    Editing e(DUCTGRID_DATA_MODE_VEL_FT, grid(3, 4, 2, 100.0f)); // 4 wall sectors, 2 centre sectors
    std::vector<int> raised;
    int16_t redirect = 0;
    // The region arrives by reference, so a handler can change which region the highlight ends on.
    QObject::connect(&e.g, &Ductgrid::HLRegionChange, [&](int16_t& region) {
        raised.push_back(region);
        if (redirect)
            region = redirect;
    });
    auto clickRegion = [&](int region) {
        const MapScene& s = e.g.scene();
        // Clicks at each region's label point, mapped from scene coordinates to widget pixels.
        const QPointF at = s.toDevice.map(s.hitRegions.at(region - 1).label);
        QTest::mouseClick(&e.g, Qt::LeftButton, {}, at.toPoint());
    };
    clickRegion(6);
    EXPECT_EQ(raised, std::vector<int> { 6 });
    EXPECT_EQ(e.g.HLRowWall(), 0);
    EXPECT_EQ(e.g.HLColCenter(), 2);
    // Clicking the region already highlighted raises no HLRegionChange.
    clickRegion(6); // the current region: nothing
    EXPECT_EQ(raised.size(), 1u);
    redirect = 2;
    clickRegion(3);
    // The host turned the click on region 3 into region 2.
    EXPECT_EQ(e.g.HLRegionNo(), 2);
    QTest::mouseClick(&e.g, Qt::LeftButton, {}, QPoint(2, 2)); // outside every region
    // A click outside every region raises nothing and leaves the highlight.
    EXPECT_EQ(raised.size(), 2u);
}

TEST(DuctgridProperties, HighlightPlanesAndModes)
{
    Ductgrid g;
    // A new control shows sample planes, so defaults are checked before any SetPlaneData.
    EXPECT_EQ(g.PlaneData(1).kind, 3); // sample content until the host hands its planes over
    EXPECT_EQ(g.PlaneData(3).kind, 1);
    EXPECT_EQ(g.PlaneData(7).kind, 0);
    EXPECT_EQ(g.Caption(), "Test name, ect.");
    EXPECT_EQ(g.BackColor(), 12632256u);

    g.SetPlaneData(2, grid(1, 4, 5));
    g.SetPlaneData(11, grid(2, 3, 3));
    g.SetPlaneData(0, grid(2, 3, 3));
    // Planes 0 and 11 are out of range: plane 11 reads back empty after the call.
    EXPECT_EQ(g.PlaneData(11).kind, 0);
    EXPECT_EQ(g.PlaneData(2).rows, 4);

    g.SetHLregion(2, 4, 2);
    EXPECT_EQ(g.HLRegionNo(), 11);
    g.setHLRegionNo(14);
    EXPECT_EQ(std::make_pair(g.HLRowWall(), g.HLColCenter()), std::make_pair(int16_t(2), int16_t(1)));
    // A region number the plane does not have is refused and the previous highlight stays.
    g.setHLRegionNo(15); // no such region: unchanged
    EXPECT_EQ(g.HLRegionNo(), 14);
    g.SetHLregion(2, 2, 3); // inside a wall plane: no region
    EXPECT_EQ(g.HLRegionNo(), kNoRegion);
    g.SetHLregion(12, 1, 1);
    EXPECT_EQ(g.HLRegionNo(), 1);
    g.SetHLregion(8, 1, 1); // kind 0
    EXPECT_EQ(g.HLRegionNo(), 1);

    g.setDataEntryMode(DUCTGRID_DATA_MODE_MM);
    // Mode 4 is refused, leaving millimetres; a border style of 2 is refused, leaving the default
    // 0.
    g.setDataEntryMode(4);
    EXPECT_EQ(g.DataEntryMode(), DUCTGRID_DATA_MODE_MM);
    g.setBorderStyle(2);
    EXPECT_EQ(g.BorderStyle(), 0);
}

TEST(DuctgridProperties, SavedSettingsRoundTripUnderTheirKeys)
{
    Ductgrid a;
    a.setBackColor(0x80000005u);
    a.setBorderStyle(1);
    a.setEditNumbers(true);
    a.setStackedView(true);
    a.setUnifiedScale(true);
    a.SetHLregion(4, 0, 1);
    controlkit::PropertyBag bag;
    a.WriteProperties(bag);
    // The keys come back sorted, as QVariantMap keeps them; booleans are stored as -1 for true and
    // 0 for false.
    EXPECT_EQ(QStringList(bag.values().keys()),
        QStringList({ "Border", "BorderStyle", "EditMode", "HLCol", "HLMode", "HLPlane", "HLRow", "ShowNums",
            "Stacked", "UnifiedScale", "blnVisible", "lngBackColor" }));
    EXPECT_EQ(bag.values().value("Stacked").toInt(), -1);
    EXPECT_EQ(bag.values().value("ShowNums").toInt(), 0);

    Ductgrid b;
    b.ReadProperties(bag);
    EXPECT_EQ(b.BackColor(), 0x80000005u);
    EXPECT_EQ(b.BorderStyle(), 1);
    EXPECT_TRUE(b.EditNumbers() && b.StackedView() && b.UnifiedScale());
    EXPECT_FALSE(b.ShowNumbers() || b.HLMode());
    EXPECT_EQ(std::make_tuple(b.HLPlane(), b.HLRowWall(), b.HLColCenter()),
        std::make_tuple(int16_t(4), int16_t(0), int16_t(1)));

    Ductgrid c; // nothing saved: the highlight's second read (default 0) decides
    // An empty bag restores every default: visible, the default background and plane 0.
    c.ReadProperties(controlkit::PropertyBag {});
    EXPECT_TRUE(c.Visible());
    EXPECT_EQ(c.BackColor(), 12632256u);
    EXPECT_EQ(c.HLPlane(), 0);
}

TEST(DuctgridProperties, ScrollBarAppearsWhenPlanesDoNotFit)
{
    Ductgrid g;
    for (int i = 1; i <= kPlaneCount; ++i)
        g.SetPlaneData(i, grid(3, 6, 1, 50.0f));
    g.resize(400, 150);
    g.show();
    g.Refresh();
    auto* bar = g.findChild<QScrollBar*>();
    ASSERT_TRUE(bar && bar->isVisibleTo(&g));
    // The bar's value is the first plane shown, starting at 1.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_GT(bar->maximum(), 1);
    bar->setValue(3);
    EXPECT_EQ(g.FirstVisiblePlane(), 3);
    EXPECT_EQ(g.scene().strip.shown.front().plane, 3);
    // Once every plane fits, the bar is hidden.
    g.resize(4000, 150);
    EXPECT_FALSE(bar->isVisibleTo(&g));
}

TEST(DuctgridProperties, ScrollBarReachesTheLastPlane)
{
    // Five planes of which two fit: the bar's value is the first plane shown,
    // so it must reach 4 for the fifth plane to come into view.
    Ductgrid g;
    for (int i = 1; i <= kPlaneCount; ++i)
        g.SetPlaneData(i, i <= 5 ? grid(3, 1, 1, 50.0f) : PlaneRecord {});
    g.resize(300, 150); // 2.6 world units: two round ports of width 1
    g.show();
    g.Refresh();
    auto* bar = g.findChild<QScrollBar*>();
    ASSERT_TRUE(bar && bar->isVisibleTo(&g));
    // Five planes with two fitting: the last first-plane value that still fills the view is 5 − 2
    // + 1 = 4.
    EXPECT_EQ(bar->maximum(), 4);
    bar->setValue(4);
    ASSERT_EQ(g.scene().strip.shown.size(), 2u);
    EXPECT_EQ(g.scene().strip.shown.back().plane, 5);
}

TEST(DuctgridPicture, NumbersInsideAndReadableAtEitherPixelRatio)
{
    Ductgrid g; // the sample planes: round ports, grids and a wall
    g.setShowNumbers(true);
    g.resize(1000, 650);
    g.Refresh();
    const MapScene& s = g.scene();
    for (double ratio : { 1.0, 2.0 }) {
        QImage img((QSizeF(g.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        g.render(&img);
        int numbers = 0;
        // Caption texts are skipped; only the region numbers are checked.
        for (const MapText& t : s.texts) {
            if (t.caption)
                continue;
            ++numbers;
            // The tight ink box, moved to the text's origin, must lie inside the widget and inside
            // a region polygon.
            const QRectF ink = QFontMetricsF(scaledFont(s.numberFont, t.scale))
                                   .tightBoundingRect(t.text)
                                   .translated(t.origin);
            EXPECT_TRUE(QRectF(g.rect()).contains(ink)) << t.text.toStdString();
            QColor fill;
            // Every polygon is tested, so when polygons overlap the last one containing the ink's
            // centre gives the fill.
            for (size_t i = 0; i < s.polygons.size(); ++i)
                if (s.polygons[i].containsPoint(ink.center(), Qt::OddEvenFill))
                    fill = s.fills[i];
            ASSERT_TRUE(fill.isValid()) << t.text.toStdString();
            // As drawn: the ink's strongest pixel against the region's fill.
            double best = 1;
            const QRect px = QRectF(ink.topLeft() * ratio, ink.size() * ratio).toAlignedRect();
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    best = std::max(best, controlkit::contrastRatio(img.pixelColor(x, y), fill));
            EXPECT_GE(best, 4.5) << t.text.toStdString() << " at ratio " << ratio;
        }
        EXPECT_GE(numbers, 20);
    }
}

TEST(DuctgridPrinting, SeveralControlsShareOnePdfJob)
{
    QTemporaryDir dir;
    struct Case {
        int maps;
        int pages;
    };
    for (const Case& c : { Case { 2, 1 }, Case { 7, 2 } }) {
        const QString path = dir.filePath(QStringLiteral("maps%1.pdf").arg(c.maps));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        std::vector<std::unique_ptr<Ductgrid>> maps;
        const QStringList heading({ "Cylinder Head Shop", "", "Bench 2" });
        int16_t perPage = 0;
        for (int i = 0; i < c.maps; ++i) {
            maps.push_back(std::make_unique<Ductgrid>());
            maps.back()->setShowNumbers(true);
            // Each control lowers the asked count to how many of its maps fit a page; the largest
            // over all controls is kept for every map.
            int16_t asked = int16_t(perPage + 1000);
            // Every control is prepared on the same printer and painter, so they all print into
            // one job.
            maps.back()->HardCopyPrep(printer, painter, heading, asked);
            perPage = std::max(perPage, asked);
        }
        ASSERT_TRUE(painter.isActive());
        EXPECT_EQ(printer.colorMode(), QPrinter::Color);
        // With six sample planes, six maps fit a portrait A4 page.
        EXPECT_EQ(perPage, 6); // six sample planes need the narrowest maps of a portrait page
        maps[0]->HardCopyTitle(heading, "Parvane Port Map");
        int32_t offset = 0, last = 0;
        for (auto& m : maps) {
            // Each map moves the shared offset, either further down the page or back to the top of
            // a new one.
            m->HardCopyMap(offset, perPage, { "Notes line one", "Notes line two" });
            EXPECT_NE(offset, last);
            last = offset;
        }
        maps[0]->HardCopyAnnotation(offset, "Flowed at 28 inches after porting.\tSecond pass.");
        EXPECT_GT(offset, last);
        // After every control's HardCopyEnd the painter is no longer active and the PDF is
        // written.
        for (int i = 0; i < c.maps; ++i)
            maps[i]->HardCopyEnd(int16_t(i));
        EXPECT_FALSE(painter.isActive());
        // Two maps fit one page; seven maps at six per page need two pages.
        EXPECT_EQ(pdfPages(path), c.pages);
        // A size floor of 5000 bytes per map shows the maps were drawn, not just pages opened.
        EXPECT_GT(QFileInfo(path).size(), 5000 * c.maps); // the maps are in it, not just blank pages
    }
}

TEST(DuctgridPrint, CommentBelowAFullPageStartsTheNextPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comment.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    Ductgrid map;
    int16_t perPage = 0;
    // perPage goes in as 0 and comes back as the number of maps that fit a page.
    map.HardCopyPrep(printer, painter, {}, perPage);
    ASSERT_TRUE(painter.isActive());
    int32_t offset = 0;
    // Maps fill the page down to its last map; the comment does not fit below.
    for (int i = 0; i < perPage; ++i)
        map.HardCopyMap(offset, perPage, {});
    const int32_t below = offset;
    // Forty lines of comment do not fit below a full page, so the annotation starts a second page
    // and the offset goes back up.
    map.HardCopyAnnotation(offset, QString("Ported and flowed again.\n").repeated(40));
    map.HardCopyEnd(0);
    EXPECT_EQ(pdfPages(path), 2);
    EXPECT_LT(offset, below); // printed from the top of the new page
}
