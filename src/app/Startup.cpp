/*
 * Creates a QApplication with the program's names and a bare main window: an MDI area in the
 * middle, a status bar reading "Ready", 1024 by 720 pixels. It shows the window and returns the
 * event loop's exit code.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

namespace parvane {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Parvane");
    QApplication::setApplicationName("Parvane");
    QMainWindow frame;
    frame.setWindowTitle("Parvane");
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.statusBar()->showMessage("Ready");
    frame.resize(1024, 720);
    frame.show();
    return app.exec();
}

} // namespace parvane
