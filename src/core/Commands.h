#pragma once
// The main window's command surface as data: every menu command with its
// caption, shortcut and object name, in the order the menus show them, and
// the table of openers through which the windows of the program carry them
// out. The frame builds its menus from the table; a window library registers
// an opener for each command it answers. A command nobody has registered is
// shown disabled with the tip "Not available yet", never a dead click.
#include <QString>
#include <functional>
#include <map>
#include <span>

namespace parvane {

enum class CommandId : int {
    // "&File"
    FileOpenTests,
    FileClose,
    FileCloseAll,
    FileMakeReference,
    FileReorderTests,
    FileReorderCurves,
    ImportDosTests,
    ImportWindowsTests,
    ImportSetups,
    ExportDosTests,
    ExportWindowsTests,
    ExportSetups,
    ExportCsvTests,
    FileDeleteTests,
    FileChangeDatabase,
    FileSaveReport,
    FilePrint,
    FileSavePdf,
    FileExitNoWrite,
    FileExit,
    // " &Project "
    ProjectOpen,
    ProjectSave,
    ProjectSaveAs,
    // "&View"
    ViewHeadGraph,
    ViewPortMap,
    ViewCarbGraph,
    ViewShowHideLists,
    // "&Edit"
    EditTestDetails,
    EditGraphSetup,
    EditPortMapSetup,
    EditCarbGraphSetup,
    EditTestListColumns,
    EditCustomers,
    EditOperators,
    EditCustomNames,
    EditSelectedTests,
    EditHardwareSetup,
    // The three pop-ups of the test lists (hidden items of "&Edit").
    HeadPopupDetails,
    HeadPopupColor,
    HeadPopupReference,
    HeadPopupClose,
    HeadPopupDelete,
    CarbPopupDetails,
    CarbPopupColor,
    CarbPopupReference,
    CarbPopupClose,
    CarbPopupDelete,
    MapPopupDetails,
    MapPopupColor,
    MapPopupClose,
    MapPopupDelete,
    // "&Test"
    TestNewViaSensors,
    TestNewViaKeyboard,
    TestEditViaSensors,
    TestEditViaKeyboard,
    TestSetups,
    // "&Report"
    ReportIntakeExhaust,
    // Report definition n (0..9) of report kind k (0..5) is ReportFirst + 10k + n.
    ReportFirst,
    ReportLast = ReportFirst + 59,
    ReportNotes,
    ReportSetup,
    // "&Window"
    WindowUnzoom,
    WindowToolbar,
    WindowStatusBar,
    WindowTileHorizontal,
    WindowTileVertical,
    WindowCascade,
    // "&Help"
    HelpContents,
    HelpAbout,
    // The toolbar's colour key runs this; it has no menu entry of its own.
    QuickColor,
};

inline CommandId reportCommand(int kind, int definition)
{
    return CommandId(int(CommandId::ReportFirst) + 10 * kind + definition);
}

// One entry of the menu tree. `menu` is the path of captions down to the
// entry's menu ("&File", "&File/&Import", "&Edit/head graph tests"); a
// separator has no id. Pop-up menus are hidden: the windows show them.
struct MenuEntry {
    const char* menu;
    const char* text; // null: a separator
    CommandId id;
    const char* shortcut; // QKeySequence text, or null
    const char* objectName; // the mnu... name
    bool checkable = false;
};

// The whole tree, top to bottom (report entries carry a placeholder text;
// their captions follow the report definitions).
std::span<const MenuEntry> menuTree();
const MenuEntry* findMenuEntry(CommandId id);
// The top-level menus in order, and whether a menu path is one of the
// hidden pop-ups.
std::span<const char* const> topMenus();
bool isPopupMenu(const QString& menuPath);

inline constexpr char kNotAvailableTip[] = "Not available yet";

// The caption of report definition n (0..9) in its report submenu: "&A:  "
// up to "&J:  " (two blanks before the ninth, "I", to keep its access key
// apart), then the title with blanks and NULs trimmed, or "(Report n+1)"
// when it has none. An "&" in a title shows as itself.
QString reportMenuCaption(int definition, const QString& title);

// What each command does, registered by the window libraries and the frame.
class CommandOpeners {
public:
    using Opener = std::function<void()>;
    void set(CommandId id, Opener opener) { openers_[id] = std::move(opener); }
    bool has(CommandId id) const { return openers_.count(id) != 0; }
    // The opener set now (empty when none): a window library that shares a
    // command with another wraps it.
    Opener get(CommandId id) const
    {
        const auto it = openers_.find(id);
        return it == openers_.end() ? Opener() : it->second;
    }
    // Runs the command's opener; false when it has none.
    bool run(CommandId id) const;

private:
    std::map<CommandId, Opener> openers_;
};

} // namespace parvane
