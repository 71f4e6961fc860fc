#pragma once
// Saved forms and printouts name fonts of another system ("MS Sans Serif",
// "Courier New"). They are mapped here, and only here, to a family that is
// really installed: a candidate counts only when QFontInfo confirms that the
// font system resolved it to that very family rather than a silent stand-in.
#include <QFont>
#include <QStringList>

namespace controlkit {

enum class FontKind {
    Proportional, // falls back on the system's general font
    Fixed, // falls back on the system's fixed-pitch font
};

// The first of `families` that resolves to itself (compared without regard
// to case), else the system font of `kind`, at `points` (kept when <= 0).
QFont installedFont(const QStringList& families, FontKind kind, double points = 0, bool bold = false);

// A family name of the saved forms mapped to the closest installed family:
// the name itself, its usual metric twins, else the system font of its kind.
QFont mappedFont(const QString& family, double points = 0, bool bold = false);

// The family a font really draws with, as QFontInfo names it, without the
// foundry that font systems add in brackets ("Nimbus Sans [urw]").
QString resolvedFamily(const QFont& font);

// The fixed-pitch family printouts and reports use: "Courier New", its
// metric twins, else the system's fixed-pitch font.
QString fixedPitchFamily();

// An annotation cut into lines of at most `width` characters (at least 1):
// tabs count as blanks, each line of the text is broken at the last blank
// within the width, and a run with no blank in it is cut at the width.
QStringList wrapAnnotation(const QString& text, int width);

// The smallest size in points a label may take: the system's small font
// (never larger than its general font, which some platforms report it as).
double smallestReadablePoints();

} // namespace controlkit
