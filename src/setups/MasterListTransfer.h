#pragma once
// The three master-list transfers of the test details editor: the shown test's
// setup values or head replace a master setup or head, or a master head
// replaces the test's. No transaction: OK stores at once, Cancel (or ending
// the session any other way) writes nothing.
#include "setups/SetupEditor.h"

#include <map>
#include <vector>

namespace parvane::setups {

// The instructions shown over the list ("\r" carriage returns, as displayed).
inline const QString kReplaceSetupInstruction
    = QStringLiteral("Replacing setup in Master List\rwith setup in this test.\r\rHighlight the setup you "
                     "want\rto replace, and "
                     "then click OK");
inline const QString kReplaceHeadInstruction
    = QStringLiteral("Replacing head in Master List\rwith head in this test.\r\rHighlight the head you "
                     "want\rto replace, and then "
                     "click OK");
inline const QString kTakeHeadInstruction
    = QStringLiteral("Replacing this test's head\rwith head from Master List.\r\rHighlight the head you "
                     "want\rto use, and then "
                     "click OK");

class MasterListTransfer {
public:
    enum class Mode {
        ReplaceSetup, // "Copy to Master Setups List"
        ReplaceHead, // "Copy to Master Head List"
        TakeHead, // "Copy Head  from Master List"
    };

    // `shown`: the test's working condition in the editor (the values on its
    // pages). TakeHead writes the chosen head into it on OK; the others only read it.
    MasterListTransfer(const QString& dbPath, Mode mode, TestCondition& shown);

    Mode mode() const { return mode_; }
    QString instruction() const;
    // The setups list (ReplaceSetup) or the heads list (the other two).
    const std::vector<SetupListRow>& setups() const { return setups_; }
    const std::vector<HeadListRow>& heads() const { return heads_; }
    int highlighted() const { return highlighted_; }
    void highlight(int row);

    // "New Setup" (ReplaceSetup): lists a new setup "[NEW]" of the test's kind
    // that starts as a copy of the highlighted one (its head, carburetor and
    // layout rows), and highlights it. Nothing is stored before OK.
    void newSetup();

    // OK: the transfer into the highlighted row (or from it, TakeHead).
    // False when nothing is highlighted (an empty list): nothing happens.
    bool ok();

private:
    void replaceSetup(SetupListRow& row);

    db::Database db_;
    Mode mode_;
    TestCondition& shown_;
    std::vector<SetupListRow> setups_;
    std::vector<HeadListRow> heads_;
    int highlighted_ = 0;
    // New rows (by position) and the setup each was copied from.
    std::map<int, qint32> copiedFrom_;
};

} // namespace parvane::setups
