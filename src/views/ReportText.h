#pragma once
// The report generator: loaded tests, the reference, a report definition and
// the report settings in, pages of fixed-pitch lines out. The screen, the
// printer, text files and PDF files all take their text from here; only the
// page metrics differ.
#include "core/AppState.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <vector>

namespace parvane::views {

// Report numbers (they pick the title, the tests and the generator).
inline constexpr int kNotesReportMaps = 100;
inline constexpr int kNotesReportCarbs = 101;
inline constexpr int kIntakeExhaustReport = 110;

// Where the lines go: the screen, or a page of a printer.
struct ReportMetrics {
    bool printing = false;
    int width = 80; // rulers and centring
    int maxWidth = 80; // the widest table line
    int linesPerPage = 0; // 0: one endless page
    int indent = 0; // blanks before every printed line
    bool widePaper = false;
};

// The screen: 80 columns for rulers; tables wrap at 80 with "Col80", else
// (practically) never.
ReportMetrics screenReportMetrics(bool col80);

// A printer page, from its printable size and the measured text of the
// report font (`width80M`: the width of 80 "M"; `lineHeight`: of "Ag"), all
// in the same device units. Degenerate measures still give a usable page.
ReportMetrics printerReportMetrics(double pageWidth, double pageHeight, double width80M, double lineHeight);

// One page: its lines, and which of them are printed in the small font.
struct ReportPage {
    QStringList lines;
    std::vector<bool> small;
};
using ReportPages = std::vector<ReportPage>;

// The screen text (every page, one line end after each line).
QString reportText(const ReportPages& pages);

// A test of a report with its number in its list and its customer's name.
struct ReportTest {
    const FlowTest* test = nullptr;
    int number = 0;
    QString customer;
};

// Everything a report reads besides its definition.
struct ReportSource {
    std::vector<ReportTest> tests;
    const FlowTest* reference = nullptr;
    const DataItemTables* items = nullptr; // curve names
    Units units;
    QStringList customNames; // custom data names 1..26 at 0..25
    // "Hdng", "Lgnd", "LgWd", "Date", "Time" and the intake/exhaust columns.
    const ProjectSettings* settings = nullptr;
    QDate date;
    QTime time;
    QString annotation; // printed after the report when printing
};

// The intake/exhaust report's four tests (Int 1, Int 2, Exh 1, Exh 2; null
// for none), its lifts (stored units) and its six comparison switches.
struct IntakeExhaustChoice {
    std::array<ReportTest, 4> tests {};
    std::array<float, 12> lifts {};
    std::array<bool, 6> columns {};
};

// Column codes and x-axis modes as a report may read them: head codes 0..40
// (statistics -3..-1 on compare kinds), x mode 1..7; carburetor codes 0..36
// (-3..-1 on compare kinds), x mode 4, 6 or 7; a carburetor data id (38..65)
// becomes its slot (1..28). `kind` is 0..5.
ReportDefinition cleanReportDefinition(const ReportDefinition& d, int kind);

// The report window's caption of a definition: its title, or "(One Test Data
// Report n)", "(Compare Data Report n)", "(Compare Carburetor Data Report n)".
QString reportCaption(int kind, int definition, const QString& title);

// " PARVANE Report", ... by report number; empty for a number outside the table.
QString reportTitle(int reportNumber);

// The definition flags: AverageLine and Notes.
inline bool averageLine(const ReportDefinition& d)
{
    return d.flags[0] != 0;
}
inline bool includeNotes(const ReportDefinition& d)
{
    return d.flags[1] != 0;
}

// The reports. `definition` is the report's definition (cleaned here).
ReportPages OneTestReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics);
ReportPages CompareDataReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics);
ReportPages CompareAreaReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics);
ReportPages NotesReport(const ReportSource& src, int reportNumber, const ReportMetrics& metrics);
ReportPages IE_Report(
    const ReportSource& src, const IntakeExhaustChoice& choice, const ReportMetrics& metrics);
// The test being measured: its list line (notes as the definition says) and
// the measuring sheet's body, column by column (row 0 the headings).
ReportPages PrintRealtimeTest(const ReportSource& src, bool carb, const ReportDefinition& definition,
    const std::vector<std::vector<QString>>& body, const ReportMetrics& metrics);

// Report number -> pages: 0..59 by kind and definition, 100/101/other notes
// reports (any number not in the table but 110), 110 intake/exhaust.
ReportPages makeReport(int reportNumber, const ReportSource& src,
    const std::array<std::array<ReportDefinition, kReportKinds>, kReportDefinitions>& definitions,
    const IntakeExhaustChoice& ie, const ReportMetrics& metrics);

// The compare-area intervals of a definition's x points: up to 12 (left,
// right) pairs with left >= 0 and right > left, in order.
std::vector<std::pair<float, float>> areaIntervals(const std::array<float, 24>& points);

// The table's blocks: which columns stand side by side. A column is a test's
// cell of a data code (test 0..n-1) or one statistics or blank cell (test -1).
struct ReportColumn {
    int code = 0;
    int test = -1;
    bool gap = false; // 3 blanks before it: a group not first in its block
};
using ReportBlocks = std::vector<std::vector<ReportColumn>>;
ReportBlocks LayoutColumns(const std::array<int32_t, 8>& codes, int testCount, int xWidth, int maxWidth);

} // namespace parvane::views
