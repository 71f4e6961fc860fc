/*
 * Shows each report as read-only fixed-pitch text, and keeps the builder that made it so the same
 * report can be built again for a printer or a PDF. A menu command reaches ReportHolder::open,
 * which first checks with reportSourceFor that there is something to report. It then passes
 * Report::showReport a builder that reads the current application state and clock again each time
 * it runs. The screen build uses the Col80 metrics. PrintOut and savePdf run the builder again
 * through printReportPages, using metrics measured on the printer. registerReports wires the menu,
 * the Print and Save chains and the measuring-window printout to one shared ReportHolder.
 */
#include "views/ReportWindow.h"

#include "controls/common/Fonts.h"
#include "core/AppContext.h"
#include "core/GetFileName.h"
#include "core/MenuRules.h"
#include "core/PrinterFactory.h"
#include "core/ProjectTests.h"
#include "core/frmMessage.h"
#include "model/ErrorTrace.h"
#include "views/ChildWindows.h"
#include "views/Graph.h"
#include "views/PortMap.h"
#include "views/ReportSetup.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QVBoxLayout>

namespace parvane::views {

namespace {

// Point sizes of the printed lines and of the lines marked small; the screen uses its own,
// slightly larger size.
constexpr double kReportPoints = 10;
constexpr double kSmallPoints = 8;
constexpr double kScreenPoints = 10.5;

// The TypeWriter hint asks font matching for a monospaced substitute if the fixed-pitch family is
// missing, so columns still line up.
QFont reportFont(double points)
{
    QFont f(controlkit::fixedPitchFamily());
    f.setPointSizeF(points);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

template <typename F> void guarded(const char* procedure, F&& f)
{
    ETracker et("Report", procedure);
    runStep(et, std::forward<F>(f));
}

} // namespace

// Measures first and builds second, so the builder gets lines per page and widths in printer
// pixels. Each page restarts at y = 0. Each line is drawn at its own font's ascent and advances by
// its own line spacing, so small lines pack tighter. Returns false at once when the painter cannot
// begin, and otherwise returns QPainter::end's result.
bool printReportPages(QPrinter& printer, const std::function<ReportPages(const ReportMetrics&)>& build)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QFont normal = reportFont(kReportPoints);
    const QFont small = reportFont(kSmallPoints);
    const QFontMetricsF fm(normal, &printer);
    const QFontMetricsF fmSmall(small, &printer);
    // The printable rectangle at the printer's resolution is in the same device pixels as the
    // QFontMetricsF values bound to the printer, which printerReportMetrics requires.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const ReportMetrics m = printerReportMetrics(
        page.width(), page.height(), fm.horizontalAdvance(QString(80, u'M')), fm.lineSpacing());
    const ReportPages pages = build(m);
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0)
            printer.newPage();
        double y = 0;
        const ReportPage& pg = pages[n];
        for (qsizetype i = 0; i < pg.lines.size(); ++i) {
            // The small flags may be shorter than the lines; a line past their end prints in the
            // normal font.
            const bool isSmall = size_t(i) < pg.small.size() && pg.small[size_t(i)];
            const QFontMetricsF& f = isSmall ? fmSmall : fm;
            p.setFont(isSmall ? small : normal);
            p.drawText(QPointF(0, y + f.ascent()), pg.lines[i]);
            y += f.lineSpacing();
        }
    }
    return p.end();
}

Report::Report(AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
{
    setObjectName(QLatin1String(windowname::Report));
    txtReport = new QPlainTextEdit(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReport->setFont(reportFont(kScreenPoints));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtReport);
    // 300 twips: a few lines always show.
    setMinimumHeight(20);
    resize(760, 520);
}

// Keeps the builder for PrintOut. The screen build gets an empty annotation, so nothing is
// appended on screen. Pages run together with one '\n' per line, and chop drops the last one; with
// no lines it leaves the empty text unchanged.
void Report::showReport(int number, bool carb, const QString& caption, ReportBuilder build)
{
    number_ = number;
    carb_ = carb;
    build_ = std::move(build);
    setWindowTitle(caption);
    QString shown;
    for (const ReportPage& p : build_(screenReportMetrics(ctx_.state().project.Col80), QString()))
        for (const QString& l : p.lines)
            shown += l + u'\n';
    shown.chop(1);
    txtReport->setPlainText(shown);
}

QString Report::text() const
{
    return txtReport->toPlainText();
}

// Works from a local copy of the builder, so a showReport during printing cannot swap it out
// mid-print. The warning appears both when the painter did not start and when ending the print job
// failed.
bool Report::PrintOut(QPrinter& printer, const QString& annotation)
{
    if (!build_)
        return false;
    const ReportBuilder build = build_;
    auto* notice = new frmPrinting(this);
    notice->resize(320, 120);
    notice->show();
    bool ok = false;
    guarded("PrintOut", [&] {
        ok = printReportPages(printer, [&](const ReportMetrics& m) { return build(m, annotation); });
    });
    notice->KillMe();
    if (!ok)
        ctx_.prompter().message(QStringLiteral("The printer could not be started."), MessageIcon::Warning);
    return ok;
}

// Writes the screen text, not a fresh build, with CRLF line ends and a closing CRLF. For example
// "a\nb" becomes "a\r\nb\r\n", while empty text stays empty. QSaveFile only replaces the target on
// commit, so a failed write leaves the old file in place.
bool Report::SaveToFile(const QString& path)
{
    QString text = txtReport->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    QSaveFile f(path);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ctx_.prompter().beep();
        ctx_.prompter().message(
            QStringLiteral("WARNING:  An error occured while writing the file"), MessageIcon::Warning);
        return false;
    }
    return true;
}

