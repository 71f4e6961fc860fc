// The control as a host sees it: drawing events, zoom, cursor lines, read-outs,
// blinking, saved settings, printing and saving, all headless.
#include "controls/common/Beep.h"
#include "controls/common/PropertyBag.h"
#include "controls/plotwick/Plotwick.h"
#include "controls/plotwick/SpinButton.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

using namespace plotwick;

namespace {

// Wraps the points as the rows of a PlotData, leaving every other field default-constructed.
PlotData line(std::initializer_list<PlotPoint> pts)
{
    PlotData d;
    d.rows = pts;
    return d;
}

// A host with one scale 0..10 on both axes and one curve at y = 5.
class Chart : public ::testing::Test {
protected:
    void SetUp() override
    {
        beeps = 0;
        w.setBeepHook([this] { ++beeps; });
        w.resize(800, 600);
        w.SetYScale(10, 0, "Flow", "CFM", 1);
        w.SetXScale(0, 10, "Lift", kXDecimal);
        // The handler is connected before Refresh, so the first paint already asks the host for
        // the curve and counts a draw.
        QObject::connect(&w, &Plotwick::DrawAllGraphs, [this] {
            ++draws;
            w.PlotCurve(curve, 0x0000FF, 1);
        });
        w.SetAllLines(3, 7, 5, 6, false);
        w.Refresh();
    }

    // px gives canvas pixels for user coordinates. handle gives the point on the cursor bar above
    // user x, where a press grabs a cursor line.
    QPoint px(double x, double y) const { return w.toPixel(x, y).toPoint(); }
    QPoint handle(double x) const { return { px(x, 0).x(), w.cursorBarRect().center().y() }; }
    // Press and move carry the button as held, and a release holds none. A move names no button of
    // its own. The event goes straight to the canvas, so no window has to be shown.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(w.canvas()->mapToGlobal(at)),
            type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(w.canvas(), &e);
    }
    void drag(QPoint from, std::initializer_list<QPoint> via, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from);
        for (QPoint p : via)
            mouse(QEvent::MouseMove, p);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // The colour within a pixel of `at` up or down (curves sit on fractional rows).
    static bool shows(const QImage& img, QPoint at, QRgb colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
            if (img.pixel(at + QPoint(0, dy)) == colour)
                return true;
        return false;
    }
    // 1440 twips to the inch, over the logical dots per inch.
    double twipsPerPixel() const { return 1440.0 / w.logicalDpiX(); }

    Plotwick w;
    PlotData curve = line({ { 4.5f, 0 }, { 4.5f, 10 } }); // between grid rows
    int draws = 0;
    int beeps = 0;
};

// SetUp's Refresh already drew once. GraphRedraw asks again, and while NoRepaint is set neither
// Refresh nor GraphRedraw asks.
TEST_F(Chart, RedrawAsksTheHostForItsCurves)
{
    EXPECT_GE(draws, 1);
    const int before = draws;
    w.GraphRedraw();
    EXPECT_EQ(draws, before + 1);
    w.NoRepaint = true;
    w.Refresh();
    w.GraphRedraw();
    EXPECT_EQ(draws, before + 1);
    w.NoRepaint = false;
    // The curve lies at y = 4.5 in red (0x0000FF is red in 0x00BBGGRR).
    EXPECT_TRUE(shows(w.chartImage(), px(5.3, 4.5), qRgb(255, 0, 0)));
}

// With column bounds set to 0..1 on a two-row curve, or with scale 99, which is outside the table,
// neither curves nor points change the picture.
TEST_F(Chart, WrongShapeDrawsNothing)
{
    const QImage before = w.chartImage();
    PlotData bad = line({ { 1, 1 }, { 9, 9 } });
    bad.columnLower = 0;
    bad.columnUpper = 1;
    w.PlotCurve(bad, 0xFF0000, 1);
    w.PlotPoints(bad, 0xFF0000, 1);
    w.PlotCurve(line({ { 1, 1 }, { 9, 9 } }), 0xFF0000, 99); // scale outside the table
    EXPECT_EQ(w.chartImage(), before);
}

