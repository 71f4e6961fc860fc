#pragma once
// State of one print run: the page layout, the legend block of the current
// page and the pen, from HardCopy until it returns.
#include "ChartModel.h"
#include "PrintLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace plotwick {

struct PrintRun {
    QPrinter* printer = nullptr;
    QPainter painter;
    bool colour = true;
    PageLayout page;
    double pageWidth = 0, pageHeight = 0;
    QString fixedFamily, labelFamily;
    double h8 = 0, cw8 = 0, h10 = 0;
    // The legend block of the current page.
    double legendTop = 0, legendBottom = 0;
    double charWidth = 1, lineHeight = 1;
    double linePosition = 0;
    bool firstLegend = true;
    LegendHead head;
    QFont legendFont;
    QPen pen;
    // The chart's view, for curves.
    View view;

    double legendWidth() const { return page.legendRight - page.legendLeft; }
    double legendHeight() const { return legendBottom - legendTop; }
    int rows() const { return rowsPerBlock(legendHeight(), lineHeight, firstLegend); }
    QPointF cell(double column, double row) const
    {
        return { std::round(page.legendLeft + column * charWidth), std::round(legendTop + row * lineHeight) };
    }
    void clipToBlock()
    {
        painter.setClipRect(QRectF(page.legendLeft, legendTop, legendWidth() + 1, legendHeight() + 1));
    }
    void setLegendFont(const QFont& f)
    {
        legendFont = f;
        painter.setFont(f);
        const QFontMetricsF fm(f, printer);
        charWidth = std::max(1.0, fm.averageCharWidth());
        lineHeight = std::max(1.0, fm.height());
    }
    void text(QPointF topLeft, const QString& s)
    {
        painter.drawText(
            QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(painter.font(), printer).ascent()), s);
    }
    // The pen of a curve or legend sample: a colour, or one of the five
    // monochrome styles (any other style number keeps the pen).
    void choosePen(uint32_t colourOrStyle, int colourWidth, const QColor& colourValue)
    {
        if (colour) {
            pen = QPen(colourValue, colourWidth, Qt::SolidLine);
        } else {
            MonoPen mono;
            if (monochromePen(int(colourOrStyle), mono)) {
                const Qt::PenStyle style = mono.style == MonoPen::Dashed ? Qt::DashLine
                    : mono.style == MonoPen::Dotted                      ? Qt::DotLine
                                                                         : Qt::SolidLine;
                pen = QPen(Qt::black, mono.width, style);
            }
        }
        painter.setPen(pen);
    }
};

} // namespace plotwick
