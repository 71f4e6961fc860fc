#pragma once
// Keying in a port map test, without its window: the test's life (KeyedEdit),
// the plane and region being typed (PlaneNav), the entry mode ("MKbdMode"),
// the planes' temperatures and the conversions of typed values. The window
// shows what `view()` says and hands over typed values, keys and buttons.
#include "measure/KeyedEdit.h"
#include "measure/PlaneNav.h"

#include <QString>
#include <functional>
#include <memory>

namespace parvane::measure {

inline const QString kNoPlaneInUse = QStringLiteral("This port map test has no plane in use.");

struct KeyedMapView : PlaneNavView {
    QString windowCaption;
    bool velocity = false; // typed as air velocities
    int entryMode = 2; // the diagram's DataEntryMode
    QString temperature; // of the current plane, display units, 1 decimal
};

struct KeyedMapHooks {
    // The setup and conditions editor on the test; `done` runs after it
    // closed (true: OK). Empty: no editor.
    std::function<void(FlowTest& test, std::function<void(bool)> done)> editDetails;
};

class KeyedMap {
public:
    KeyedMap(AppContext& ctx, const bench::ActiveBench& bench, KeyedMapHooks hooks = {});

    // Opening. False when there is nothing to key in (no current setup).
    bool NewTest();
    void EditOldTest(FlowTest& test);

    FlowTest* test() const { return edit_.test(); }
    bool isNew() const { return edit_.isNew(); }
    const PlaneNav& nav() const { return nav_; }
    const KeyedMapView& view() const { return view_; }
    // "Initializing" is shown while the editor of a new test is open.
    bool initializing() const { return initializing_; }

    // Navigation; each does nothing where its button is off.
    void NextPlane();
    void PrevPlane();
    void NextRegion();
    void PrevRegion();
    // The diagram's highlight moved to that region (HLRegionChange).
    void regionChosen(int region);

    // A value typed into the diagram, in stored units (DataChange).
    void DataChange(float value, int plane, int region);
    // Numbers pasted from a spreadsheet (separated by tabs, blanks or lines):
    // each into the next region from the highlighted one on, in the entry
    // mode's unit, each as if typed. Returns how many were taken.
    int paste(const QString& text);
    // The "Temperature" box left: false (nothing stored) when the text is no number.
    bool setTemperature(const QString& text);
    void setVelocityEntry(bool on);
    void ToggleDataEntryMode() { setVelocityEntry(!view_.velocity); }
    // "&Edit this Test's Setup && Conditions".
    void EditDetails();

    // OK, Cancel and "&New Test". OK and "&New Test" return false when the
    // window stays (Cancel in the question, a failed save).
    bool OK();
    void Cancel();
    bool NewTestCommand();

    // The window shows `view()` again; `planeChanged` when the planes or the
    // current plane are new to it (reload the diagram), else only the highlight.
    std::function<void(bool planeChanged)> onView;
    // A plane's values changed (the diagram gets the plane again).
    std::function<void(int plane)> onPlane;

private:
    void begin(bool showEditor);
    void show(bool planeChanged);
    void afterDetails();

    AppContext& ctx_;
    KeyedMapHooks hooks_;
    KeyedEdit edit_;
    PlaneNav nav_;
    KeyedMapView view_;
    bool initializing_ = false;
    // Gone with the window: the editor may close after it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace parvane::measure
