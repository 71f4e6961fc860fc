/*
 * Carries one test through a keyboard edit. startNew or editOld marks the test BeingEdited, and
 * takeSnapshot copies it. finish or cancel then ends the edit by saving, releasing, reverting to
 * the copy or discarding. Every ending clears test_, so a later finish returns true and a later
 * cancel does nothing. Whether anything changed is judged only by comparing the written-back test
 * with the snapshot.
 */
#include "measure/KeyedEdit.h"

#include "bench/BenchKinds.h"
#include "database/TestStore.h"
#include "measure/MeasureMachine.h"
#include "model/ErrorTrace.h"
#include "model/FlowCalc.h"
#include "setups/SetupStore.h"

namespace parvane::measure {

ActiveBench newTestBench(const bench::ActiveBench& active)
{
    ActiveBench b;
    b.baseKind = bench::BaseBenchKind(active.ActiveBenchID);
    // Intake ranges are 1..12 and exhaust ranges -1..-12, each stored at index i-1; for example,
    // ActiveBenchCal(-3) goes to exhaust[2].
    for (int i = 1; i <= 12; ++i) {
        b.intake[size_t(i - 1)] = active.ActiveBenchCal(i);
        b.exhaust[size_t(i - 1)] = active.ActiveBenchCal(-i);
    }
    return b;
}

KeyedEdit::KeyedEdit(AppContext& ctx, const bench::ActiveBench& bench, const char* owner, bool standardFlow,
    KeyedEditHooks hooks)
    : ctx_(ctx)
    , bench_(bench)
    , owner_(owner)
    , standardFlow_(standardFlow)
    , hooks_(std::move(hooks))
{
}

LoadedList KeyedEdit::listOf() const
{
    AppState& st = ctx_.state();
    // The map and carburetor lists are checked first; a test found in neither counts as a head
    // test.
    if (st.LoadedMapTests.indexOf(test_) > 0)
        return LoadedList::Map;
    if (st.LoadedCarbTests.indexOf(test_) > 0)
        return LoadedList::Carb;
    return LoadedList::Head;
}

bool KeyedEdit::startNew()
{
    AppState& st = ctx_.state();
    if (st.CurrentCondition.Kind == testkind::NoSetup) {
        ctx_.prompter().beep();
        return false;
    }
    const NewTestPlace place = StartNewTest(st, newTestBench(bench_), ctx_.clock().today(),
        ctx_.clock().timeOfDay().toString(QStringLiteral("hh:mm:ss AP")));
    // test_ points at the test inside its list and keeps pointing there when other tests move.
    test_ = &place.list->test(place.position);
    isNew_ = true;
    test_->BeingEdited = true;
    // Tells the list's window that it now holds the new test.
    ctx_.notifier().loadedListChanged(listOf());
    return true;
}

void KeyedEdit::editOld(FlowTest& test)
{
    test_ = &test;
    isNew_ = false;
    test_->BeingEdited = true;
}

void KeyedEdit::takeSnapshot()
{
    if (test_)
        snapshot_.Clone(*test_);
}

void KeyedEdit::keepAmbient()
{
    // Only a new test takes the ambient conditions; an edited one keeps its own.
    if (isNew_)
        setups::KeepTestAmbient(ctx_.state(), *test_);
}

bool KeyedEdit::finish()
{
    if (!test_)
        return true;
    keepAmbient();
    // The view is written back before SameAs, so the comparison sees cell edits that have not yet
    // been stored.
    if (hooks_.writeBack)
        hooks_.writeBack();
    if (test_->SameAs(snapshot_)) {
        if (isNew_)
            discard();
        else
            release();
        return true;
    }
    const Answer a = ctx_.prompter().ask(kSaveQuestion, Buttons::YesNoCancel);
    // A Cancel answer and a failed save both re-show the view and keep the test marked, so the
    // window stays open.
    if (a == Answer::Cancel || (a == Answer::Yes && !save())) {
        if (hooks_.reshow)
            hooks_.reshow();
        return false;
    }
    if (a == Answer::No) {
        if (isNew_)
            discard();
        else
            revert();
        return true;
    }
    // The answer was Yes and the save succeeded.
    release();
    return true;
}

void KeyedEdit::cancel()
{
    if (!test_)
        return;
    keepAmbient();
    // Cancel never asks; changes to an old test are dropped by restoring the snapshot.
    if (isNew_)
        discard();
    else
        revert();
}

bool KeyedEdit::save()
{
    AppState& st = ctx_.state();
    if (standardFlow_)
        CalcStdFlowAndDC(*test_);
    ETracker et(owner_, "SaveTest");
    // A new test that is already in the database is not stored as new again.
    const bool storeAsNew = isNew_ && !test_->InDB;
    if (!runStep(et, [&] { database::SaveTest(*test_, st.databaseFile, storeAsNew); }))
        return false;
    const LoadedList list = listOf();
    if (isNew_) {
        // The saved test's name becomes the project's TInc before the next test name is advanced.
        st.project.TInc = test_->Name();
        AdvanceTestName(st);
        // Its list's window highlights the test just saved.
        highlightRow(st, list) = int16_t(loadedTests(st, list).indexOf(test_));
    }
    ctx_.notifier().testChanged(test_);
    ctx_.notifier().loadedListChanged(list);
    return true;
}

void KeyedEdit::release()
{
    test_->BeingEdited = false;
    test_ = nullptr;
}

void KeyedEdit::revert()
{
    test_->Clone(snapshot_);
    test_->BeingEdited = false;
    // The pointer is kept, so the notice still names the test after test_ is cleared.
    FlowTest* t = test_;
    test_ = nullptr;
    ctx_.notifier().testChanged(t);
}

void KeyedEdit::discard()
{
    // The list is read before removal, because listOf finds it through the test's place in a list.
    const LoadedList list = listOf();
    FlowTest* t = test_;
    test_ = nullptr;
    RemoveTestFromList(ctx_.state(), *t);
    ctx_.notifier().loadedListChanged(list);
}

} // namespace parvane::measure