// The grid threshold is clamped to 1..9, and border style 2 is refused so 1 is kept. Setting the
// same back colour again does not redraw.
TEST_F(Chart, PropertiesKeepTheirLimits)
{
    w.setGridThreshold(0);
    EXPECT_EQ(w.GridThreshold(), 1);
    w.setGridThreshold(12);
    EXPECT_EQ(w.GridThreshold(), 9);
    w.setBorderStyle(1);
    w.setBorderStyle(2);
    EXPECT_EQ(w.BorderStyle(), 1);
    const int before = draws;
    w.setBackColor(w.BackColor()); // unchanged: nothing happens
    EXPECT_EQ(draws, before);
    // With one scale, the right scale is only stored. A left scale index outside the table is
    // refused.
    w.setTwoScales(false);
    w.SetYScale(100, 0, "Power", "HP", 2);
    w.setRightScale(2); // stored, no redraw with one scale
    EXPECT_EQ(w.RightScale(), 2);
    EXPECT_EQ(draws, before);
    w.setLeftScale(40); // outside the table: refused
    EXPECT_EQ(w.LeftScale(), 1);
    // Once this scale is set, the test expects Spanish read-out captions.
    w.SetYScale(1, 0, "Trabajo", "Trab", 3);
    EXPECT_EQ(w.readoutLabel(kLeftLine)->text(), "IZQ");
    EXPECT_EQ(w.readoutLabel(kStepReadout)->text(), "PASO");
}

TEST_F(Chart, BandZoomsAndClickReports)
{
    // The first and third ZoomChanged arguments are the x fractions. The band from (2, 8) to (4,
    // 2) on 0..10 gives x 0.2..0.4 and y 0.2..0.8.
    QSignalSpy zoomed(&w, &Plotwick::ZoomChanged);
    QSignalSpy clicked(&w, &Plotwick::GraphClick);
    drag(px(2, 8), { px(3, 5), px(4, 2) }, px(4, 2));
    ASSERT_EQ(zoomed.size(), 1);
    EXPECT_NEAR(zoomed[0][0].toFloat(), 0.2, 0.005);
    EXPECT_NEAR(zoomed[0][2].toFloat(), 0.4, 0.005);
    EXPECT_NEAR(w.model().zoom().y1, 0.2, 0.005);
    EXPECT_NEAR(w.model().zoom().y2, 0.8, 0.005);
    EXPECT_TRUE(w.horizontalScrollBar()->isVisibleTo(&w));
    EXPECT_EQ(clicked.size(), 0);

    // Under 100 twips both ways: a click, and the zoom stays.
    const QPoint at = w.plotRect().center();
    const int step = int(90 / twipsPerPixel());
    drag(at, { at + QPoint(1, 1), at + QPoint(step, step) }, at + QPoint(step, step));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(zoomed.size(), 1);
    const double twipX = clicked[0][0].toFloat();
    EXPECT_NEAR(w.UserScaleX(float(twipX)),
        w.model().viewFor(1).left + (w.model().viewFor(1).right - w.model().viewFor(1).left) / 2, 0.05);

    w.UnZoom();
    EXPECT_FALSE(w.model().zoom().zoomed());
    EXPECT_EQ(beeps, 0);
    // The second UnZoom has nothing to undo, so it beeps.
    w.UnZoom();
    EXPECT_EQ(beeps, 1);
}

