#pragma once
// Which commands and toolbar keys the operator can use, worked out from what
// the frame's child windows are doing. A pure function of a snapshot: the
// frame takes the snapshot on every activation, close, zoom and command, and
// applies only what changed.
#include "core/ChangeNotifier.h"
#include "core/Commands.h"

#include <QString>
#include <array>
#include <map>
#include <optional>

namespace parvane {

// The names by which commands know the child windows.
namespace windowname {
inline constexpr char HeadGraph[] = "Graph";
inline constexpr char CarbGraph[] = "frmCarbGraph";
inline constexpr char PortMap[] = "frmDuctgrid";
inline constexpr char Report[] = "Report";
inline constexpr char Measure[] = "frmMeasure";
inline constexpr char KbdEntry[] = "KbdEntry";
inline constexpr char KbdMap[] = "frmKbdMap";
inline constexpr char MainForm[] = "fMainForm";
} // namespace windowname

// The loaded-test list a child window shows: the head graph's, the port map's
// or the carburetor graph's; nothing for any other window.
std::optional<LoadedList> listOfWindow(const QString& name);

// The toolbar's keys, in the order they are shown.
enum class ToolKey : int {
    Open,
    Close,
    Save,
    Print,
    Measure,
    EditSensor,
    MeasureKbd,
    EditKbd,
    EditSetup,
    Ductgrid,
    Carb,
    Graph,
    Unzoom,
    Color,
    Exit,
};
inline constexpr int kToolKeyCount = 15;

struct ToolKeyInfo {
    ToolKey key;
    const char* name; // the key's name, also its object name
    const char* tip; // null: none
    CommandId command; // what a click runs (Exit: the frame's own close)
    int picture; // the picture it starts with
};
const std::array<ToolKeyInfo, kToolKeyCount>& toolKeys();

// What a test is doing in an open measuring or keyboard window.
enum class OpenEdit { None, NewTest, OldTest };

struct MenuSnapshot {
    QString active; // the active child's name; empty when none is active
    QString closing; // the child about to close (it no longer counts); empty when none
    int visibleChildren = 0; // visible child windows, the closing one not counted
    bool activeGraphZoomed = false; // the active graph's zoom differs from 0, 1, 0, 1
    OpenEdit measuring = OpenEdit::None; // the measuring window, unless it is closing
    OpenEdit keyboard = OpenEdit::None; // a keyboard window, unless it is closing
};

struct KeyState {
    bool enabled = true;
    int picture = 0;
    QString tip; // while off: why
    bool operator==(const KeyState&) const = default;
};

inline constexpr int kCommandCount = int(CommandId::QuickColor) + 1;

struct MenuState {
    // The commands the rules govern; any other follows only whether it has an
    // opener. Flat by command: a refresh runs on every activation.
    bool governs(CommandId id) const { return rules[size_t(id)].state >= 0; }
    bool allows(CommandId id) const { return rules[size_t(id)].state != 0; }
    // Why a governed command is off, for its tip (empty while it is on).
    const QString& why(CommandId id) const { return rules[size_t(id)].why; }
    void set(CommandId id, bool on) { rules[size_t(id)].state = on ? 1 : 0; }

    struct Rule {
        int8_t state = -1; // -1 not governed, 0 off, 1 on
        QString why;
        bool operator==(const Rule&) const = default;
    };
    std::array<Rule, kCommandCount> rules;
    std::array<KeyState, kToolKeyCount> keys;
    bool operator==(const MenuState&) const = default;

    bool keyEnabled(ToolKey k) const { return keys[size_t(k)].enabled; }
    const KeyState& key(ToolKey k) const { return keys[size_t(k)]; }
};

MenuState adjustMenus(const MenuSnapshot& s);

// "New Test" is the measuring and keyboard windows' caption while a new test
// is open; any other caption names the stored test being edited.
OpenEdit editOfCaption(const QString& caption);

} // namespace parvane
