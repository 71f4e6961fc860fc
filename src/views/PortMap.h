#pragma once
// "Port Maps": the loaded port map tests as air-speed maps. The tests list,
// the notes and three toggles beside a column of map diagrams, as many as the
// window's height holds, filled with the ticked tests from the highlighted
// row down. The arithmetic lives in PortMapLayout; the window paints.
#include "core/WindowHost.h"
#include "views/ListTexts.h"
#include "views/PortMapLayout.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class Ductgrid;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSplitter;

namespace tabulo {
class TabuloGrid;
}

namespace parvane {
class AppContext;
class FlowTest;
} // namespace parvane

namespace parvane::views {

// What the window asks of the main window.
struct PortMapHooks {
    std::function<void(QPoint globalPos)> testPopup; // the port map tests' pop-up menu
    std::function<void()> adjustMenus;
    // Height of the main window's menu, toolbar and status bar, pixels.
    std::function<int()> barsHeight;
};

class frmDuctgrid : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmDuctgrid(AppContext& ctx, PortMapHooks hooks, QWidget* parent = nullptr);
    ~frmDuctgrid() override;

    int helpTopic() const override { return 16; }

    tabulo::TabuloGrid* testsList() const { return lstTests; }
    QPlainTextEdit* notes() const { return txtNotes; }
    QPushButton* numbersButton() const { return cmdNumbers; }
    QPushButton* stackedButton() const { return cmdStacked; }
    QPushButton* colorScaleButton() const { return cmdColorScale; }
    // Diagrams laid out now (all exist; the hidden ones show no test).
    int diagramCount() const { return int(MapDiagram.size()); }
    Ductgrid* diagram(int i) const { return MapDiagram[size_t(i)]; }
    // The test diagram i shows, null when none.
    const FlowTest* diagramTest(int i) const { return shown_[size_t(i)]; }
    double diagramHeightTwips() const { return diagramTwips_; }

    void ReBindlstTests(bool refreshMaps);
    void UpdateMap(int row);
    // Reloads the diagram that shows that very test, if any.
    void updateMapOf(const FlowTest* test);
    void SetMapOptions();
    void SetBackColor();
    void RefreshHold(bool hold);
    void FillMaps();
    // Lays the diagrams out for the frame's height and refills them when
    // their number changed.
    void layoutMaps();
    // Prints the laid-out diagrams; false (with a message) when the printer
    // did not start.
    bool PrintOut(QPrinter& printer, const QString& annotation);
    // The Paint steps: panes, buttons, diagrams, colours, lists, menus.
    void refreshWindow();

    // Event answers, public for the tests that drive them.
    void testTagged(int row, bool state);
    void testRowChanged(int row);
    void testRightClicked(int row);
    void toggleNumbers();
    void toggleStacked();
    void toggleColorScale();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void connectList();
    void loadDiagram(Ductgrid& d, const FlowTest& t);
    void applyPanes();
    void saveSplitter();
    void widenButtons();
    void showNotes();
    QString customerName(const FlowTest& t);
    FlowTest* test(int row) const;
    int testCount() const;
    double twipsPerPixel() const;
    bool held() const { return hold_ > 0; }

    AppContext& ctx_;
    PortMapHooks hooks_;
    QSplitter* Splitter = nullptr; // notes over (list pane | maps)
    QSplitter* body_ = nullptr;
    QSplitter* listPane_ = nullptr; // list over buttons
    tabulo::TabuloGrid* lstTests = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QWidget* buttons_ = nullptr;
    QPushButton* cmdNumbers = nullptr;
    QPushButton* cmdStacked = nullptr;
    QPushButton* cmdColorScale = nullptr;
    QWidget* frameMaps = nullptr;
    std::vector<Ductgrid*> MapDiagram;
    std::vector<const FlowTest*> shown_; // per diagram: the test it holds, by identity
    double diagramTwips_ = 1;
    int hold_ = 0;
    bool inPaint_ = false;
    bool applyingPanes_ = false;
    CustomerCache customers_;
};

} // namespace parvane::views
