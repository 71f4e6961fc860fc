/*
 * Holds the menu tree as one table, built on first use and kept for the life of the program,
 * together with lookups over it and the registry that gives each command its action. The table is
 * a flat list in display order. Each entry carries its menu path, so the frame can group entries
 * into menus and create submenus from the "/" in that path. The sixty report entries are generated
 * rather than listed, and reportMenuCaption makes their captions later from the report
 * definitions. Commands run only through CommandOpeners, which maps a CommandId to a callable.
 */
#include "core/Commands.h"

#include "core/FileMisc.h"

#include <array>

namespace parvane {

namespace {

using C = CommandId;

// Menu paths: a submenu or pop-up path is its parent's caption, a "/", then its own caption, so
// each string must match the caption text exactly, access keys included.
constexpr const char* kFile = "&File";
constexpr const char* kImport = "&File/&Import";
constexpr const char* kExport = "&File/&Export";
constexpr const char* kProject = " &Project ";
constexpr const char* kView = "&View";
constexpr const char* kEdit = "&Edit";
// These are the three pop-up paths. isPopupMenu compares against these exact texts, so changing
// one changes which menu is hidden.
constexpr const char* kHeadPopup = "&Edit/head graph tests";
constexpr const char* kCarbPopup = "&Edit/carburetor graph tests";
constexpr const char* kMapPopup = "&Edit/port map tests";
constexpr const char* kTest = "&Test";
constexpr const char* kReport = "&Report";
constexpr const char* kWindow = "&Window";
constexpr const char* kHelp = "&Help";

// Only top-level paths appear here, in menu-bar order. Submenus such as kImport and the pop-ups
// are reached through their own paths.
constexpr std::array<const char*, 8> kTopMenus
    = { kFile, kProject, kView, kEdit, kTest, kReport, kWindow, kHelp };

// The report submenus: kinds 0..5, ten definitions each.
constexpr std::array<const char*, 6> kReportMenus
    = { "&Report/&One Test", "&Report/Compare &Data", "&Report/Compare &Area", "&Report/One &Carburetor Test",
          "&Report/Compare Car&buretor Data", "&Report/Compare Carburetor A&rea" };
// There is one object name per report kind, in the order of kReportMenus, and all ten entries of a
// kind share it.
constexpr std::array<const char*, 6> kReportNames = { "mnuReportOne", "mnuReportData", "mnuReportArea",
    "mnuReportCarbOne", "mnuReportCarbData", "mnuReportCarbArea" };

// A separator is an entry whose text is null, and its id is filler only. findMenuEntry skips
// entries without text, so a separator never answers for FileOpenTests.
constexpr MenuEntry sep(const char* menu)
{
    return { menu, nullptr, C::FileOpenTests, nullptr, nullptr };
}

std::vector<MenuEntry> buildTree()
{
    // Entries are listed in display order, and each sep() puts a separator at its own point.
    std::vector<MenuEntry> t = {
        { kFile, "&Open Tests in Database", C::FileOpenTests, "Ctrl+O", "mnuFileOpen" },
        { kFile, "&Close", C::FileClose, nullptr, "mnuFileClose" },
        { kFile, "Close &All Tests", C::FileCloseAll, "Ctrl+L", "mnuFileCloseAll" },
        { kFile, "Make Highlighted Test the &Reference", C::FileMakeReference, "Ctrl+R", "mnuFileReference" },
        { kFile, "Re-Order &Tests", C::FileReorderTests, nullptr, "mnuFileReorderTests" },
        { kFile, "Re-Order Cur&ves", C::FileReorderCurves, nullptr, "mnuFileReorderCurves" },
        sep(kFile),
        { kImport, "Tests from &DOS Tarvik Files", C::ImportDosTests, nullptr, "mnuImportDos" },
        { kImport, "&Tests from Windows Tarvik File", C::ImportWindowsTests, nullptr, "mnuImportWindows" },
        { kImport, "Test &Setups", C::ImportSetups, nullptr, "mnuImportSetups" },
        { kExport, "Tests as &DOS Tarvik Files", C::ExportDosTests, nullptr, "mnuExportDos" },
        { kExport, "&Tests to Windows Tarvik File", C::ExportWindowsTests, nullptr, "mnuExportWindows" },
        { kExport, "Test &Setups", C::ExportSetups, nullptr, "mnuExportSetups" },
        { kExport, "Tests as &CSV File", C::ExportCsvTests, nullptr, "mnuExportCsv" },
        { kFile, "&Delete Tests from Database", C::FileDeleteTests, nullptr, "mnuFileDelete" },
        { kFile, "Change Database &File", C::FileChangeDatabase, nullptr, "mnuFileChangeDatabase" },
        sep(kFile),
        { kFile, "&Save Report / Graph", C::FileSaveReport, "Ctrl+S", "mnuFileSave" },
        { kFile, "&Print", C::FilePrint, "Ctrl+P", "mnuFilePrint" },
        { kFile, "Save as P&DF...", C::FileSavePdf, "Ctrl+Shift+P", "mnuFileSavePdf" },
        sep(kFile),
        { kFile, "Exit -- No PR&J write", C::FileExitNoWrite, "Ctrl+J", "mnuFileExitNoWrite" },
        { kFile, "E&xit", C::FileExit, nullptr, "mnuFileExit" },

        { kProject, "&Open Project", C::ProjectOpen, nullptr, "mnuProjectOpen" },
        { kProject, "&Save Project", C::ProjectSave, nullptr, "mnuProjectSave" },
        { kProject, "Save Project &As", C::ProjectSaveAs, nullptr, "mnuProjectSaveAs" },

        { kView, "&Head Graph", C::ViewHeadGraph, nullptr, "mnuViewHeadGraph" },
        { kView, "&Port Map", C::ViewPortMap, nullptr, "mnuViewPortMap" },
        { kView, "&Carburetor Graph", C::ViewCarbGraph, nullptr, "mnuViewCarbGraph" },
        sep(kView),
        { kView, "&Show/Hide Lists", C::ViewShowHideLists, "F9", "mnuViewShowHideLists" },

        { kEdit, "Details of &Highlighted Test", C::EditTestDetails, "Ctrl+E", "mnuEditTestDetails" },
        { kHeadPopup, "&Edit Test Details", C::HeadPopupDetails, nullptr, "mnuHeadPopupDetails" },
        { kHeadPopup, "Change &Color", C::HeadPopupColor, nullptr, "mnuHeadPopupColor" },
        { kHeadPopup, "Make this test the &Reference", C::HeadPopupReference, nullptr,
            "mnuHeadPopupReference" },
        sep(kHeadPopup),
        { kHeadPopup, "C&lose Test     [Remove from list]", C::HeadPopupClose, nullptr, "mnuHeadPopupClose" },
        { kHeadPopup, "&Delete Test   [Remove from database]", C::HeadPopupDelete, nullptr,
            "mnuHeadPopupDelete" },
        { kCarbPopup, "&Edit Test Details", C::CarbPopupDetails, nullptr, "mnuCarbPopupDetails" },
        { kCarbPopup, "Change &Color", C::CarbPopupColor, nullptr, "mnuCarbPopupColor" },
        { kCarbPopup, "Make This Test the &Reference", C::CarbPopupReference, nullptr,
            "mnuCarbPopupReference" },
        sep(kCarbPopup),
        { kCarbPopup, "C&lose Test     [Remove from list]", C::CarbPopupClose, nullptr, "mnuCarbPopupClose" },
        { kCarbPopup, "&Delete Test   [Remove from database]", C::CarbPopupDelete, nullptr,
            "mnuCarbPopupDelete" },
        { kMapPopup, "&Edit Test Details", C::MapPopupDetails, nullptr, "mnuMapPopupDetails" },
        { kMapPopup, "Change &Color", C::MapPopupColor, nullptr, "mnuMapPopupColor" },
        sep(kMapPopup),
        { kMapPopup, "C&lose Test     [Remove from list]", C::MapPopupClose, nullptr, "mnuMapPopupClose" },
        { kMapPopup, "&Delete Test   [Remove from database]", C::MapPopupDelete, nullptr,
            "mnuMapPopupDelete" },
        { kEdit, "&Graph Setup", C::EditGraphSetup, "Ctrl+G", "mnuEditGraphSetup" },
        { kEdit, "Port &Map Diagram Setup", C::EditPortMapSetup, "Ctrl+M", "mnuEditPortMapSetup" },
        { kEdit, "&Carburetor Graph Setup", C::EditCarbGraphSetup, "Ctrl+T", "mnuEditCarbGraphSetup" },
        { kEdit, "&Tests List Column Setup", C::EditTestListColumns, nullptr, "mnuEditTestListColumns" },
        sep(kEdit),
        { kEdit, "Customer &List", C::EditCustomers, nullptr, "mnuEditCustomers" },
        { kEdit, "&Operator List", C::EditOperators, nullptr, "mnuEditOperators" },
        { kEdit, "&Names for Custom Data Entries", C::EditCustomNames, nullptr, "mnuEditCustomNames" },
        sep(kEdit),
        { kEdit, "Edit &Selected Tests", C::EditSelectedTests, "F4", "mnuEditSelectedTests" },
        { kEdit, "&Hardware, && Units Setup", C::EditHardwareSetup, "Ctrl+H", "mnuEditHardware" },

        { kTest, "New &Test via Sensors", C::TestNewViaSensors, nullptr, "mnuTestNewSensors" },
        { kTest, "New Test via &Keyboard", C::TestNewViaKeyboard, nullptr, "mnuTestNewKeyboard" },
        { kTest, "Edit Highlighted Test via &Sensors", C::TestEditViaSensors, nullptr, "mnuTestEditSensors" },
        { kTest, "Edit Highlighted Test via Ke&yboard", C::TestEditViaKeyboard, nullptr,
            "mnuTestEditKeyboard" },
        sep(kTest),
        { kTest, "Test Set&ups", C::TestSetups, nullptr, "mnuTestSetups" },

        { kReport, "&Intake / Exhaust Report", C::ReportIntakeExhaust, nullptr, "mnuReportIntakeExhaust" },
    };
    // Sixty report entries follow the fixed ones, kind by kind, and a separator goes before kind
    // 3. Each entry gets an empty text, not null, so it is not a separator. Its id comes from
    // reportCommand: kind 2, definition 4 gives ReportFirst + 24.
    for (int kind = 0; kind < 6; ++kind) {
        if (kind == 3)
            t.push_back(sep(kReport));
        for (int n = 0; n < 10; ++n)
            t.push_back({ kReportMenus[kind], "", reportCommand(kind, n), nullptr, kReportNames[kind] });
    }
    // These are appended after the generated report entries, so Notes and Setup sit below them in
    // the Report menu.
    const std::vector<MenuEntry> tail = {
        sep(kReport),
        { kReport, "&Notes Report", C::ReportNotes, nullptr, "mnuReportNotes" },
        { kReport, "Report &Setup", C::ReportSetup, nullptr, "mnuReportSetup" },

        { kWindow, "&UnZoom Graph", C::WindowUnzoom, nullptr, "mnuWindowUnzoom" },
        { kWindow, "&Toolbar", C::WindowToolbar, nullptr, "mnuWindowToolbar", true },
        { kWindow, "&Status Window", C::WindowStatusBar, nullptr, "mnuWindowStatusBar", true },
        sep(kWindow),
        { kWindow, "Tile &Horizontal", C::WindowTileHorizontal, nullptr, "mnuWindowTileHorizontal" },
        { kWindow, "Tile &Vertical", C::WindowTileVertical, nullptr, "mnuWindowTileVertical" },
        { kWindow, "&Cascade Windows", C::WindowCascade, nullptr, "mnuWindowCascade" },

        { kHelp, "&Contents", C::HelpContents, nullptr, "mnuHelpContents" },
        { kHelp, "&About Parvane", C::HelpAbout, nullptr, "mnuHelpAbout" },
    };
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
}

} // namespace

// The vector is built once by a function-local static, whose initialisation C++ makes thread-safe.
// The span views that vector and stays valid until the program ends.
std::span<const MenuEntry> menuTree()
{
    static const std::vector<MenuEntry> tree = buildTree();
    return tree;
}

// This is a linear search for the first entry with a text and this id. Report entries count, since
// their text is empty but not null. QuickColor has no entry and yields nullptr.
const MenuEntry* findMenuEntry(CommandId id)
{
    for (const MenuEntry& e : menuTree())
        if (e.text && e.id == id)
            return &e;
    return nullptr;
}

std::span<const char* const> topMenus()
{
    return kTopMenus;
}

// This is an exact, case-sensitive comparison with the three pop-up paths, ampersands included.
bool isPopupMenu(const QString& menuPath)
{
    return menuPath == QLatin1String(kHeadPopup) || menuPath == QLatin1String(kCarbPopup)
        || menuPath == QLatin1String(kMapPopup);
}

// Examples: definition 2 with title "  Flow & Swirl" gives "&C:  Flow && Swirl". Definition 8
// starts "  &I:  ". Definition 0 with a title of only blanks or NULs gives "&A:  (Report 1)".
QString reportMenuCaption(int definition, const QString& title)
{
    QString caption = QStringLiteral("&") + QChar(u'A' + definition) + QStringLiteral(":  ");
    if (definition == 8)
        caption = QStringLiteral("  ") + caption;
    QString shown = QPTrim(title);
    if (shown.isEmpty())
        return caption + QStringLiteral("(Report ") + QString::number(definition + 1) + u')';
    // Doubling each "&" keeps a title's ampersand from becoming an access key; replace works on
    // the local copy.
    return caption + shown.replace(u'&', QStringLiteral("&&"));
}

// This returns false both when no opener is registered and when the registered one is empty. So
// set(id, {}) makes has() true, while run() does nothing and reports false.
bool CommandOpeners::run(CommandId id) const
{
    auto it = openers_.find(id);
    if (it == openers_.end() || !it->second)
        return false;
    it->second();
    return true;
}

} // namespace parvane
