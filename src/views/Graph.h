#pragma once
// "Head Tests": the head graph window. The tests list, the curves list and the
// notes above or beside the chart, in a splitter. The window forwards the
// controls' events to its GraphModel and paints what the model says; it lives
// until the program ends (closing only hides it).
#include "core/WindowHost.h"
#include "views/GraphModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <span>

class QPlainTextEdit;
class QPrinter;
class QSplitter;

namespace plotwick {
class Plotwick;
}
namespace tabulo {
class TabuloGrid;
}

namespace parvane::views {

// What the window asks of the main window.
struct GraphHooks {
    std::function<void()> adjustMenus; // AdjustMenus
    std::function<void(QPoint globalPos)> testPopup; // the tests list's pop-up menu
    std::function<void(int slot)> editCurve; // the curve editor for a slot
};

class Graph : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    Graph(AppContext& ctx, const GraphDescriptor& d, GraphHooks hooks, QWidget* parent = nullptr);
    ~Graph() override;

    GraphModel& model() { return model_; }
    plotwick::Plotwick* chart() const { return GraphWindow; }
    tabulo::TabuloGrid* testsList() const { return lstTests; }
    tabulo::TabuloGrid* curvesList() const { return lstCurves; }
    QPlainTextEdit* notes() const { return txtNotes; }

    void SetGraphWindowSpecs();
    void ReBindlstTests();
    void ReBindlstCurves();
    void UpdateCurvesForOneTest(int row);
    void SetRefTest(int row);
    void SetBlinkingCurve();
    void GraphRefreshHold(bool hold);
    void FillTestsNumberList();
    void FillCurveNumberList();
    // Prints the chart and the legends on `printer`; false (with a message)
    // when the printer did not start.
    bool PrintOut(QPrinter& printer, const QString& annotation);
    // The Paint steps: pane layout, read-outs, notes, lists, menus.
    void refreshWindow();
    // Show/Hide Lists: the layout alternates with the chart alone.
    void toggleLists();
    // Unzoom; false (beeping) when nothing was zoomed.
    bool unzoom();
    // What the frame's command rules and help key ask of the active window.
    bool zoomed() const override;
    int helpTopic() const override { return d_.helpLists; }
    // Which list the operator used last (the colour command edits its item).
    bool testsListSelected() const { return testsSelected_; }

    // Event answers, public for the tests that drive them.
    void testTagged(int row, bool state);
    void curveTagged(int row, bool state);
    void testRowChanged(int row);
    void curveRowChanged(int row);
    void graphClicked(float twipsX, float twipsY);
    void linesChanged(float l, float r, float v, float ref, bool refUsed);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void connectLists();
    void connectChart();
    void applyLayout();
    void saveSplitter();
    void drawAll();
    void printAll(bool colour);
    void printLegends(bool colour);
    void showNotes();
    void repaintColumns(tabulo::TabuloGrid* grid, std::span<const int16_t> order, int first);
    void writeTestNumbers(std::span<const int> rows);
    void writeCurveNumbers(std::span<const int> curveSlots);
    void drawTest(int row);
    bool held() const { return hold_ > 0; }

    AppContext& ctx_;
    const GraphDescriptor& d_;
    GraphHooks hooks_;
    GraphModel model_;
    QSplitter* splitter_ = nullptr; // lists pane | chart
    QSplitter* lists_ = nullptr;
    tabulo::TabuloGrid* lstTests = nullptr;
    tabulo::TabuloGrid* lstCurves = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    plotwick::Plotwick* GraphWindow = nullptr;
    QPointer<QWidget> lastFocus_;
    int hold_ = 0;
    bool inSpecs_ = false;
    bool inPaint_ = false;
    bool applyingLayout_ = false;
    bool testsSelected_ = true;
};

} // namespace parvane::views
