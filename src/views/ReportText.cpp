/*
 * Builds the plain-text tables, test lists and notes for head-flow, carburetor, intake/exhaust and
 * real-time reports as pages of lines, each line carrying a small-font flag. A Writer collects
 * those lines, repeats the title block whenever a printed page fills, and writes the test list; a
 * Table then splits the chosen item columns into blocks that fit the width, builds one row per x
 * position, interval or record, and prints every block with its own headings, statistics and
 * average line. makeReport decodes a report number (ten times the kind plus the definition) into
 * one of these report builders. Screen and printer metrics decide width, indent and paging, and
 * reportText joins the finished pages into one string.
 */
#include "views/ReportText.h"

#include "controls/common/Fonts.h"
#include "model/FlowCalc.h"
#include "model/NumberFormat.h"
#include "model/TestFields.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace parvane::views {

namespace {

// Every item and statistics cell is this many characters wide; LayoutColumns budgets the line
// width with the same value, so changing it changes both the layout and the printed cells.
constexpr int kCellWidth = 11;

// A negative count yields an empty string instead of being passed on to QString.
QString blanks(int n)
{
    return QString(std::max(n, 0), u' ');
}

// Only trailing spaces are removed, not other whitespace; nearly every line goes through here
// before it is stored, so right padding never reaches the page.
QString trimRight(QString s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    s.truncate(end);
    return s;
}

// Right-aligned in `width`; a longer text keeps its right end.
QString right(const QString& text, int width)
{
    // A negative width is treated as zero before fitRight pads or cuts.
    return fitRight(text, std::max(width, 0));
}

// Appends `text` right-aligned in `width` (cut as `right` cuts).
void appendRight(QString& line, const QString& text, int width)
{
    if (text.size() >= width) {
        line.append(QStringView(text).left(width));
        return;
    }
    // The line grows by the shortfall in spaces and then takes the text, e.g. "12.5" in a width of
    // 11 gets 7 leading blanks.
    line.resize(line.size() + width - text.size(), u' ');
    line.append(text);
}

// Places `text` over `line` from 1-based column `column`, never past its end.
void place(QString& line, int column, const QString& text)
{
    // A column outside the line is ignored and the text is clipped at the line's end, so place
    // never grows the line; e.g. 10 blanks, column 8 and "Pg 12" write only "Pg ".
    const int at = column - 1;
    if (at < 0 || at >= line.size())
        return;
    const int n = std::min<int>(int(text.size()), int(line.size()) - at);
    line.replace(at, n, text.left(n));
}

// Centred in `width`; a text of width - 1 or width characters starts in
// column 1, a longer one is left out.
QString centred(const QString& text, int width)
{
    if (text.size() > width)
        return QString();
    QString line = blanks(width);
    // Starts at (width - length) / 2 + 1, e.g. a 20-character heading in 80 columns starts at
    // column 31.
    place(line, (width - int(text.size())) / 2 + 1, text);
    return trimRight(line);
}

// Report kinds 0 to 2 are head reports and 3 to 5 the carburetor versions of the same three.
bool isCarbKind(int kind)
{
    return kind >= 3;
}

// Kind % 3 is 0 for one-test reports, 1 for compare data and 2 for compare area, so this is true
// for kinds 1, 2, 4 and 5.
bool isCompareKind(int kind)
{
    return kind % 3 != 0;
}

// X column width by x-axis mode.
int xColumnWidth(int mode, bool area)
{
    // Area reports label rows with an interval "lo - hi", so their x column is wider than the
    // single-value widths below.
    if (area)
        return mode == kXLOverD ? 20 : mode == kXFlow ? 18 : 16;
    switch (mode) {
    case kXLift:
        return 8;
    case kXLOverD:
        return 20;
    case kXLOverSeat:
        return 15;
    case kXDepression:
        return 12;
    case kXCurtainArea:
        return 13;
    case kXFlow:
        return 18;
    case kXDepressionHg:
        return 16;
    default:
        return 8;
    }
}

QString xAxisName(int mode)
{
    switch (mode) {
    case kXLift:
        return QStringLiteral("Lift ");
    case kXLOverD:
        return QStringLiteral("Lift/Diameter Ratio ");
    case kXLOverSeat:
        return QStringLiteral("Seat L/D Ratio ");
    case kXDepression:
        return QStringLiteral("Depression ");
    case kXCurtainArea:
        return QStringLiteral("Curtain Area ");
    case kXFlow:
        return QStringLiteral("Flow (CFM Or CMM) ");
    case kXDepressionHg:
        return QStringLiteral("Depression (Hg) ");
    default:
        return QString();
    }
}

// Empty columns (0) and statistics columns (negative codes) map to data id 0.
int32_t dataIdOf(int code, bool carb)
{
    return code > 0 ? ItemIdOf(code, carb) : 0;
}

// Heading line 1 (head reports): the curve name.
QString headColumnName(int code, const DataItemTables* items)
{
    // Codes 39 and 40 have fixed names; other valid codes take the project's item table name when
    // tables are given, else the built-in name.
    if (code == 39)
        return QStringLiteral("RANGE");
    if (code == 40)
        return QStringLiteral("MANOMETER");
    if (items && code >= 1 && code <= kHeadItemCount)
        return items->HeadItems[size_t(code)].name;
    return headItemName(code);
}

// The two heading lines of a carburetor column.
std::pair<QString, QString> carbColumnNames(int code, const DataItemTables* items)
{
    // Each group of four barrel codes maps in order LF, LR, RF, RR, e.g. code 27 is barrels[2] and
    // heads its column "RF PERCENT" over "DIFFERENCE".
    static const char* const barrels[] = { "LF", "LR", "RF", "RR" };
    switch (code) {
    case 2:
        return { QStringLiteral("TOTAL  "), QStringLiteral("CFM DIF") };
    case 3:
        return { QStringLiteral("PERCENT   "), QStringLiteral("DIFFERENCE") };
    case 4:
        return { QString(), QStringLiteral("EQUIV. JET") };
    default:
        break;
    }
    if (code >= 9 && code <= 12)
        return { QString(), QLatin1String(barrels[code - 9]) + QStringLiteral(" DEPR") };
    if (code >= 13 && code <= 16)
        return { QLatin1String(barrels[code - 13]) + QStringLiteral(" ACTUAL "),
            QStringLiteral("DEPRESSION") };
    if (code >= 25 && code <= 28)
        return { QLatin1String(barrels[code - 25]) + QStringLiteral(" PERCENT"),
            QStringLiteral("DIFFERENCE") };
    if (code >= 29 && code <= 32)
        return { QString(), QLatin1String(barrels[code - 29]) + QStringLiteral(" RANGE") };
    if (code >= 33 && code <= 36)
        return { QLatin1String(barrels[code - 33]), QStringLiteral("MANOMETER") };
    if (items && code >= 1 && code <= kCarbItemCount)
        return { QString(), items->CarbItems[size_t(code)].name };
    return { QString(), carbItemName(code) };
}

// Negative column codes are statistics over the group to their left; buildRows fills the
// "Variance" column with the largest minus the smallest value.
QString statisticName(int code)
{
    switch (code) {
    case -3:
        return QStringLiteral("Average");
    case -2:
        return QStringLiteral("Total");
    case -1:
        return QStringLiteral("Variance");
    default:
        return QString();
    }
}

// The generator's state while one report is written.
class Writer {
public:
    // The first page is created here so line() always has a page to append to.
    Writer(const ReportSource& src, const ReportMetrics& m, int reportNumber)
        : src_(src)
        , m_(m)
        , title_(reportTitle(reportNumber))
    {
        pages_.emplace_back();
    }

