#pragma once
// The main window: the frame that holds every other window of the program,
// with the menu tree, a two-panel status bar and the toolbar's place. Its
// menus come from the command table (core/Commands.h); each command runs the
// opener registered with `Program`, and one without an opener is disabled
// with a tip. Its load and unload run Program's start-up and stop steps.
#include "core/Commands.h"
#include "core/MenuRules.h"
#include "core/StartupStep.h"
#include "core/WindowHost.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace parvane {

class Program;
class frmSplash;

// Panel texts: "Project = " & path, and "Test Setup =  " & kind text & ":     " & name.
QStringList statusTexts(const QString& projectFile, int32_t setupKind, const QString& setupName);

class frmMain : public QMainWindow, public LoadHost, public WindowHost {
    Q_OBJECT
public:
    explicit frmMain(Program& program, QWidget* parent = nullptr);
    ~frmMain() override;

    Program& program() const { return program_; }

    // MDIForm_Load; the splash (may be null) shows what is being done.
    void load(frmSplash* splash);

    // Both panels from the project file path and the current test setup.
    void SetStatusText();
    QString statusPanelText(int panel) const;
    // The report submenus' captions from the report definitions.
    void UpdateCustomReportMenu();

    // The action of a command (menus and pop-ups alike).
    QAction* action(CommandId id) const;
    // A pop-up of the test lists ("&Edit/head graph tests", ...), for the
    // graph and port map windows to show on a right click.
    QMenu* popupMenu(const QString& path) const;

    // WindowHost
    AppContext& context() override;
    CommandOpeners& commands() override;
    QWidget* frame() override { return this; }
    QMdiArea* mdiArea() override { return mdi_; }
    QMenu* popupMenu(const QString& path) override { return std::as_const(*this).popupMenu(path); }
    // Enables each command that has an opener and that the active child
    // window allows (AdjustMenus), sets the toolbar keys' pictures and tips,
    // and changes only what differs from the last time. A command without an
    // opener gets the tip "Not available yet".
    void refreshCommands() override;
    // What the command rules see now.
    MenuSnapshot menuSnapshot() const;
    // A toolbar key's action.
    QAction* toolKey(ToolKey key) const { return keys_[size_t(key)]; }

    // Arranges the visible child windows one above the other (horizontal)
    // or side by side (vertical), each the full width or height.
    void tileHorizontal();
    void tileVertical();

    // LoadHost
    void setSplashStatus(const QString& text) override;
    void placeMainWindow(const MainWindowGeometry& geometry) override;
    void placeMainWindowFirstTime() override;
    bool mainWindowIsNormal() const override;
    MainWindowGeometry mainWindowGeometry() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    // The Window menu's list of child windows, made anew each time it opens.
    void listChildWindows(QMenu* menu);
    void closeActiveChild();
    void showActiveHelp();
    // Coalesces the refreshes asked for while events are handled.
    void refreshCommandsSoon();
    void registerFrameCommands();
    void showBars(bool toolbar, bool statusBar);
    // The frame's menus and toolbar, or those of an active child that has its own.
    void adjustToolbars();
    bool childHasOwnMenus() const;
    void tile(Qt::Orientation orientation);

    Program& program_;
    QMdiArea* mdi_;
    QToolBar* toolbar_;
    QLabel* panel1_;
    QLabel* panel2_;
    QLabel* panel3_;
    std::map<CommandId, QAction*> actions_;
    std::array<QAction*, kToolKeyCount> keys_ {};
    std::array<int, kToolKeyCount> keyPictures_ {};
    bool refreshPending_ = false;
    bool childMenusShown_ = false; // the frame's shortcuts are off for a child's own
    struct Applied {
        bool known = false;
        bool enabled = false;
        QString tip;
    };
    // By position: the menu commands in the order of `actions_`, then the keys.
    std::vector<Applied> applied_;
    std::map<QString, QMenu*> menus_;
    frmSplash* splash_ = nullptr;
    bool exitWithoutProjectWrite_ = false;
    bool unloaded_ = false;
};

} // namespace parvane
