/*
 * Works out the port map window's geometry and contents without widgets: each diagram's height,
 * how many diagrams fit the frame, which ticked rows fill them and from which plane, and how the
 * notes break into printed lines. The functions share no state, and each one maps bad numbers to a
 * fixed fallback.
 */
#include "views/PortMapLayout.h"

#include <algorithm>
#include <cmath>

namespace parvane::views::portmap {

bool mapsPerAccepted(double value)
{
    return std::isfinite(value) && value >= kMinMapsPer && value <= kMaxMapsPer;
}

float clampMapsPer(float value)
{
    if (!std::isfinite(value))
        return kDefaultMapsPer;
    return std::clamp(value, kMinMapsPer, kMaxMapsPer);
}

double diagramHeight(double screenTwips, double notesTwips, double barsTwips, float mapsPer)
{
    // 744 twips are always taken off. Screen 9000, notes 1000, bars 1256 and mapsPer 3.01 give
    // (9000 − 744 − 1000 − 1256) / 3.01 ≈ 1993.4.
    const double h = (screenTwips - 744.0 - notesTwips - barsTwips) / double(clampMapsPer(mapsPer));
    return std::isfinite(h) ? std::max(1.0, h) : 1.0;
}

int diagramCount(double frameTwips, double diagramTwips)
{
    if (!(diagramTwips > 0) || !std::isfinite(frameTwips))
        return 1;
    // The 0.3 counts a diagram that mostly fits: 5500 / 2000 gives floor(3.05) = 3, but 5000 /
    // 2000 gives floor(2.8) = 2.
    const double n = std::floor(frameTwips / diagramTwips + 0.3);
    // A tiny positive height can overflow the quotient to infinity.
    if (!std::isfinite(n))
        return kMaxDiagrams;
    return int(std::clamp(n, 1.0, double(kMaxDiagrams)));
}

std::vector<Fill> fillPlan(const std::vector<const void*>& tests, const std::vector<bool>& ticked,
    int highlighted, const std::vector<Shown>& before, int count)
{
    std::vector<Fill> out(size_t(std::max(count, 0)));
    const int rows = int(std::min(tests.size(), ticked.size()));
    size_t next = 0;
    // Rows above the highlighted one are never shown. Entries that are never reached keep row 0.
    for (int r = std::max(highlighted, 1); r <= rows && next < out.size(); ++r) {
        if (!ticked[size_t(r - 1)])
            continue;
        const void* t = tests[size_t(r - 1)];
        Fill& f = out[next];
        f.row = r;
        // If the plan goes from [A, B] to [B, C], slot 0 reloads B with B's old first plane, and C
        // reloads with 0.
        f.reload = next >= before.size() || before[next].test != t;
        if (f.reload) {
            for (const Shown& s : before)
                if (t && s.test == t) {
                    f.firstPlane = s.firstPlane;
                    break;
                }
        }
        ++next;
    }
    return out;
}

QStringList legendLines(const QString& notes, int maxLines)
{
    QStringList lines;
    // Lines break every 57 characters, not at words. With 130 characters and maxLines 2, the last
    // 16 characters are lost.
    for (int at = 0; at < notes.size() && lines.size() < maxLines; at += kLegendWidth)
        lines << notes.mid(at, kLegendWidth);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace parvane::views::portmap
