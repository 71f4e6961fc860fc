#pragma once
// The logic of the graph setup: the values the dialog opens with, leaving a
// box, the checks OK makes and the order in which it stores. Knows no widget.
#include "views/GraphDescriptor.h"

#include <QString>
#include <optional>
#include <vector>

namespace parvane::views {

inline constexpr int kFontSizeMin = 7, kFontSizeMax = 36;
inline constexpr int kNotesLinesMax = 9;
inline constexpr int kLegendFields = 6;

// The four tabs.
enum class SetupTab { XScales = 0, YScales = 1, Styles = 2, Details = 3 };

struct SetupProblem {
    SetupTab tab;
    bool xBox; // which box family gets the focus
    int box; // its index
    QString message;
};

struct SetupChanges {
    bool fontChanged = false;
    bool layoutChanged = false;
    bool restartBlink = false;
};

// Cursor lines moved from one x-axis mode's range to another's (display units
// in and out); unchanged when the old range is empty.
CursorLines moveLinesToMode(const CursorLines& lines, int oldMode, ScaleEnds oldRange, int newMode,
    ScaleEnds newRange, const Units& units);

// A whole-number box clipped to lo..hi; `clipped` tells whether it had to be.
int clipWhole(const QString& text, int lo, int hi, bool& clipped);

class GraphSetupModel {
public:
    GraphSetupModel(AppState& st, const GraphDescriptor& d);

    const GraphDescriptor& descriptor() const { return d_; }
    int xBoxCount() const { return int(x_.size()); }
    int yBoxCount() const { return int(y_.size()); }
    RangeBox& xBox(int i) { return x_[size_t(i)]; }
    RangeBox& yBox(int i) { return y_[size_t(i)]; }

    // Values the dialog edits (the widgets mirror them).
    QString extraName;
    int xMode = 1;
    int leftScale = 1, rightScale = 3;
    bool twoScales = false;
    std::vector<int> styles;
    std::vector<int> legend;
    QString notesLines, fontSize, gridThreshold;
    bool annotate = false, colorByTest = true, above = false;
    bool cursorLines = true, gridLines = true, thickLines = false;
    uint32_t backColor = 0;

    // Leaving the extra-name box: the name as the lists will show it.
    QString extraNameShown() const { return cleanExtraName(extraName); }

    // OK's checks, in order; nothing when all pass.
    std::optional<SetupProblem> check();
    // OK's stores (steps 3 to 6); call after check() passed.
    SetupChanges store();

private:
    AppState& st_;
    const GraphDescriptor& d_;
    std::vector<RangeBox> x_, y_;
    int openedLayout_ = 0;
};

} // namespace parvane::views
