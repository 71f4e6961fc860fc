/*
 * Decodes a print request, sets the page margins and map width, chooses how many maps fit a page,
 * and wraps annotation text. mapsPerPage relies on pageFrame for the usable width and on the plane
 * widths from the geometry code.
 */
#include "controls/ductgrid/PrintLayout.h"

#include "controls/ductgrid/PlaneGeometry.h"

#include <QRegularExpression>

namespace ductgrid {

PrintRequest decodePrintRequest(int mapsPerPage)
{
    PrintRequest r;
    // Example: 1150 asks for colour and landscape (150 remains after the thousands); 50 asks for
    // neither.
    r.colour = mapsPerPage >= 1000;
    r.landscape = mapsPerPage % 1000 >= 100;
    return r;
}

PageFrame pageFrame(QSizeF page, bool landscape)
{
    PageFrame f;
    f.topMargin = (landscape ? 0.07 : 0.05) * page.height();
    f.leftMargin = (landscape ? 0.02 : 0.1) * page.width();
    f.mapWidth = 0.98 * page.width() - f.leftMargin;
    return f;
}

int mapsPerPage(const Planes& planes, bool stacked, QSizeF page, bool landscape)
{
    double needed = 0;
    for (const PlaneRecord& p : planes)
        needed += planeWidth(planeDims(p), stacked);
    const double worldHeight = kWorldBottom - worldTop(stacked);
    const double width = pageFrame(page, landscape).mapWidth;
    int n = landscape ? 3 : 4;
    const int most = landscape ? 5 : 6;
    // The world width available is the map width divided by the device units per world unit (map
    // height over world height). Raising n shrinks each map, so more planes fit across.
    while (n < most && worldHeight * width / mapHeight(page, n) < needed)
        ++n;
    return n;
}

QStringList wrapAnnotation(const QString& text, int maxChars)
{
    maxChars = std::max(maxChars, 1);
    QStringList out;
    QString all = text;
    all.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (QString line : all.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        do {
            // An empty line still yields one empty output line.
            if (line.size() <= maxChars) {
                out << line;
                break;
            }
            // Searches back from index maxChars, so a blank exactly at the limit still breaks.
            // With 10, "hello big world" gives "hello big" and "world".
            int cut = line.lastIndexOf(QLatin1Char(' '), maxChars);
            // With no blank, or one only at the start, the line is cut hard at maxChars.
            if (cut <= 0) {
                out << line.left(maxChars);
                line.remove(0, maxChars);
            } else {
                out << line.left(cut);
                line.remove(0, cut + 1);
            }
        } while (!line.isEmpty());
    }
    return out;
}

} // namespace ductgrid