    const ReportMetrics& metrics() const { return m_; }

    void line(const QString& text)
    {
        ReportPage& p = pages_.back();
        // When printing, non-empty lines are shifted right by the indent while blank lines stay
        // empty; the current small-font flag is stored alongside each line.
        p.lines << (m_.printing && !text.isEmpty() ? blanks(m_.indent) + text : text);
        p.small.push_back(small_);
        // onPage_ counts lines on the current page and is what pageCheck compares with
        // linesPerPage.
        ++onPage_;
    }

    void setSmall(bool on) { small_ = on; }

    // Before `needed` lines: a new page when they do not fit. True when the
    // page was broken (the caller repeats its headings).
    bool pageCheck(int needed)
    {
        // Screen output, unset page lengths and an empty page never break; the last rule keeps a
        // block longer than a page from breaking forever.
        if (!m_.printing || m_.linesPerPage <= 0 || onPage_ == 0)
            return false;
        // E.g. 52 lines per page, 50 used and 3 needed: 53 exceeds 52, so a new page is started.
        if (onPage_ + needed <= m_.linesPerPage)
            return false;
        pages_.emplace_back();
        onPage_ = 0;
        // The continuation title block is always written in normal size, and the caller's font
        // setting is restored afterwards.
        const bool wasSmall = small_;
        small_ = false;
        // Passing false leaves out the custom headings; the title lines count towards the new
        // page.
        titleBlock(false);
        small_ = wasSmall;
        return true;
    }

    void ruler() { line(QString(std::max(m_.width, 0), u'_')); }

    void titleBlock(bool firstPage)
    {
        // Printed pages start with one blank line, two on wide paper.
        if (m_.printing) {
            line(QString());
            if (m_.widePaper)
                line(QString());
        }
        // The project's custom heading lines appear only on the first page, centred, with blank
        // ones skipped.
        if (firstPage && src_.settings)
            for (const QString& h : src_.settings->Hdng)
                if (!h.trimmed().isEmpty())
                    line(centred(h, m_.width));
        ruler();
        line(QString());
        const int w = std::max(m_.width, 1);
        // The title line is w - 1 blanks with fields placed at fixed distances from the right;
        // with w = 80 the time starts at column 43, the date at 62 and "Pg n" at 75, and place
        // clips anything past the end.
        QString t = blanks(w - 1);
        place(t, 1, title_);
        const ProjectSettings* s = src_.settings;
        if (s && s->Time)
            place(t, w - 37, src_.time.toString(QStringLiteral("h:mm:ss AP")));
        if (s && s->Date)
            place(t, w - 18, shortDateText(src_.date));
        // The page number is the count of pages so far, which includes the page being started.
        if (m_.printing)
            place(t, w - 5, QStringLiteral("Pg ") + QString::number(pages_.size()));
        line(trimRight(t));
        ruler();
        line(QString());
    }