// Clears the report number so reportNumber no longer names a report once the window closes.
void Report::closeEvent(QCloseEvent* e)
{
    number_ = -1;
    QWidget::closeEvent(e);
}

// Numbers 30..59 and 101 use the carburetor list, 100 the map list (with no reference), and every
// other number the head list. One-test reports are kinds 0 and 3: 35 gives kind 3, which is single
// and carb, while 42 gives kind 4, a carb compare. Lists are 1-based.
ReportSource reportSourceFor(
    const AppState& constState, int number, CustomerCache& customers, QString& problem)
{
    AppState& st = const_cast<AppState&>(constState);
    ReportSource src;
    src.items = &st.items;
    src.units = st.units;
    src.settings = &st.project;
    src.customNames = customDataNames(st);
    const bool carb = (number >= 30 && number < 60) || number == kNotesReportCarbs;
    const bool maps = number == kNotesReportMaps;
    const LoadedTestList& list = maps ? st.LoadedMapTests : carb ? st.LoadedCarbTests : st.LoadedHeadTests;
    src.reference = maps ? nullptr : carb ? carbReferenceTest(st) : headReferenceTest(st);
    const bool single = number >= 0 && number < 60 && (number / 10) % 3 == 0;
    auto add = [&](int i) {
        const FlowTest& t = list.test(i);
        src.tests.push_back({ &t, i, cachedCustomerName(st, customers, t) });
    };
    if (single) {
        if (list.empty()) {
            problem = QStringLiteral("Can Not Create Report.\nNo Tests Open!");
            return src;
        }
        // The empty check above guarantees count >= 1, so the clamp range is valid; a stale
        // highlight falls back to the first or last test.
        const int h = carb ? st.carbGraphHighlight : st.headGraphHighlight;
        add(std::clamp(h, 1, list.count()));
        return src;
    }
    // Compare and notes reports take every test shown in the list, in list order.
    for (int i = 1; i <= list.count(); ++i)
        if (list.display(i).shown)
            add(i);
    if (src.tests.empty())
        problem = carb ? QStringLiteral("Can Not Create Report.\nNo Carburetor Tests Tagged!")
                       : QStringLiteral("Can Not Create Report.\nNo Tests Tagged!");
    return src;
}

namespace {

// Owns the report window and answers the report commands.
class ReportHolder : public QObject {
public:
    explicit ReportHolder(WindowHost& host)
        : QObject(host.frame())
        , host_(host)
        , ctx_(host.context())
    {
    }

    // One window is reused. When its MDI subwindow closes, WA_DeleteOnClose deletes the subwindow
    // and the report with it, the QPointer turns null, and the next call makes a new window.
    // Without an MDI area the window stays unparented.
    Report* ensure()
    {
        if (window_)
            return window_;
        window_ = new Report(ctx_);
        if (QMdiArea* mdi = host_.mdiArea()) {
            QMdiSubWindow* sub = mdi->addSubWindow(window_);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(780, 560);
        }
        return window_;
    }

    Report* active() { return isActiveChild(host_, window_) ? window_.data() : nullptr; }

