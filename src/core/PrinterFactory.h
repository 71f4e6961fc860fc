#pragma once
// Where printed pages go. The program prints to the system's printer; tests
// print to PDF files.
#include <QString>
#include <memory>

class QPrinter;

namespace parvane {

class PrinterFactory {
public:
    virtual ~PrinterFactory() = default;
    virtual std::unique_ptr<QPrinter> makePrinter() = 0;
};

class SystemPrinterFactory : public PrinterFactory {
public:
    std::unique_ptr<QPrinter> makePrinter() override;
};

// Every printer writes the next numbered PDF file in `folder` ("print1.pdf", ...).
class PdfPrinterFactory : public PrinterFactory {
public:
    explicit PdfPrinterFactory(QString folder)
        : folder_(std::move(folder))
    {
    }
    std::unique_ptr<QPrinter> makePrinter() override;
    QString lastFile() const { return lastFile_; }

private:
    QString folder_;
    QString lastFile_;
    int count_ = 0;
};

} // namespace parvane