TEST_F(Chart, TooNarrowBandWidensWithABeep)
{
    // The window is 0.0009 wide, so a 20-pixel band inside it is narrower than kMinZoomFraction.
    // The zoom is widened to 0.0008 and one beep sounds.
    w.SetZoom(0.5f, 0, 0.5009f, 1);
    w.Refresh();
    QSignalSpy zoomed(&w, &Plotwick::ZoomChanged);
    const QPoint a = w.plotRect().center();
    const QPoint b = a + QPoint(20, 200);
    drag(a, { a + QPoint(1, 1), b }, b);
    ASSERT_EQ(zoomed.size(), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_NEAR(w.model().zoom().x2 - w.model().zoom().x1, 0.0008, 1e-5);
}

TEST_F(Chart, ScrollBarPansTheZoomWindow)
{
    w.SetZoom(0.2f, 0, 0.4f, 1);
    w.Refresh();
    QScrollBar* bar = w.horizontalScrollBar();
    // 8192 is 0.2 / 0.8 of 32767. Setting the bar to 0 moves the window to 0..0.2 with exactly one
    // redraw.
    EXPECT_EQ(bar->value(), 8192);
    const int before = draws;
    bar->setValue(0);
    EXPECT_FLOAT_EQ(w.model().zoom().x1, 0);
    EXPECT_NEAR(w.model().zoom().x2, 0.2, 1e-6);
    EXPECT_EQ(draws, before + 1);
    // While the thumb is dragged only the axes follow; letting go repaints all.
    bar->setSliderDown(true);
    // 16384 is half of 32767, so x1 becomes half the free 0.8, which is 0.4.
    bar->setValue(16384);
    EXPECT_NEAR(w.model().zoom().x1, 0.4, 1e-4);
    EXPECT_EQ(draws, before + 1);
    bar->setSliderDown(false);
    EXPECT_EQ(draws, before + 2);
}

TEST_F(Chart, CursorLinesLeaveNoTrace)
{
    const QImage start = w.chartImage();
    // Lines show pure green (value) and blue (boundaries) over the background.
    const int y = w.plotRect().top() + 3;
    EXPECT_EQ(start.pixel(px(5, 0).x(), y), qRgb(0, 255, 0));
    EXPECT_EQ(start.pixel(px(3, 0).x(), y), qRgb(0, 0, 255));

    // Moving the value line to 9 and back, by dragging or by setters, and switching the lines off
    // and on again, must each give back exactly the starting picture.
    QSignalSpy changed(&w, &Plotwick::LineChange);
    drag(handle(5), { handle(6), handle(9) }, handle(9));
    EXPECT_FLOAT_EQ(w.VLine(), 9);
    EXPECT_NE(w.chartImage(), start);
    drag(handle(9), { handle(8), handle(5) }, handle(5));
    EXPECT_FLOAT_EQ(w.VLine(), 5);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(w.chartImage(), start);

    w.setVLine(9);
    w.setVLine(5);
    w.setCursorLinesOn(false);
    w.setCursorLinesOn(true);
    EXPECT_EQ(w.chartImage(), start);
}

TEST_F(Chart, DraggedBoundariesStayOrdered)
{
    QSignalSpy changed(&w, &Plotwick::LineChange);
    // Dragging the right boundary from 7 past the left one at 3 to 1 swaps the two. LineChange
    // reports 1 and 3, shown in the default "####00" format as "01" and "03".
    drag(handle(7), { handle(6), handle(1) }, handle(1));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FLOAT_EQ(changed[0][0].toFloat(), 1);
    EXPECT_FLOAT_EQ(changed[0][1].toFloat(), 3);
    EXPECT_EQ(w.readoutBox(kLeftLine)->text(), "01");
    EXPECT_EQ(w.readoutBox(kRightLine)->text(), "03");
}

TEST_F(Chart, PressFarFromEveryLineGrabsNothing)
{
    QSignalSpy changed(&w, &Plotwick::LineChange);
    // User units per twip across the plot: 10 units over the plot's pixel width less one, divided
    // by twips per pixel. A press 90 twips right of the boundary at 7 grabs nothing, while one 50
    // twips away grabs it; released at 8.4, it is expected at 8.
    const double unitsPerTwip = 10.0 / (w.plotRect().width() - 1) / twipsPerPixel();
    drag(handle(7 + 90 * unitsPerTwip), { handle(9) }, handle(9));
    EXPECT_EQ(changed.size(), 0);
    drag(handle(7 + 50 * unitsPerTwip), { handle(8.4) }, handle(8.4)); // within reach: grabbed
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FLOAT_EQ(w.RLine(), 8);
}

TEST_F(Chart, RightClickOnReferenceTogglesIt)
{
    QSignalSpy changed(&w, &Plotwick::LineChange);
    // A right-click on the reference at 6 switches it on, and the value box shows 5 - 6 = -1 as
    // "-01". A second click switches it off, and the reference box shows "None".
    mouse(QEvent::MouseButtonPress, handle(6), Qt::RightButton);
    EXPECT_TRUE(w.RefUsed());
    EXPECT_EQ(w.readoutBox(kValueLine)->text(), "-01");
    mouse(QEvent::MouseButtonPress, handle(6), Qt::RightButton);
    EXPECT_FALSE(w.RefUsed());
    EXPECT_EQ(w.readoutBox(kRefLine)->text(), "None");
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(Chart, StepLadderThroughTheReadout)
{
    w.setLineLocFmt("#00.00");
    w.setMinimumLineStep(0.001f);
    w.setMaximumLineStep(10);
    w.setLineStepSize(0.1f);
    QSignalSpy stepped(&w, &Plotwick::LineStepChange);
    QStringList texts;
    // Three steps down take 0.1 to 0.01, each shown with the two decimals of "#00.00". Three steps
    // up return to 0.1, and each of the six changes emits LineStepChange.
    for (int i = 0; i < 3; ++i) {
        w.DecrementLineStepSize();
        texts << w.readoutBox(kStepReadout)->text();
    }
    EXPECT_FLOAT_EQ(w.LineStepSize(), 0.01f);
    EXPECT_EQ(texts, QStringList({ "00.05", "00.03", "00.01" }));
    for (int i = 0; i < 3; ++i)
        w.IncrementLineStepSize();
    EXPECT_FLOAT_EQ(w.LineStepSize(), 0.1f);
    EXPECT_EQ(stepped.size(), 6);
    // A step typed by the operator is taken first.
    w.readoutBox(kStepReadout)->setText("0.5");
    w.readoutBox(kStepReadout)->setModified(true);
    w.IncrementLineStepSize();
    EXPECT_FLOAT_EQ(w.LineStepSize(), 1);
}

TEST_F(Chart, SpinButtonRepeatsWhileHeld)
{
    // With step 1, the press moves the value line from 5 to 6 at once and starts the timer at 500
    // ms. Each tick moves another step and shortens the interval to 50 ms. After the release, a
    // tick moves nothing.
    w.setLineStepSize(1);
    SpinButton* spin = w.spinButton(kValueLine);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 1), QPointF(2, 1), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(spin, &press);
    EXPECT_FLOAT_EQ(w.VLine(), 6);
    EXPECT_TRUE(w.spinTimer()->isActive());
    EXPECT_EQ(w.spinTimer()->interval(), 500);
    w.spinTick();
    EXPECT_FLOAT_EQ(w.VLine(), 7);
    EXPECT_EQ(w.spinTimer()->interval(), 50);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 1), QPointF(2, 1), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(spin, &release);
    EXPECT_FALSE(w.spinTimer()->isActive());
    w.spinTick();
    EXPECT_FLOAT_EQ(w.VLine(), 7);
}