    // A report of the menu: 0..59 by definition, 100/101/other notes.
    void open(int number)
    {
        guarded("ShowReport", [&] {
            AppState& st = ctx_.state();
            CustomerCache customers;
            QString problem;
            // Called only for its problem message; the builder below reads the source again on
            // every build, so printing later picks up the current tests, date and time.
            reportSourceFor(st, number, customers, problem);
            if (!problem.isEmpty()) {
                ctx_.prompter().message(problem, MessageIcon::Warning);
                return;
            }
            const int kind = number / 10;
            // Number 23 gives kind 2 and definition 3, so its title comes from reports[3][2].
            QString caption = number >= 0 && number < 60
                ? reportCaption(kind, number % 10, st.reports[size_t(number % 10)][size_t(kind)].title)
                : QStringLiteral("Notes Report");
            AppContext* ctx = &ctx_;
            show(number, number >= 30 && number < 60, caption,
                [ctx, number](const ReportMetrics& m, const QString& annotation) {
                    AppState& s = ctx->state();
                    CustomerCache cache;
                    QString none;
                    ReportSource src = reportSourceFor(s, number, cache, none);
                    src.date = ctx->clock().today();
                    src.time = ctx->clock().timeOfDay();
                    src.annotation = annotation;
                    return makeReport(number, src, s.reports, IntakeExhaustChoice {}, m);
                });
        });
    }

    // The intake/exhaust report of the tests chosen in its setup; a test
    // closed since then counts as none.
    void openIntakeExhaust(const std::array<const FlowTest*, 4>& chosen)
    {
        AppContext* ctx = &ctx_;
        show(kIntakeExhaustReport, false, QStringLiteral("Intake / Exhaust Report"),
            [ctx, chosen](const ReportMetrics& m, const QString& annotation) {
                AppState& s = ctx->state();
                CustomerCache cache;
                QString none;
                // Number 0 only supplies head items, units, settings and the head reference; the
                // report's tests come from the four choices instead.
                ReportSource src = reportSourceFor(s, 0, cache, none);
                src.tests.clear();
                src.date = ctx->clock().today();
                src.time = ctx->clock().timeOfDay();
                src.annotation = annotation;
                IntakeExhaustChoice ie;
                for (size_t i = 0; i < 4; ++i) {
                    const int at = s.LoadedHeadTests.indexOf(chosen[i]);
                    // Only a test still in the head list, at a positive 1-based index, is used;
                    // any other choice keeps the default empty entry.
                    if (at > 0)
                        ie.tests[i]
                            = { chosen[i], at, cachedCustomerName(s, cache, s.LoadedHeadTests.test(at)) };
                }
                // The setting arrays are read from index 1, so lift 1 lands in lifts[0] and column
                // 1 in columns[0].
                for (size_t i = 0; i < 12; ++i)
                    ie.lifts[i] = s.project.IER_Lft[i + 1];
                for (size_t i = 0; i < 6; ++i)
                    ie.columns[i] = s.project.IER_Col[i + 1];
                return makeReport(kIntakeExhaustReport, src, s.reports, ie, m);
            });
    }

    void print(Report* w)
    {
        // If the window closes before the print callback runs, the guarded pointer is null and
        // nothing prints.
        const QPointer<Report> target(w);
        ProjectSettings& s = ctx_.state().project;
        printWithComments(host_, s.UAnn, s.Ann, [target](QPrinter& printer, const QString& comment) {
            if (target)
                target->PrintOut(printer, comment);
        });
    }

    void save(Report* w)
    {
        bool cancelled = false;
        QString path = ctx_.state().reportsFolder;
        // The reports folder is only the starting path; the chosen name comes back through path. A
        // failed write is reported by SaveToFile itself.
        GetFileName(ctx_, kFileReportText, cancelled, path);
        if (!cancelled)
            w->SaveToFile(path);
    }

private:
    void show(int number, bool carb, const QString& caption, ReportBuilder build)
    {
        Report* w = ensure();
        w->showReport(number, carb, caption, std::move(build));
        showChild(host_, w);
    }

    WindowHost& host_;
    AppContext& ctx_;
    QPointer<Report> window_;
};

// The active child's printed pages into a PDF file: a graph, the port map or
// a report, through the window's own PrintOut.
void savePdf(WindowHost& host)
{
    AppContext& ctx = host.context();
    QMdiArea* mdi = host.mdiArea();
    // Only the active MDI child counts; without one, w stays null and the command beeps.
    QWidget* w = mdi && mdi->activeSubWindow() ? mdi->activeSubWindow()->widget() : nullptr;
    auto* graph = qobject_cast<Graph*>(w);
    auto* map = qobject_cast<frmDuctgrid*>(w);
    auto* report = qobject_cast<Report*>(w);
    if (!graph && !map && !report) {
        ctx.prompter().beep();
        return;
    }
    bool cancelled = false;
    // Reports start in the reports folder, graphs and the port map in the graph captures folder.
    QString path = report ? ctx.state().reportsFolder : ctx.state().graphCapturesFolder;
    GetFileName(ctx, kFilePdf, cancelled, path);
    if (cancelled)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The comment of the last printout goes along where the window prints one.
    const ProjectSettings& s = ctx.state().project;
    // Carburetor graphs follow their own annotate switch, while the other graphs and the map
    // follow the general one; all three share the graph annotation text.
    const bool carbGraph = graph && graph->objectName() == QLatin1String(windowname::CarbGraph);
    if (graph)
        graph->PrintOut(printer, (carbGraph ? s.CAnnotate : s.Annotate) ? s.GAnnotation : QString());
    else if (map)
        map->PrintOut(printer, s.Annotate ? s.GAnnotation : QString());
    else
        report->PrintOut(printer, s.UAnn ? s.Ann : QString());
}

} // namespace

