/*
 * Keeps a sorted in-memory list of a customer or operator table's rows and edits them inside one
 * transaction, opened by the constructor and ended by ok() or cancel(). select is the single way
 * the shown row changes: it first writes the box values back to the row shown so far, then
 * re-reads the newly chosen row by its key through readShown. add and deleteSelected update the
 * table and entries_ together and finish through select, while keyWhere and bindKey pick ID or
 * Name as the key. The choice helpers at the end write straight to a caller's Database with no
 * transaction.
 */
#include "database/MasterList.h"

#include "core/db/RowUpdate.h"
namespace parvane::database {

using namespace parvane::db;

const MasterListKind& customerListKind()
{
    static const MasterListKind k { QStringLiteral("TblCustomer"), false, 30,
        { QStringLiteral("Extra1"), QStringLiteral("Extra2"), QStringLiteral("Phone"),
            QStringLiteral("Fax") } };
    return k;
}

const MasterListKind& operatorListKind()
{
    static const MasterListKind k { QStringLiteral("TblOperator"), true, 25, {} };
    return k;
}

namespace {

QString orderBy(const MasterListKind& k)
{
    return k.keyedByName ? QStringLiteral("Name") : QStringLiteral("Name, ID");
}

} // namespace

MasterList::MasterList(const MasterListKind& kind, const QString& dbPath)
    : kind_(kind)
    , db_(Database::open(dbPath))
{
    // For customers the same "Name, ID" text serves as both the column list and the sort order;
    // operators read and sort by Name alone.
    Statement st
        = db_.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(kind.keyedByName ? QStringLiteral("Name") : QStringLiteral("Name, ID"),
                              kind.table, orderBy(kind)));
    while (st.next()) {
        Entry e;
        e.name = st.row().readText("Name");
        if (!kind.keyedByName)
            e.id = st.row().readLong("ID", -1);
        entries_.push_back(e);
    }
    // The transaction starts only after the list is read, and every later write runs inside it
    // until ok() or cancel().
    tx_ = std::make_unique<Transaction>(db_);
}

MasterList::~MasterList()
{
    // After ok() has released the transaction, this does nothing.
    cancel();
}

QString MasterList::keyWhere() const
{
    return kind_.keyedByName ? QStringLiteral("Name = ?") : QStringLiteral("ID = ?");
}

void MasterList::bindKey(Statement& st, int index, const Entry& e) const
{
    if (kind_.keyedByName)
        st.bind(index, e.name);
    else
        st.bind(index, e.id);
}

void MasterList::writeBack(const Details& shown)
{
    // Nothing is written when no row is shown or once the transaction has ended.
    if (!shown_ || !tx_)
        return;
    Statement st = prepareUpdate(
        db_, kind_.table, kind_.textColumns + QStringList { QStringLiteral("Inactive") }, keyWhere());
    int i = 0;
    // Texts are bound in column order, and missing ones are bound as empty. The first two are cut
    // to 40 characters and the rest to 25, matching the customers' Extra1/Extra2 and Phone/Fax
    // column sizes. Inactive follows, then the key.
    for (int c = 0; c < kind_.textColumns.size(); ++c)
        st.bind(++i, c < shown.texts.size() ? shown.texts[c].left(c < 2 ? 40 : 25) : QString());
    st.bind(++i, shown.inactive);
    bindKey(st, ++i, *shown_);
    st.execute();
}

MasterList::Details MasterList::readShown() const
{
    Details d;
    // One blank text per column, so a row that is not shown, or no longer found, still yields the
    // full count.
    for (int c = 0; c < kind_.textColumns.size(); ++c)
        d.texts << QString();
    if (!shown_)
        return d;
    // prepare needs a non-const Database, which this const reader does not have.
    auto& db = const_cast<Database&>(db_);
    Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(kind_.table, keyWhere()));
    bindKey(st, 1, *shown_);
    if (!st.next())
        return d;
    const Row row = st.row();
    for (int c = 0; c < kind_.textColumns.size(); ++c)
        d.texts[c] = row.readText(kind_.textColumns[c]);
    d.inactive = row.readBoolean("Inactive", false);
    return d;
}

MasterList::Details MasterList::select(int index, const Details& shown)
{
    writeBack(shown);
    if (index < 0 || index >= int(entries_.size())) {
        selected_ = -1;
        shown_.reset();
    } else {
        selected_ = index;
        shown_ = entries_[size_t(index)];
    }
    return readShown();
}

