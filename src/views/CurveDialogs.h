#pragma once
// The curve editor ("EDIT  <curve>"), the curve-order dialog and the
// printout comments dialog. All three are modal and open without a nested
// event loop: their answers come back through callbacks.
#include "views/CurveModels.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QCheckBox;

namespace tabulo {
class TabuloGrid;
}

namespace parvane {
class AppContext;
}

namespace parvane::views {

class Graph;

// EditCurveDetails. Modal, so that no setup or unit change can happen while
// it holds its copy of the curve.
class frmEditCurve : public QDialog {
    Q_OBJECT
public:
    frmEditCurve(
        AppContext& ctx, const GraphDescriptor& d, int slot, Graph* graph, QWidget* parent = nullptr);
    CurveEditModel& model() { return model_; }
    QLineEdit* bottomBox() const { return txtYScale[0]; }
    QLineEdit* topBox() const { return txtYScale[1]; }
    QLabel* warning() const { return lblWarning; }
    void boxLeft(int i);
    void pressLeftScale();
    void pressRightScale();
    void pressColor();
    void accept() override;

private:
    AppContext& ctx_;
    const GraphDescriptor& d_;
    Graph* graph_;
    CurveEditModel model_;
    QLineEdit* txtYScale[2] = {};
    QRadioButton* optPlotStyle[3] = {};
    QCheckBox* chkTwoScale = nullptr;
    QLabel* lblWarning = nullptr;
};

// ReOrderCurveList over a graph's curves list.
class CurvesReOrder : public QDialog {
    Q_OBJECT
public:
    CurvesReOrder(AppContext& ctx, const GraphDescriptor& d, Graph& graph, QWidget* parent = nullptr);
    CurveOrderModel& model() { return model_; }
    tabulo::TabuloGrid* grid() const { return lstUnload; }
    QLabel* prompt() const { return lblPrompt; }
    void tick(int row);
    void accept() override;

private:
    void fillGrid();

    AppContext& ctx_;
    const GraphDescriptor& d_;
    Graph& graph_;
    CurveOrderModel model_;
    tabulo::TabuloGrid* lstUnload = nullptr;
    QLabel* lblPrompt = nullptr;
    bool filling_ = false;
};

// GetAnnotation: "Printout Comments". `onPrint` gets the text with its line
// breaks made blanks; Cancel calls nothing.
class frmAnnotation : public QDialog {
    Q_OBJECT
public:
    frmAnnotation(
        const QString& text, std::function<void(const QString&)> onPrint, QWidget* parent = nullptr);
    QPlainTextEdit* box() const { return txtAnno; }
    void accept() override;

private:
    QPlainTextEdit* txtAnno = nullptr;
    std::function<void(const QString&)> onPrint_;
};

// Opens the dialog (modal, deleted on close) and returns it.
frmAnnotation* GetAnnotation(
    QWidget* parent, const QString& text, std::function<void(const QString&)> onPrint);

} // namespace parvane::views
