#pragma once
// The logic behind the customers and operators windows: a list of rows of
// TblCustomer or TblOperator, the row shown, and one transaction that holds
// every addition, change and deletion until OK. The transaction is a guard:
// however the list ends other than by ok() (Cancel, the title bar, an error),
// it is rolled back and the tables are as they were.
//
// Customers are keyed by ID and listed by name (then ID); operators are keyed
// and listed by name. Names are cut to their column's length before storing;
// every value is a bound parameter.
#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace parvane::database {

struct MasterListKind {
    QString table; // "TblCustomer" / "TblOperator"
    bool keyedByName; // operators: the name is the key
    int nameLength; // 30 / 25
    QStringList textColumns; // shown in text boxes: Extra1, Extra2, Phone, Fax (customers)
};
const MasterListKind& customerListKind();
const MasterListKind& operatorListKind();

class MasterList {
public:
    struct Entry {
        QString name;
        qint32 id = -1; // customers only
    };
    // The shown row's editable values: the text columns in order, and Inactive.
    struct Details {
        QStringList texts;
        bool inactive = false;
        bool operator==(const Details&) const = default;
    };

    MasterList(const MasterListKind& kind, const QString& dbPath);
    ~MasterList();
    MasterList(const MasterList&) = delete;
    MasterList& operator=(const MasterList&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    int selected() const { return selected_; } // -1: none

    // Writes `shown` back into the row shown so far, then shows entry `index`
    // (-1: none) and returns its values (empty when none).
    Details select(int index, const Details& shown);

    // The name typed into the box, trimmed: the index of the entry with exactly
    // that name (the first in list order), or nullopt when the operator must be
    // asked whether to add it. Operators, whose names are unique without regard
    // to case, match a name that differs only in case.
    std::optional<int> findTyped(const QString& trimmed) const;
    // Writes `shown` back, adds a row with only the name (cut to its length),
    // lists and selects it; returns its values.
    Details add(const QString& name, const Details& shown);

    enum class DeleteOutcome { Deleted, HasTests, NothingSelected };
    // Customers with tests are kept. The shown row is forgotten (no write-back)
    // and the selection moves to the entry at the same place, or the one before.
    DeleteOutcome deleteSelected(Details* nowShown);

    // OK: writes `shown` back and commits. Cancel (or destruction): rolls back.
    void ok(const Details& shown);
    void cancel();
    bool finished() const { return !tx_; }

private:
    void writeBack(const Details& shown);
    Details readShown() const;
    QString keyWhere() const;
    void bindKey(db::Statement& st, int index, const Entry& e) const;

    const MasterListKind& kind_;
    db::Database db_;
    std::unique_ptr<db::Transaction> tx_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    std::optional<Entry> shown_;
};

// The test details window's quick entry (no transaction: rows are stored at once).
struct Choice {
    QString text;
    qint32 id = -2; // customers: the blank entry carries -2
};
// A blank entry, then the customers by name with their IDs.
std::vector<Choice> customerChoices(db::Database& db);
// A blank entry, then the operators by name.
std::vector<Choice> operatorChoices(db::Database& db);
// The box's text trimmed and cut to the name length: the entry with exactly that
// text, or a new row added, listed and returned. Empty text selects the blank entry.
int quickEntry(
    db::Database& db, const MasterListKind& kind, std::vector<Choice>& choices, const QString& typed);

} // namespace parvane::database
