#pragma once
// Page arithmetic of a printed port map: how many maps share a page and how
// an annotation is broken into lines. Plain numbers, no printer.
#include "controls/ductgrid/PlaneValues.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ductgrid {

// The maps-per-page argument of the print preparation carries the request:
// 1000 and more asks for colour, then (thousands removed) 100 and more for
// landscape.
struct PrintRequest {
    bool colour = false;
    bool landscape = false;
};
PrintRequest decodePrintRequest(int mapsPerPage);

struct PageFrame {
    double topMargin = 0; // device units from the top of the printable area
    double leftMargin = 0;
    double mapWidth = 0;
};
PageFrame pageFrame(QSizeF page, bool landscape);

// Height of one map when n share the page.
inline double mapHeight(QSizeF page, int n)
{
    return 0.78 * page.height() / std::max(n, 1);
}

// Maps per page: 3 in landscape (4 in portrait), one more while the planes in
// use do not fit side by side at the map's proportions, at most 5 (6).
int mapsPerPage(const Planes& planes, bool stacked, QSizeF page, bool landscape);

// Tabs become blanks; each line (the text's own line breaks kept) is broken
// at the last blank that fits in maxChars, a longer word is cut.
QStringList wrapAnnotation(const QString& text, int maxChars);

} // namespace ductgrid
