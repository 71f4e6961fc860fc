#include "setups/MasterListTransfer.h"

namespace parvane::setups {

using namespace parvane::db;

namespace {

// What a test gives a master setup: everything but the name, the
// intake/exhaust flag and the head, which stay the setup's own.
void takeSetupValues(TestCondition& target, const TestCondition& test)
{
    target.Kind = test.Kind;
    target.StdFlowMethod = test.StdFlowMethod;
    target.WeatherCorrection = test.WeatherCorrection;
    target.SwirlTumble = test.SwirlTumble;
    target.Leakage = test.Leakage;
    target.FudgeFactor = test.FudgeFactor;
    target.PitotPerLift = test.PitotPerLift;
    target.UseLDRatio = test.UseLDRatio;
    for (int n = 1; n <= 24; ++n)
        target.setLift(n, test.Lift(n));
    for (int i = 1; i <= 26; ++i)
        target.setCustomData(i, test.CustomData(i));
    if (test.Kind == testkind::PortMap) {
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            target.setPlaneKind(p, test.PlaneKind(p));
            target.setPlaneWallRow(p, test.PlaneWallRow(p));
            target.setPlaneCenterCol(p, test.PlaneCenterCol(p));
        }
    } else if (test.Kind == testkind::Carburetor) {
        // A carburetor keeps its description in the head texts.
        target.HeadDescription = test.HeadDescription;
        target.HeadMfg = test.HeadMfg;
        target.HeadModelNo = test.HeadModelNo;
        target.HeadSerialNo = test.HeadSerialNo;
        target.CarbVenturis = test.CarbVenturis;
        target.CarbRestrictor = test.CarbRestrictor;
        target.CarbJetMethod = test.CarbJetMethod;
        target.CarbJetSize = test.CarbJetSize;
        target.CarbAirBleed = test.CarbAirBleed;
        target.CarbPrimaryVenturi = test.CarbPrimaryVenturi;
        target.CarbPrimaryBody = test.CarbPrimaryBody;
        target.CarbPrimaryBoosterID = test.CarbPrimaryBoosterID;
        target.CarbPrimaryBoosterOD = test.CarbPrimaryBoosterOD;
        target.CarbSecondaryVenturi = test.CarbSecondaryVenturi;
        target.CarbSecondaryBody = test.CarbSecondaryBody;
        target.CarbSecondaryBoosterID = test.CarbSecondaryBoosterID;
        target.CarbSecondaryBoosterOD = test.CarbSecondaryBoosterOD;
    }
}

} // namespace

MasterListTransfer::MasterListTransfer(const QString& dbPath, Mode mode, TestCondition& shown)
    : db_(Database::open(dbPath))
    , mode_(mode)
    , shown_(shown)
{
    if (mode_ == Mode::ReplaceSetup)
        setups_ = FillSetupListFromDb(db_);
    else
        heads_ = FillHeadListsFromDB(db_);
}

QString MasterListTransfer::instruction() const
{
    switch (mode_) {
    case Mode::ReplaceSetup:
        return kReplaceSetupInstruction;
    case Mode::ReplaceHead:
        return kReplaceHeadInstruction;
    case Mode::TakeHead:
        return kTakeHeadInstruction;
    }
    return {};
}

void MasterListTransfer::highlight(int row)
{
    const int count = mode_ == Mode::ReplaceSetup ? int(setups_.size()) : int(heads_.size());
    if (row >= 0 && row < count)
        highlighted_ = row;
}

void MasterListTransfer::newSetup()
{
    if (mode_ != Mode::ReplaceSetup)
        return;
    SetupListRow row;
    row.name = QStringLiteral("[NEW]");
    row.kind = shown_.Kind;
    if (highlighted_ < int(setups_.size())) {
        const SetupKeys& from = setups_[size_t(highlighted_)].keys;
        row.keys = { -1, from.headId, from.carbId, from.mapId };
        copiedFrom_[int(setups_.size())] = from.id;
    }
    setups_.push_back(row);
    highlighted_ = int(setups_.size()) - 1;
}

bool MasterListTransfer::ok()
{
    if (mode_ == Mode::ReplaceSetup) {
        if (highlighted_ >= int(setups_.size()))
            return false;
        replaceSetup(setups_[size_t(highlighted_)]);
        return true;
    }
    if (highlighted_ >= int(heads_.size()))
        return false;
    HeadListRow& head = heads_[size_t(highlighted_)];
    if (mode_ == Mode::ReplaceHead) {
        HeadDataFromConditionToDB(db_, head.id, shown_);
        head.description = shown_.HeadDescription.left(25);
        head.modelNo = shown_.HeadModelNo.left(20);
    } else {
        TestCondition c = shown_;
        HeadDataFromDBtoCondition(db_, head.id, c);
        shown_ = c;
    }
    return true;
}

void MasterListTransfer::replaceSetup(SetupListRow& row)
{
    TestCondition target;
    Transaction tx(db_);
    SetupKeys keys = row.keys;
    if (keys.id < 0) {
        // A new setup starts as a copy of the one highlighted when it was made.
        const auto from = copiedFrom_.find(highlighted_);
        if (from == copiedFrom_.end() || !DataFromDBtoCondition(db_, from->second, target))
            NewBlankSetup(target, false);
        target.Name = row.name;
        keys.id = AddSetupRow(db_);
    } else {
        DataFromDBtoCondition(db_, keys.id, target);
    }
    takeSetupValues(target, shown_);
    DataFromConditionToDB(db_, keys, target);
    tx.commit();
    row.keys = keys;
    row.kind = target.Kind;
    row.name = target.Name;
    copiedFrom_.erase(highlighted_);
}

} // namespace parvane::setups
