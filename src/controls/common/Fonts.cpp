/*
 * Maps font family names to families that are really installed, and holds two text-size helpers.
 * mappedFont builds an ordered candidate list from the name and the kTwins table, then
 * installedFont keeps the first candidate that resolvesToItself confirms through resolvedFamily,
 * or falls back on the system font of the kind. wrapAnnotation and smallestReadablePoints work on
 * their own and share no state with the mapping.
 */
#include "controls/common/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

#include <algorithm>

namespace controlkit {

namespace {

struct Twins {
    const char* name;
    FontKind kind;
    std::initializer_list<const char*> twins;
};

// Families of the same metrics and look, nearest first.
const Twins kTwins[] = {
    { "MS Sans Serif", FontKind::Proportional,
        { "Microsoft Sans Serif", "Arial", "Liberation Sans", "Helvetica", "Nimbus Sans" } },
    { "Arial", FontKind::Proportional, { "Liberation Sans", "Helvetica", "Nimbus Sans" } },
    { "Helvetica", FontKind::Proportional, { "Arial", "Liberation Sans", "Nimbus Sans" } },
    { "Courier New", FontKind::Fixed, { "Courier", "Liberation Mono", "Nimbus Mono PS", "Cousine" } },
    { "Courier", FontKind::Fixed, { "Courier New", "Liberation Mono", "Nimbus Mono PS", "Cousine" } },
};

// A family counts as installed only when QFontInfo reports that same name back after matching; a
// substitute gives another name and fails the comparison.
bool resolvesToItself(const QString& family)
{
    QFont f(family);
    f.setStyleStrategy(QFont::PreferMatch);
    return resolvedFamily(f).compare(family, Qt::CaseInsensitive) == 0;
}

} // namespace

QString resolvedFamily(const QFont& font)
{
    QString family = QFontInfo(font).family();
    // The suffix is cut only when " [" starts after the first character and the name ends in "]",
    // so "Nimbus Sans [urw]" becomes "Nimbus Sans" and a name that merely contains a bracket is
    // left whole.
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    if (foundry > 0 && family.endsWith(u']'))
        family.truncate(foundry);
    return family;
}

QFont installedFont(const QStringList& families, FontKind kind, double points, bool bold)
{
    QFont f;
    const auto found = std::find_if(families.begin(), families.end(), resolvesToItself);
    if (found != families.end()) {
        f = QFont(*found);
    } else {
        // Named by the family it really resolves to, so that it reads true.
        f = QFont(resolvedFamily(QFontDatabase::systemFont(
            kind == FontKind::Fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)));
    }
    // The hint is set on the found family and on the fallback alike, so any later substitution
    // keeps to the same kind of face.
    f.setStyleHint(kind == FontKind::Fixed ? QFont::TypeWriter : QFont::SansSerif);
    // A size of zero or less keeps the default size of the QFont just built.
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont mappedFont(const QString& family, double points, bool bold)
{
    QStringList candidates { family };
    FontKind kind = FontKind::Proportional;
    // Every table entry whose name matches adds its kind and its twins after the name itself. With
    // no match the list holds only the name and the kind stays proportional. For example, "courier
    // new" yields Courier New, Courier, Liberation Mono, Nimbus Mono PS, Cousine, as Fixed.
    for (const Twins& t : kTwins) {
        if (family.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        kind = t.kind;
        for (const char* twin : t.twins)
            candidates << QLatin1String(twin);
    }
    return installedFont(candidates, kind, points, bold);
}

QString fixedPitchFamily()
{
    return mappedFont(QStringLiteral("Courier New")).family();
}

QStringList wrapAnnotation(const QString& text, int width)
{
    // The width is held at 1 or more so that each cut takes at least one character and the loop
    // always advances.
    width = std::max(width, 1);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString all = text;
    all.replace(u'\t', u' ');
    // An empty text gives no lines at all, whereas an empty line between two breaks gives an empty
    // string in the result.
    if (all.isEmpty())
        return {};
    QStringList lines;
    for (QString rest : all.split(breaks)) {
        if (rest.isEmpty())
            lines << rest;
        while (!rest.isEmpty()) {
            if (rest.size() <= width) {
                lines << rest;
                break;
            }
            // The backward search starts at index width, so a blank right after a full line still
            // counts. For example, "the cat sat" at width 7 finds the blank at 7, gives "the cat",
            // then "sat". A blank at index 0 is not used, and the cut falls at the width instead.
            const qsizetype blank = rest.lastIndexOf(u' ', width);
            const qsizetype cut = blank > 0 ? blank : width;
            QString line = rest.left(cut);
            // Blanks at the end of a line are dropped, and blanks at the start of the next are
            // skipped, so no line begins or ends with the blank it was broken at.
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
            qsizetype lead = cut;
            while (lead < rest.size() && rest[lead] == u' ')
                ++lead;
            rest = rest.mid(lead);
        }
    }
    return lines;
}

double smallestReadablePoints()
{
    const double small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    const double general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    if (small > 0 && general > 0)
        return std::min(small, general);
    // With no positive size from either font, 7 points is used.
    return small > 0 ? small : general > 0 ? general : 7.0;
}

} // namespace controlkit
