#pragma once
// The pick-and-edit session of the master setups and heads lists: the lists,
// the highlighted rows, the working condition, an in-window clipboard, and one
// transaction that keeps every change until OK. Ending the session any other
// way (Cancel, the title bar, an error) rolls everything back.
#include "setups/SetupStore.h"

#include <memory>
#include <vector>

namespace parvane::setups {

inline const QString kNothingToPaste = QStringLiteral("Nothing to Paste.  Must click Copy before Paste.");
inline const QString kCannotDeleteLast = QStringLiteral("Can not delete the last setup.");
inline const QString kDeleteActiveSetup
    = QStringLiteral("Warning: That is the Active Test Setup\rDelete Active Test Setup?");
// Followed by the name of the setup that uses the head.
inline const QString kCantDeleteHead = QStringLiteral("Can't delete head.\r\nIt is used by Test Setup ");

// The caption of a test kind in the setups list ("" for kinds without one).
QString kindCaption(qint32 kind);

struct SetupListRow {
    QString name;
    qint32 kind = testkind::NoSetup;
    SetupKeys keys; // the hidden columns
};

struct HeadListRow {
    qint32 id = -1;
    QString description;
    QString modelNo;
    QString choiceText() const { return description + QStringLiteral(", ") + modelNo; }
    // The entry of a head as its row stores it (texts cut to their columns).
    static HeadListRow of(qint32 id, const TestCondition& c);
};

// The list views, rebuilt from the tables in key order.
std::vector<SetupListRow> FillSetupListFromDb(db::Database& db);
std::vector<HeadListRow> FillHeadListsFromDB(db::Database& db);

class SetupEditor {
public:
    // Opens the lists (an empty table gets one empty row), highlights the setup
    // `currentId` (else the first) and begins the transaction.
    SetupEditor(const QString& dbPath, qint32 currentId);
    ~SetupEditor();
    SetupEditor(const SetupEditor&) = delete;
    SetupEditor& operator=(const SetupEditor&) = delete;

    const std::vector<SetupListRow>& setups() const { return setups_; }
    const std::vector<HeadListRow>& heads() const { return heads_; }
    int highlighted() const { return highlighted_; }
    int highlightedHead() const { return highlightedHead_; }
    // The shown setup; edits go here and are written when the row is left.
    TestCondition& working() { return working_; }
    SetupListRow& highlightedRow() { return setups_[size_t(highlighted_)]; }
    // The shown head (heads page).
    TestCondition& workingHead() { return workingHead_; }

    // Leaving a row writes the working condition into it; entering loads it.
    void highlight(int row);
    void highlightHead(int row);
    void storeHighlighted();
    void storeHighlightedHead();

    // The head choice box: the highlighted setup uses head `headRow` of the
    // heads list from now on, and the working condition shows its values.
    void chooseHead(int headRow);
    // Index in the heads list of the highlighted setup's head (-1: none).
    int chosenHead() const;

    void newSetup();
    void copy();
    bool paste(); // false: nothing copied (kNothingToPaste)
    enum class DeleteOutcome { Deleted, LastSetup, AskActive };
    // The current setup is deleted only with `confirmedActive`.
    DeleteOutcome deleteSetup(bool confirmedActive);

    void newHead();
    void copyHead();
    bool pasteHead();
    // False with the warning text when a setup that is not a carburetor setup
    // uses the head: every setup in the database counts, as this session left it.
    bool deleteHead(QString* warning);

    // OK: stores the highlighted setup and head, commits; returns the new
    // current setup's id and fills `current` with it.
    qint32 ok(TestCondition& current);
    void cancel();

private:
    void load(int row);
    void loadHead(int row);

    db::Database db_;
    std::unique_ptr<db::Transaction> tx_;
    qint32 currentId_;
    std::vector<SetupListRow> setups_;
    std::vector<HeadListRow> heads_;
    int highlighted_ = 0;
    int highlightedHead_ = 0;
    TestCondition working_;
    TestCondition workingHead_;
    std::optional<std::pair<TestCondition, SetupKeys>> clipboard_;
    std::optional<TestCondition> headClipboard_;
};

} // namespace parvane::setups
