/*
 * Makes high-resolution printers, either for the system's printer or writing numbered PDF files
 * into one folder.
 */
#include "core/PrinterFactory.h"

#include <QDir>
#include <QPrinter>

namespace parvane {

std::unique_ptr<QPrinter> SystemPrinterFactory::makePrinter()
{
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> PdfPrinterFactory::makePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Pre-incremented, so the first printer writes print1.pdf, and lastFile names it.
    lastFile_ = QDir(folder_).filePath(QStringLiteral("print%1.pdf").arg(++count_));
    printer->setOutputFileName(lastFile_);
    return printer;
}

} // namespace parvane
