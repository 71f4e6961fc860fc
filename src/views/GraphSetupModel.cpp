/*
 * Turns a graph's project settings into editable copies and writes them back. The constructor
 * gives each setup row of the X and Y tabs two RangeBoxes, low end at index 2r and high end at
 * 2r+1; check() and store() both rely on this pairing. check() reports only the first problem it
 * finds. store() assumes check() has passed. It writes everything back to the project and returns
 * flags telling the caller what to redraw.
 */
#include "views/GraphSetupModel.h"

#include "views/GraphMath.h"
#include "views/GraphSettings.h"

#include <algorithm>
#include <cmath>

namespace parvane::views {

CursorLines moveLinesToMode(const CursorLines& lines, int oldMode, ScaleEnds oldRange, int newMode,
    ScaleEnds newRange, const Units& units)
{
    // An empty old range would divide by zero in the scale, so the lines stay as they are.
    if (oldRange.hi == oldRange.lo)
        return lines;
    // Keeps each line at the same relative position: old range 0..100, new 10..30 gives scale 0.2,
    // so a line stored at 50 moves to 10 + 50 × 0.2 = 20.
    const double scale = double(newRange.hi - newRange.lo) / double(oldRange.hi - oldRange.lo);
    auto move = [&](float shown) {
        // Lines are kept in display units; they are converted to stored values with the old mode
        // before scaling and back to display with the new mode.
        const double stored = units.XValueFromDisplay(shown, oldMode);
        const double moved = newRange.lo + (stored - oldRange.lo) * scale;
        return units.XValueToDisplay(float(moved), newMode);
    };
    CursorLines out = lines;
    out.LftLine = move(lines.LftLine);
    out.RhtLine = move(lines.RhtLine);
    out.VLine = move(lines.VLine);
    out.RefLine = move(lines.RefLine);
    return out;
}

int clipWhole(const QString& text, int lo, int hi, bool& clipped)
{
    // Rounds to the nearest whole number, then clamps. With bounds 7..36 a value rounding to 40
    // returns 36 and sets clipped. A value rounding to 20 returns 20 and clears it. The flag is
    // assigned, not combined with an earlier value.
    const long v = std::lround(readNumber(text));
    const long c = std::clamp<long>(v, lo, hi);
    clipped = c != v;
    return int(c);
}

GraphSetupModel::GraphSetupModel(AppState& st, const GraphDescriptor& d)
    : st_(st)
    , d_(d)
{
    const ProjectSettings& s = st.project;
    for (const SetupRow& row : d.setupX) {
        // The descriptor must know every row's mode number; the result is dereferenced without a
        // check.
        const XModeDef& xm = *d.xModeDef(row.number);
        const ScaleEnds e = s.*(xm.ends);
        // Low end first, then high end: box 2r is the left or bottom edge and 2r+1 the right or
        // top edge.
        x_.emplace_back(xm.box, st.units, e.lo);
        x_.emplace_back(xm.box, st.units, e.hi);
    }
    for (const SetupRow& row : d.setupY) {
        const YScaleDef& y = *d.yScale(row.number);
        const ScaleEnds e = s.*(y.ends);
        y_.emplace_back(y.box, st.units, e.lo);
        y_.emplace_back(y.box, st.units, e.hi);
    }
    extraName = cleanExtraName(st.auxName);
    xMode = xModeOf(d, st);
    const GraphSettings chartSettings = graphSettings(d, st);
    leftScale = chartSettings.leftScale;
    rightScale = chartSettings.rightScale;
    twoScales = s.*d.twoScales;
    styles = chartSettings.styles;
    for (int32_t f : d.legend(st.project))
        legend.push_back(legendField(f));
    // Out-of-range stored values are shown already clamped, notes lines to 0..9 and the font size
    // to its allowed bounds.
    notesLines = QString::number(std::clamp<int>(s.*d.printNotes, 0, kNotesLinesMax));
    fontSize = QString::number(std::clamp<int>(s.FontSz, kFontSizeMin, kFontSizeMax));
    gridThreshold = QString::number(chartSettings.gridThreshold);
    annotate = s.*d.annotate;
    colorByTest = s.*d.colorByTest;
    // Kept so store() can report a layout change against the value the dialog opened with.
    openedLayout_ = s.*d.layout;
    // Only the last decimal digit is tested: a stored layout of 11 or 1 opens with above set, 10
    // or 0 without.
    above = openedLayout_ % 10 == 1;
    cursorLines = s.*d.cursorLines;
    gridLines = s.*d.gridLines;
    thickLines = s.*d.thickLines;
    backColor = uint32_t(s.*d.backColor);
}

std::optional<SetupProblem> GraphSetupModel::check()
{
    // Walks the boxes in pairs; each pair must rise strictly, so equal ends such as 5 and 5 also
    // fail. The problem names the pair's first box as the one to focus.
    for (int i = 0; i + 1 < xBoxCount(); i += 2) {
        if (!(xBox(i).stored() < xBox(i + 1).stored()))
            return SetupProblem { SetupTab::XScales, true, i,
                QStringLiteral("RIGHT MUST BE MORE THAN LEFT") };
    }
    for (int i = 0; i + 1 < yBoxCount(); i += 2) {
        if (!(yBox(i).stored() < yBox(i + 1).stored()))
            return SetupProblem { SetupTab::YScales, false, i,
                QStringLiteral("TOP MUST BE MORE THAN BOTTOM") };
    }
    // The name is checked only for graphs that have an extra slot, and in the form the lists will
    // show it.
    if (d_.extraSlot != 0 && extraNameTaken(extraNameShown(), st_.items))
        return SetupProblem { SetupTab::YScales, false, -1,
            QStringLiteral("THAT NAME IS TAKEN BY ANOTHER CURVE") };
    return std::nullopt;
}

SetupChanges GraphSetupModel::store()
{
    ProjectSettings& s = st_.project;
    SetupChanges ch;
    const int oldMode = xModeOf(d_, st_);
    // The cursor lines move before the range loop below because xRangeStored must still read the
    // old mode's range from the project. The move runs only when the mode changes and the new mode
    // is known to the descriptor.
    if (xMode != oldMode && d_.xModeDef(xMode)) {
        int newRow = -1;
        // Finds the X-tab row whose range is the new mode's range; if several share it, the last
        // one wins.
        for (int r = 0; r < int(d_.setupX.size()); ++r)
            if (d_.xModeDef(d_.setupX[size_t(r)].number)->ends == d_.xModeDef(xMode)->ends)
                newRow = r;
        // If the new mode's range is edited on the X tab, the edited boxes are used, since they
        // are not stored yet; otherwise the range already in the project is used.
        const ScaleEnds newRange = newRow >= 0
            ? ScaleEnds { xBox(2 * newRow).stored(), xBox(2 * newRow + 1).stored() }
            : xRangeStored(d_, st_, xMode);
        s.*d_.cursor = moveLinesToMode(
            s.*d_.cursor, oldMode, xRangeStored(d_, st_, oldMode), xMode, newRange, st_.units);
    }
    for (int r = 0; r < int(d_.setupX.size()); ++r)
        s.*(d_.xModeDef(d_.setupX[size_t(r)].number)->ends)
            = { xBox(2 * r).stored(), xBox(2 * r + 1).stored() };
    for (int r = 0; r < int(d_.setupY.size()); ++r)
        s.*(d_.yScale(d_.setupY[size_t(r)].number)->ends)
            = { yBox(2 * r).stored(), yBox(2 * r + 1).stored() };
    if (d_.extraSlot != 0) {
        st_.auxName = extraNameShown();
        d_.slot(st_, d_.extraSlot).name = st_.auxName;
    }

    const std::span<int32_t> stored = d_.styles(s);
    bool stylesChanged = false;
    // Compares against the raw edited value before cleaning it. Both loops stop at the shorter of
    // the stored span and the edited vector.
    for (size_t g = 0; g < stored.size() && g < styles.size(); ++g) {
        stylesChanged = stylesChanged || stored[g] != styles[g];
        stored[g] = cleanStyle(styles[g]);
    }
    const std::span<int32_t> fields = d_.legend(s);
    for (size_t i = 0; i < fields.size() && i < legend.size(); ++i)
        fields[i] = legendField(legend[i]);
    bool clipped = false;
    s.*d_.twoScales = twoScales;
    s.*d_.gridLines = gridLines;
    s.*d_.cursorLines = cursorLines;
    s.*d_.thickLines = thickLines;
    s.*d_.annotate = annotate;
    s.*d_.gridThreshold = int16_t(clipWhole(gridThreshold, 1, 9, clipped));
    s.*d_.printNotes = int16_t(clipWhole(notesLines, 0, kNotesLinesMax, clipped));
    // Must be computed before the assignments below overwrite the project values it compares with.
    ch.restartBlink = stylesChanged || s.*d_.colorByTest != colorByTest || s.*d_.xMode != xMode
        || s.*d_.leftScale != leftScale || s.*d_.rightScale != rightScale;
    s.*d_.colorByTest = colorByTest;
    s.*d_.xMode = xMode;
    s.*d_.leftScale = int16_t(leftScale);
    s.*d_.rightScale = int16_t(rightScale);
    s.*d_.backColor = int32_t(backColor);
    const int16_t layout = above ? 1 : 0;
    // Compared with the layout the dialog opened with, so a later store cannot hide this dialog's
    // own change.
    ch.layoutChanged = layout != openedLayout_;
    s.*d_.layout = layout;
    const int font = clipWhole(fontSize, kFontSizeMin, kFontSizeMax, clipped);
    // Read before FontSz is overwritten on the next line.
    ch.fontChanged = font != s.FontSz;
    s.FontSz = int16_t(font);
    return ch;
}

} // namespace parvane::views
