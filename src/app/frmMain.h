#pragma once
// The main window: the frame that holds every other window of the program, with
// its menus and a two-panel status bar. It forwards its load and unload to the
// start-up and stop sequences.
#include "app/StartupSequence.h"

#include <QMainWindow>
#include <QStringList>

class QLabel;
class QMdiArea;

namespace parvane {

class AppContext;
class frmSplash;

// Panel texts: "Project = " & path, and "Test Setup =  " & kind text & ":     " & name.
QStringList statusTexts(const QString& projectFile, int32_t setupKind, const QString& setupName);

class frmMain : public QMainWindow, public LoadHost {
    Q_OBJECT
public:
    explicit frmMain(AppContext& ctx, QWidget* parent = nullptr);

    AppContext& context() const { return ctx_; }
    QMdiArea* mdiArea() const { return mdi_; }

    // MDIForm_Load; the splash (may be null) shows what is being done.
    void load(frmSplash* splash);

    void SetStatusText(int32_t setupKind, const QString& setupName);
    QString statusPanelText(int panel) const;

    // LoadHost
    void setSplashStatus(const QString& text) override;
    void placeMainWindow(const MainWindowGeometry& geometry) override;
    bool mainWindowIsNormal() const override;
    MainWindowGeometry mainWindowGeometry() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();

    AppContext& ctx_;
    QMdiArea* mdi_;
    QLabel* panel1_;
    QLabel* panel2_;
    frmSplash* splash_ = nullptr;
    bool unloaded_ = false;
};

} // namespace parvane
