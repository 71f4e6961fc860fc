#pragma once
// The platform's print dialog, behind a seam so that tests answer it. The
// dialog works on the printer it is given: the operator's choices (printer,
// pages, copies) land in that printer.
#include <functional>

class QPrinter;

namespace parvane {

class PrinterFactory;

class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // Shows the dialog (titled "Print") on `printer`; true when the operator
    // chose to print, false when cancelled.
    virtual bool confirm(QPrinter& printer) = 0;
};

class QtPrintDialog : public PrintDialog {
public:
    bool confirm(QPrinter& printer) override;
};

// The print command: a printer from `printers`, the dialog on it, and unless
// cancelled `printOut` onto the chosen printer. Returns false when cancelled.
bool printWithDialog(
    PrinterFactory& printers, PrintDialog& dialog, const std::function<void(QPrinter&)>& printOut);

} // namespace parvane