std::optional<int> MasterList::findTyped(const QString& trimmed) const
{
    const Qt::CaseSensitivity cs = kind_.keyedByName ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name.compare(trimmed, cs) == 0)
            return int(i);
    return std::nullopt;
}

MasterList::Details MasterList::add(const QString& name, const Details& shown)
{
    writeBack(shown);
    Entry e;
    e.name = name.trimmed().left(kind_.nameLength);
    // Only operators refuse a duplicate name; customers are keyed by ID and may share one.
    if (const auto found = kind_.keyedByName ? findTyped(e.name) : std::nullopt)
        return select(*found, shown); // the key is taken: show that operator
    const qint64 key
        = db_.insert(QStringLiteral("INSERT INTO %1 (Name) VALUES (?)").arg(kind_.table), e.name);
    // For customers the inserted row's key becomes the entry's ID.
    if (!kind_.keyedByName)
        e.id = qint32(key);
    // Keep list order: after every entry whose name sorts at or before it.
    auto pos = std::find_if(entries_.begin(), entries_.end(),
        [&](const Entry& x) { return QString::compare(x.name, e.name, Qt::CaseInsensitive) > 0; });
    const int index = int(pos - entries_.begin());
    entries_.insert(pos, e);
    shown_.reset(); // already written back
    return select(index, {});
}

MasterList::DeleteOutcome MasterList::deleteSelected(Details* nowShown)
{
    if (selected_ < 0 || selected_ >= int(entries_.size()))
        return DeleteOutcome::NothingSelected;
    const Entry e = entries_[size_t(selected_)];
    // A blank operator name is treated as no selection. A customer referenced by any TblTest row
    // is kept.
    if (kind_.keyedByName) {
        if (e.name.trimmed().isEmpty())
            return DeleteOutcome::NothingSelected;
    } else if (db_.scalar(QStringLiteral("SELECT ID FROM TblTest WHERE CustomerID = ? LIMIT 1"), e.id)
                   .isValid()) {
        return DeleteOutcome::HasTests;
    }
    Statement st = db_.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind_.table, keyWhere()));
    bindKey(st, 1, e);
    st.execute();
    const int at = selected_;
    entries_.erase(entries_.begin() + at);
    shown_.reset();
    // Deleting entry 4 of 5 leaves 4 entries and selects min(4, 3) = 3; deleting the only
    // remaining entry selects none.
    const int next = entries_.empty() ? -1 : std::min(at, int(entries_.size()) - 1);
    const Details d = select(next, {});
    if (nowShown)
        *nowShown = d;
    return DeleteOutcome::Deleted;
}

void MasterList::ok(const Details& shown)
{
    writeBack(shown);
    // Releasing the transaction makes finished() true.
    tx_->commit();
    tx_.reset();
}

void MasterList::cancel()
{
    if (!tx_)
        return;
    try {
        tx_->rollback();
    } catch (...) {
        // Closing the connection rolls back whatever is left.
    }
    tx_.reset();
}

std::vector<Choice> customerChoices(Database& db)
{
    // The blank entry sits at index 0 with ID -2.
    std::vector<Choice> out { { QString(), -2 } };
    Statement st = db.prepare(QStringLiteral("SELECT ID, Name FROM TblCustomer ORDER BY Name, ID"));
    while (st.next())
        out.push_back({ st.row().readText("Name"), st.row().readLong("ID", -1) });
    return out;
}

std::vector<Choice> operatorChoices(Database& db)
{
    std::vector<Choice> out { { QString(), -2 } };
    Statement st = db.prepare(QStringLiteral("SELECT Name FROM TblOperator ORDER BY Name"));
    while (st.next())
        out.push_back({ st.row().readText("Name"), -2 });
    return out;
}

int quickEntry(Database& db, const MasterListKind& kind, std::vector<Choice>& choices, const QString& typed)
{
    const QString text = typed.trimmed().left(kind.nameLength);
    // An operator (keyed by name) is matched without regard to case, not by
    // exact text: "pat" typed for "Pat" selects Pat rather than adding a second
    // row for the same person that differs only in case.
    const Qt::CaseSensitivity cs = kind.keyedByName ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The blank entry at index 0 is compared too, which is how empty text comes to select it.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].text.compare(text, cs) == 0)
            return int(i);
    const qint64 key = db.insert(QStringLiteral("INSERT INTO %1 (Name) VALUES (?)").arg(kind.table), text);
    // A new row is appended after the others, not placed in name order.
    choices.push_back({ text, kind.keyedByName ? -2 : qint32(key) });
    return int(choices.size()) - 1;
}

} // namespace parvane::database
