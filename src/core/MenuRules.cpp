/*
 * Works out, from a snapshot of the frame's child windows, which governed commands are on and what
 * each toolbar key shows. adjustMenus starts from the static key table and then applies numbered
 * rules keyed on the active window's name, the visible child count, the zoom and the two open-edit
 * states. A last pass gives each entry left off its reason, so it must run after every rule.
 */
#include "core/MenuRules.h"

namespace parvane {

namespace {

// The pictures the keys change between.
enum Picture : int {
    kOpen = 1,
    kClose = 2,
    kSave = 3,
    kPrint = 4,
    kDuctgrid = 5,
    kCarb = 6,
    kGraph = 7,
    kMeasure = 8,
    kColor = 9,
    kColorOff = 10,
    kUnzoom = 11,
    kMeasureKbd = 12,
    kEditSetup = 13,
    kExit = 14,
    kMeasuringNew = 15,
    kEditKbd = 16,
    kEditSensor = 17,
    kEditSetupKbd = 18,
    kEditingOld = 21,
    kEditingOldKbd = 22,
    kKeyingNew = 23,
};

bool isGraph(const QString& name)
{
    return name == QLatin1String(windowname::HeadGraph) || name == QLatin1String(windowname::CarbGraph);
}

bool isKeyboard(const QString& name)
{
    return name == QLatin1String(windowname::KbdEntry) || name == QLatin1String(windowname::KbdMap);
}

} // namespace

// Built once on the first call; adjustMenus indexes by each entry's key, not by its place in the
// table.
const std::array<ToolKeyInfo, kToolKeyCount>& toolKeys()
{
    static const std::array<ToolKeyInfo, kToolKeyCount> keys { {
        { ToolKey::Open, "Open", nullptr, CommandId::FileOpenTests, kOpen },
        { ToolKey::Close, "Close", "Close (Unload)", CommandId::FileClose, kClose },
        { ToolKey::Save, "Save", "Save Report / Graph", CommandId::FileSaveReport, kSave },
        { ToolKey::Print, "Print", nullptr, CommandId::FilePrint, kPrint },
        { ToolKey::Measure, "Measure", "New Test via Sensors", CommandId::TestNewViaSensors, kMeasure },
        { ToolKey::EditSensor, "EditSensor", "Edit Test via Sensors", CommandId::TestEditViaSensors,
            kEditSensor },
        { ToolKey::MeasureKbd, "MeasureKbd", "New Test via Keyboard", CommandId::TestNewViaKeyboard,
            kMeasureKbd },
        { ToolKey::EditKbd, "EditKbd", "Edit Test via Keyboard", CommandId::TestEditViaKeyboard, kEditKbd },
        { ToolKey::EditSetup, "EditSetup", "Pick && Edit Test Setup", CommandId::TestSetups, kEditSetup },
        { ToolKey::Ductgrid, "Ductgrid", "Port Map", CommandId::ViewPortMap, kDuctgrid },
        { ToolKey::Carb, "Carb", "Carburetor Graph", CommandId::ViewCarbGraph, kCarb },
        { ToolKey::Graph, "Graph", "Head Graph", CommandId::ViewHeadGraph, kGraph },
        { ToolKey::Unzoom, "Unzoom", "UnZoom", CommandId::WindowUnzoom, kUnzoom },
        { ToolKey::Color, "Color", "Change Color", CommandId::QuickColor, kColor },
        { ToolKey::Exit, "Exit", "Close Window", CommandId::FileExit, kExit },
    } };
    return keys;
}

// Only the two graphs and the port map have a list; the report, measuring and keyboard windows
// give nullopt.
std::optional<LoadedList> listOfWindow(const QString& name)
{
    if (name == QLatin1String(windowname::HeadGraph))
        return LoadedList::Head;
    if (name == QLatin1String(windowname::PortMap))
        return LoadedList::Map;
    if (name == QLatin1String(windowname::CarbGraph))
        return LoadedList::Carb;
    return std::nullopt;
}

OpenEdit editOfCaption(const QString& caption)
{
    // An exact match only: an empty caption counts as a stored test, and None is never returned.
    return caption == QLatin1String("New Test") ? OpenEdit::NewTest : OpenEdit::OldTest;
}

MenuState adjustMenus(const MenuSnapshot& s)
{
    // Every rule starts at -1 (not governed); only commands passed to set below become governed.
    MenuState m;
    // Each key starts enabled with its table picture and tip; a null tip becomes an empty string.
    for (const ToolKeyInfo& k : toolKeys())
        m.keys[size_t(k.key)] = { true, k.picture, k.tip ? QString::fromLatin1(k.tip) : QString() };
    // Returns a reference into m, so the rules below change the result in place.
    auto key = [&m](ToolKey k) -> KeyState& { return m.keys[size_t(k)]; };
    const QString& a = s.active;
    const bool none = a.isEmpty();
    const bool graph = isGraph(a);
    const bool portMap = a == QLatin1String(windowname::PortMap);
    const bool report = a == QLatin1String(windowname::Report);

    // 1. The colour key works on the lists of the graphs and the port map.
    const bool color = a == QLatin1String(windowname::MainForm) || graph || portMap;
    // Example: active "fMainForm" leaves the key on with kColor; active "Report" turns it off with
    // the kColorOff picture.
    key(ToolKey::Color).enabled = color;
    key(ToolKey::Color).picture = color ? kColor : kColorOff;
    // 2. Closing the last window is the frame's own Exit, not this key's.
    key(ToolKey::Exit).enabled = s.visibleChildren > 1;
    // 3.
    m.set(CommandId::EditTestDetails, graph || portMap);
    // 4. The head reports read the head list, which the port map does not show.
    for (int kind = 0; kind < 3; ++kind)
        for (int n = 0; n < 10; ++n)
            m.set(reportCommand(kind, n), !portMap);
    // 5.
    const bool save = s.visibleChildren > 0 && (graph || report);
    // Both terms are needed: with visibleChildren 0, an active graph name still gives no save.
    m.set(CommandId::FileSaveReport, save);
    key(ToolKey::Save).enabled = save;
    // 6.
    const bool unzoom = graph && s.activeGraphZoomed;
    // Only a head or carburetor graph that the snapshot reports zoomed; any other window keeps
    // unzoom off.
    m.set(CommandId::WindowUnzoom, unzoom);
    key(ToolKey::Unzoom).enabled = unzoom;
    // 7.
    if (a == QLatin1String(windowname::Measure))
        key(ToolKey::Exit).tip = QStringLiteral("Save Data && Exit");
    // 8 and 9. One measuring and one keyboard window at a time: the edit key
    // shows whether a stored test is being edited, the new-test key whether a
    // new one is open, and each is off while the other kind of test is.
    auto showEdit = [&](OpenEdit edit, ToolKey editKey, int editing, ToolKey newKey, int opened) {
        // With no such window the pair keeps its starting pictures and both keys stay enabled.
        if (edit == OpenEdit::None)
            return;
        const bool old = edit == OpenEdit::OldTest;
        // Example: measuring OldTest gives EditSensor the kEditingOld picture and leaves it on,
        // while Measure is turned off and keeps its picture.
        if (old)
            key(editKey).picture = editing;
        else
            key(newKey).picture = opened;
        key(editKey).enabled = old;
        key(newKey).enabled = !old;
    };
    showEdit(s.measuring, ToolKey::EditSensor, kEditingOld, ToolKey::Measure, kMeasuringNew);
    showEdit(s.keyboard, ToolKey::EditKbd, kEditingOldKbd, ToolKey::MeasureKbd, kKeyingNew);
    // 10.
    const bool print = graph || report || portMap;
    m.set(CommandId::FilePrint, print);
    m.set(CommandId::FileSavePdf, print);
    // FilePrint, FileSavePdf and the Print key follow one condition.
    key(ToolKey::Print).enabled = print;
    // 11. In a keyboard window the key edits that test's own setup.
    if (!none && isKeyboard(a)) {
        key(ToolKey::EditSetup).picture = kEditSetupKbd;
        key(ToolKey::EditSetup).tip = QStringLiteral("Edit Test Details");
    }
    // 12.
    m.set(CommandId::ViewShowHideLists, graph);
    // Closing and re-ordering act on the active window or its list; with
    // none they would do nothing, so they are off and say why.
    m.set(CommandId::FileClose, !none);
    key(ToolKey::Close).enabled = !none;
    // Reordering works on a list, so only windows that show one qualify; the report does not.
    m.set(CommandId::FileReorderTests, graph || portMap);

    // What a disabled entry tells the operator instead.
    const QString needsGraph = QStringLiteral("Needs the head graph or the carburetor graph.");
    auto why = [&m](CommandId id, const QString& text) {
        // allows is true for ungoverned (-1) and on (1) rules, so only rules set off get a reason.
        if (!m.allows(id))
            m.rules[size_t(id)].why = text;
    };
    why(CommandId::EditTestDetails,
        QStringLiteral("Needs the head graph, the carburetor graph or the port map."));
    for (int kind = 0; kind < 3; ++kind)
        for (int n = 0; n < 10; ++n)
            why(reportCommand(kind, n), QStringLiteral("Not for the port map's tests."));
    why(CommandId::FileSaveReport, QStringLiteral("Needs a graph or a report window."));
    // Example: an active head graph that is not zoomed gives "The graph is not zoomed."; a report
    // window gives the needs-graph text.
    why(CommandId::WindowUnzoom, graph ? QStringLiteral("The graph is not zoomed.") : needsGraph);
    why(CommandId::FilePrint, QStringLiteral("Needs a graph, a report or the port map."));
    why(CommandId::FileSavePdf, QStringLiteral("Needs a graph, a report or the port map."));
    why(CommandId::ViewShowHideLists, needsGraph);
    why(CommandId::FileClose, QStringLiteral("No window is open."));
    why(CommandId::FileReorderTests, QStringLiteral("Needs a graph or the port map."));
    // Replaces a disabled key's tip, including the tip rule 7 set for Exit; enabled keys keep
    // theirs.
    auto keyWhy = [&](ToolKey k, const QString& text) {
        if (!key(k).enabled)
            key(k).tip = text;
    };
    keyWhy(ToolKey::Color, QStringLiteral("Needs a graph or the port map."));
    keyWhy(ToolKey::Exit, QStringLiteral("No other window to close."));
    // These read the command reasons filled above, so the why calls must run first; each of these
    // keys is on exactly when its command is, so an empty reason is never shown.
    keyWhy(ToolKey::Save, m.why(CommandId::FileSaveReport));
    keyWhy(ToolKey::Close, m.why(CommandId::FileClose));
    keyWhy(ToolKey::Print, m.why(CommandId::FilePrint));
    keyWhy(ToolKey::Unzoom, m.why(CommandId::WindowUnzoom));
    // These four are off only through showEdit, when the other kind of test is open in the same
    // window.
    keyWhy(ToolKey::Measure, QStringLiteral("A stored test is being edited via the sensors."));
    keyWhy(ToolKey::EditSensor, QStringLiteral("A new test is being measured."));
    keyWhy(ToolKey::MeasureKbd, QStringLiteral("A stored test is being edited via the keyboard."));
    keyWhy(ToolKey::EditKbd, QStringLiteral("A new test is being keyed in."));
    return m;
}

} // namespace parvane
