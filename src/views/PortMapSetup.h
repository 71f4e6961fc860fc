#pragma once
// "Port Map Diagram Setup": the port map window's options, its printout
// settings and background colour.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace parvane {
class AppContext;
}

namespace parvane::views {

class frmDuctgrid;

// "0.0#": one or two decimals.
QString mapsPerText(double value);

class frmDGridSetup : public QDialog {
    Q_OBJECT
public:
    // `window` is the open port map window, if any.
    frmDGridSetup(AppContext& ctx, frmDuctgrid* window, QWidget* parent = nullptr);

    QLineEdit* mapsPerBox() const { return txtEntry1; }
    QLineEdit* notesLinesBox() const { return txtEntry0; }
    QCheckBox* numbersBox() const { return chkNumbers; }
    QCheckBox* stackedBox() const { return chkStacked; }
    QCheckBox* colorScaleBox() const { return chkColorScale; }
    QCheckBox* annotateBox() const { return chkAnnotate; }
    QPushButton* backColorButton() const { return cmdBkgColor; }
    uint32_t chosenBackColor() const { return backColor_; }

    // OK: stores the settings; refuses (with a message, the dialog open) a
    // value out of range.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chooseColor();

    AppContext& ctx_;
    QPointer<frmDuctgrid> window_;
    QLineEdit* txtEntry1 = nullptr; // maps per full-height screen
    QLineEdit* txtEntry0 = nullptr; // lines of notes on printouts
    QCheckBox* chkNumbers = nullptr;
    QCheckBox* chkStacked = nullptr;
    QCheckBox* chkColorScale = nullptr;
    QCheckBox* chkAnnotate = nullptr;
    QPushButton* cmdBkgColor = nullptr;
    uint32_t backColor_ = 0;
};

} // namespace parvane::views
