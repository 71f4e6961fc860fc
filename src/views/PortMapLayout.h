#pragma once
// The arithmetic of the port map window, free of widgets: how many diagrams
// fit and how high each is, which ticked test each diagram shows and from
// which plane, and the notes printed under a map.
#include <QString>
#include <QStringList>
#include <vector>

namespace parvane::views::portmap {

inline constexpr float kDefaultMapsPer = 3.01f;
inline constexpr float kMinMapsPer = 1.0f;
inline constexpr float kMaxMapsPer = 10.0f;
// However tall the frame, no more diagrams than this are made.
inline constexpr int kMaxDiagrams = 24;
// Notes print in lines of this many characters.
inline constexpr int kLegendWidth = 57;

// Whether a typed "maps per full-height screen" is accepted.
bool mapsPerAccepted(double value);
// A stored value as the window uses it: clamped to 1..10, the default when it
// is no number.
float clampMapsPer(float value);

// Height of one diagram, twips: what the screen leaves for the maps shared
// among `mapsPer` of them; never below 1.
double diagramHeight(double screenTwips, double notesTwips, double barsTwips, float mapsPer);
// Diagrams that fit a frame: Int(frame / height + 0.3), at least 1 (printing
// needs diagram 0) and at most kMaxDiagrams.
int diagramCount(double frameTwips, double diagramTwips);

// What a diagram shows before a refill: its test (any identity, null when
// empty) and its first visible plane.
struct Shown {
    const void* test = nullptr;
    int firstPlane = 1;
};

// What a diagram shows after a refill.
struct Fill {
    int row = 0; // list row of its test; 0 leaves the diagram hidden and empty
    bool reload = false; // the test was not in this diagram before
    int firstPlane = 0; // after a reload: the plane it showed elsewhere; 0 keeps the diagram's
};

// From the highlighted row (1-based) down, each ticked test goes into the next
// of `count` diagrams. `tests[r - 1]` is row r's test, `ticked` alike.
std::vector<Fill> fillPlan(const std::vector<const void*>& tests, const std::vector<bool>& ticked,
    int highlighted, const std::vector<Shown>& before, int count);

// A test's notes as printed under its map: lines of kLegendWidth characters,
// at most `maxLines`, trailing empty lines dropped.
QStringList legendLines(const QString& notes, int maxLines);

} // namespace parvane::views::portmap
