/*
 * Opens the database and, once at construction, loads either the setups list (ReplaceSetup) or the
 * heads list (the two head modes). highlight and newSetup change only the highlight or that
 * in-memory list. ok() then does the single transfer for the highlighted row. ReplaceSetup writes
 * the shown test into a setup inside its own transaction. ReplaceHead writes the shown head into
 * the head's row and refreshes the list entry. TakeHead reads the head row into a copy of the
 * shown condition and assigns it back. New setups record, by list position in copiedFrom_, which
 * stored setup they copy.
 */
#include "setups/MasterListTransfer.h"

namespace parvane::setups {

using namespace parvane::db;

MasterListTransfer::MasterListTransfer(const QString& dbPath, Mode mode, TestCondition& shown)
    : db_(Database::open(dbPath))
    , mode_(mode)
    , shown_(shown)
{
    // Only the list for this mode is filled and the other stays empty, so highlight and ok index
    // the list that matches the mode.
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
    // Rows outside the list are ignored. On an empty list highlighted_ stays 0, and ok then
    // returns false because 0 >= 0.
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
    // With an empty list there is nothing to copy from, so the new row keeps its default keys and
    // gets no copiedFrom_ entry.
    if (highlighted_ < int(setups_.size())) {
        const SetupKeys& from = setups_[size_t(highlighted_)].keys;
        // An id of -1 marks a row that is not stored yet; replaceSetup adds its table row on OK.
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
        headDataFromConditionToDB(db_, head.id, shown_);
        head = HeadListRow::of(head.id, shown_);
    } else {
        // The head is read into a copy, so if the read throws, shown_ keeps its old values.
        TestCondition c = shown_;
        HeadDataFromDBtoCondition(db_, head.id, c);
        shown_ = c;
    }
    return true;
}

void MasterListTransfer::replaceSetup(SetupListRow& row)
{
    // The setup keeps its name and intake/exhaust flag; its head row is not
    // written (the keys keep the setup's own head). Everything else the setup
    // stores, with the layout or carburetor row of kinds 4 and 6, is the test's.
    TestCondition stored;
    Transaction tx(db_);
    SetupKeys keys = row.keys;
    if (keys.id < 0) {
        // A new setup starts as a copy of the one highlighted when it was made.
        const auto from = copiedFrom_.find(highlighted_);
        // If no source was recorded, or reading the source setup fails, the new setup starts blank
        // instead.
        if (from == copiedFrom_.end() || !DataFromDBtoCondition(db_, from->second, stored))
            NewBlankSetup(stored, false);
        stored.Name = row.name;
        keys.id = addSetupRow(db_);
    } else {
        DataFromDBtoCondition(db_, keys.id, stored);
    }
    TestCondition target = shown_;
    target.Name = stored.Name;
    target.IsIntake = stored.IsIntake;
    dataFromConditionToDB(db_, keys, target);
    tx.commit();
    // The list row takes the new id, kind and name only after the commit. A second OK on this row
    // then takes the stored-setup branch.
    row.keys = keys;
    row.kind = target.Kind;
    row.name = target.Name;
    copiedFrom_.erase(highlighted_);
}

} // namespace parvane::setups
