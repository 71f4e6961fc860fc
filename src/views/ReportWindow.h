#pragma once
// The report window: one read-only fixed-pitch page of the screen lines of a
// report, printed (built again for the printer), saved as text or as PDF.
// The "&Report" menu, the report setups and the PDF command plug in here.
#include "core/WindowHost.h"
#include "views/ListTexts.h"
#include "views/ReportText.h"

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPrinter;

namespace parvane::views {

// Builds a report's pages for the metrics given (screen or printer), with
// the annotation printed after it.
using ReportBuilder = std::function<ReportPages(const ReportMetrics&, const QString& annotation)>;

// Paints the pages of `build` onto the printer, measured with the printer's
// own metrics of the report font (8 points for the lines marked small);
// false when the printer did not start.
bool printReportPages(QPrinter& printer, const std::function<ReportPages(const ReportMetrics&)>& build);

class Report : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    explicit Report(AppContext& ctx, QWidget* parent = nullptr);

    // Shows report `number` under `caption`: its screen lines from `build`.
    void showReport(int number, bool carb, const QString& caption, ReportBuilder build);
    int reportNumber() const { return number_; }
    bool carb() const { return carb_; }
    QString text() const;
    QPlainTextEdit* textBox() const { return txtReport; }

    // The report again with the printer's metrics and `annotation`.
    bool PrintOut(QPrinter& printer, const QString& annotation);
    // The screen text into `path`; beeps and warns when it cannot be written
    // (the file there before is kept).
    bool SaveToFile(const QString& path);

    int helpTopic() const override { return 23; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    AppContext& ctx_;
    QPlainTextEdit* txtReport;
    int number_ = -1;
    bool carb_ = false;
    ReportBuilder build_;
    QString annotation_;
};

// The tests, reference and names a report of `number` reads from the loaded
// lists; `problem` gets the message when there is nothing to report.
// `highlightCarb`/`notesList`: which list the one-test and notes reports use.
ReportSource reportSourceFor(const AppState& st, int number, CustomerCache& customers, QString& problem);

// The "&Report" menu, Print/Save/Save as PDF for the report window, and the
// PDF command for the graphs and the port map. Registered after them.
void registerReports(WindowHost& host);

} // namespace parvane::views