TEST_F(Chart, KeysAndTypedPositions)
{
    QLineEdit* value = w.readoutBox(kValueLine);
    QSignalSpy help(&w, &Plotwick::HelpKeyPress);
    // Up in the value box moves the value line one step, from 5 to 6. F1 is passed on as
    // HelpKeyPress.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(value, &up);
    EXPECT_FLOAT_EQ(w.VLine(), 6);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(value, &f1);
    EXPECT_EQ(help.size(), 1);

    QSignalSpy changed(&w, &Plotwick::LineChange);
    QLineEdit* right = w.readoutBox(kRightLine);
    right->setText("3"); // onto the left boundary: the left one gives way
    right->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(right, &out);
    // The left boundary is expected 0.1 below the typed value, and only one LineChange is emitted.
    EXPECT_FLOAT_EQ(w.LLine(), 2.9f);
    EXPECT_FLOAT_EQ(w.RLine(), 3);
    EXPECT_EQ(changed.size(), 1);

    right->setText("12"); // outside the range: beep, box restored
    right->setModified(true);
    QApplication::sendEvent(right, &out);
    EXPECT_EQ(beeps, 1);
    // The box goes back to the old 3 in the "####00" format.
    EXPECT_EQ(right->text(), "03");
    // Leaving a box the operator did not touch changes nothing.
    QApplication::sendEvent(right, &out);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(Chart, TabbingInLandsOnAReadout)
{
    // A tab-reason focus on the first focus stop passes the focus on to a read-out. With the left
    // box disabled it goes to the value box; with tabbing right to left, to the step box.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    w.setLLineEnabled(false);
    QApplication::sendEvent(w.firstFocusWidget(), &in);
    EXPECT_EQ(w.window()->focusWidget(), w.readoutBox(kValueLine));
    w.setTabRightToLeft(true);
    QApplication::sendEvent(w.firstFocusWidget(), &in);
    EXPECT_EQ(w.window()->focusWidget(), w.readoutBox(kStepReadout));
}

TEST_F(Chart, FirstStopIsOffWhileABoxHasTheFocus)
{
    QWidget outside;
    w.show();
    outside.show();
    QApplication::setActiveWindow(&w);
    w.readoutBox(kRefLine)->setFocus(Qt::TabFocusReason);
    if (!w.readoutBox(kRefLine)->hasFocus())
        GTEST_SKIP() << "this platform gives no keyboard focus";
    // The first stop is disabled while a read-out holds the focus, and enabled again once another
    // window takes the focus.
    EXPECT_FALSE(w.firstFocusWidget()->isEnabled());
    QApplication::setActiveWindow(&outside);
    outside.setFocus();
    EXPECT_TRUE(w.firstFocusWidget()->isEnabled());
    // The step box is the current read-out once the focus has left the control.
    w.SetTextBoxFocus();
    EXPECT_EQ(w.window()->focusWidget(), w.readoutBox(kStepReadout));
}

TEST_F(Chart, BlinkAlternatesBrightAndOwnColour)
{
    const PlotData c = line({ { 3, 0 }, { 3, 10 } });
    const QPoint at = px(5.3, 3);
    w.BlinkCurve(c, 0x00FF00, 1);
    // Each blinkTick flips the phase. The first shows the curve in the Brightened colour,
    // converted from 0x00BBGGRR to qRgb; the second shows it in its own green.
    w.blinkTick();
    EXPECT_TRUE(w.blinkPhase());
    const uint32_t b = Plotwick::Brightened(0x00FF00);
    EXPECT_TRUE(shows(w.chartImage(), at, qRgb(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF)));
    w.blinkTick();
    EXPECT_TRUE(shows(w.chartImage(), at, qRgb(0, 255, 0)));
    // One row stops the blink after restoring.
    w.blinkTick();
    // The third tick brings the bright phase back, so this one-row call must repaint green before
    // it stops. The next tick finds no blink running.
    w.BlinkCurve(line({ { 3, 0 } }), 0x00FF00, 1);
    EXPECT_TRUE(shows(w.chartImage(), at, qRgb(0, 255, 0)));
    w.blinkTick();
    EXPECT_FALSE(w.blinkPhase());
}

TEST_F(Chart, SettingsRoundTripAndBadZoomIsMadeSound)
{
    w.setGridLinesOn(false);
    w.setGridThreshold(5);
    w.SetZoom(0.1f, 0.2f, 0.6f, 0.7f);
    w.setLineLocFmt("0.00");
    w.setBackColor(0x00FFFF);
    w.SetLinesEnabled(true, false, true, true);
    controlkit::PropertyBag bag;
    // The settings travel through WriteProperties and ReadProperties into a second control, and
    // "sngCsrLine4" is among the keys written.
    w.WriteProperties(bag);
    EXPECT_TRUE(bag.contains("sngCsrLine4"));

    Plotwick other;
    other.ReadProperties(bag);
    EXPECT_FALSE(other.GridLinesOn());
    EXPECT_EQ(other.GridThreshold(), 5);
    EXPECT_FLOAT_EQ(other.model().zoom().x2, 0.6f);
    EXPECT_EQ(other.LineLocFmt(), "0.00");
    EXPECT_EQ(other.BackColor(), 0x00FFFFu);
    EXPECT_FALSE(other.RLineEnabled());
    EXPECT_FLOAT_EQ(other.RefLine(), 6);

    // Swapped x zoom fractions in the bag are put in order on reading. A NaN y fraction drops the
    // zoom altogether.
    bag.writeDouble("sngScaleX1Zoom", 0.9);
    bag.writeDouble("sngScaleX2Zoom", 0.3);
    other.ReadProperties(bag);
    EXPECT_FLOAT_EQ(other.model().zoom().x1, 0.3f);
    EXPECT_FLOAT_EQ(other.model().zoom().x2, 0.9f);
    bag.writeDouble("sngScaleY1Zoom", std::nan(""));
    other.ReadProperties(bag);
    EXPECT_FALSE(other.model().zoom().zoomed());

    // An empty bag gives the defaults: back colour 0xC0C0C0, right boundary -1 and format
    // "####00".
    controlkit::PropertyBag empty;
    Plotwick fresh;
    fresh.ReadProperties(empty);
    EXPECT_EQ(fresh.BackColor(), 0xC0C0C0u);
    EXPECT_FLOAT_EQ(fresh.RLine(), -1);
    EXPECT_EQ(fresh.LineLocFmt(), "####00");
}

// Counts page objects in the PDF as "/Type /Page" not followed by "s", which would be the page
// tree, and returns -1 when the file cannot be read. Latin-1 maps every byte to one character, so
// binary content cannot break the scan.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    static const QRegularExpression page("/Type\\s*/Page(?!s)");
    return int(QString::fromLatin1(pdf).count(page));
}