// Command of kind k, definition n opens report 10*k + n (kind 2, definition 4 gives 24). The
// holder is parented to the frame, and each command checks its guarded pointer first.
void registerReports(WindowHost& host)
{
    AppContext& ctx = host.context();
    const QPointer<ReportHolder> h(new ReportHolder(host));
    CommandOpeners& c = host.commands();
    for (int kind = 0; kind < kReportKinds; ++kind)
        for (int n = 0; n < kReportDefinitions; ++n)
            c.set(reportCommand(kind, n), [h, number = 10 * kind + n] {
                if (h)
                    h->open(number);
            });
    c.set(CommandId::ReportNotes, [h, &host] {
        if (!h)
            return;
        QMdiArea* mdi = host.mdiArea();
        const QString active = mdi && mdi->activeSubWindow() && mdi->activeSubWindow()->widget()
            ? mdi->activeSubWindow()->widget()->objectName()
            : QString();
        const std::optional<LoadedList> list = listOfWindow(active);
        // A map list window gives 100 and a carburetor list 101; anything else gives 102, which
        // reportSourceFor reads from the head list.
        h->open(list == LoadedList::Map    ? kNotesReportMaps
                : list == LoadedList::Carb ? kNotesReportCarbs
                                           : kNotesReportMaps + 2);
    });
    c.set(CommandId::ReportIntakeExhaust, [h, &host, &ctx] {
        ConfigureIE_Report(ctx, host.frame(), [h](const std::array<const FlowTest*, 4>& chosen) {
            if (h)
                h->openIntakeExhaust(chosen);
        });
    });
    c.set(CommandId::ReportSetup, [&host, &ctx] {
        auto* dialog = new ReportSetup(ctx, host.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    // Print and Save go to the report when it is active, else to the
    // openers registered before (the graphs and the port map).
    auto toReport = [&c, &ctx, h](CommandId id, void (ReportHolder::*act)(Report*)) {
        const CommandOpeners::Opener other = c.get(id);
        c.set(id, [h, other, &ctx, act] {
            if (Report* w = h ? h->active() : nullptr)
                (h.data()->*act)(w);
            else if (other)
                other();
            else
                ctx.prompter().beep();
        });
    };
    toReport(CommandId::FilePrint, &ReportHolder::print);
    toReport(CommandId::FileSaveReport, &ReportHolder::save);
    c.set(CommandId::FileSavePdf, [&host] { savePdf(host); });

    // The measuring window's printout of its test, after the print dialog.
    MeasuringPrintout& rt = ctx.measuringPrintout();
    rt.print = [&ctx](const FlowTest& test, const MeasuringPrintout::Body& body) {
        ETracker et("Report", "PrintRealtimeTest");
        runStep(et, [&] {
            // The source is assembled inside the builder, so it sees the printer's metrics and the
            // state at the moment of printing.
            printWithDialog(ctx.printers(), ctx.printDialog(), [&](QPrinter& printer) {
                printReportPages(printer, [&](const ReportMetrics& m) {
                    AppState& st = ctx.state();
                    CustomerCache cache;
                    ReportSource src;
                    src.items = &st.items;
                    src.units = st.units;
                    src.settings = &st.project;
                    src.customNames = customDataNames(st);
                    // The measured test is numbered 1 and has no reference test.
                    src.tests.push_back({ &test, 1, cachedCustomerName(st, cache, test) });
                    src.date = ctx.clock().today();
                    src.time = ctx.clock().timeOfDay();
                    ReportDefinition d;
                    // Only the Notes flag is set in this definition, from the project's Note
                    // switch (-1 meaning on); every other definition field keeps its default.
                    d.flags[1] = st.project.Note ? -1 : 0;
                    return PrintRealtimeTest(src, test.isCarb(), d, body, m);
                });
            });
        });
    };
    // The dialog deletes itself on close and opens without blocking the caller.
    rt.setup = [&host, &ctx] {
        auto* dialog = new frmRTReportSetup(ctx, host.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    };
}

} // namespace parvane::views
