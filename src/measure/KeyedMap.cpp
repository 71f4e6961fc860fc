/*
 * Drives the keyboard port-map window. A KeyedEdit handles the test's life, nav_ walks the planes
 * and regions of the test's Condition, and view_ is the state passed to the window through onView.
 * NewTest and EditOldTest both reach begin, which takes the snapshot and loads nav_. For a new
 * test, begin first opens the details editor and leaves NextPlane to the editor's answer. Readings
 * arrive through DataChange or paste and are stored with setRegionReading. Editor callbacks check
 * a weak_ptr to life_, so they do nothing once this object is gone.
 */
#include "measure/KeyedMap.h"

#include "controls/ductgrid/PlaneValues.h"
#include "measure/MapEntry.h"
#include "model/ErrorTrace.h"
#include "model/NumberFormat.h"

#include <QLocale>
#include <QRegularExpression>

namespace parvane::measure {

KeyedMap::KeyedMap(AppContext& ctx, const bench::ActiveBench& bench, KeyedMapHooks hooks)
    : ctx_(ctx)
    , hooks_(std::move(hooks))
    , edit_(ctx, bench, "frmKbdMap", false, {})
{
    // The velocity entry mode starts from the project's setting.
    view_.velocity = ctx.state().project.MKbdMode;
}

bool KeyedMap::NewTest()
{
    if (!edit_.startNew())
        return false;
    begin(true);
    return true;
}

void KeyedMap::EditOldTest(FlowTest& test)
{
    edit_.editOld(test);
    begin(false);
}

void KeyedMap::begin(bool showEditor)
{
    FlowTest& t = *edit_.test();
    // The snapshot comes before the editor, so changes made in the details editor count as changes
    // to the test.
    edit_.takeSnapshot();
    view_.windowCaption = edit_.isNew() ? QStringLiteral("New Test")
                                        : QStringLiteral("Keyboard Entered Port Map Data - ") + t.Name();
    setVelocityEntry(ctx_.state().project.MKbdMode);
    nav_.load(t.Condition);
    show(true);
    if (showEditor && hooks_.editDetails) {
        // Set before show(false), so the view reports Initializing until the editor answers.
        initializing_ = true;
        show(false);
        FlowTest* target = &t;
        // target lets the callback ignore an answer that arrives after a different test has taken
        // over.
        hooks_.editDetails(t, [this, target, alive = std::weak_ptr<int>(life_)](bool accepted) {
            if (alive.expired())
                return; // the window went first
            initializing_ = false;
            if (test() != target)
                return;
            if (accepted)
                afterDetails();
            // Plane 0 means no plane is chosen yet, so the first one in use is taken.
            if (nav_.plane() == 0)
                NextPlane();
            else
                show(false);
        });
    }
    // While the editor's answer is pending, choosing a plane is left to its callback.
    if (initializing_)
        return;
    NextPlane();
}

void KeyedMap::show(bool planeChanged)
{
    KeyedMapView& v = view_;
    const FlowTest* t = test();
    // Copies the navigator's view into the matching base part of view_.
    static_cast<PlaneNavView&>(v) = nav_.view();
    v.entryMode = keyedEntryMode(v.velocity, ctx_.state().units.UnitSystem);
    // Temperature is shown only once a plane is chosen, converted to display units with one
    // decimal.
    if (t && nav_.plane() >= 1)
        v.temperature = FormatFixed(
            double(ctx_.state().units.temperatureToDisplay(t->Condition.PlaneTemperature(nav_.plane()))), 1,
            1)
                            .trimmed();
    else
        v.temperature.clear();
    if (onView)
        onView(planeChanged);
}

void KeyedMap::NextPlane()
{
    if (nav_.nextPlane())
        show(true);
}

void KeyedMap::PrevPlane()
{
    if (nav_.prevPlane())
        show(true);
}

void KeyedMap::NextRegion()
{
    if (!nav_.canNextRegion())
        return;
    const int plane = nav_.plane();
    if (nav_.nextRegion())
        show(nav_.plane() != plane);
}

void KeyedMap::PrevRegion()
{
    if (!nav_.canPrevRegion())
        return;
    const int plane = nav_.plane();
    if (nav_.prevRegion())
        show(nav_.plane() != plane);
}

void KeyedMap::regionChosen(int region)
{
    if (nav_.setRegion(region))
        show(false);
}

void KeyedMap::DataChange(float value, int plane, int region)
{
    FlowTest* t = test();
    if (!t || view_.noPlanes)
        return;
    ETracker et("frmKbdMap", "Ductgrid_DataChange");
    runStep(et, [&] {
        // A false return means nothing was stored, so there is no plane redraw and no change
        // notice.
        if (!setRegionReading(t->Condition, plane, region, value, view_.velocity))
            return;
        if (onPlane)
            onPlane(plane);
        ctx_.notifier().testChanged(t);
    });
}

int KeyedMap::paste(const QString& text)
{
    FlowTest* t = test();
    if (!t || view_.noPlanes || !nav_.onRegion())
        return 0;
    // Splits on whitespace or semicolons; for example, "1.2; 3.4\t5" gives three values. The first
    // goes into the current region and each later one into the next region; values left over when
    // no next region remains are dropped.
    const QStringList values = text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    int taken = 0;
    for (const QString& v : values) {
        if (taken > 0 && !nav_.nextRegion())
            break;
        ++taken;
        setRegionReading(t->Condition, nav_.plane(), nav_.region(),
            ductgrid::typedToStored(v, view_.entryMode), view_.velocity);
    }
    if (taken == 0)
        return 0;
    // Typing goes on after the last pasted value, as after Enter.
    if (nav_.canNextRegion())
        nav_.nextRegion();
    show(true);
    ctx_.notifier().testChanged(t);
    return taken;
}

bool KeyedMap::setTemperature(const QString& text)
{
    FlowTest* t = test();
    if (!t || nav_.plane() < 1)
        return false;
    bool ok = false;
    // The user's locale is tried first and the C locale second, so both "12,5" and "12.5" can be
    // read where the locale uses commas.
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        ctx_.prompter().beep();
        show(false);
        return false;
    }
    const float stored = ctx_.state().units.temperatureFromDisplay(float(v));
    // A change is reported only when the stored temperature actually differs.
    if (stored != t->Condition.PlaneTemperature(nav_.plane())) {
        t->Condition.setPlaneTemperature(nav_.plane(), stored);
        ctx_.notifier().testChanged(t);
    }
    show(false);
    return true;
}