TEST_F(Chart, PrintsLegendsOntoFurtherPagesAndStartsAgainOnPageOne)
{
    testsupport::ScratchDataRoot scratch;
    int legends = 3;
    int curves = 0;
    // Each HardCopy fires PrintAllGraphs once, so four runs give four curves. It also fires
    // PrintLegend, which prints `legends` three-line entries.
    QObject::connect(&w, &Plotwick::PrintAllGraphs, [&](bool) {
        ++curves;
        EXPECT_EQ(w.PrintCurve(curve, 0x0000FF, 1), 0);
        EXPECT_EQ(w.PrintPoints(curve, 2, 1), 0);
    });
    QObject::connect(&w, &Plotwick::PrintLegend, [&](bool) {
        for (int i = 0; i < legends; ++i)
            w.PrintOneLegend({ QString("Test %1").arg(i), "second line", "third line" }, 0x0000FF);
    });
    // The heading is a row count followed by triples, the form parseLegendHead reads.
    const QStringList head { "1", "-1", "", "", "1", "1", "Test", "1", "30", "Date", "-2", "", "" };
    auto print = [&](const QString& name) {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch.file(name));
        EXPECT_EQ(
            w.HardCopy(printer, { "Customer", "Head 12" }, head, "Flow graph", "A note\twith a tab"), 0);
        return pdfPages(scratch.file(name));
    };
    // Three legends fit on one page, while forty spill over. Forty again gives the same page
    // count, and three afterwards give one page, so each run starts again on page one.
    EXPECT_EQ(print("one.pdf"), 1);
    legends = 40;
    const int many = print("many.pdf");
    EXPECT_GT(many, 1);
    EXPECT_EQ(print("again.pdf"), many);
    legends = 3;
    EXPECT_EQ(print("few.pdf"), 1);
    EXPECT_EQ(curves, 4);
    // Outside a run the page members refuse.
    EXPECT_NE(w.PrintCurve(curve, 0, 1), 0);
    EXPECT_NE(w.NewPage(), 0);
}