    // The test list: `prefix` and `underPrefix` start the heading lines;
    // `label` (intake/exhaust) or the number starts each test's line.
    enum class ListKind { Numbered, Single, IntakeExhaust };
    // The test is pointed to, not owned; the label is used only by intake/exhaust lists.
    struct ListEntry {
        const ReportTest* test;
        QString label;
    };
    void testList(const std::vector<ListEntry>& entries, ListKind kind, bool notes)
    {
        const ProjectSettings* s = src_.settings;
        QString head, under;
        switch (kind) {
        case ListKind::Numbered:
            head = QStringLiteral("   No.");
            under = QStringLiteral("   ---");
            break;
        case ListKind::Single:
            head = under = QStringLiteral("   ");
            break;
        case ListKind::IntakeExhaust:
            head = QStringLiteral("      ");
            under = QStringLiteral(" -----");
            break;
        }
        // Up to six project legend fields are chosen by code (clamped to 0..58, where 0 leaves the
        // column empty) with widths clamped to 0..99; each column is two spaces plus its
        // right-aligned text.
        std::array<int, 6> fields {}, widths {};
        for (int i = 0; i < 6; ++i) {
            fields[size_t(i)] = s ? std::clamp<int>(s->Lgnd[size_t(i)], 0, 58) : 0;
            widths[size_t(i)] = s ? std::clamp<int>(s->LgWd[size_t(i)], 0, 99) : 0;
            const QString title = fields[size_t(i)] > 0
                ? testListColumnTitle(fields[size_t(i)], src_.units, src_.customNames).trimmed()
                : QString();
            head += QStringLiteral("  ") + right(title, widths[size_t(i)]);
            under += QStringLiteral("  ") + QString(widths[size_t(i)], u'-');
        }
        // A heading wider than 82 characters switches the printed list to the small font for its
        // whole length.
        const bool smallFont = head.size() > 82 && m_.printing;
        setSmall(smallFont);
        auto heading = [&] {
            line(trimRight(head));
            line(trimRight(under));
        };
        heading();
        for (const ListEntry& e : entries) {
            const QStringList noteLines = notes ? notePieces(*e.test->test) : QStringList();
            // Room is reserved for the test line, its note lines and the blank after them; after a
            // break the two heading lines are repeated.
            if (pageCheck(int(noteLines.size()) + 2))
                heading();
            // Numbered lists right-align the test number in six characters; intake/exhaust lists
            // replace it by the slot label.
            QString l = kind == ListKind::Single ? QStringLiteral("   ")
                                                 : right(QString::number(e.test->number), 6);
            if (kind == ListKind::IntakeExhaust)
                l = e.label;
            for (int i = 0; i < 6; ++i) {
                const QString text = fields[size_t(i)] > 0
                    ? trimRight(TestFieldText(*e.test->test, fields[size_t(i)], src_.units, e.test->customer))
                    : QString();
                l += QStringLiteral("  ") + right(text, widths[size_t(i)]);
            }
            line(trimRight(l));
            if (notes) {
                for (const QString& n : noteLines)
                    line(trimRight(blanks(8) + n));
                line(QString());
            }
        }
        setSmall(false);
        // A single-test list is not closed with a ruler; the callers that use it draw their own
        // separators.
        if (kind != ListKind::Single) {
            ruler();
            line(QString());
        }
    }

    // Cuts the notes into ten slices of kNoteWidth characters and drops trailing blank slices
    // while keeping blank ones in between; NotesReport uses the count to size its page check.
    static QStringList notePieces(const FlowTest& t)
    {
        const QString all = t.FullLineNotes();
        QStringList pieces;
        for (int i = 0; i < 10; ++i)
            pieces << all.mid(qsizetype(i) * FlowTest::kNoteWidth, FlowTest::kNoteWidth);
        while (!pieces.isEmpty() && pieces.back().trimmed().isEmpty())
            pieces.removeLast();
        return pieces;
    }

    void annotation()
    {
        // Annotations are added only to printed output; each wrapped line is page-checked on its
        // own so a long annotation can span pages.
        if (!m_.printing || src_.annotation.isEmpty())
            return;
        pageCheck(1);
        line(QString());
        for (const QString& l : controlkit::wrapAnnotation(src_.annotation, std::max(m_.maxWidth, 1))) {
            pageCheck(1);
            line(l);
        }
    }

    // Moves the pages out; the Writer holds nothing afterwards.
    ReportPages take() { return std::move(pages_); }

private:
    // Only a reference is held, so the ReportSource must outlive the Writer.
    const ReportSource& src_;
    ReportMetrics m_;
    QString title_;
    ReportPages pages_;
    int onPage_ = 0;
    bool small_ = false;
};

// Tests with a null pointer are skipped; each entry points into `tests`, which must stay unchanged
// while the entries are used.
std::vector<Writer::ListEntry> entriesOf(const std::vector<ReportTest>& tests)
{
    std::vector<Writer::ListEntry> out;
    for (const ReportTest& t : tests)
        if (t.test)
            out.push_back({ &t, QString() });
    return out;
}

// One row of a table: a label and every column's value.
struct TableRow {
    QString label;
    // One slot per column across all blocks, in the order of Table::all_; nullopt leaves a cell
    // blank.
    std::vector<std::optional<float>> values;
};

enum class TableKind { OneTest, CompareData, CompareArea };

// The one-test and compare reports: headings, rows, statistics and the
// average line, block by block.
class Table {
public:
    Table(Writer& w, const ReportSource& src, const ReportDefinition& d, bool carb, TableKind kind)
        : w_(w)
        , src_(src)
        , d_(d)
        , carb_(carb)
        , kind_(kind)
    {
        // The layout is computed once here; all_ flattens the blocks in order and ids_ stays
        // index-aligned with it.
        mode_ = d.xAxis;
        xWidth_ = xColumnWidth(mode_, kind == TableKind::CompareArea);
        codes_ = d.itemIds;
        // Compare reports give every item one column per test.
        testCount_ = kind == TableKind::OneTest ? 1 : int(src.tests.size());
        blocks_ = LayoutColumns(codes_, testCount_, xWidth_, w.metrics().maxWidth);
        for (const auto& b : blocks_)
            for (const ReportColumn& c : b)
                all_.push_back(c);
        for (size_t i = 0; i < all_.size(); ++i)
            ids_.push_back(itemOf(i));
    }

