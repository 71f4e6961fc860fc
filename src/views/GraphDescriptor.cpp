/*
 * Builds the head and carburetor graph descriptors from constant tables and small lookup
 * functions, and maps each data id to its Y scale and plot-style group. Each descriptor is made
 * once, on the first call to headGraphDescriptor or carbGraphDescriptor, and that call returns a
 * reference to it. The descriptors' spans point straight at the namespace-scope arrays here, so
 * those arrays must live as long as the descriptors, which static storage gives. The member
 * lookups scan those tables in order. The free functions at the end clean the operator-typed extra
 * scale name and check it against the head curves' names.
 */
#include "views/GraphDescriptor.h"

#include "core/ProjectTests.h"

#include <algorithm>
#include <array>

namespace parvane::views {
namespace {

using PS = ProjectSettings;

// Box formats of the inch system: conversion, integer and decimal digits, limit.
constexpr BoxFormat kFlowBox { Conv::Flow, 4, 1, 9999.9f };
constexpr BoxFormat kPercentBox { Conv::None, 3, 2, 999.99f };
constexpr BoxFormat kSwirlBox { Conv::None, 5, 2, 99999.99f };
constexpr BoxFormat kDepressionBox { Conv::Depression, 3, 1, 999.9f };
constexpr BoxFormat kMercuryBox { Conv::Depression, 2, 2, 99.99f };
constexpr BoxFormat kLiftBox { Conv::Length, 1, 3, 99.9f };
constexpr BoxFormat kVelocityBox { Conv::Velocity, 4, 1, 9999.9f };
constexpr BoxFormat kCoefficientBox { Conv::None, 2, 3, 99.999f };
constexpr BoxFormat kJetBox { Conv::CarbDepression, 3, 1, 999.9f };
constexpr BoxFormat kTemperatureBox { Conv::Temperature, 3, 1, 999.9f };
constexpr BoxFormat kExtraBox { Conv::None, 5, 4, 100000.0f };

// The head Y scales. Each number equals its index + 1 in kHeadScaleChoices, e.g. 7 is "Depression
// (Hg)" and reads its range from PS::HgY with the mercury box.
const std::array<YScaleDef, 13> kHeadYScales { {
    { 1, &PS::CfmY, kFlowBox },
    { 2, &PS::CfmD, kFlowBox },
    { 3, &PS::PcntD, kPercentBox },
    { 4, &PS::PcOf, kPercentBox },
    { 5, &PS::Sw, kSwirlBox },
    { 6, &PS::Depr, kDepressionBox },
    { 7, &PS::HgY, kMercuryBox },
    { 8, &PS::LiftY, kLiftBox },
    { 9, &PS::Vel, kVelocityBox },
    { 10, &PS::Coef, kCoefficientBox },
    { 11, &PS::Jet, kJetBox },
    { 12, &PS::Temp, kTemperatureBox },
    { 13, &PS::Ex, kExtraBox },
} };

// Modes 2 and 3 both point at PS::LD, so the two ratio modes share one stored range. That is why
// kHeadSetupX has no row for mode 3.
const std::array<XModeDef, 7> kHeadXModes { {
    { 1, &PS::Lift, kLiftBox, 1, 0.0005f, "#0.0000" },
    { 2, &PS::LD, { Conv::None, 2, 3, 99.999f }, 1, 0.0005f, "#0.0000" },
    { 3, &PS::LD, { Conv::None, 2, 3, 99.999f }, 1, 0.0005f, "#0.0000" },
    { 4, &PS::Dpr, kDepressionBox, 50, 0.01f, "#00.00" },
    { 5, &PS::Crtn, { Conv::Area, 2, 2, 99.99f }, 10, 0.005f, "#0.0000" },
    { 6, &PS::Cfm, kFlowBox, 200, 0.05f, "###0.00" },
    { 7, &PS::Hg, kMercuryBox, 2, 0.001f, "#0.000" },
} };

const std::array<SetupRow, 6> kHeadSetupX { {
    { "Lift", 1 },
    { "Lift/Diameter Ratio", 2 },
    { "Depression", 4 },
    { "Curtain Area", 5 },
    { "Air Flow", 6 },
    { "Depression (Hg)", 7 },
} };

// Scales 7 (mercury) and 11 (jet signal) get no range row in the head setup. Extra (13) comes
// last, as the descriptor expects of a graph with an extra slot.
const std::array<SetupRow, 11> kHeadSetupY { {
    { "CFM", 1 },
    { "CFM Difference", 2 },
    { "Percentage Difference", 3 },
    { "Percent Of", 4 },
    { "Swirl / Tumble", 5 },
    { "Depression", 6 },
    { "Lift", 8 },
    { "Velocity", 9 },
    { "Discharge Coefficient", 10 },
    { "Temperature", 12 },
    { "Extra", 13 },
} };

// Scale number = index + 1, so this order must match the numbers in kHeadYScales.
const std::array<const char*, 13> kHeadScaleChoices { "CFM", "CFM Difference", "Percent Difference",
    "Percent Of", "Swirl", "Depression", "Depression (Hg)", "Lift", "Velocity", "Discharge Coefficient",
    "Carb Jet Signal", "Temperature", "Extra" };

// The head descriptor leaves xModeChoiceModes empty, so entry i here is x-axis mode i + 1.
const std::array<const char*, 7> kHeadXModeChoices { "Lift", "Lift/Diameter Ratio",
    "Seat Lift/Diameter Ratio", "Depression", "Curtain Area", "Air Flow (CFM or CMM)", "Depression (Hg)" };

// Indexed by the group numbers in kHeadIds (0..12), which gives the 13 entries that
// styleGroupCount records.
const std::array<const char*, 13> kHeadStyleGroups { "ACFM", "CCFM", "CFM Difference",
    "Percentage Difference", "Percentage Of", "Swirl", "Discharge Coefficient", "Standard Flow",
    "Air Velocity", "Depression", "Lift", "Extra", "Temperature" };

// Run through cleanExtraName, so an empty or all-bracket aux name shows as "Extra".
QString extraName(const AppState& st)
{
    return cleanExtraName(st.auxName);
}

// Flow scales take the units' flow word, e.g. scale 2 is that word + " Dif". Any number outside
// 1..13 gives an empty string.
QString headShortName(int n, const AppState& st)
{
    const QString flow = st.units.FlowUnitWord();
    switch (n) {
    case 1:
        return flow;
    case 2:
        return flow + QStringLiteral(" Dif");
    case 3:
        return QStringLiteral("% Dif");
    case 4:
        return QStringLiteral("% Of");
    case 5:
        return QStringLiteral("Swirl/Tbl");
    case 6:
        return QStringLiteral("Depr");
    case 7:
        return QStringLiteral("Depr Hg");
    case 8:
        return QStringLiteral("LIFT");
    case 9:
        return QStringLiteral("Vel");
    case 10:
        return QStringLiteral("Coeff");
    case 11:
        return QStringLiteral("Jet Sig");
    case 12:
        return QStringLiteral("Temp");
    case 13:
        return extraName(st);
    default:
        return QString();
    }
}

// Scale 8 ("LIFT"), scale 13 (the extra name) and unknown numbers fall through to the short name.
QString headLongName(int n, const AppState& st)
{
    switch (n) {
    case 1:
        return st.units.FlowUnitWord();
    case 2:
        return st.units.FlowUnitWord() + QStringLiteral(" DIFFERENCE");
    case 3:
        return QStringLiteral("PERCENT DIFFERENCE");
    case 4:
        return QStringLiteral("PERCENT OF");
    case 5:
        return QStringLiteral("SWIRL / TUMBLE");
    case 6:
        return QStringLiteral("DEPRESSION");
    case 7:
        return QStringLiteral("DEPRESSION Hg");
    case 9:
        return QStringLiteral("VELOCITY");
    case 10:
        return QStringLiteral("COEFFICIENT");
    case 11:
        return QStringLiteral("JET SIGNAL");
    case 12:
        return QStringLiteral("TEMPERATURE");
    default:
        return headShortName(n, st);
    }
}

// Lengths and areas follow metric(), pressures follow fullMetric(). So a units setting that is
// metric but not fully metric labels lift in mm but depression in inch water.
QString headXModeName(int mode, const Units& u)
{
    const bool metric = u.metric();
    const bool fullMetric = u.fullMetric();
    switch (mode) {
    case 1:
        return metric ? QStringLiteral("Lift (mm)") : QStringLiteral("Lift (Inch)");
    case 2:
        return QStringLiteral("Lift / Diameter Ratio");
    case 3:
        return QStringLiteral("Seat Lift / Diameter Ratio");
    case 4:
        return fullMetric ? QStringLiteral("Depression (mm water)")
                          : QStringLiteral("Depression (inch water)");
    case 5:
        return metric ? QStringLiteral("Curtain Area (sq mm)") : QStringLiteral("Curtain Area (sq in)");
    case 6:
        return QStringLiteral("Air Flow (") + u.FlowUnitWord() + QLatin1Char(')');
    case 7:
        return fullMetric ? QStringLiteral("Depression (mm mercury)")
                          : QStringLiteral("Depression (inch mercury)");
    default:
        return QString();
    }
}

// Member pointers and captureless lambdas tie this descriptor to the head fields of AppState and
// ProjectSettings. xModeChoiceModes stays empty, so the setup's x-axis entries map to modes by
// index + 1.
GraphDescriptor makeHead()
{
    GraphDescriptor d;
    d.windowName = QStringLiteral("Graph");
    d.caption = QStringLiteral("Head Tests");
    d.setupCaption = QStringLiteral("Setup");
    d.setupTabPrefix = QStringLiteral("Graph ");
    d.backColorTitle = QStringLiteral("Graph Background Color");
    d.carb = false;
    d.slotCount = kHeadItemCount;
    d.styleGroupCount = 13;
    d.yScales = kHeadYScales;
    d.xModes = kHeadXModes;
    d.setupX = kHeadSetupX;
    d.setupY = kHeadSetupY;
    d.extraSlot = 29;
    d.scaleChoices = kHeadScaleChoices;
    d.xModeChoices = kHeadXModeChoices;
    d.styleGroupNames = kHeadStyleGroups;
    // Head scale numbers do not depend on the units, so the lambda ignores them.
    d.scaleNoForItem = [](int32_t id, const Units&) { return headScaleNoForItem(id); };
    d.styleGroupForItem = headStyleGroupForItem;
    d.scaleShortName = headShortName;
    d.scaleLongName = headLongName;
    d.xModeName = headXModeName;
    d.tests = [](AppState& st) -> LoadedTestList& { return st.LoadedHeadTests; };
    // HeadItems is indexed by the slot number itself, so s runs 1..slotCount, not 0-based.
    d.slot = [](AppState& st, int s) -> DataItem& { return st.items.HeadItems[size_t(s)]; };
    d.reference = [](AppState& st) { return headReferenceTest(st); };
    d.highlight = &AppState::headGraphHighlight;
    d.referenceIndex = &AppState::HeadReference;
    d.zoom = &PS::zoom;
    d.cursor = &PS::cursor;
    d.lineStep = &PS::CrsrStp;
    d.colorByTest = &PS::ColorCtrl;
    d.gridLines = &PS::Grids;
    d.cursorLines = &PS::CrsrLines;
    d.thickLines = &PS::ThkLine;
    d.twoScales = &PS::Scales2;
    d.annotate = &PS::Annotate;
    d.annotation = &PS::GAnnotation;
    d.gridThreshold = &PS::GridTh;
    d.printNotes = &PS::GPrintNotes;
    d.leftScale = &PS::LftScale;
    d.rightScale = &PS::RhtScale;
    d.layout = &PS::GLay;
    d.xMode = &PS::XScale;
    d.backColor = &PS::GBkgClr;
    d.listsWidth = &PS::P0W;
    d.listsHeight = &PS::BP0H;
    // These spans view the settings arrays in place, so the window's writes through them change
    // the project settings directly.
    d.styles = [](PS& s) { return std::span<int32_t>(s.PStyle); };
    d.legend = [](PS& s) { return std::span<int32_t>(s.GLegend); };
    d.curveOrder = [](PS& s) { return std::span<int16_t>(s.CrvRw); };
    d.testListWidths = [](PS& s) { return std::span<int16_t>(s.TListW); };
    d.curveListWidths = [](PS& s) { return std::span<int16_t>(s.CListW); };
    d.testColumnOrder = [](PS& s) { return std::span<int16_t>(s.TestColOrd); };
    d.curveColumnOrder = [](PS& s) { return std::span<int16_t>(s.CurveColOrd); };
    return d;
}

// The carburetor Y scales, numbered 1..7 to match kCarbScaleChoices. Scale 6 (booster) reads the
// same PS::Jet range as the head graph's scale 11, so a range set on one graph shows on the other.
const std::array<YScaleDef, 7> kCarbYScales { {
    { 1, &PS::CCfmY, kFlowBox },
    { 2, &PS::CCfmD, kFlowBox },
    { 3, &PS::CPcD, kPercentBox },
    { 4, &PS::CDepr, kDepressionBox },
    { 5, &PS::CHgY, kMercuryBox },
    { 6, &PS::Jet, kJetBox },
    { 7, &PS::EquJet, { Conv::None, 3, 3, 999.999f } },
} };

// The carburetor modes reuse the head mode numbers 6, 4 and 7, which lets headXModeName name them
// too.
const std::array<XModeDef, 3> kCarbXModes { {
    { 6, &PS::CCfm, kFlowBox, 1, 0.0005f, "###0.00" },
    { 4, &PS::CDpr, kDepressionBox, 1, 0.0005f, "#00.00" },
    { 7, &PS::CHg, kMercuryBox, 1, 0.0005f, "#0.000" },
} };

const std::array<SetupRow, 3> kCarbSetupX { {
    { "Air Flow", 6 },
    { "Depression", 4 },
    { "Depression (Hg)", 7 },
} };

const std::array<SetupRow, 7> kCarbSetupY { {
    { "CFM", 1 },
    { "CFM Difference", 2 },
    { "Percentage Difference", 3 },
    { "Depression", 4 },
    { "Depr. (Hg)", 5 },
    { "Booster", 6 },
    { "Equvalient Jet", 7 },
} };

const std::array<const char*, 7> kCarbScaleChoices { "CFM", "CFM Difference", "Percent Difference",
    "Depression", "Depression (Hg)", "Booster", "Equivalent Jet" };

const std::array<const char*, 3> kCarbXModeChoices { "Air Flow (CFM or CMM)", "Depression",
    "Depression (Hg)" };
// The x-axis mode of each kCarbXModeChoices entry: entry 0 is mode 6, entry 1 mode 4, entry 2 mode
// 7.
const std::array<int, 3> kCarbXModeChoiceModes { 6, 4, 7 };

const std::array<const char*, 6> kCarbStyleGroups { " CCFM ", " CCFM Difference ", " Percentage Difference ",
    " Depression ", " Booster ", " Equivalent Jet " };

// The flow scales carry the unit word the curves are drawn in.
QString carbShortName(int n, const AppState& st)
{
    // Scales 1 and 2 share the head graph's numbers and names, so the flow unit word comes from
    // the same place.
    switch (n) {
    case 1:
    case 2:
        return headShortName(n, st);
    case 3:
        return QStringLiteral("% Dif");
    case 4:
        return QStringLiteral("Depr");
    case 5:
        return QStringLiteral("Depr Hg");
    case 6:
        return QStringLiteral("Booster");
    case 7:
        return QStringLiteral("Equiv Jet");
    default:
        return QString();
    }
}

// Scales 1 to 3 have the same numbers and long names as on the head graph.
QString carbLongName(int n, const AppState& st)
{
    switch (n) {
    case 1:
    case 2:
    case 3:
        return headLongName(n, st);
    case 4:
        return QStringLiteral("DEPRESSION");
    case 5:
        return QStringLiteral("DEPRESSION Hg");
    case 6:
        return QStringLiteral("BOOSTER");
    case 7:
        return QStringLiteral("EQUIVALENT JET");
    default:
        return QString();
    }
}

// setupTabPrefix and extraSlot keep their defaults, so the carburetor graph has no tab prefix and
// no operator-named slot.
GraphDescriptor makeCarb()
{
    GraphDescriptor d;
    d.windowName = QStringLiteral("frmCarbGraph");
    d.caption = QStringLiteral("Carburetor Tests");
    d.setupCaption = QStringLiteral("Carburetor Graph Setup");
    d.backColorTitle = QStringLiteral("Carburetor Graph Background Color");
    d.carb = true;
    d.slotCount = kCarbItemCount;
    d.styleGroupCount = 6;
    d.yScales = kCarbYScales;
    d.xModes = kCarbXModes;
    d.setupX = kCarbSetupX;
    d.setupY = kCarbSetupY;
    d.scaleChoices = kCarbScaleChoices;
    d.xModeChoices = kCarbXModeChoices;
    d.xModeChoiceModes = kCarbXModeChoiceModes;
    d.styleGroupNames = kCarbStyleGroups;
    // The barrel depressions' scale follows u.CarbInHg (see carbScaleNoForItem), so the units have
    // to be passed through here.
    d.scaleNoForItem = [](int32_t id, const Units& u) { return carbScaleNoForItem(id, u.CarbInHg); };
    d.styleGroupForItem = carbStyleGroupForItem;
    d.scaleShortName = carbShortName;
    d.scaleLongName = carbLongName;
    d.xModeName = headXModeName;
    d.tests = [](AppState& st) -> LoadedTestList& { return st.LoadedCarbTests; };
    d.slot = [](AppState& st, int s) -> DataItem& { return st.items.CarbItems[size_t(s)]; };
    d.reference = [](AppState& st) { return carbReferenceTest(st); };
    d.highlight = &AppState::carbGraphHighlight;
    d.referenceIndex = &AppState::CarbReference;
    d.zoom = &PS::czoom;
    d.cursor = &PS::ccursor;
    d.lineStep = &PS::CCrsrStp;
    d.colorByTest = &PS::CColorCtrl;
    d.gridLines = &PS::CGLines;
    d.cursorLines = &PS::CCrsrLines;
    d.thickLines = &PS::CThkLine;
    d.twoScales = &PS::CScales2;
    d.annotate = &PS::CAnnotate;
    // The comments typed for a printout are remembered for the next one,
    // whichever graph printed.
    d.annotation = &PS::GAnnotation;
    d.gridThreshold = &PS::CGridThd;
    d.printNotes = &PS::CPrintNotes;
    d.leftScale = &PS::CLftScale;
    d.rightScale = &PS::CRhtScale;
    d.layout = &PS::CLay;
    d.xMode = &PS::CXScale;
    d.backColor = &PS::CBkgClr;
    d.listsWidth = &PS::CP0W;
    d.listsHeight = &PS::CBP0H;
    d.styles = [](PS& s) { return std::span<int32_t>(s.CPStyle); };
    d.legend = [](PS& s) { return std::span<int32_t>(s.CGLegend); };
    d.curveOrder = [](PS& s) { return std::span<int16_t>(s.CCrvRw); };
    d.testListWidths = [](PS& s) { return std::span<int16_t>(s.CTListW); };
    d.curveListWidths = [](PS& s) { return std::span<int16_t>(s.CCListW); };
    d.testColumnOrder = [](PS& s) { return std::span<int16_t>(s.CTestColOrd); };
    d.curveColumnOrder = [](PS& s) { return std::span<int16_t>(s.CCurveColOrd); };
    return d;
}

} // namespace

// Returns the first scale with that number, or nullptr. For example, head yScale(14) is null.
const YScaleDef* GraphDescriptor::yScale(int number) const
{
    for (const YScaleDef& y : yScales)
        if (y.number == number)
            return &y;
    return nullptr;
}

// Returns the first mode definition with that number, or nullptr. For example, carburetor
// xModeDef(1) is null.
const XModeDef* GraphDescriptor::xModeDef(int mode) const
{
    for (const XModeDef& x : xModes)
        if (x.mode == mode)
            return &x;
    return nullptr;
}

// Without a mapping the mode is clamped into the list: head mode 0 gives entry 0 and mode 9 gives
// entry 6. With a mapping the entry is looked up: carburetor mode 4 gives entry 1, and an unknown
// mode gives 0.
int GraphDescriptor::xModeChoiceOf(int mode) const
{
    if (xModeChoiceModes.empty())
        return std::clamp(mode - 1, 0, int(xModeChoices.size()) - 1);
    for (size_t i = 0; i < xModeChoiceModes.size(); ++i)
        if (xModeChoiceModes[i] == mode)
            return int(i);
    return 0;
}

// Without a mapping the entry maps straight to entry + 1. With a mapping, any entry outside the
// list falls back to the first mode, which is 6 for carburetors.
int GraphDescriptor::xModeOfChoice(int entry) const
{
    if (xModeChoiceModes.empty())
        return entry + 1;
    return entry >= 0 && entry < int(xModeChoiceModes.size()) ? xModeChoiceModes[size_t(entry)]
                                                              : xModeChoiceModes.front();
}

const GraphDescriptor& headGraphDescriptor()
{
    // Initialised on the first call (C++ makes this initialisation thread-safe), and every call
    // returns the same object.
    static const GraphDescriptor d = makeHead();
    return d;
}

const GraphDescriptor& carbGraphDescriptor()
{
    static const GraphDescriptor d = makeCarb();
    return d;
}

namespace {

// The head slots' data ids by range: Y scale and plot-style group. Any other
// id has scale 0 and group 0; id 7 (the carburetor booster) has no head slot
// but keeps the jet-signal scale.
struct IdClass {
    // An inclusive id range [lo, hi] and the scale and style group its ids get.
    int32_t lo, hi;
    int scale, group;
};
// The ranges do not overlap. For example, id 22 falls in 21..25 and gets scale 10 (coefficient)
// and group 6 ("Discharge Coefficient"). Id 30 gets scale 13 and group 11 ("Extra").
constexpr std::array<IdClass, 16> kHeadIds { {
    { 1, 1, 8, 10 },
    { 2, 2, 1, 0 },
    { 3, 3, 1, 1 },
    { 4, 5, 6, 9 },
    { 6, 6, 5, 5 },
    { 7, 7, 11, 0 },
    { 8, 19, 9, 8 },
    { 20, 20, 1, 7 },
    { 21, 25, 10, 6 },
    { 26, 29, 9, 8 },
    { 30, 30, 13, 11 },
    { 31, 32, 12, 12 },
    { 33, 33, 2, 2 },
    { 34, 34, 3, 3 },
    { 35, 35, 4, 4 },
    { 74, 77, 5, 0 },
} };

// The first range containing id, or nullptr when no range holds it.
const IdClass* headIdClass(int32_t id)
{
    for (const IdClass& c : kHeadIds)
        if (id >= c.lo && id <= c.hi)
            return &c;
    return nullptr;
}

} // namespace

int headScaleNoForItem(int32_t id)
{
    const IdClass* c = headIdClass(id);
    return c ? c->scale : 0;
}

int headStyleGroupForItem(int32_t id)
{
    const IdClass* c = headIdClass(id);
    return c ? c->group : 0;
}

namespace {

// The carburetor slots' data ids by range; the barrel depressions (46..53)
// take their scale from the depression unit.
constexpr int kBarrelDepression = -1;
// For example, id 47 is a barrel depression in group 3 ("Depression"), and its scale is 5 or 4
// depending on the mercury setting. Ids 58..65 reuse the difference scales and groups of ids 39
// and 40.
constexpr std::array<IdClass, 9> kCarbIds { {
    { 38, 38, 1, 0 },
    { 39, 39, 2, 1 },
    { 40, 40, 3, 2 },
    { 41, 41, 7, 5 },
    { 42, 45, 1, 0 },
    { 46, 53, kBarrelDepression, 3 },
    { 54, 57, 6, 4 },
    { 58, 61, 2, 1 },
    { 62, 65, 3, 2 },
} };

const IdClass* carbIdClass(int32_t id)
{
    for (const IdClass& c : kCarbIds)
        if (id >= c.lo && id <= c.hi)
            return &c;
    return nullptr;
}

} // namespace

int carbScaleNoForItem(int32_t id, bool carbInHg)
{
    const IdClass* c = carbIdClass(id);
    if (!c)
        return 0;
    // The marker is never returned. It is resolved to the mercury scale (5) or the
    // water-depression scale (4).
    if (c->scale == kBarrelDepression)
        return carbInHg ? 5 : 4;
    return c->scale;
}

int carbStyleGroupForItem(int32_t id)
{
    const IdClass* c = carbIdClass(id);
    return c ? c->group : 0;
}

// For example, a stored 3 or -1 becomes 0.
int cleanStyle(int32_t style)
{
    return style >= 0 && style <= 2 ? int(style) : 0;
}

// Characters are removed before trimming, so " = " trims to nothing and becomes "Extra", and
// "Boost=1" becomes "Boost1".
QString cleanExtraName(const QString& typed)
{
    QString t = typed;
    t.remove(QLatin1Char('='));
    t.remove(QLatin1Char('['));
    t.remove(QLatin1Char(']'));
    t = t.trimmed();
    return t.isEmpty() ? QStringLiteral("Extra") : t;
}

bool extraNameTaken(const QString& name, const DataItemTables& items)
{
    // Slot 29 is skipped because it is the head extra slot, and a name may match its own slot. The
    // comparison ignores case, so "cfm" collides with "CFM".
    for (int p = 1; p <= kHeadItemCount; ++p) {
        if (p != 29 && items.HeadItems[size_t(p)].name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace parvane::views