TEST_F(Chart, MonochromeSideBySideLegendsFromAConfigRecord)
{
    testsupport::ScratchDataRoot scratch;
    bool colourSeen = true;
    QObject::connect(&w, &Plotwick::PrintAllGraphs, [&](bool colour) {
        colourSeen = colour;
        EXPECT_EQ(w.PrintCurve(curve, 3, 1), 0); // style 3: dashed
    });
    QObject::connect(&w, &Plotwick::PrintLegend, [&](bool) {
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(w.PrintTwoLegends({ "Left test", "Right test" }, { 1, 5 }), 0);
    });
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.file("mono.pdf"));
    PrinterConfig config;
    // Orientation 2 gives landscape and color 1 gives monochrome, so PrintAllGraphs receives false
    // and pen 3 is the dashed style.
    config.orientation = 2;
    config.color = 1;
    config.paperSize = 9;
    EXPECT_EQ(w.HardCopy2(config, printer, {}, { "1", "1", "1", "Test" }, "Title", ""), 0);
    EXPECT_FALSE(colourSeen);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GE(pdfPages(scratch.file("mono.pdf")), 2); // 30 rows and a half do not fit a landscape block
}

TEST_F(Chart, ReadoutRowAndResize)
{
    const int top = w.plotRect().top();
    // Hiding the read-out row moves the plot up. After the widget is shown and resized, Resize
    // fires, the chart image takes the new size, and the 400 ms blink timer runs.
    w.setCursorNumbersOn(false);
    EXPECT_FALSE(w.readoutBox(kLeftLine)->isVisibleTo(&w));
    EXPECT_LT(w.plotRect().top(), top);
    QSignalSpy resized(&w, &Plotwick::Resize);
    w.show();
    w.resize(700, 500);
    EXPECT_GE(resized.size(), 1);
    EXPECT_EQ(w.chartImage().size(), QSize(700, 500));
    EXPECT_TRUE(w.blinkTimer()->isActive());
    EXPECT_EQ(w.blinkTimer()->interval(), 400);
}