    void write()
    {
        // Rows are built once for all columns; each block prints the same rows, reading its slice
        // of values from `first`.
        const std::vector<TableRow> rows = buildRows();
        size_t first = 0;
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const std::vector<ReportColumn>& block = blocks_[b];
            if (b > 0)
                w_.ruler();
            headings(block);
            // Per-column sums and counts for the average line cover only cells that have a value.
            std::vector<double> sums(block.size(), 0.0);
            std::vector<int> counts(block.size(), 0);
            for (const TableRow& r : rows) {
                if (w_.pageCheck(1))
                    headings(block);
                QString l;
                l.reserve(xWidth_ + 14 * qsizetype(block.size()) + 2);
                appendRight(l, r.label, xWidth_);
                for (size_t i = 0; i < block.size(); ++i) {
                    const std::optional<float>& v = r.values[first + i];
                    appendCell(l, block[i], first + i, v);
                    if (v) {
                        sums[i] += *v;
                        ++counts[i];
                    }
                }
                // Data rows end in two spaces after trimming.
                w_.line(trimRight(std::move(l)) + QLatin1String("  "));
            }
            if (averageLine(d_) && !rows.empty()) {
                if (w_.pageCheck(2))
                    headings(block);
                w_.line(dashes(block));
                QString l = right(QStringLiteral("Average:"), xWidth_);
                for (size_t i = 0; i < block.size(); ++i) {
                    std::optional<float> mean;
                    const int32_t id = ids_[first + i];
                    // Range columns (the flow range and the four barrel ranges) get no average.
                    const bool range = id == dataid::FlowRange
                        || (id >= dataid::BarrelFlowRange1 && id < dataid::BarrelFlowRange1 + 4);
                    // E.g. values 10, 12 and one missing give count 2 and mean 11.
                    if (counts[i] > 0 && !range)
                        mean = float(sums[i] / counts[i]);
                    appendCell(l, block[i], first + i, mean);
                }
                w_.line(trimRight(std::move(l)) + QLatin1String("  "));
            }
            first += block.size();
        }
    }

private:
    // The data id a column's values are formatted with: its own, or for a
    // statistics column that of the group to its left.
    int32_t itemOf(size_t column) const
    {
        // A statistics column borrows the id of the nearest data column to its left, e.g. columns
        // [5, 5, -3] format the -3 column as item 5; an empty column in between gives id 0.
        const ReportColumn& c = all_[column];
        if (c.code > 0)
            return dataIdOf(c.code, carb_);
        if (c.code == 0)
            return 0;
        // Walks leftwards from column - 1 down to 0.
        for (size_t i = column; i-- > 0;)
            if (all_[i].code > 0)
                return dataIdOf(all_[i].code, carb_);
            else if (all_[i].code == 0)
                return 0;
        return 0;
    }

    void appendCell(QString& l, const ReportColumn& c, size_t column, const std::optional<float>& v) const
    {
        // A gap starts each new item group with three extra spaces; dashes and headings add the
        // same gap so every line stays aligned.
        if (c.gap)
            l.append(QLatin1String("   "));
        // Empty columns stay blank even when a value was computed.
        appendRight(
            l, v && c.code != 0 ? ItemText(*v, ids_[column], carb_, src_.units) : QString(), kCellWidth);
    }

    QString dashes(const std::vector<ReportColumn>& block) const
    {
        QString l(xWidth_, u'-');
        for (const ReportColumn& c : block) {
            if (c.gap)
                l += QStringLiteral("   ");
            l += right(c.code != 0 ? QStringLiteral("-------") : QString(), kCellWidth);
        }
        return trimRight(l);
    }

    void headings(const std::vector<ReportColumn>& block)
    {
        // The first heading line carries item names, the second (carburetor only) their lower
        // names, the third (compare only) test numbers or statistic names; the x-axis name sits on
        // the last line that is printed.
        const bool compare = kind_ != TableKind::OneTest;
        const QString xName
            = kind_ == TableKind::CompareArea ? QStringLiteral("Boundaries ") : xAxisName(mode_);
        QString one = compare || carb_ ? blanks(xWidth_) : right(xName, xWidth_);
        QString two = carb_ && !compare ? right(xName, xWidth_) : blanks(xWidth_);
        QString three = right(xName, xWidth_);
        for (size_t i = 0; i < block.size(); ++i) {
            const ReportColumn& c = block[i];
            // Names are printed only at the first column of a run of equal codes, so a compare
            // group shows its item name once above its test columns.
            const bool changed = i == 0 || block[i - 1].code != c.code;
            const QString gap = c.gap ? QStringLiteral("   ") : QString();
            QString upper, lower, number;
            if (c.code > 0 && changed) {
                if (carb_)
                    std::tie(upper, lower) = carbColumnNames(c.code, src_.items);
                else
                    upper = headColumnName(c.code, src_.items);
            }
            if (c.code > 0 && c.test >= 0 && size_t(c.test) < src_.tests.size())
                number = QStringLiteral("No. ") + QString::number(src_.tests[size_t(c.test)].number);
            else if (c.code < 0 && changed)
                number = statisticName(c.code);
            one += gap + right(upper, kCellWidth);
            two += gap + right(lower, kCellWidth);
            three += gap + right(number, kCellWidth);
        }
        w_.line(trimRight(one));
        if (carb_)
            w_.line(trimRight(two));
        if (compare)
            w_.line(trimRight(three));
        w_.line(dashes(block));
    }

