#include "app/frmMain.h"

#include "app/frmSplash.h"
#include "controls/common/Twips.h"
#include "core/AppContext.h"
#include "model/TestCondition.h"
#include "model/TestFields.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

namespace parvane {

QStringList statusTexts(const QString& projectFile, int32_t setupKind, const QString& setupName)
{
    return { QStringLiteral("Project = ") + projectFile,
        QStringLiteral("Test Setup =  ") + KindText(setupKind) + QStringLiteral(":     ") + setupName };
}

frmMain::frmMain(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent)
    , ctx_(ctx)
    , mdi_(new QMdiArea(this))
    , panel1_(new QLabel(this))
    , panel2_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle());
    setCentralWidget(mdi_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel2_->setObjectName(QStringLiteral("Panel2"));
    statusBar()->addWidget(panel1_, 1);
    statusBar()->addWidget(panel2_, 1);
    buildMenus();
}

void frmMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* noWrite = file->addAction(QStringLiteral("Exit -- No PR&J write"));
    noWrite->setObjectName(QStringLiteral("mnuFileExitNoWrite"));
    noWrite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(noWrite, &QAction::triggered, this, [this] {
        ctx_.state().NoProjectWrite = true;
        close();
    });
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void frmMain::load(frmSplash* splash)
{
    splash_ = splash;
    setSplashStatus(QStringLiteral("INITIALIZING"));
    runStartupSequence(ctx_, *this);
    SetStatusText(testkind::NoSetup, QString());
    splash_ = nullptr;
}

void frmMain::SetStatusText(int32_t setupKind, const QString& setupName)
{
    const QStringList texts = statusTexts(ctx_.state().projectFile, setupKind, setupName);
    panel1_->setText(texts[0]);
    panel2_->setText(texts[1]);
}

QString frmMain::statusPanelText(int panel) const
{
    return panel == 1 ? panel1_->text() : panel2_->text();
}

void frmMain::setSplashStatus(const QString& text)
{
    if (splash_)
        splash_->setStatus(text);
}

void frmMain::placeMainWindow(const MainWindowGeometry& g)
{
    const auto s = controlkit::TwipScale::ofScreen();
    move(s.roundedPixelsX(g.left), s.roundedPixelsY(g.top));
    resize(std::max(1, s.roundedPixelsX(g.width)), std::max(1, s.roundedPixelsY(g.height)));
}

bool frmMain::mainWindowIsNormal() const
{
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

MainWindowGeometry frmMain::mainWindowGeometry() const
{
    const auto s = controlkit::TwipScale::ofScreen();
    return { float(s.toTwipsX(pos().x())), float(s.toTwipsY(pos().y())), float(s.toTwipsX(width())),
        float(s.toTwipsY(height())) };
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // MDIForm_Unload runs once, however the window is closed.
    if (!unloaded_) {
        unloaded_ = true;
        runStopSequence(ctx_, *this);
    }
    event->accept();
}

} // namespace parvane