TEST_F(Chart, SavesTheChartAsShown)
{
    testsupport::ScratchDataRoot scratch;
    const QString file = scratch.file("graph.bmp");
    // The saved BMP must match a grab of the whole canvas, read-out boxes included, while
    // chartImage differs inside a box. A path in a missing folder fails with a non-zero result.
    ASSERT_EQ(w.SaveToFile(file, 0, 0), 0);
    QImage saved(file, "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
        w.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The read-out row is part of what the operator sees.
    const QRect box = w.readoutBox(kLeftLine)->geometry();
    EXPECT_NE(saved.copy(box), w.chartImage().copy(box));
    EXPECT_NE(w.SaveToFile(scratch.file("missing/graph.bmp")), 0);
}

// ---- the picture, at whatever pixel ratio the screen has (the suite runs once
// more at a ratio of 2)

TEST_F(Chart, DrawnAtTheScreensPixelRatio)
{
    // chartImage is in device pixels, so its size is the widget size times the ratio.
    const double ratio = w.devicePixelRatioF();
    const QImage img = w.chartImage();
    EXPECT_EQ(img.devicePixelRatio(), ratio);
    EXPECT_EQ(img.size(), (QSizeF(w.size()) * ratio).toSize());
    // Curves are antialiased: the slanted one (from x 1, y 1 to x 7, y 9) leaves
    // shades between red and the background.
    curve = line({ { 1, 1 }, { 9, 7 } });
    w.Refresh();
    const QImage slanted = w.chartImage();
    // Pixels within 6 of the midpoint (4, 5) that are strongly red but carry some green are only
    // partly covered by the line.
    int shades = 0;
    const QPoint mid = px(4, 5);
    for (int y = int((mid.y() - 6) * ratio); y <= int((mid.y() + 6) * ratio); ++y)
        for (int x = int((mid.x() - 6) * ratio); x <= int((mid.x() + 6) * ratio); ++x) {
            const QColor c = slanted.pixelColor(x, y);
            shades += c.red() > 200 && c.green() > 10 && c.green() < 180;
        }
    EXPECT_GE(shades, 4);
}

TEST_F(Chart, CrankAxisLabelsStayWhole)
{
    // At both sizes every axis label must lie inside the canvas, and the labels must include TDC,
    // BDC and the short name CFM.
    for (QSize size : { QSize(1000, 650), QSize(420, 260) }) {
        w.resize(size);
        w.SetXScale(0, 360, "Crank angle", kXCrank360);
        w.Refresh();
        const std::vector<PlacedText>& labels = w.axisLabels();
        ASSERT_FALSE(labels.empty());
        const QRectF canvas(QPointF(0, 0), QSizeF(w.size()));
        QStringList texts;
        for (const PlacedText& t : labels) {
            texts << t.text;
            EXPECT_TRUE(canvas.contains(t.box)) << t.text.toStdString() << " at " << size.width();
        }
        EXPECT_TRUE(texts.contains("TDC")) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.contains("BDC"));
        EXPECT_TRUE(texts.contains("CFM"));
        // The label at the right end, "TDC" at 360 degrees, is drawn whole and
        // centred on its tick: the layout made room for it.
        const PlacedText& last = *std::max_element(labels.begin(), labels.end(),
            [](const PlacedText& a, const PlacedText& b) { return a.box.left() < b.box.left(); });
        EXPECT_EQ(last.text, "TDC");
        EXPECT_NEAR(last.box.center().x(), w.plotRect().right(), 0.5);
        const QImage img = w.chartImage();
        const double ratio = img.devicePixelRatio();
        int ink = 0;
        const QRect box = last.box.toAlignedRect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= std::min(box.right(), w.width() - 1); ++x)
                ink += qGray(img.pixel(int(x * ratio), int(y * ratio))) < 100;
        EXPECT_GT(ink, 5);
    }
}