void KeyedMap::setVelocityEntry(bool on)
{
    // The mode is saved in the project, so the next keyboard map starts in it.
    ctx_.state().project.MKbdMode = on;
    view_.velocity = on;
    show(false);
}

void KeyedMap::EditDetails()
{
    FlowTest* t = test();
    if (!t || !hooks_.editDetails)
        return;
    hooks_.editDetails(*t, [this, t, alive = std::weak_ptr<int>(life_)](bool accepted) {
        if (alive.expired())
            return;
        // Applied only while the same test is still being edited.
        if (accepted && test() == t)
            afterDetails();
    });
}

void KeyedMap::afterDetails()
{
    FlowTest* t = test();
    recomputePlanes(t->Condition, view_.velocity);
    // The editor may have changed the planes themselves.
    const int plane = nav_.plane();
    const int region = nav_.region();
    nav_.load(t->Condition);
    // The previous plane is found again by walking forward and its region restored; when that
    // plane is no longer in use, the first plane in use is taken.
    if (plane >= 1 && nav_.inUse(plane)) {
        while (nav_.plane() < plane && nav_.nextPlane()) { }
        nav_.setRegion(region);
    } else {
        nav_.nextPlane();
    }
    show(true);
    ctx_.notifier().testChanged(t);
}

bool KeyedMap::OK()
{
    return edit_.finish();
}

void KeyedMap::Cancel()
{
    edit_.cancel();
}

bool KeyedMap::NewTestCommand()
{
    // When finish declines, the window stays with its current test.
    if (!edit_.finish())
        return false;
    if (!edit_.startNew())
        return false;
    // A test started this way does not open the details editor.
    begin(false);
    return true;
}

} // namespace parvane::measure
