#pragma once
// "Keyboard Entered Port Map Data": one plane of a port map test at a time,
// its highlighted region taking typed values. Everything it does is the
// KeyedMap's; the window shows its view and hands it keys and buttons.
#include "core/WindowHost.h"
#include "measure/KeyedMap.h"

#include <QWidget>
#include <memory>

class Ductgrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace parvane::measure {

class frmKbdMap : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmKbdMap(WindowHost& host, const bench::ActiveBench& bench, QWidget* parent = nullptr);
    ~frmKbdMap() override;

    int helpTopic() const override { return 34; }

    KeyedMap& logic() { return *logic_; }
    Ductgrid* diagram() const { return map_; }
    QLineEdit* temperatureBox() const { return temperature_; }
    QPushButton* button(const QString& objectName) const;

    // "&Edit this Test's Setup && Conditions", also what "Test Set&ups" does
    // while this window is active.
    void editDetails() { logic_->EditDetails(); }
    // OK without closing: true when the window may go.
    bool exitEdit();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void refresh(bool planeChanged);
    void closeWindow();
    void takeOverTyping();
    void pasteValues();
    void moveRegion(int step);
    void newTest();

    WindowHost& host_;
    std::unique_ptr<KeyedMap> logic_;
    ::Ductgrid* map_ = nullptr;
    QLabel* message_ = nullptr;
    QLineEdit* temperature_ = nullptr;
    QLineEdit* entry_ = nullptr; // the diagram's entry box
    QRadioButton* byVelocity_ = nullptr;
    QRadioButton* byManometer_ = nullptr;
    QPushButton *prevPlane_ = nullptr, *nextPlane_ = nullptr, *prevRegion_ = nullptr, *nextRegion_ = nullptr;
    QAction *prevPlaneAct_ = nullptr, *nextPlaneAct_ = nullptr, *prevRegionAct_ = nullptr,
            *nextRegionAct_ = nullptr, *newTestAct_ = nullptr;
    bool closing_ = false; // OK or Cancel decided already
};

} // namespace parvane::measure