    // The x positions (or intervals) and every column's value at each.
    std::vector<TableRow> buildRows() const
    {
        std::vector<TableRow> rows;
        // For each row, fill walks every column left to right, storing data values and keeping the
        // running sum, count, low and high of the current group for the statistics columns that
        // follow it.
        auto fill
            = [&](TableRow& row, const std::function<std::optional<float>(const FlowTest&, int32_t)>& value) {
                  row.values.assign(all_.size(), std::nullopt);
                  // Statistics run over the group of data cells to their left.
                  double sum = 0;
                  int n = 0;
                  float lo = 0, hi = 0;
                  int32_t previous = 0;
                  bool first = true;
                  for (size_t i = 0; i < all_.size(); ++i) {
                      const ReportColumn& c = all_[i];
                      if (c.code > 0) {
                          // A new group starts whenever the code differs from the previous column;
                          // statistics columns set previous to their negative code, so a data
                          // column after them always starts afresh.
                          if (first || c.code != previous) {
                              sum = 0;
                              n = 0;
                          }
                          const FlowTest* t = testOf(c);
                          if (t) {
                              const std::optional<float> v = value(*t, dataIdOf(c.code, carb_));
                              row.values[i] = v;
                              if (v) {
                                  sum += *v;
                                  lo = n == 0 ? *v : std::min(lo, *v);
                                  hi = n == 0 ? *v : std::max(hi, *v);
                                  ++n;
                              }
                          }
                      } else if (c.code < 0 && n > 0) {
                          // Values 10 and 14 give Average 12 in compare reports (10 in a one-test
                          // report would give the sum itself), Total 24, and 4 (high minus low)
                          // for the Variance column.
                          if (c.code == -3)
                              row.values[i] = float(kind_ == TableKind::OneTest ? sum : sum / n);
                          else if (c.code == -2)
                              row.values[i] = float(sum);
                          else
                              row.values[i] = hi - lo;
                      }
                      previous = c.code;
                      first = false;
                  }
              };
        const FlowTest* ref = src_.reference;
        switch (kind_) {
        case TableKind::OneTest: {
            const FlowTest* t = src_.tests.empty() ? nullptr : src_.tests.front().test;
            if (!t)
                break;
            // One-test rows follow the test's records (1-based), skipping records with no x value
            // for the chosen axis.
            for (int r = 1; r <= t->Records(); ++r) {
                const std::optional<float> x = XAxisValue(*t, r, mode_);
                if (!x)
                    continue;
                TableRow row;
                row.label = XValueText(*x, mode_, src_.units);
                fill(row, [&](const FlowTest& test, int32_t id) {
                    return FDataVal(test, *x, mode_, id, ref).value;
                });
                rows.push_back(std::move(row));
            }
            break;
        }
        case TableKind::CompareData:
            for (float x : d_.xPoints) {
                // Zero, negative and NaN points are skipped.
                if (!(x > 0))
                    continue;
                TableRow row;
                row.label = XValueText(x, mode_, src_.units);
                fill(row, [&](const FlowTest& test, int32_t id) {
                    return FDataVal(test, x, mode_, id, ref).value;
                });
                rows.push_back(std::move(row));
            }
            break;
        case TableKind::CompareArea:
            for (const auto& [lo, hi] : areaIntervals(d_.xPoints)) {
                TableRow row;
                row.label = XValueText(lo, mode_, src_.units).trimmed() + QStringLiteral(" - ")
                    + XValueText(hi, mode_, src_.units).trimmed();
                // lo and hi are captured by copy, because a structured binding cannot be captured
                // by a lambda before C++20.
                fill(row, [&, lo = lo, hi = hi](const FlowTest& test, int32_t id) {
                    return AreaUnderCurve(test, lo, hi, mode_, id, ref);
                });
                rows.push_back(std::move(row));
            }
            break;
        }
        return rows;
    }

    const FlowTest* testOf(const ReportColumn& c) const
    {
        // One-test reports always read the first test whatever the column's index; compare reports
        // use the column's index, bounds-checked.
        if (kind_ == TableKind::OneTest)
            return src_.tests.empty() ? nullptr : src_.tests.front().test;
        return c.test >= 0 && size_t(c.test) < src_.tests.size() ? src_.tests[size_t(c.test)].test : nullptr;
    }

    Writer& w_;
    const ReportSource& src_;
    const ReportDefinition& d_;
    bool carb_;
    TableKind kind_;
    int mode_ = 1;
    int xWidth_ = 8;
    std::array<int32_t, 8> codes_ {};
    int testCount_ = 1;
    ReportBlocks blocks_;
    std::vector<ReportColumn> all_;
    std::vector<int32_t> ids_; // the data id each column is formatted with
};

// E.g. kind 4 (carburetor compare data) with definition 2 gives report 42; makeReport reverses
// this with / 10 and % 10.
int reportNumberOf(int kind, int definition)
{
    return 10 * kind + definition;
}

ReportPages tableReport(const ReportSource& src, const ReportDefinition& definition, bool carb,
    const ReportMetrics& metrics, TableKind kind)
{
    // Kinds 0..2 are head reports and 3..5 carburetor reports, offset by the TableKind order
    // OneTest, CompareData, CompareArea; the title only depends on the tens, so definition 0 is
    // passed.
    const int reportKind = (carb ? 3 : 0) + int(kind);
    const ReportDefinition d = cleanReportDefinition(definition, reportKind);
    Writer w(src, metrics, reportNumberOf(reportKind, 0));
    w.titleBlock(true);
    if (kind == TableKind::OneTest) {
        std::vector<Writer::ListEntry> one = entriesOf(src.tests);
        // A one-test report lists at most the first test that has data.
        one.resize(std::min<size_t>(one.size(), 1));
        w.testList(one, Writer::ListKind::Single, includeNotes(d));
    } else {
        w.testList(entriesOf(src.tests), Writer::ListKind::Numbered, includeNotes(d));
    }
    Table(w, src, d, carb, kind).write();
    w.annotation();
    return w.take();
}

} // namespace

