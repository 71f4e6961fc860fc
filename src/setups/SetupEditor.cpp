/*
 * Builds the list views of the setups and heads tables and runs the editing session over them. The
 * SetupEditor constructor opens a transaction first, so every write of the session stays
 * uncommitted until ok() commits or cancel() rolls it back; the destructor also calls cancel().
 * These writes include stores on leaving a row, new rows and deletes. Two working conditions
 * mirror the highlighted setup and the highlighted head: highlight and highlightHead store the row
 * being left, then load the one entered. Each setup list row carries the keys that decide which
 * head, carburetor and layout rows the setup is read and written with.
 */
#include "setups/SetupEditor.h"

namespace parvane::setups {

using namespace parvane::db;

QString kindCaption(qint32 kind)
{
    switch (kind) {
    case testkind::ByLiftAuto:
        return QStringLiteral("By Lift (Auto)");
    case testkind::ByDepression:
        return QStringLiteral("By Depression");
    case testkind::PortMap:
        return QStringLiteral("Port Map");
    case testkind::ByLiftManual:
        return QStringLiteral("By Lift (Manual)");
    case testkind::Carburetor:
        return QStringLiteral("Carburetor");
    case testkind::ByLiftKeyedIn:
        return QStringLiteral("By Lift (Keyed In CFM)");
    default:
        return {};
    }
}

HeadListRow HeadListRow::of(qint32 id, const TestCondition& c)
{
    // Texts are cut to the stored column widths, so the list entry matches what a reload from the
    // table would show.
    return { id, c.HeadDescription.left(kHeadDescriptionSize), c.HeadModelNo.left(kHeadTextSize) };
}

std::vector<SetupListRow> FillSetupListFromDb(Database& db)
{
    std::vector<SetupListRow> rows;
    Statement st = db.prepare(QStringLiteral(
        "SELECT ID, TestName, TestKind, HeadID, CarbID, MapID FROM TblTestSetups ORDER BY ID"));
    while (st.next()) {
        const Row r = st.row();
        SetupListRow row;
        row.name = r.readText("TestName");
        row.kind = r.readLong("TestKind", testkind::NoSetup);
        row.keys = { r.readLong("ID", -1), r.readLong("HeadID", -1), r.readLong("CarbID", -1),
            r.readLong("MapID", -1) };
        rows.push_back(row);
    }
    return rows;
}

std::vector<HeadListRow> FillHeadListsFromDB(Database& db)
{
    std::vector<HeadListRow> rows;
    Statement st = db.prepare(QStringLiteral("SELECT ID, Description, ModelNo FROM TblHead ORDER BY ID"));
    while (st.next())
        rows.push_back(
            { st.row().readLong("ID", -1), st.row().readText("Description"), st.row().readText("ModelNo") });
    return rows;
}

SetupEditor::SetupEditor(const QString& dbPath, qint32 currentId)
    : db_(Database::open(dbPath))
    , currentId_(currentId)
{
    // The transaction begins before the seeding inserts below, so on Cancel even those added empty
    // rows are rolled back.
    tx_ = std::make_unique<Transaction>(db_);
    // An empty setups table gets one row, so load(highlighted_) always indexes a real element;
    // deleteSetup never removes the last row.
    if (!db_.scalar(QStringLiteral("SELECT 1 FROM TblTestSetups LIMIT 1")).isValid())
        addSetupRow(db_);
    if (!db_.scalar(QStringLiteral("SELECT 1 FROM TblHead LIMIT 1")).isValid())
        db_.execute(QStringLiteral("INSERT INTO TblHead DEFAULT VALUES"));
    setups_ = FillSetupListFromDb(db_);
    heads_ = FillHeadListsFromDB(db_);
    highlighted_ = 0;
    // If currentId matches no row, row 0 stays highlighted. If several rows match, the later one
    // wins.
    for (size_t i = 0; i < setups_.size(); ++i)
        if (setups_[i].keys.id == currentId)
            highlighted_ = int(i);
    load(highlighted_);
    // The heads page starts on the first head, whatever head the highlighted setup uses.
    loadHead(0);
}

SetupEditor::~SetupEditor()
{
    // Without ok() this rolls back. After ok(), tx_ is null and cancel returns at once.
    cancel();
}

void SetupEditor::load(int row)
{
    highlighted_ = row;
    SetupListRow& r = setups_[size_t(row)];
    // The stored setup is read first. The head or carburetor part, and for port maps the layout,
    // are then overwritten from the row's keys.
    DataFromDBtoCondition(db_, r.keys.id, working_);
    // The hidden columns, not the stored row, say which head, carburetor and
    // layout the row uses (a paste or a new setup may have changed them).
    if (r.kind == testkind::Carburetor)
        CarbDataFromDBtoCondition(db_, r.keys.carbId, working_);
    else
        HeadDataFromDBtoCondition(db_, r.keys.headId, working_);
    if (r.kind == testkind::PortMap)
        DGridDataFromDBtoCondition(db_, r.keys.mapId, working_);
}

void SetupEditor::loadHead(int row)
{
    if (heads_.empty())
        return;
    // Clamping keeps highlightedHead_ a valid index for any row passed in.
    highlightedHead_ = std::clamp(row, 0, int(heads_.size()) - 1);
    HeadDataFromDBtoCondition(db_, heads_[size_t(highlightedHead_)].id, workingHead_);
}

void SetupEditor::storeHighlighted()
{
    SetupListRow& r = highlightedRow();
    // Writes through the row's keys, so a head chosen or a paste made since loading is what gets
    // stored. The list row then takes the edited name and kind.
    dataFromConditionToDB(db_, r.keys, working_);
    r.name = working_.Name;
    r.kind = working_.Kind;
}

void SetupEditor::storeHighlightedHead()
{
    if (heads_.empty())
        return;
    HeadListRow& h = heads_[size_t(highlightedHead_)];
    headDataFromConditionToDB(db_, h.id, workingHead_);
    h = HeadListRow::of(h.id, workingHead_);
}

void SetupEditor::highlight(int row)
{
    // Choosing the current row does nothing, so unsaved edits in working_ are neither stored nor
    // reloaded over.
    if (row == highlighted_ || row < 0 || row >= int(setups_.size()))
        return;
    storeHighlighted();
    load(row);
}

void SetupEditor::highlightHead(int row)
{
    if (row == highlightedHead_ || row < 0 || row >= int(heads_.size()))
        return;
    storeHighlightedHead();
    loadHead(row);
}

void SetupEditor::chooseHead(int headRow)
{
    if (headRow < 0 || headRow >= int(heads_.size()))
        return;
    // The setup now points at this head and working_ shows the head's values. The setup itself is
    // written when its row is left or on OK.
    highlightedRow().keys.headId = heads_[size_t(headRow)].id;
    HeadDataFromDBtoCondition(db_, heads_[size_t(headRow)].id, working_);
}

int SetupEditor::chosenHead() const
{
    const qint32 id = setups_[size_t(highlighted_)].keys.headId;
    for (size_t i = 0; i < heads_.size(); ++i)
        if (heads_[i].id == id)
            return int(i);
    return -1;
}

void SetupEditor::newSetup()
{
    // The first store saves the old row's edits before the highlight moves. The new table row is
    // inserted at once, inside the session transaction. The second store at the end writes the
    // copied values into it.
    storeHighlighted();
    const TestCondition copyOf = working_;
    const SetupKeys copiedKeys = highlightedRow().keys;
    SetupListRow row;
    row.keys.id = addSetupRow(db_);
    row.keys.headId = copiedKeys.headId;
    row.keys.carbId = copiedKeys.carbId;
    row.keys.mapId = copiedKeys.mapId;
    // The new setup starts as a copy of the highlighted one, named "[NEW]",
    // sharing its head, carburetor and layout rows.
    working_ = copyOf;
    working_.Name = QStringLiteral("[NEW]");
    row.name = working_.Name;
    row.kind = working_.Kind;
    setups_.push_back(row);
    highlighted_ = int(setups_.size()) - 1;
    storeHighlighted();
}

void SetupEditor::copy()
{
    // The keys are kept too, so a paste also takes over the copied setup's head, carburetor and
    // layout rows.
    clipboard_ = std::make_pair(working_, highlightedRow().keys);
}

bool SetupEditor::paste()
{
    if (!clipboard_)
        return false;
    // The id is kept, so a paste changes what the highlighted row holds, not which table row it
    // is. Nothing is written until the row is left or OK.
    const qint32 id = highlightedRow().keys.id;
    working_ = clipboard_->first;
    SetupListRow& r = highlightedRow();
    r.keys = clipboard_->second;
    r.keys.id = id;
    r.name = working_.Name;
    r.kind = working_.Kind;
    return true;
}

SetupEditor::DeleteOutcome SetupEditor::deleteSetup(bool confirmedActive)
{
    // This guard keeps at least one setup, which load and highlightedRow depend on.
    if (setups_.size() <= 1)
        return DeleteOutcome::LastSetup;
    const SetupListRow r = highlightedRow();
    // The active setup needs a second call with confirmedActive, made after the caller has asked
    // with kDeleteActiveSetup.
    if (r.keys.id == currentId_ && !confirmedActive)
        return DeleteOutcome::AskActive;
    db_.execute(QStringLiteral("DELETE FROM TblTestSetups WHERE ID = ?"), r.keys.id);
    const int at = highlighted_;
    setups_.erase(setups_.begin() + at);
    // Example: with 3 rows and index 2 deleted, min(2, 1) highlights the new last row. For other
    // indexes, the row that moved into the gap is highlighted. working_ is reloaded without a
    // store, since the deleted row's edits have nowhere to go.
    load(std::min(at, int(setups_.size()) - 1));
    return DeleteOutcome::Deleted;
}

void SetupEditor::newHead()
{
    TestCondition h = workingHead_;
    const bool hadHead = !heads_.empty();
    // With heads present, the new head copies the highlighted head's values, stored first, and
    // keeps its model number. With no heads, it starts blank with an empty model number.
    if (hadHead)
        storeHighlightedHead();
    else
        NewBlankHead(h);
    h.HeadDescription = QStringLiteral("[NEW]");
    if (!hadHead) {
        h.HeadModelNo.clear();
    }
    // The head row is inserted right away with its values, inside the session transaction.
    const qint32 id = addHeadRow(db_, h);
    heads_.push_back(HeadListRow::of(id, h));
    highlightedHead_ = int(heads_.size()) - 1;
    workingHead_ = h;
}

void SetupEditor::copyHead()
{
    headClipboard_ = workingHead_;
}

bool SetupEditor::pasteHead()
{
    if (!headClipboard_ || heads_.empty())
        return false;
    workingHead_ = *headClipboard_;
    // A paste writes straight into the highlighted head row instead of waiting for the head to be
    // left.
    storeHighlightedHead();
    return true;
}

bool SetupEditor::deleteHead(QString* warning)
{
    if (heads_.empty())
        return false;
    const qint32 id = heads_[size_t(highlightedHead_)].id;
    // The highlighted setup's hidden columns may name another head than its
    // stored row (a paste): store it so that the scan sees it as shown.
    storeHighlighted();
    QString usedBy;
    if (!CheckHeadForOkToDelete(db_, id, &usedBy)) {
        if (warning)
            *warning = kCantDeleteHead + usedBy;
        return false;
    }
    db_.execute(QStringLiteral("DELETE FROM TblHead WHERE ID = ?"), id);
    heads_.erase(heads_.begin() + highlightedHead_);
    // Example: deleting the only head gives min(0, -1) = -1. loadHead then returns early on the
    // empty list and workingHead_ keeps its values.
    loadHead(std::min(highlightedHead_, int(heads_.size()) - 1));
    return true;
}

qint32 SetupEditor::ok(TestCondition& current)
{
    storeHighlighted();
    storeHighlightedHead();
    const qint32 id = highlightedRow().keys.id;
    // The setup is read into a copy, and `current` is assigned only after the commit has returned.
    TestCondition c = current;
    DataFromDBtoCondition(db_, id, c);
    tx_->commit();
    // Clearing tx_ makes the later cancel() from the destructor do nothing.
    tx_.reset();
    current = c;
    currentId_ = id;
    return id;
}

void SetupEditor::cancel()
{
    if (!tx_)
        return;
    try {
        tx_->rollback();
    } catch (...) {
        // Closing the connection rolls back what is left.
    }
    tx_.reset();
}

} // namespace parvane::setups
