#include "core/ProjectFile.h"

#include <algorithm>
#include <cmath>

// The checks a project's values pass after reading, whatever the file held.
namespace parvane {
namespace {

bool isPermutation(const int16_t* first, const int16_t* last, int from)
{
    std::vector<bool> seen(size_t(last - first), false);
    for (const int16_t* p = first; p != last; ++p) {
        const int v = *p - from;
        if (v < 0 || v >= int(seen.size()) || seen[size_t(v)])
            return false;
        seen[size_t(v)] = true;
    }
    return true;
}

// Elements from..end must hold every index of that range once; else identity.
template <typename Arr> void checkOrder(Arr& a, int from)
{
    if (!isPermutation(a.data() + from, a.data() + a.size(), from)) {
        for (int i = from; i < int(a.size()); ++i)
            a[size_t(i)] = int16_t(i);
    }
}

template <typename Arr> void atLeast(Arr& a, int16_t minimum)
{
    for (auto& v : a)
        v = std::max(v, minimum);
}

void checkPair(ScaleEnds& e, float lo, float hi)
{
    if (!(e.lo < e.hi))
        e = { lo, hi };
}

void checkZoom(ZoomWindow& z)
{
    if (!(z.Y1Z < z.Y2Z) || !(z.X1Z < z.X2Z))
        z = { 0, 1, 0, 1 };
}

void checkLayout(int16_t& lay)
{
    if (lay > 9)
        lay = int16_t(lay - 10);
    if (lay < 0 || lay > 1)
        lay = 0;
}

} // namespace

void checkProjectValues(AppState& st)
{
    ProjectSettings& s = st.project;
    checkLayout(s.GLay);
    checkLayout(s.CLay);
    if (s.FontSz < 7)
        s.FontSz = 9;

    checkOrder(s.TestColOrd, 0);
    checkOrder(s.CTestColOrd, 0);
    checkOrder(s.MColOrd, 0);
    checkOrder(s.CurveColOrd, 0);
    checkOrder(s.CCurveColOrd, 0);
    checkOrder(s.CrvRw, 1);
    checkOrder(s.CCrvRw, 1);
    checkOrder(s.KbdColOrd, 1);

    atLeast(s.TListW, 150);
    atLeast(s.MListW, 150);
    atLeast(s.CListW, 150);

    // The port map window divides the screen by it: 0 or a huge value would
    // make no diagram or countless ones.
    if (!std::isfinite(s.MapsPer))
        s.MapsPer = 3.01f;
    s.MapsPer = std::clamp(s.MapsPer, 1.0f, 10.0f);
    s.MPrintNotes = std::clamp<int16_t>(s.MPrintNotes, 0, 9);

    if (s.XScale < 1 || s.XScale > 7)
        s.XScale = 1;
    if (s.LftScale < 1 || s.LftScale > 13)
        s.LftScale = 1;
    if (s.RhtScale < 1 || s.RhtScale > 13)
        s.RhtScale = 3;
    if (s.CXScale != 4 && s.CXScale != 6 && s.CXScale != 7)
        s.CXScale = 6;
    if (s.CLftScale < 1 || s.CLftScale > 7)
        s.CLftScale = 1;
    if (s.CRhtScale < 1 || s.CRhtScale > 7)
        s.CRhtScale = 3;

    checkPair(s.Lift, 0, 1);
    checkPair(s.LD, 0, 0.5f);
    checkPair(s.Dpr, 0, 30);
    checkPair(s.Hg, 0, 3);
    checkPair(s.Crtn, 0, 5);
    checkPair(s.Cfm, 0, 400);
    checkPair(s.CfmY, 0, 400);
    checkPair(s.CfmD, -100, 100);
    checkPair(s.PcntD, -100, 100);
    checkPair(s.Sw, 0, 2000);
    checkPair(s.LiftY, 0, 1);
    checkPair(s.Temp, 50, 250);
    checkPair(s.Ex, 0, 100);
    checkPair(s.Vel, 0, 400);
    checkPair(s.Coef, 0, 1.5f);
    checkPair(s.Jet, 0, 30);
    checkPair(s.Depr, 0, 30);
    // The mercury y scales are in inches of mercury: they reset to their key
    // defaults 0..3 (the depression scales' 0..30 inches of water is 2.2 in Hg),
    // not to 0..30, which would be 408 inches of water, far past any bench.
    checkPair(s.HgY, 0, 3);
    checkPair(s.PcOf, 0, 100);
    checkPair(s.CCfm, 0, 600);
    checkPair(s.CHg, 0, 3);
    checkPair(s.CCfmY, 0, 600);
    checkPair(s.CCfmD, -100, 100);
    checkPair(s.CPcD, -100, 100);
    checkPair(s.CDepr, 0, 30);
    checkPair(s.CHgY, 0, 3); // inches of mercury, as HgY above
    checkPair(s.EquJet, 0, 0.1f);

    checkZoom(s.zoom);
    checkZoom(s.czoom);
}

} // namespace parvane