TEST_F(Chart, AxisTextsAreNotSmallerThanTheDesign)
{
    // The label font is at least 8 points and uses the widget's own family.
    const QFont f = w.labelFont();
    EXPECT_GE(f.pointSizeF(), 8.0);
    EXPECT_EQ(f.family(), w.font().family());
}

TEST_F(Chart, CursorLineOnAGridLineStaysSolid)
{
    // Labels at 0, 5 and 10: the value line at 5 lies right on a dotted grid column.
    curve = line({});
    w.Refresh();
    const QImage img = w.chartImage();
    const double ratio = img.devicePixelRatio();
    const int x = int(px(5, 0).x() * ratio);
    const QRect plot = w.plotRect();
    int other = 0;
    for (int y = int((plot.top() + 1) * ratio); y < int(plot.bottom() * ratio); ++y)
        other += img.pixel(x, y) != qRgb(0, 255, 0);
    EXPECT_EQ(other, 0);
    // The grid itself is still there beside the line.
    int dots = 0;
    for (int y = int((plot.top() + 1) * ratio); y < int(plot.bottom() * ratio); ++y)
        dots += img.pixel(int(px(0, 0).x() * ratio), y) == qRgb(0, 0, 0);
    EXPECT_GT(dots, 0);
}

TEST_F(Chart, FirstDragMoveAlreadyShowsTheLine)
{
    const QImage start = w.chartImage();
    const double ratio = start.devicePixelRatio();
    const int y = int((w.plotRect().top() + 3) * ratio);
    // Before the release, the first move already repaints: green at 8 and gone at 5. The release
    // then sets VLine to 8.
    mouse(QEvent::MouseButtonPress, handle(5));
    mouse(QEvent::MouseMove, handle(8));
    const QImage moved = w.chartImage();
    EXPECT_EQ(moved.pixel(int(px(8, 0).x() * ratio), y), qRgb(0, 255, 0));
    EXPECT_NE(moved.pixel(int(px(5, 0).x() * ratio), y), qRgb(0, 255, 0));
    mouse(QEvent::MouseButtonRelease, handle(8));
    EXPECT_FLOAT_EQ(w.VLine(), 8);
}

TEST_F(Chart, StepAtItsLimitIsStillAnnounced)
{
    QSignalSpy stepped(&w, &Plotwick::LineStepChange);
    // Incrementing at the maximum cannot grow the step, so it beeps but still emits LineStepChange
    // carrying the maximum.
    w.setLineStepSize(w.MaximumLineStep());
    w.IncrementLineStepSize();
    ASSERT_EQ(stepped.size(), 1);
    EXPECT_FLOAT_EQ(stepped[0][0].toFloat(), w.MaximumLineStep());
    EXPECT_EQ(beeps, 1);
}

} // namespace