// Screen reports have printing off, so they are never paged or indented; a very large maxWidth
// lets the columns run on instead of wrapping into blocks.
ReportMetrics screenReportMetrics(bool col80)
{
    ReportMetrics m;
    m.width = 80;
    m.maxWidth = col80 ? 80 : 32000;
    return m;
}

ReportMetrics printerReportMetrics(double pageWidth, double pageHeight, double width80M, double lineHeight)
{
    ReportMetrics m;
    m.printing = true;
    // Page length is page height over line height (default 58); the character count scales the
    // page width by the width that 80 characters take, e.g. page 8.0 with 6.4 per 80 characters
    // gives 100.
    const double lines = pageHeight > 0 && lineHeight > 0 ? std::round(pageHeight / lineHeight) : 58.0;
    const double chars = width80M > 0 ? std::round(pageWidth / width80M * 80.0) : 80.0;
    const int characters = int(std::clamp(chars, 0.0, 32000.0));
    // More than 103 characters counts as wide paper with narrower margins (maxWidth chars - 4,
    // indent 2, two lines reserved); otherwise chars - 12, indent 10 and six lines, e.g. 100
    // characters and 66 lines give width 88 and 60 lines per page.
    m.widePaper = characters > 103;
    m.maxWidth = std::max(1, m.widePaper ? characters - 4 : characters - 12);
    m.indent = m.widePaper ? 2 : 10;
    m.linesPerPage = int(std::clamp(lines, 1.0, 100000.0));
    // Pages of 16 lines or fewer keep their full length.
    if (m.linesPerPage > 16)
        m.linesPerPage -= m.widePaper ? 2 : 6;
    m.width = m.maxWidth;
    return m;
}

// Every line, the last included, ends in CRLF; page boundaries and small-font flags are not
// carried into the text.
QString reportText(const ReportPages& pages)
{
    QString out;
    for (const ReportPage& p : pages)
        for (const QString& l : p.lines) {
            out += l;
            out += QStringLiteral("\r\n");
        }
    return out;
}

ReportDefinition cleanReportDefinition(const ReportDefinition& d, int kind)
{
    ReportDefinition c = d;
    const bool carb = isCarbKind(kind);
    // Only compare kinds allow the statistics codes -3..-1; e.g. a one-test code -2 becomes 0 and
    // a head code 45 becomes 40.
    const int lowest = isCompareKind(kind) ? -3 : 0;
    const int highest = carb ? 36 : 40;
    for (int32_t& code : c.itemIds) {
        // A fresh project's carburetor definitions hold carburetor data ids
        // (38..65), not slots; clamping those would turn every column into the
        // last manometer, so they are read as the slot they name.
        if (carb && code >= 38 && code <= 65)
            code -= 37;
        code = code < lowest ? 0 : std::min<int32_t>(code, highest);
    }
    if (carb) {
        // Carburetor tables allow only depression, flow or depression (Hg) on the x axis,
        // defaulting to the last; head x axes are clamped to modes 1..7.
        if (c.xAxis != kXDepression && c.xAxis != kXFlow && c.xAxis != kXDepressionHg)
            c.xAxis = kXDepressionHg;
    } else {
        c.xAxis = std::clamp<int32_t>(c.xAxis, 1, 7);
    }
    // Non-finite points become 0, which the compare-data rows and area intervals then skip.
    for (float& x : c.xPoints)
        if (!std::isfinite(x))
            x = 0;
    return c;
}

QString reportCaption(int kind, int definition, const QString& title)
{
    QString t = title;
    // Embedded NULs are removed; a blank title falls back to a generated caption with the
    // definition shown 1-based, e.g. kind 1 and definition 0 give "(Compare Data Report 1)".
    t.remove(QChar(0));
    if (!t.trimmed().isEmpty())
        return t.trimmed();
    QString base = !isCompareKind(kind) ? QStringLiteral("(One Test Data Report")
        : isCarbKind(kind)              ? QStringLiteral("(Compare Carburetor Data Report")
                                        : QStringLiteral("(Compare Data Report");
    return base + u' ' + QString::number(definition + 1) + u')';
}

QString reportTitle(int reportNumber)
{
    static const char* const titles[] = { " PARVANE Report", " PARVANE Compare Data Report",
        " PARVANE Compare Area Report", " PARVANE Carburetor Report",
        " PARVANE Carburetor Compare Data Report", " PARVANE Carburetor Compare Area Report" };
    // Reports 0..59 take their title from the tens digit, e.g. 42 uses titles[4]; any number from
    // 100 up is a notes report.
    if (reportNumber >= 0 && reportNumber < 60)
        return QLatin1String(titles[reportNumber / 10]);
    if (reportNumber == kIntakeExhaustReport)
        return QStringLiteral(" PARVANE Intake / Exhaust Report");
    if (reportNumber >= 100)
        return QStringLiteral(" PARVANE Notes Report");
    return QString();
}

std::vector<std::pair<float, float>> areaIntervals(const std::array<float, 24>& points)
{
    std::vector<std::pair<float, float>> out;
    // The 24 points form three groups of eight: four lower bounds then four upper bounds, so pair
    // i of group g is points[8g + i] and points[8g + 4 + i], e.g. g = 1, i = 2 gives points 10 and
    // 14.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i) {
            const float lo = points[size_t(8 * g + i)];
            const float hi = points[size_t(8 * g + 4 + i)];
            // An interval is kept only when lo is non-negative and hi lies above it, giving up to
            // 12 rows in group then pair order.
            if (lo >= 0 && hi > lo)
                out.emplace_back(lo, hi);
        }
    return out;
}

