/*
 * Runs the print command: a printer from the factory, the platform dialog on it parented to the
 * active window, and the printout only when the operator accepts.
 */
#include "core/PrintDialog.h"

#include "core/PrinterFactory.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace parvane {

bool QtPrintDialog::confirm(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

bool printWithDialog(
    PrinterFactory& printers, PrintDialog& dialog, const std::function<void(QPrinter&)>& printOut)
{
    std::unique_ptr<QPrinter> printer = printers.makePrinter();
    // Cancelling returns before printOut, so nothing is drawn.
    if (!dialog.confirm(*printer))
        return false;
    printOut(*printer);
    return true;
}

} // namespace parvane
