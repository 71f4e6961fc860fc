#pragma once
// "Keyboard Entry/Edit": a test with rows keyed in or edited on the data
// sheet. Everything it does is the KeyedSheet's.
#include "core/WindowHost.h"
#include "measure/KeyedSheet.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace parvane::measure {

class KbdEntry : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    KbdEntry(WindowHost& host, const bench::ActiveBench& bench, QWidget* parent = nullptr);
    ~KbdEntry() override;

    int helpTopic() const override { return 31; }

    KeyedSheet& logic() { return *logic_; }
    tabulo::TabuloGrid* grid() const { return grid_; }

    void editDetails() { logic_->EditDetails(); }
    // As OK; true when the window may go.
    bool ExitEdit();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();
    void closeWindow();
    void newTest();
    void pasteCells();

    WindowHost& host_;
    tabulo::TabuloGrid* grid_ = nullptr;
    std::unique_ptr<KeyedSheet> logic_;
    QLabel* message_ = nullptr;
    QAction* newTestAct_ = nullptr;
    bool closing_ = false;
};

} // namespace parvane::measure