ReportBlocks LayoutColumns(const std::array<int32_t, 8>& codes, int testCount, int xWidth, int maxWidth)
{
    // Trailing empty codes are dropped; empty codes in the middle stay as blank columns.
    int last = 8;
    while (last > 0 && codes[size_t(last - 1)] == 0)
        --last;
    ReportBlocks blocks(1);
    int used = xWidth;
    auto newBlock = [&] {
        blocks.emplace_back();
        used = xWidth;
    };
    for (int k = 0; k < last; ++k) {
        const int code = codes[size_t(k)];
        // Empty and statistics codes take one cell with no gap, and move to a new block only when
        // they do not fit.
        if (code <= 0) {
            if (!blocks.back().empty() && used + kCellWidth > maxWidth)
                newBlock();
            blocks.back().push_back({ code, -1, false });
            used += kCellWidth;
            continue;
        }
        const int n = std::max(testCount, 1);
        const int group = n * kCellWidth;
        // A whole group moves to a fresh block if it does not fit but would fit there, otherwise
        // it splits cell by cell; e.g. x width 8, max 80, three tests: the first group uses 8 + 33
        // = 41, the second 41 + 3 + 33 = 77, and the third goes to a new block.
        if (!blocks.back().empty() && used + 3 + group > maxWidth && xWidth + group <= maxWidth)
            newBlock();
        bool gap = !blocks.back().empty();
        for (int t = 0; t < n; ++t) {
            if (!blocks.back().empty() && used + (gap ? 3 : 0) + kCellWidth > maxWidth) {
                newBlock();
                gap = false;
            }
            // Each cell records its test index, and only the first cell of a group after other
            // columns carries the gap.
            blocks.back().push_back({ code, t, gap });
            used += (gap ? 3 : 0) + kCellWidth;
            gap = false;
        }
    }
    // With no codes the single empty block is still returned.
    if (blocks.back().empty() && blocks.size() > 1)
        blocks.pop_back();
    return blocks;
}

ReportPages OneTestReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics)
{
    return tableReport(src, definition, carb, metrics, TableKind::OneTest);
}

ReportPages CompareDataReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics)
{
    return tableReport(src, definition, carb, metrics, TableKind::CompareData);
}

ReportPages CompareAreaReport(
    const ReportSource& src, const ReportDefinition& definition, bool carb, const ReportMetrics& metrics)
{
    return tableReport(src, definition, carb, metrics, TableKind::CompareArea);
}

ReportPages NotesReport(const ReportSource& src, int reportNumber, const ReportMetrics& metrics)
{
    // Report numbers below 100 are raised to 100 so the notes title is used.
    Writer w(src, metrics, std::max(reportNumber, 100));
    w.titleBlock(true);
    for (const ReportTest& t : src.tests) {
        if (!t.test)
            continue;
        // Space for the test line, its notes and two more lines is reserved before each test's
        // list.
        w.pageCheck(int(Writer::notePieces(*t.test).size()) + 2);
        w.testList({ { &t, QString() } }, Writer::ListKind::Single, true);
        // A single space, not an empty line, so printed output indents it and it still counts as a
        // line.
        w.line(QStringLiteral(" "));
        w.ruler();
        w.line(QStringLiteral(" "));
    }
    w.annotation();
    return w.take();
}

