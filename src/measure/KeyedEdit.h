#pragma once
// The life of a test in a keyboard window: a new test from the current setup
// or a loaded test edited in place, the snapshot that tells whether it
// changed, and letting go of it (save, revert or discard). The test is held by
// identity: other tests closed or re-ordered meanwhile do not move it.
#include "bench/BenchCal.h"
#include "core/AppContext.h"
#include "core/ProjectTests.h"
#include "model/FlowTest.h"

#include <functional>

namespace parvane::measure {

struct KeyedEditHooks {
    // The window's view written back into the test before it is compared
    // (the data sheet's cells, sorted carburetor rows).
    std::function<void()> writeBack;
    // The view shows the test again (after a revert, or when the window stays).
    std::function<void()> reshow;
};

// The range calibration a new test takes from the active bench.
ActiveBench newTestBench(const bench::ActiveBench& active);

class KeyedEdit {
public:
    // `owner` names the window in the error trace; `standardFlow`: a saved
    // test gets its standard flow and discharge coefficients first.
    KeyedEdit(AppContext& ctx, const bench::ActiveBench& bench, const char* owner, bool standardFlow,
        KeyedEditHooks hooks);

    // A new test from the current setup, added to its list and marked; false
    // (with a beep) when there is no current setup.
    bool startNew();
    // That loaded test, marked.
    void editOld(FlowTest& test);
    // Taken once the view shows the test.
    void takeSnapshot();

    FlowTest* test() const { return test_; }
    bool isNew() const { return isNew_; }
    const FlowTest& snapshot() const { return snapshot_; }

    // OK: unchanged, a new test is discarded and an old one unmarked; changed,
    // "Save changes made to the test?": Yes saves, No discards a new test or
    // reverts an old one. False (the window stays, the test still marked) on
    // Cancel or when the save failed.
    bool finish();
    // Cancel: a new test is discarded, an old one goes back to its snapshot.
    void cancel();

private:
    bool save();
    void discard();
    void revert();
    void release();
    void keepAmbient();
    LoadedList listOf() const;

    AppContext& ctx_;
    const bench::ActiveBench& bench_;
    const char* owner_;
    bool standardFlow_;
    KeyedEditHooks hooks_;
    FlowTest* test_ = nullptr;
    FlowTest snapshot_;
    bool isNew_ = false;
};

} // namespace parvane::measure
