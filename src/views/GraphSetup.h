/*
 * A QDialog that owns its GraphSetupModel by value and keeps raw pointers to the widgets its four
 * build functions create; each pointer stays null until its tab is built. The public accessors
 * hand out the model and single widgets so code outside the dialog can drive it like a user. The
 * *Left methods are the entry points for leaving a box. The context and descriptor are held by
 * reference, so both must outlive the dialog.
 */
#pragma once
// "Setup": the graph setup dialog, four tabs over a GraphSetupModel. OK
// stores through the model and pushes the settings into the graph window.
#include "views/GraphSetupModel.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace parvane {
class AppContext;
}

namespace parvane::views {

class Graph;

class GraphSetup : public QDialog {
    Q_OBJECT
public:
    // `graph` may be null (no window to push the settings into).
    GraphSetup(AppContext& ctx, const GraphDescriptor& d, Graph* graph, QWidget* parent = nullptr);

    // Returns the member itself, so edits made through it are what accept() later works with; the
    // reference lives as long as the dialog.
    GraphSetupModel& model() { return model_; }
    QTabWidget* tabs() const { return tabs_; }
    QLabel* warning() const { return lblWarning; }
    // Indexes the vector without a bounds check: i must be below the number of x-scale boxes
    // built; yBox follows the same rule.
    QLineEdit* xBox(int i) const { return txtXScale[size_t(i)]; }
    QLineEdit* yBox(int i) const { return txtYScale[size_t(i)]; }
    QLineEdit* extraNameBox() const { return txtExtraName; }
    QComboBox* xModeCombo() const { return cmbXScale; }
    QRadioButton* aboveOption() const { return radListAbove; }
    QLineEdit* fontSizeBox() const { return txtFontSize; }
    QLineEdit* notesLinesBox() const { return txtNotesLines; }

    // Leaving a box (the widgets call these; tests too).
    void xBoxLeft(int i);
    void yBoxLeft(int i);
    void extraNameLeft();
    // Takes the box and its allowed whole-number bounds, so one handler serves every whole-number
    // box of the dialog.
    void wholeBoxLeft(QLineEdit* box, int lo, int hi);

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* buildXTab();
    QWidget* buildYTab();
    QWidget* buildStylesTab();
    QWidget* buildDetailsTab();
    void showWarning(const QString& text);
    void readWidgets();

    AppContext& ctx_;
    // A reference, not a copy: the descriptor passed to the constructor must stay alive while the
    // dialog exists.
    const GraphDescriptor& d_;
    // May be null, as the constructor allows; anything that pushes settings into the window has to
    // check it first.
    Graph* graph_;
    GraphSetupModel model_;
    QTabWidget* tabs_ = nullptr;
    QLabel* lblWarning = nullptr;
    QComboBox* cmbXScale = nullptr;
    QComboBox* cmbLeftScale = nullptr;
    QComboBox* cmbRightScale = nullptr;
    QCheckBox* chkTwoScale = nullptr;
    // One line edit per range end, held in vectors because their count depends on the descriptor's
    // setup rows.
    std::vector<QLineEdit*> txtXScale, txtYScale;
    QLineEdit* txtExtraName = nullptr;
    QLabel* lblExtraRow = nullptr;
    std::vector<QRadioButton*> optPlotStyle;
    QGroupBox* extraStyleFrame = nullptr;
    std::vector<QComboBox*> cmbPrintLegend;
    QLineEdit* txtNotesLines = nullptr;
    QCheckBox* chkAnnotate = nullptr;
    QRadioButton* radTestList = nullptr;
    QRadioButton* radCurveList = nullptr;
    QRadioButton* radListLeft = nullptr;
    QRadioButton* radListAbove = nullptr;
    QLineEdit* txtFontSize = nullptr;
    QLineEdit* txtGridThreshold = nullptr;
    QCheckBox* chkCursorLines = nullptr;
    QCheckBox* chkGridLinesOn = nullptr;
    QCheckBox* chkThickLines = nullptr;
};

} // namespace parvane::views