ReportPages IE_Report(
    const ReportSource& src, const IntakeExhaustChoice& choice, const ReportMetrics& metrics)
{
    Writer w(src, metrics, kIntakeExhaustReport);
    w.titleBlock(true);
    // The four choice slots are intake 1, intake 2, exhaust 1 and exhaust 2, and every flow cell
    // is that test's corrected flow at the row's lift.
    static const char* const labels[] = { " Int 1", " Int 2", " Exh 1", " Exh 2" };
    std::vector<Writer::ListEntry> entries;
    for (int i = 0; i < 4; ++i)
        if (choice.tests[size_t(i)].test)
            entries.push_back({ &choice.tests[size_t(i)], QLatin1String(labels[i]) });
    w.testList(entries, Writer::ListKind::IntakeExhaust, false);

    const Units& u = src.units;
    const auto has = [&](int i) { return choice.tests[size_t(i)].test != nullptr; };
    struct Column {
        const char* one;
        const char* two;
        const char* dash;
        int width;
        std::function<QString(float)> cell;
    };
    auto flowAt = [&](int i, float lift) -> std::optional<float> {
        const FlowTest* t = choice.tests[size_t(i)].test;
        if (!t)
            return std::nullopt;
        return FDataVal(*t, lift, kXLift, dataid::CCFM, src.reference).value;
    };
    auto flowCell = [&](int i) {
        return [&, i](float lift) {
            const std::optional<float> v = flowAt(i, lift);
            return v ? ItemText(*v, dataid::CCFM, false, u) : QString();
        };
    };
    auto both = [&](int a, int b, float lift, const std::function<QString(float, float)>& f) {
        const std::optional<float> x = flowAt(a, lift), y = flowAt(b, lift);
        // Both flows must exist and be positive, so the percentage columns never divide by zero.
        return x && y && *x > 0 && *y > 0 ? f(*x, *y) : QString();
    };
    auto percentChange = [&](int a, int b) {
        return [&, a, b](float lift) {
            // E.g. 200 then 230 gives a change of 15 percent.
            return both(a, b, lift, [&](float x, float y) { return FormatFixed(100.0 * (y - x) / x, 3, 2); });
        };
    };
    auto change = [&](int a, int b) {
        return [&, a, b](float lift) {
            return both(
                a, b, lift, [&](float x, float y) { return ItemText(y - x, dataid::CFMDif, false, u); });
        };
    };
    auto percentOf = [&](int a, int b) {
        return [&, a, b](float lift) {
            // Columns 4 and 5 pair an intake with an exhaust slot, e.g. intake 200 and exhaust 150
            // give 75.
            return both(a, b, lift, [&](float x, float y) { return FormatFixed(100.0 * y / x, 3, 2); });
        };
    };
    std::vector<Column> cols;
    // Each column's width equals the length of its heading strings, so the cells line up under
    // them.
    cols.push_back(
        { "      ", "  Lift", " -----", 6, [&](float lift) { return XValueText(lift, kXLift, u); } });
    if (has(0))
        cols.push_back({ "   Int 1", "   Flow ", "  ------", 8, flowCell(0) });
    if (has(1))
        cols.push_back({ "   Int 2", "   Flow ", "  ------", 8, flowCell(1) });
    if (has(0) && has(1) && choice.columns[0])
        cols.push_back({ "  Percent", "   Change", "  -------", 9, percentChange(0, 1) });
    if (has(0) && has(1) && choice.columns[1])
        cols.push_back({ "  I Flow", "  Change", "  ------", 8, change(0, 1) });
    if (has(2))
        cols.push_back({ "    Exh 1", "    Flow ", "   ------", 9, flowCell(2) });
    if (has(3))
        cols.push_back({ "   Exh 2", "   Flow ", "  ------", 8, flowCell(3) });
    if (has(2) && has(3) && choice.columns[2])
        cols.push_back({ "  Percent", "   Change", "  -------", 9, percentChange(2, 3) });
    if (has(2) && has(3) && choice.columns[3])
        cols.push_back({ "  E Flow", "  Change", "  ------", 8, change(2, 3) });
    if (has(0) && has(2) && choice.columns[4])
        cols.push_back({ "   % of ", "   Int 1", "  ------", 8, percentOf(0, 2) });
    if (has(1) && has(3) && choice.columns[5])
        cols.push_back({ "   % of ", "   Int 2", "  ------", 8, percentOf(1, 3) });

    QString one, two, dash;
    for (const Column& c : cols) {
        one += QLatin1String(c.one);
        two += QLatin1String(c.two);
        dash += QLatin1String(c.dash);
    }
    auto heading = [&] {
        // When only the lift column exists, the first heading line is all blanks and is left out.
        if (!one.trimmed().isEmpty())
            w.line(trimRight(one));
        w.line(trimRight(two));
        w.line(trimRight(dash));
    };
    heading();
    for (float lift : choice.lifts) {
        if (!(lift > 0))
            continue;
        QString l;
        for (const Column& c : cols)
            l += right(c.cell(lift), c.width);
        // A row no longer than the six-character lift column after trimming carries no data and is
        // dropped.
        if (l.trimmed().size() <= 6)
            continue;
        if (w.pageCheck(1))
            heading();
        w.line(trimRight(l));
    }
    w.annotation();
    return w.take();
}

ReportPages PrintRealtimeTest(const ReportSource& src, bool carb, const ReportDefinition& definition,
    const std::vector<std::vector<QString>>& body, const ReportMetrics& metrics)
{
    // Report number 30 or 0 gives the carburetor or head one-test title.
    Writer w(src, metrics, carb ? 30 : 0);
    w.titleBlock(true);
    std::vector<Writer::ListEntry> one = entriesOf(src.tests);
    one.resize(std::min<size_t>(one.size(), 1));
    w.testList(one, Writer::ListKind::Single, includeNotes(definition));
    w.ruler();
    std::vector<int> widths;
    size_t rows = 0;
    // body is given column by column; each column is right-aligned in its widest text plus three
    // spaces, and rows counts the longest column.
    for (const std::vector<QString>& column : body) {
        int wide = 0;
        for (const QString& t : column)
            wide = std::max(wide, int(t.size()));
        widths.push_back(wide);
        rows = std::max(rows, column.size());
    }
    auto rowText = [&](size_t r) {
        QString l;
        for (size_t c = 0; c < body.size(); ++c)
            l += right(r < body[c].size() ? body[c][r] : QString(), widths[c] + 3);
        return trimRight(l);
    };
    auto heading = [&] {
        // Row 0 of the body is the heading row, followed by a dash line three spaces and width
        // dashes per column to match.
        if (rows == 0)
            return;
        w.line(rowText(0));
        QString dash;
        for (int width : widths)
            dash += QStringLiteral("   ") + QString(width, u'-');
        w.line(trimRight(dash));
    };
    heading();
    // Data starts at row 1; the heading row is repeated after each page break.
    for (size_t r = 1; r < rows; ++r) {
        if (w.pageCheck(1))
            heading();
        w.line(rowText(r));
    }
    w.annotation();
    return w.take();
}

ReportPages makeReport(int reportNumber, const ReportSource& src,
    const std::array<std::array<ReportDefinition, kReportKinds>, kReportDefinitions>& definitions,
    const IntakeExhaustChoice& ie, const ReportMetrics& metrics)
{
    // The intake/exhaust number is checked first, and any other number outside 0..59 becomes a
    // notes report.
    if (reportNumber == kIntakeExhaustReport)
        return IE_Report(src, ie, metrics);
    if (reportNumber < 0 || reportNumber >= 60)
        return NotesReport(src, reportNumber, metrics);
    const int kind = reportNumber / 10;
    // Definitions are indexed by definition number first and kind second, e.g. report 52 takes
    // definitions[2][5], a carburetor compare-area table.
    const ReportDefinition& d = definitions[size_t(reportNumber % 10)][size_t(kind)];
    const bool carb = isCarbKind(kind);
    switch (kind % 3) {
    case 0:
        return OneTestReport(src, d, carb, metrics);
    case 1:
        return CompareDataReport(src, d, carb, metrics);
    default:
        return CompareAreaReport(src, d, carb, metrics);
    }
}

} // namespace parvane::views
