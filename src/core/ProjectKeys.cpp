/*
 * Maps every setting of the project file to a member of the application state, using walk
 * functions that are templated on a walker. The Reader fills the state from an IniFile. The Writer
 * gathers only the values that differ from their defaults and stores one section for each
 * begin/end pair. The Defaulter assigns each key's default. walkAll visits the sections in a fixed
 * order, and later walks rely on earlier ones: the item names settled in the graph section form
 * the curve list keys. The "LOADED" test lists pass through a LoadedEntries buffer: reading fills
 * it and then reopens the tests through ProjectHooks, while writing fills it from the open lists
 * first.
 */
#include "core/ProjectFile.h"

#include "core/AppContext.h"
#include "core/FileMisc.h"
#include "core/ProjectTests.h"
#include "core/StartupValues.h"
#include "model/AirFunctions.h"
#include "model/ErrorTrace.h"
#include "model/TestFields.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <type_traits>

// The project file's key table: every key with its section, default and
// member, walked once to read, once to write and once to set the defaults.
namespace parvane {
namespace {

// ---- keys -----------------------------------------------------------------

QString num(int i)
{
    return QString::number(i);
}
// "TListW" & i
QString k(const char* stem, int i)
{
    // For example, k("TListW", 3) gives "TListW3", with no separator between stem and number.
    return QLatin1String(stem) + num(i);
}
// "PStyle" & " " & i
QString ks(const char* stem, int i)
{
    // For example, ks("PStyle", 2) gives "PStyle 2"; the space is part of the stored key.
    return QLatin1String(stem) + u' ' + num(i);
}
// "Col" & i & "Ord"
QString kk(const char* stem, int i, const char* tail)
{
    // For example, kk("Col", 4, "Ord") gives "Col4Ord"; an empty tail, as for "TCol", leaves just
    // the stem and the number.
    return QLatin1String(stem) + num(i) + QLatin1String(tail);
}

// ---- value text -----------------------------------------------------------

template <typename T> T fromText(const QString& t)
{
    // Picks the profile parser by the member's type at compile time; any other type, such as
    // QString, takes the text as it stands.
    if constexpr (std::is_same_v<T, bool>)
        return profile::toBool(t);
    else if constexpr (std::is_same_v<T, int16_t>)
        return profile::toInt16(t);
    else if constexpr (std::is_same_v<T, int32_t>)
        return profile::toInt32(t);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return uint32_t(profile::toInt32(t)); // colours are stored as signed longs
    else if constexpr (std::is_same_v<T, float>)
        return profile::toSingle(t);
    else if constexpr (std::is_same_v<T, QDate>)
        return profile::toDate(t);
    else
        return t;
}

template <typename T> QString toText(const T& v)
{
    // bool and uint32_t are tested before the general integral branch because both are integral
    // types and would otherwise go straight to profile::fromInt; the colour goes back through
    // int32_t so that it round-trips with fromText.
    if constexpr (std::is_same_v<T, bool>)
        return profile::fromBool(v);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return profile::fromInt(int32_t(v));
    else if constexpr (std::is_integral_v<T>)
        return profile::fromInt(v);
    else if constexpr (std::is_same_v<T, float>)
        return profile::fromSingle(v);
    else if constexpr (std::is_same_v<T, QDate>)
        return profile::fromDate(v);
    else
        return v;
}

// ---- the three walkers ------------------------------------------------------
// Each is called as w(key, value, default) for every key, section by section.

// Files of earlier versions stored the carburetor curve orders under the head
// orders' keys ("Col" & i & "Ord", "Crv" & i & "Rw"), after the head ones and
// the carburetor item keys. Those entries are told by where they stand: from
// the first carburetor item key, or the first order key that does not follow
// the head's ascending run, the old keys belong to the carburetor.
struct CurveListParts {
    QList<IniEntry> main; // everything but the carburetor's old-form keys
    QList<IniEntry> carbOrders; // the carburetor's orders under the old keys
};

// Worked case: head keys Col0Ord..Col5Ord, then Crv1Rw..Crv3Rw, keep carb false because each index
// rises. A following Col0Ord turns carb on because lastCrv is 3, and from then on every Col or Crv
// key goes to carbOrders. Once carb is set it is never cleared; the carburetor item keys
// themselves, and any other non-order key, still go to main.
CurveListParts splitCurveList(const QList<IniEntry>& entries, const DataItemTables& items)
{
    static const QRegularExpression colKey(
        QStringLiteral("^Col(\\d+)Ord$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression crvKey(
        QStringLiteral("^Crv(\\d+)Rw$"), QRegularExpression::CaseInsensitiveOption);
    // Case-folded so that the set matches keys in any case, like the two case-insensitive patterns
    // above; the items run from 1 to kCarbItemCount, as the tables are 1-based.
    QSet<QString> carbItemKeys;
    for (int p = 1; p <= kCarbItemCount; ++p) {
        carbItemKeys.insert((items.CarbItems[size_t(p)].name + QStringLiteral("CTag")).toCaseFolded());
        carbItemKeys.insert((items.CarbItems[size_t(p)].name + QStringLiteral("CClr")).toCaseFolded());
    }
    CurveListParts parts;
    bool carb = false;
    // Starting at -1 lets Col0Ord, the first head order, count as ascending. lastCrv starts at 0
    // because the Crv rows begin at 1, and once any Crv key has been seen, a later Col key belongs
    // to the carburetor.
    int lastCol = -1;
    int lastCrv = 0;
    for (const IniEntry& e : entries) {
        const auto col = colKey.match(e.key);
        const auto crv = crvKey.match(e.key);
        if (!carb) {
            if (carbItemKeys.contains(e.key.toCaseFolded()))
                carb = true;
            else if (col.hasMatch())
                carb = lastCrv > 0 || col.captured(1).toInt() <= lastCol;
            else if (crv.hasMatch())
                carb = crv.captured(1).toInt() <= lastCrv;
            // Only keys still on the head's side advance the run markers.
            if (!carb && col.hasMatch())
                lastCol = col.captured(1).toInt();
            if (!carb && crv.hasMatch())
                lastCrv = crv.captured(1).toInt();
        }
        (carb && (col.hasMatch() || crv.hasMatch()) ? parts.carbOrders : parts.main).append(e);
    }
    return parts;
}

// Reading walker: begin loads one section's entries, and each key call assigns the parsed value,
// or the default when the key is absent.
struct Reader {
    static constexpr bool kWriting = false;
    const IniFile& ini;
    const DataItemTables& items;
    IniSection sec;
    IniSection oldCarbOrders;

    void begin(const QString& name)
    {
        // Only "C LIST" is split; oldCarbOrders keeps the old-form carburetor orders for moved(),
        // which is called only in that section.
        if (name == QLatin1String("C LIST")) {
            const CurveListParts parts = splitCurveList(ini.entries(name), items);
            sec = IniSection(parts.main);
            oldCarbOrders = IniSection(parts.carbOrders);
        } else {
            sec = ini.section(name);
        }
    }
    void end() { }
    // std::type_identity_t keeps the default out of template deduction, so T comes from the member
    // alone and a literal such as 3 converts to the member's int16_t type.
    template <typename T> void operator()(const QString& key, T& v, const std::type_identity_t<T>& def)
    {
        const auto t = sec.value(key);
        v = t ? fromText<T>(*t) : def;
    }
    // A carburetor order: its own key, else its entry under the old shared key.
    void moved(const QString& key, const QString& sharedKey, int16_t& v, int16_t def)
    {
        // The new key wins over the old shared key, so a file holding both is read from the new
        // one.
        if (const auto t = sec.value(key))
            v = profile::toInt16(*t);
        else if (const auto old = oldCarbOrders.value(sharedKey))
            v = profile::toInt16(*old);
        else
            v = def;
    }
};

// Writing walker: gathers one section's entries between begin and end, then hands them to
// IniFile::writeSection in walk order.
struct Writer {
    static constexpr bool kWriting = true;
    IniFile& ini;
    QString name;
    QList<IniEntry> entries;

    void begin(const QString& section)
    {
        name = section;
        entries.clear();
    }
    void end() { ini.writeSection(name, entries); }
    template <typename T> void operator()(const QString& key, const T& v, const std::type_identity_t<T>& def)
    {
        // Only values that differ from the default are stored, so reading a missing key back
        // through the Reader yields the same value. The !(==) form needs only operator== of the
        // member type.
        if (!(v == def))
            entries.append({ key, toText(v) });
    }
    // The old shared key is ignored, so files written here always carry the carburetor orders
    // under their own keys.
    void moved(const QString& key, const QString&, int16_t v, int16_t def) { (*this)(key, v, def); }
};

// Default walker: sections and keys play no part, and every member gets its default, including
// defaults computed from members set earlier in the same walk.
struct Defaulter {
    static constexpr bool kWriting = false;
    void begin(const QString&) { }
    void end() { }
    template <typename T> void operator()(const QString&, T& v, const std::type_identity_t<T>& def)
    {
        v = def;
    }
    void moved(const QString&, const QString&, int16_t& v, int16_t def) { v = def; }
};

// The writer never assigns: it is handed the state through this view so that
// one walk serves all three.
template <typename W> using StateRef = std::conditional_t<W::kWriting, const AppState&, AppState&>;

// The "LOADED" entries of the three lists while a walk runs.
struct LoadedEntries {
    // One vector per list, in file order: head entries ("T"), port map entries ("MT") and
    // carburetor entries ("CT").
    std::vector<LoadedEntry> head, map, carb;
};

constexpr int32_t kDefaultBackground = 12632256; // light grey

// Keys such as "Y1Z" or, with prefix "C", "CY1Z"; each axis defaults to the full range 0..1.
template <typename W, typename Zoom> void zoom(W& w, const char* prefix, Zoom& z)
{
    const QString p = QLatin1String(prefix);
    w(p + "Y1Z", z.Y1Z, 0.0f);
    w(p + "Y2Z", z.Y2Z, 1.0f);
    w(p + "X1Z", z.X1Z, 0.0f);
    w(p + "X2Z", z.X2Z, 1.0f);
}

// Cursor line positions; for example, prefix "C" gives "CLftLine" for the carburetor graph, with
// default 0.1.
template <typename W, typename Lines> void cursorLines(W& w, const char* prefix, Lines& c)
{
    const QString p = QLatin1String(prefix);
    w(p + "LftLine", c.LftLine, 0.1f);
    w(p + "RhtLine", c.RhtLine, 0.4f);
    w(p + "VLine", c.VLine, 0.2f);
    w(p + "RefLine", c.RefLine, 0.15f);
}

// Widths: element 0 under stem0 with default first, elements 1..n-1 under stem & i.
template <typename W, typename Arr>
void widths(W& w, const char* stem, Arr& a, int16_t first, int16_t rest, int from)
{
    // With from set to 1, element 0 is skipped because the caller walks it under its own key and
    // default, as CListW0 with 200 is walked before widths(..., "CListW", ..., 1). With from 0, as
    // for TListW, element 0 gets `first` (270) and the rest get 700.
    if (from == 0)
        w(k(stem, 0), a[0], first);
    for (int i = std::max(from, 1); i < int(a.size()); ++i)
        w(k(stem, i), a[size_t(i)], rest);
}

template <typename W, typename Arr>
void identityOrder(W& w, const char* stem, const char* tail, Arr& a, int from)
{
    // Each slot defaults to its own index, so an unchanged order, such as Col3Ord holding 3, is
    // never written.
    for (int i = from; i < int(a.size()); ++i)
        w(kk(stem, i, tail), a[size_t(i)], int16_t(i));
}

// x scale "Lft"/"Rht" or y scale "Top"/"Bot" (top written first).
template <typename W, typename E>
void xScale(W& w, const QString& lft, const QString& rht, E& e, float lo, float hi)
{
    // Lft holds lo and Rht holds hi; for example, xScale(w, "Lift", ...) gives "LiftLft" and
    // "LiftRht".
    w(lft, e.lo, lo);
    w(rht, e.hi, hi);
}
template <typename W, typename E> void yScale(W& w, const char* stem, E& e, float top, float bot)
{
    // Top is the upper bound hi, and the defaults come as (top, bot): yScale(w, "Temp", ..., 250,
    // 50) gives TempTop 250 and TempBot 50.
    w(QLatin1String(stem) + "Top", e.hi, top);
    w(QLatin1String(stem) + "Bot", e.lo, bot);
}
template <typename W, typename E> void xScale(W& w, const char* stem, E& e, float lo, float hi)
{
    xScale(w, QLatin1String(stem) + "Lft", QLatin1String(stem) + "Rht", e, lo, hi);
}

// Holds the head graph settings and the "C"-prefixed carburetor graph settings in "GRAPH"; the
// unit system and the auxiliary item name live outside `project` but share this section.
template <typename W> void walkGraph(W& w, StateRef<W> st)
{
    auto& s = st.project;
    w.begin("GRAPH");
    w("Metric", st.units.UnitSystem, 0);
    w("Nums", s.Nums, false);
    w("Stacked", s.Stacked, true);
    w("UScale", s.UScale, false);
    w("MapsPer", s.MapsPer, 3.01f);
    zoom(w, "", s.zoom);
    w("AuxName", st.auxName, QStringLiteral("EXTRA"));
    w("GridTh", s.GridTh, 3);
    w("ColorCtrl", s.ColorCtrl, true);
    w("Grids", s.Grids, true);
    w("CrsrStp", s.CrsrStp, 0.05f);
    w("CrsrLines", s.CrsrLines, true);
    w("ThkLine", s.ThkLine, false);
    cursorLines(w, "", s.cursor);
    w("RefUsed", s.cursor.RefUsed, false);
    w("Annotate", s.Annotate, false);
    w("GPrintNotes", s.GPrintNotes, 2);
    w("MPrintNotes", s.MPrintNotes, 2);
    // CListW0 is walked here, apart from the other CListW widths, which start at 1 further down;
    // key order within the section follows the order of these calls.
    w("CListW0", s.CListW[0], 200);
    widths(w, "TListW", s.TListW, 270, 700, 0);
    widths(w, "MListW", s.MListW, 270, 700, 0);
    widths(w, "CListW", s.CListW, 200, 700, 1);
    w("GAnnotation", s.GAnnotation, QString());
    w("GBkgClr", s.GBkgClr, kDefaultBackground);
    w("MBkgClr", s.MBkgClr, kDefaultBackground);
    // PStyle and GLegend use the spaced key form, for example "PStyle 0".
    for (int i = 0; i < int(s.PStyle.size()); ++i)
        w(ks("PStyle", i), s.PStyle[size_t(i)], 0);
    for (int i = 0; i < int(s.GLegend.size()); ++i)
        w(ks("GLegend", i), s.GLegend[size_t(i)], 0);
    zoom(w, "C", s.czoom);
    w("CGridThd", s.CGridThd, 3);
    w("CColorCtrl", s.CColorCtrl, true);
    w("CGLines", s.CGLines, true);
    w("CCrsrStp", s.CCrsrStp, 0.05f);
    w("CCrsrLines", s.CCrsrLines, true);
    w("CThkLine", s.CThkLine, false);
    cursorLines(w, "C", s.ccursor);
    w("CRefUsed", s.ccursor.RefUsed, false);
    w("CAnnotate", s.CAnnotate, false);
    w("CPrintNotes", s.CPrintNotes, 2);
    w("CCListW0", s.CCListW[0], 200);
    w("CTListW0", s.CTListW[0], 270);
    widths(w, "CTListW", s.CTListW, 270, 700, 1);
    widths(w, "CCListW", s.CCListW, 200, 700, 1);
    w("CBkgClr", s.CBkgClr, kDefaultBackground);
    for (int i = 0; i < int(s.CPStyle.size()); ++i)
        w(ks("CPStyle", i), s.CPStyle[size_t(i)], 0);
    for (int i = 0; i < int(s.CGLegend.size()); ++i)
        w(ks("CGLegend", i), s.CGLegend[size_t(i)], 0);
    w.end();
    if constexpr (!W::kWriting) {
        // The curve keys of "C LIST" are built from the item names, so the
        // names these values set must be in place before that section is read.
        st.items.HeadItems[29].name = st.auxName;
        RenameItemsForUnit(st.items, st.units.FlowUnitWord());
    }
}

// Axis ranges of the head and carburetor graphs, in "G SCALES". The same stem can serve as an x
// scale (Lft/Rht) and as a y scale (Top/Bot) for different members, as "Lift", "Hg", "CCfm" and
// "CHg" do, without the keys clashing.
template <typename W> void walkScales(W& w, StateRef<W> st)
{
    auto& s = st.project;
    w.begin("G SCALES");
    xScale(w, "Lift", s.Lift, 0, 1);
    xScale(w, "LD", s.LD, 0, 0.5f);
    xScale(w, "Dpr", s.Dpr, 0, 30);
    xScale(w, "Hg", s.Hg, 0, 3);
    xScale(w, "Crtn", s.Crtn, 0, 5);
    // The flow x scale's left key is "Cfm Scale Left" while its right key is "CfmRht"; files match
    // only these exact strings. The key default runs from 400 down to 0.
    xScale(w, QStringLiteral("Cfm Scale Left"), QStringLiteral("CfmRht"), s.Cfm, 400, 0);
    yScale(w, "Cfm", s.CfmY, 400, 0);
    yScale(w, "CfmD", s.CfmD, 100, -100);
    yScale(w, "PcntD", s.PcntD, 100, -100);
    yScale(w, "Sw", s.Sw, 2000, 0);
    yScale(w, "Temp", s.Temp, 250, 50);
    yScale(w, "Lift", s.LiftY, 1, 0);
    yScale(w, "PcOf", s.PcOf, 100, 0);
    yScale(w, "Ex", s.Ex, 100, 0);
    yScale(w, "Vel", s.Vel, 400, 0);
    yScale(w, "Coef", s.Coef, 1.5f, 0);
    yScale(w, "Depr", s.Depr, 30, 0);
    yScale(w, "Hg", s.HgY, 3, 0);
    w("Scales2", s.Scales2, false);
    w("LftScale", s.LftScale, 1);
    w("RhtScale", s.RhtScale, 2);
    w("XScale", s.XScale, 1);
    // The keys read "CDepr", not the member's "CDpr", so the string overload of xScale is used.
    xScale(w, QStringLiteral("CDeprLft"), QStringLiteral("CDeprRht"), s.CDpr, 0, 30);
    xScale(w, "CHg", s.CHg, 0, 3);
    xScale(w, "CCfm", s.CCfm, 400, 0);
    yScale(w, "CCfm", s.CCfmY, 400, 0);
    yScale(w, "CCfmD", s.CCfmD, 100, -100);
    yScale(w, "CPcD", s.CPcD, 100, -100);
    yScale(w, "Jet", s.Jet, 30, 0);
    yScale(w, "CDepr", s.CDepr, 30, 0);
    yScale(w, "CHg", s.CHgY, 3, 0);
    yScale(w, "EquJet", s.EquJet, 0.1f, 0);
    w("CScales2", s.CScales2, false);
    w("CLftScale", s.CLftScale, 1);
    w("CRhtScale", s.CRhtScale, 2);
    w("CXScale", s.CXScale, 1);
    w.end();
}

// Two sections: "WINDOWS" for pane sizes and bar visibility, then "KBD" for the keyboard column
// order. Tbar and SBar go to fields of the application state rather than `project`.
template <typename W> void walkWindows(W& w, StateRef<W> st)
{
    auto& s = st.project;
    w.begin("WINDOWS");
    w("P0H", s.P0H, 3528);
    w("P0W", s.P0W, 2160);
    w("P2H", s.P2H, 192);
    w("BP0H", s.BP0H, 2000);
    w("BP0W", s.BP0W, 4000);
    w("BP2H", s.BP2H, 192);
    w("GLay", s.GLay, 0);
    w("MP0H", s.MP0H, 3528);
    w("MP0W", s.MP0W, 2160);
    w("MP2H", s.MP2H, 192);
    w("CP0H", s.CP0H, 3528);
    w("CP0W", s.CP0W, 2160);
    w("CP2H", s.CP2H, 192);
    w("CBP0H", s.CBP0H, 2000);
    w("CBP0W", s.CBP0W, 4000);
    w("CBP2H", s.CBP2H, 192);
    w("CLay", s.CLay, 0);
    w("MTbar", s.MTbar, true);
    w("Tbar", st.toolbarShown, true);
    w("SBar", st.statusWindowShown, true);
    w("FontSz", s.FontSz, 9);
    w("SUCW0", s.SUCW0, 753);
    w("SUCW1", s.SUCW1, 1275);
    w("HdCW0", s.HdCW0, 753);
    w("HdCW1", s.HdCW1, 1275);
    w.end();

    w.begin("KBD");
    // Keyboard column order from index 1 under "Col" & i & "Ord", the same key form as the curve
    // orders but in its own section.
    identityOrder(w, "Col", "Ord", s.KbdColOrd, 1);
    w("MKbdMode", s.MKbdMode, false);
    w.end();
}

// For items 1 onward, the keys are the item's current name plus a suffix, for example name & "Tag"
// for shown and name & "Clr" for the colour, which defaults to defaultItemColor(p). Renaming an
// item therefore changes its keys, which is why the names are settled in walkGraph first.
template <typename W, typename Items>
void itemSelections(W& w, Items& items, const char* tag, const char* clr)
{
    for (int p = 1; p < int(items.size()); ++p) {
        auto& item = items[size_t(p)];
        w(item.name + QLatin1String(tag), item.shown, false);
        w(item.name + QLatin1String(clr), item.color, defaultItemColor(p));
    }
}

// The order matters to splitCurveList: head selections, head column and row orders, carburetor
// selections, then the carburetor orders under "CCrvCol" & i & "Ord" and "CCrv" & i & "Rw".
template <typename W> void walkCurveList(W& w, StateRef<W> st)
{
    auto& s = st.project;
    w.begin("C LIST");
    itemSelections(w, st.items.HeadItems, "Tag", "Clr");
    identityOrder(w, "Col", "Ord", s.CurveColOrd, 0);
    identityOrder(w, "Crv", "Rw", s.CrvRw, 1);
    itemSelections(w, st.items.CarbItems, "CTag", "CClr");
    // The carburetor orders have keys of their own (see splitCurveList).
    for (int i = 0; i < int(s.CCurveColOrd.size()); ++i)
        w.moved(kk("CCrvCol", i, "Ord"), kk("Col", i, "Ord"), s.CCurveColOrd[size_t(i)], int16_t(i));
    // The rows start at 1, like the head's Crv keys, while the columns start at 0.
    for (int i = 1; i < int(s.CCrvRw.size()); ++i)
        w.moved(kk("CCrv", i, "Rw"), kk("Crv", i, "Rw"), s.CCrvRw[size_t(i)], int16_t(i));
    w.end();
}

// Report column ids are stored with 35..38 and 39..40 swapped around.
int32_t storedReportId(int32_t id)
{
    // Worked values: 35..38 become 37..40, and 39 and 40 become 35 and 36. reportIdOfStored undoes
    // this, so a stored 37 reads back as 35 and a stored 35 as 39. Ids outside 35..40 pass
    // unchanged.
    if (id >= 35 && id <= 38)
        return id + 2;
    if (id == 39 || id == 40)
        return id - 4;
    return id;
}
int32_t reportIdOfStored(int32_t v)
{
    if (v >= 37 && v <= 40)
        return v - 2;
    if (v == 35 || v == 36)
        return v + 4;
    return v;
}

// Length of the title of test list field `field` (a legend column's default width).
int16_t legendTitleWidth(int32_t field, const Units& units)
{
    // The width is the title's character count, which depends on the units, so this default
    // follows the unit system read earlier in the walk.
    return int16_t(testListColumnTitle(int(field), units).size());
}

// Report options in "REPORTS", then one report definition section per kind, then "RT_PRINT".
template <typename W> void walkReports(W& w, StateRef<W> st)
{
    auto& s = st.project;
    w.begin("REPORTS");
    w("UAnn", s.UAnn, false);
    w("Ann", s.Ann, QString());
    w("Note", s.Note, false);
    w("Date", s.Date, false);
    w("Time", s.Time, false);
    w("Col80", s.Col80, false);
    // HdLnes stores the index of the last heading, size - 1: three headings give 2, and an empty
    // list gives -1, which differs from the default 0 and so is written. On reading, 2 makes three
    // empty strings to fill, an absent key makes one heading, and any value below -1 makes an
    // empty list.
    int16_t n = int16_t(std::clamp<qsizetype>(s.Hdng.size() - 1, -1, 32767));
    w("HdLnes", n, 0);
    if constexpr (!W::kWriting)
        s.Hdng = QStringList(std::max<int>(n, -1) + 1, QString());
    for (int i = 0; i < int(s.Hdng.size()); ++i)
        w(ks("Hdng", i), s.Hdng[i], QString());
    static constexpr int32_t kLegend[6] = { 4, 1, 5, 6, 8, 9 };
    for (int i = 0; i < 6; ++i)
        w(ks("Lgnd", i), s.Lgnd[size_t(i)], kLegend[i]);
    for (int i = 0; i < 6; ++i) {
        // The width default comes from the legend field just walked, so Lgnd must be walked first;
        // reading or defaulting then raises any negative width to 0.
        w(ks("LgWd", i), s.LgWd[size_t(i)], legendTitleWidth(s.Lgnd[size_t(i)], st.units));
        if constexpr (!W::kWriting)
            s.LgWd[size_t(i)] = std::max<int16_t>(s.LgWd[size_t(i)], 0);
    }
    w("IER_I1", s.IER_I1, -1);
    w("IER_I2", s.IER_I2, -1);
    w("IER_E1", s.IER_E1, -1);
    w("IER_E2", s.IER_E2, -1);
    // Left positions 1..12 default to steps of 0.05, so IER_Lft 3 defaults to 0.15; slot 0 is not
    // walked.
    for (int i = 1; i <= 12; ++i)
        w(ks("IER_Lft", i), s.IER_Lft[size_t(i)], float(0.05 * i));
    // Read at indices 1..6; entry 0 only pads the table so that the indices line up.
    static constexpr bool kIerColumns[7] = { false, true, false, true, false, false, true };
    for (int i = 1; i <= 6; ++i)
        w(ks("IER_Col", i), s.IER_Col[size_t(i)], kIerColumns[i]);
    w.end();

    static constexpr const char* kPrefix[kReportKinds] = { "O", "D", "A", "CO", "CD", "CA" };
    for (int kind = 0; kind < kReportKinds; ++kind) {
        // Kinds 0 and 3 have no x points; the other kinds store 24 "Li" values.
        const bool compare = kind != 0 && kind != 3;
        // Kind 0 gives section "REP DEF A" with prefix "O", and kind 4 gives "REP DEF E" with
        // "CD". Each key is prefix, definition number and field, for example "CD2Co5" for item
        // column 5 of definition 2.
        w.begin(QStringLiteral("REP DEF ") + QChar(u'A' + kind));
        for (int d = 0; d < kReportDefinitions; ++d) {
            auto& r = st.reports[size_t(d)][size_t(kind)];
            const QString p = QLatin1String(kPrefix[kind]) + num(d);
            for (int c = 0; c < 8; ++c) {
                // Converted before the call so that the Writer compares and stores the stored
                // form; reading converts it back afterwards.
                int32_t stored = storedReportId(r.itemIds[size_t(c)]);
                w(p + "Co" + num(c), stored, 0);
                if constexpr (!W::kWriting)
                    r.itemIds[size_t(c)] = reportIdOfStored(stored);
            }
            if (compare) {
                for (int x = 0; x < 24; ++x)
                    w(p + "Li" + num(x), r.xPoints[size_t(x)], 0.0f);
            }
            w(p + "Tit", r.title, QString());
            w(p + "XAx", r.xAxis, 1);
            for (int f = 0; f < 2; ++f) {
                // Flags are -1 or 0 in memory but true or false in the file; any nonzero flag is
                // written as true.
                bool flag = r.flags[size_t(f)] != 0;
                w(p + (f == 0 ? "AFt" : "Nte"), flag, false);
                if constexpr (!W::kWriting)
                    r.flags[size_t(f)] = flag ? -1 : 0;
            }
        }
        w.end();
    }

    w.begin("RT_PRINT");
    for (int i = 0; i < int(s.CH.size()); ++i) {
        // The print channels that are on by default are 1, 3..6, 36..38 and 42..57.
        const bool on = i == 1 || (i >= 3 && i <= 6) || (i >= 36 && i <= 38) || (i >= 42 && i <= 57);
        w(k("CH", i), s.CH[size_t(i)], on);
    }
    w.end();
}

QString withoutTrailingSlash(QString folder)
{
    // Strips trailing separators but keeps a lone one: "C:/Prog//" becomes "C:/Prog", and "/"
    // stays "/".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

// Stored folders may be written the earlier product's way; in memory they use
// "/" and end in it.
QString folderInMemory(QString folder)
{
    // For example, "D:\Data" becomes "D:/Data/"; a folder that already ends in "/" gets nothing
    // added.
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Chosen for the Reader and the Defaulter, whose state is mutable, so the folder read or defaulted
// is then put into its memory form.
template <typename W> void folderKey(W& w, const char* key, QString& folder, const QString& def)
{
    w(QLatin1String(key), folder, def);
    if constexpr (!W::kWriting)
        folder = folderInMemory(folder);
}
// Chosen for the Writer's const state; the folder is compared and written as held in memory.
template <typename W> void folderKey(W& w, const char* key, const QString& folder, const QString& def)
{
    w(QLatin1String(key), folder, def);
}

// Test, unit, depression, folder and current test setup settings, in "OTHER".
template <typename W> void walkOther(W& w, StateRef<W> st)
{
    auto& s = st.project;
    auto& c = st.CurrentCondition;
    // The folder defaults use the program folder without its trailing separator, and
    // folderInMemory adds "/" back; TKPath instead defaults to the folder as held.
    const QString programFolder = withoutTrailingSlash(st.ProgramFolder);
    w.begin("OTHER");
    w("TInc", s.TInc, QStringLiteral("TEST NO 000000"));
    w("TKPath", s.TKPath, st.ProgramFolder);
    w("CarbUHg", st.units.CarbInHg, true);
    w("TrgtDpr", st.targetDepression, 28.0f);
    w("DprPLv", s.DprPLv, 20.0f);
    w("DCbyLv", st.depressionControlByLevel, false);
    w("LiftInc", s.LiftInc, 0.05f);
    w("DspIntv", s.DspIntv, 0.25f);
    w("TempDec", s.TempDec, 0);
    w("FlwDec", s.FlwDec, 0);
    w("DprDec", s.DprDec, 0);
    w("MRMthd", s.MRMthd, 0);
    w("DCRng", s.DCRng, 0.5f);
    w("MRSmpls", s.MRSmpls, 2);
    w("MRSecs", s.MRSecs, 5.0f);
    w("CustID", s.CustID, -1);
    w("Oper", s.Oper, QString());
    w("FNOnI", s.FNOnI, true);
    w("LdOnI", s.LdOnI, true);
    static constexpr int16_t kDbWidths[9] = { 6300, 6780, 200, 150, 900, 900, 900, 900, 900 };
    // i runs from -2 to 6: -2 and -1 give "DBLdWm2" and "DBLdWm1", and 0..6 give
    // "DBLdW0".."DBLdW6", stored at DBLdW[i + 2] with kDbWidths[i + 2] as the default.
    for (int i = -2; i <= 6; ++i) {
        const QString key = i < 0 ? QStringLiteral("DBLdWm") + num(-i) : k("DBLdW", i);
        w(key, s.DBLdW[size_t(i + 2)], kDbWidths[i + 2]);
    }
    folderKey(w, "NwTstF", st.dosTestsFolder, programFolder);
    folderKey(w, "NwTstFW", st.winTestsFolder, programFolder);
    folderKey(w, "NwTstStp", st.winSetupsFolder, programFolder);
    folderKey(w, "RepF", st.reportsFolder, programFolder);
    folderKey(w, "BmpF", st.graphCapturesFolder, programFolder);
    w("AFR", s.AFR, 14.0f);
    w("TSetupID", s.TSetupID, -1);
    w("TstSetupName", c.Name, QString());
    w("TstSetupK", c.Kind, int32_t(testkind::NoSetup));
    w("Baro", c.Barometer, 29.92f);
    w("DBlb", c.DryBulb, 70.0f);
    w("WBlb", c.WetBulb, 60.0f);
    w("UWB", c.HumidityMethod, false);
    // The humidity default is computed from the wet bulb, dry bulb and barometer, so those three
    // keys must be walked before it.
    w("RH", c.Humidity, RelativeHumidity(c.WetBulb, c.DryBulb, c.Barometer));
    w("Leak", c.Leakage, 0.0f);
    w.end();
    // SetHRatio runs after the whole condition has been read or defaulted, so it sees the final
    // values.
    if constexpr (!W::kWriting)
        c.SetHRatio();
}

// One list of "LOADED" entries: a count key, then keys numbered from 1 for each entry, such as
// "T3File" or "MT1ID". Map entries store neither Kind nor RTag.
template <typename W, typename List>
void walkEntries(W& w, const QString& countKey, const char* prefix, List& list, int32_t defKind, bool hasKind,
    bool hasRTag)
{
    // The count is capped at 32767 to fit int16_t. Reading builds that many blank entries, or none
    // for a negative count, and fills them below.
    int16_t n = int16_t(std::min<size_t>(list.size(), 32767));
    w(countKey, n, 0);
    if constexpr (!W::kWriting)
        list.assign(size_t(std::max<int16_t>(n, 0)), LoadedEntry {});
    for (int i = 1; i <= int(list.size()); ++i) {
        auto& e = list[size_t(i - 1)];
        const QString p = QLatin1String(prefix) + num(i);
        w(p + "File", e.File, QString());
        w(p + "Nam", e.Nam, QString());
        // Without a Kind key the kind is not stored; reading sets it to defKind, which is
        // testkind::PortMap for map tests.
        if (hasKind)
            w(p + "Kind", e.Kind, defKind);
        else if constexpr (!W::kWriting)
            e.Kind = defKind;
        w(p + "inDB", e.inDB, true);
        w(p + "ID", e.ID, -1);
        w(p + "Tag", e.Tag, false);
        if (hasRTag)
            w(p + "RTag", e.RTag, false);
    }
}

// The three lists with their column orders, then the find options, all in "LOADED".
template <typename W, typename Entries>
void walkLoaded(W& w, StateRef<W> st, Entries& entries, const QDate& today)
{
    auto& s = st.project;
    auto& f = s.find;
    w.begin("LOADED");
    // The keys are "TCol0", "TCol1", and so on, each defaulting to its index; the built-in
    // defaults set other values, so those values get written.
    identityOrder(w, "TCol", "", st.testListColumns, 0);
    walkEntries(w, QStringLiteral("TCnt"), "T", entries.head, 0, true, true);
    identityOrder(w, "Col", "Ord", s.TestColOrd, 0);
    walkEntries(w, QStringLiteral("MapTests Loaded"), "MT", entries.map, testkind::PortMap, false, false);
    identityOrder(w, "MCol", "Ord", s.MColOrd, 0);
    walkEntries(w, QStringLiteral("CarbTests Loaded"), "CT", entries.carb, testkind::Carburetor, true, true);
    // The stem "CCol " includes a space, which gives keys such as "CCol 2Ord".
    identityOrder(w, "CCol ", "Ord", s.CTestColOrd, 0);
    w("LdOp", f.LdOp, QString());
    w("LdCust", f.LdCust, QString());
    // The dates default to today, so a date equal to the day of writing is left out of the file
    // and reads back as the day of reading.
    w("LdFDat", f.LdFDat, today);
    w("LdTDat", f.LdTDat, today);
    w("LdADat", f.LdADat, true);
    w("LdTdy", f.LdTdy, false);
    w("LdIE", f.LdIE, 0);
    w("LdTKind", f.LdTKind, 0);
    for (int i = 0; i < 4; ++i) {
        w(k("LdUAO", i), f.LdUAO[size_t(i)], 0);
        w(k("LdFld", i), f.LdFld[size_t(i)], 0);
        w(k("LdRel", i), f.LdRel[size_t(i)], 0);
        w(k("LdPrm", i), f.LdPrm[size_t(i)], QString());
    }
    for (int i = 0; i < 3; ++i)
        w(k("LdSrt", i), f.LdSrt[size_t(i)], 0);
    for (int i = 0; i < 5; ++i)
        w(k("ShCol", i), f.ShCol[size_t(i)], int16_t(i + 1));
    w.end();
}

// Fixes the section order, which is also the file's order; walkGraph must come before
// walkCurveList because it sets the item names that the curve list keys are built from.
template <typename W, typename Entries>
void walkAll(W& w, StateRef<W> st, Entries& entries, const QDate& today)
{
    walkGraph(w, st);
    walkScales(w, st);
    walkWindows(w, st);
    walkCurveList(w, st);
    walkReports(w, st);
    walkOther(w, st);
    walkLoaded(w, st, entries, today);
}

// ---- the "LOADED" lists -----------------------------------------------------

std::vector<LoadedEntry> entriesOf(
    const LoadedTestList& list, int reference, const std::vector<LoadedEntry>& kept)
{
    // Builds entries from the open tests, 1-based, and marks the one at `reference` with RTag (a
    // reference of 0 marks none); then appends the kept entries that were never reopened.
    std::vector<LoadedEntry> out;
    for (int i = 1; i <= list.count(); ++i) {
        const FlowTest& t = list.test(i);
        out.push_back({ t.PathFile, t.Name(), t.Condition.Kind, t.InDB, t.TestID, list.display(i).shown,
            i == reference });
    }
    for (LoadedEntry e : kept) {
        if (!list.empty())
            e.RTag = false; // the list's own reference test stands
        out.push_back(std::move(e));
    }
    return out;
}

void reopenTests(std::vector<LoadedEntry>& entries, LoadedTestList& list, int16_t* reference,
    std::vector<LoadedEntry>& kept, const ProjectHooks& hooks)
{
    // kept is rebuilt on each reading, so entries kept from an earlier project do not carry over.
    kept.clear();
    for (LoadedEntry& e : entries) {
        // Neither a file nor a database id: nothing to open.
        if (e.File.isEmpty() && !(e.inDB && e.ID != -1))
            continue;
        if (hooks.splashStatus)
            hooks.splashStatus(QStringLiteral("LOADING:  ") + e.File);
        // With no loader the entry is kept whole, so that entriesOf writes it back.
        if (!hooks.loadTest) {
            kept.push_back(std::move(e));
            continue;
        }
        std::unique_ptr<FlowTest> test = hooks.loadTest(e);
        // A test the loader cannot open is dropped, along with any reference mark it carried.
        if (!test)
            continue;
        // When RTag is set, the position list.add returns becomes the reference; if several
        // entries carry RTag, the last one opened wins. The map list passes no reference.
        const int position = list.add(std::move(test), e.Tag);
        if (e.RTag && reference)
            *reference = int16_t(position);
    }
}

} // namespace

// ---- defaults -----------------------------------------------------------------

void applyProjectKeyDefaults(AppState& st, const QDate& today)
{
    // The empty LoadedEntries leaves nothing to default, because a count of 0 empties each list.
    Defaulter d;
    LoadedEntries none;
    walkAll<Defaulter>(d, st, none, today);
    // One empty heading, the same result as an absent HdLnes gives on reading.
    st.project.Hdng = QStringList { QString() };
    st.project.keptHead.clear();
    st.project.keptMap.clear();
    st.project.keptCarb.clear();
}

// Built-in defaults: the key defaults, then overrides for the flow scales, grids, test list
// columns, report definitions and data folders.
void DefaultIniValues(AppState& st, const QDate& today)
{
    applyProjectKeyDefaults(st, today);
    ProjectSettings& s = st.project;
    s.Cfm = { 0, 400 };
    s.PcntD = { -50, 50 };
    s.PcOf = { 50, 150 };
    s.Grids = false;
    st.testListColumns = { 5, 4, 6, 11, 12 };

    static constexpr float kArea[24] = { 0, 0, 0.1f, 0.1f, 0.05f, 0.1f, 0.2f, 0.3f, 0.1f, 0.1f, 0.2f, 0.2f,
        0.4f, 0.5f, 0.3f, 0.4f, 0.2f, 0.2f, 0.2f, 0.2f, 0.5f, 0.6f, 0.7f, 0.8f };
    static constexpr float kCarbArea[24]
        = { 5, 10, 15, 20, 10, 15, 20, 25, 25, 30, 35, 5, 30, 35, 40, 15, 5, 5, 5, 5, 20, 25, 30, 35 };
    static constexpr int32_t kHeadIds[8] = { 3, 6, 21, 0, 34, 33, 35, 0 };
    static constexpr int32_t kCarbIds[8] = { 38, 39, 40, 41, 54, 55, 56, 57 };
    // Each definition gets, per kind: head kinds 0..2 take x axis 1 and kHeadIds, and carburetor
    // kinds 3..5 take x axis 4 and kCarbIds. The x points are 0.05..1.2 for kind 1, kArea for kind
    // 2, 5..120 for kind 4, kCarbArea for kind 5, and 0 for kinds 0 and 3.
    for (auto& definition : st.reports) {
        for (int kind = 0; kind < kReportKinds; ++kind) {
            ReportDefinition& r = definition[size_t(kind)];
            const bool carb = kind >= 3;
            r.xAxis = carb ? 4 : 1;
            std::copy_n(carb ? kCarbIds : kHeadIds, 8, r.itemIds.begin());
            for (int x = 0; x < 24; ++x) {
                float v = 0;
                switch (kind) {
                case 1:
                    v = float(0.05 * (x + 1));
                    break;
                case 2:
                    v = kArea[x];
                    break;
                case 4:
                    v = float(5 * (x + 1));
                    break;
                case 5:
                    v = kCarbArea[x];
                    break;
                default:
                    break;
                }
                r.xPoints[size_t(x)] = v;
            }
        }
    }

    // Folders under DataRoot, each ending in the "/" of the memory form; the tests and setups
    // folders share "Win TK/".
    st.dosTestsFolder = st.DataRoot + QStringLiteral("DOS TK/");
    st.winTestsFolder = st.DataRoot + QStringLiteral("Win TK/");
    st.winSetupsFolder = st.DataRoot + QStringLiteral("Win TK/");
    st.reportsFolder = st.DataRoot + QStringLiteral("Reports/");
    st.graphCapturesFolder = st.DataRoot + QStringLiteral("Graph Captures/");
    // No checks here: the built-in defaults are exactly the values above, so a
    // file written from them holds only what differs from the key defaults. The
    // key defaults of the carburetor flow x scale (400..0) and x-axis mode (1)
    // never pass the checks; every read (and the start-up that found no usable
    // file) runs them, which is where "CCfmLft", "CCfmRht" and "CXScale" get
    // their working values 0..600 and 6.
}

// ---- reading and writing ---------------------------------------------------------

void readProjectSections(AppState& st, const IniFile& ini, const QDate& today, const ProjectHooks& hooks)
{
    // Reads every section into the state and leaves the "LOADED" entries in `entries` for
    // reopening.
    Reader r { ini, st.items, {}, {} };
    LoadedEntries entries;
    walkAll<Reader>(r, st, entries, today);

    // The open lists are emptied only after the walk, and reopenTests then adds each test back; it
    // sets the head and carburetor reference positions only for an entry marked RTag.
    st.LoadedHeadTests.clear();
    st.LoadedCarbTests.clear();
    st.LoadedMapTests.clear();
    ProjectSettings& s = st.project;
    reopenTests(entries.head, st.LoadedHeadTests, &st.HeadReference, s.keptHead, hooks);
    reopenTests(entries.map, st.LoadedMapTests, nullptr, s.keptMap, hooks);
    reopenTests(entries.carb, st.LoadedCarbTests, &st.CarbReference, s.keptCarb, hooks);
    // checkProjectValues runs last, after the tests have been reopened.
    checkProjectValues(st);
}

void writeProjectSections(const AppState& st, IniFile& ini, const QDate& today)
{
    // The "ID" section with its Purpose key is written before the other sections.
    ini.writeSection(QStringLiteral("ID"), { { QStringLiteral("Purpose"), kProjectPurpose } });
    const ProjectSettings& s = st.project;
    // The entries are rebuilt from the open lists plus the kept ones; the map list passes
    // reference 0, so no map entry gets RTag.
    LoadedEntries entries { entriesOf(st.LoadedHeadTests, st.HeadReference, s.keptHead),
        entriesOf(st.LoadedMapTests, 0, s.keptMap),
        entriesOf(st.LoadedCarbTests, st.CarbReference, s.keptCarb) };
    Writer w { ini, {}, {} };
    // today is passed so that find dates equal to it are left out of the file.
    walkAll<Writer>(w, st, entries, today);
}

} // namespace parvane
