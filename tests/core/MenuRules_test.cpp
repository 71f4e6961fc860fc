/*
 * Checks adjustMenus, which turns a MenuSnapshot into a MenuState. The snapshot describes the
 * active window, how many child windows are visible, whether the active graph is zoomed, and what
 * the measuring and keyboard windows are editing. Each test builds a snapshot, runs adjustMenus
 * and reads back which commands are allowed, which toolbar keys are enabled, and the keys'
 * pictures and tips. Two rules are held across every case: a governed command that is off has a
 * reason, and a disabled key has a tip. editOfCaption, which sorts window captions into edit
 * kinds, is checked at the end of the fourth test.
 */
#include "core/MenuRules.h"

#include <gtest/gtest.h>

using namespace parvane;

namespace {

// Only the active window name and the visible child count are set. The default of one child
// matters for the Exit key, which the third test shows needs two.
MenuSnapshot with(const char* active, int visible = 1)
{
    MenuSnapshot s;
    s.active = QString::fromLatin1(active);
    s.visibleChildren = visible;
    return s;
}

} // namespace

TEST(MenuRules, WhatTheActiveWindowAllows)
{
    // One row per active window name gives what that window should allow. The empty name stands
    // for no active window at all.
    struct Case {
        const char* active;
        bool details, oneTest, save, print, lists, color;
    };
    const Case cases[] = {
        { "", false, true, false, false, false, false }, // no window: the reports still run
        { "Graph", true, true, true, true, true, true },
        { "frmCarbGraph", true, true, true, true, true, true },
        { "frmDuctgrid", true, false, false, true, false, true },
        { "Report", false, true, true, true, false, false },
        { "frmMeasure", false, true, false, false, false, false },
        { "fMainForm", false, true, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        const MenuState m = adjustMenus(with(c.active));
        EXPECT_EQ(m.allows(CommandId::EditTestDetails), c.details);
        // The one-test reports are sampled at two corners, (0,0) and (2,9), and both must follow
        // the same flag.
        EXPECT_EQ(m.allows(reportCommand(0, 0)), c.oneTest);
        EXPECT_EQ(m.allows(reportCommand(2, 9)), c.oneTest);
        EXPECT_FALSE(m.governs(reportCommand(3, 0))); // the carburetor reports are not governed
        EXPECT_EQ(m.allows(CommandId::FileSaveReport), c.save);
        EXPECT_EQ(m.keyEnabled(ToolKey::Save), c.save);
        EXPECT_EQ(m.allows(CommandId::FilePrint), c.print);
        EXPECT_EQ(m.allows(CommandId::ViewShowHideLists), c.lists);
        EXPECT_EQ(m.keyEnabled(ToolKey::Color), c.color);
        // The Color key's picture follows its enabled state: 9 when enabled and 10 when disabled.
        EXPECT_EQ(m.key(ToolKey::Color).picture, c.color ? 9 : 10);
        EXPECT_FALSE(m.allows(CommandId::WindowUnzoom)); // nothing zoomed
        // Whatever is off says why.
        for (int id = 0; id < kCommandCount; ++id) {
            if (m.governs(CommandId(id))) {
                // why() is empty exactly when the command is allowed. Ungoverned commands are
                // skipped because they carry no rule to give a reason for.
                EXPECT_EQ(m.why(CommandId(id)).isEmpty(), m.allows(CommandId(id))) << id;
            }
        }
        for (const KeyState& k : m.keys)
            EXPECT_TRUE(k.enabled || !k.tip.isEmpty());
    }
}

TEST(MenuRules, UnzoomFollowsTheActiveGraphsZoom)
{
    MenuSnapshot s = with("Graph");
    s.activeGraphZoomed = true;
    EXPECT_TRUE(adjustMenus(s).allows(CommandId::WindowUnzoom));
    EXPECT_TRUE(adjustMenus(s).keyEnabled(ToolKey::Unzoom));
    // activeGraphZoomed stays true here, so the flag only counts when the active window is a
    // graph.
    s.active = "frmDuctgrid"; // a port map has no zoom of its own
    EXPECT_FALSE(adjustMenus(s).allows(CommandId::WindowUnzoom));
}

TEST(MenuRules, TheExitKeyNeedsASecondWindowAndSavesAMeasurement)
{
    EXPECT_FALSE(adjustMenus(with("Graph", 1)).keyEnabled(ToolKey::Exit));
    EXPECT_TRUE(adjustMenus(with("Graph", 2)).keyEnabled(ToolKey::Exit));
    // The doubled ampersand is how Qt writes a literal ampersand in text where a single one marks
    // a shortcut letter.
    EXPECT_EQ(adjustMenus(with("Graph", 2)).key(ToolKey::Exit).tip, "Close Window");
    EXPECT_EQ(adjustMenus(with("frmMeasure", 2)).key(ToolKey::Exit).tip, "Save Data && Exit");
}

TEST(MenuRules, MeasuringAndKeyboardKeysShowWhatTheirWindowIsDoing)
{
    struct Case {
        OpenEdit measuring, keyboard;
        int measurePic, editSensorPic, measureKbdPic, editKbdPic;
        bool measure, editSensor, measureKbd, editKbd;
    };
    // Each row sets what the measuring and keyboard windows are editing. An open new test changes
    // its own key's picture and disables the key for the other edit kind in that window. An open
    // old test changes the edit key's picture and disables the new-test key.
    const Case cases[] = {
        { OpenEdit::None, OpenEdit::None, 8, 17, 12, 16, true, true, true, true },
        { OpenEdit::NewTest, OpenEdit::None, 15, 17, 12, 16, true, false, true, true },
        { OpenEdit::OldTest, OpenEdit::None, 8, 21, 12, 16, false, true, true, true },
        { OpenEdit::None, OpenEdit::NewTest, 8, 17, 23, 16, true, true, true, false },
        { OpenEdit::None, OpenEdit::OldTest, 8, 17, 12, 22, true, true, false, true },
    };
    for (const Case& c : cases) {
        MenuSnapshot s = with("Graph");
        s.measuring = c.measuring;
        s.keyboard = c.keyboard;
        const MenuState m = adjustMenus(s);
        // Both enums are packed into one trace number, with measuring in the tens and keyboard in
        // the units.
        SCOPED_TRACE(int(c.measuring) * 10 + int(c.keyboard));
        EXPECT_EQ(m.key(ToolKey::Measure).picture, c.measurePic);
        EXPECT_EQ(m.key(ToolKey::EditSensor).picture, c.editSensorPic);
        EXPECT_EQ(m.key(ToolKey::MeasureKbd).picture, c.measureKbdPic);
        EXPECT_EQ(m.key(ToolKey::EditKbd).picture, c.editKbdPic);
        EXPECT_EQ(m.keyEnabled(ToolKey::Measure), c.measure);
        EXPECT_EQ(m.keyEnabled(ToolKey::EditSensor), c.editSensor);
        EXPECT_EQ(m.keyEnabled(ToolKey::MeasureKbd), c.measureKbd);
        EXPECT_EQ(m.keyEnabled(ToolKey::EditKbd), c.editKbd);
    }
    EXPECT_EQ(editOfCaption("New Test"), OpenEdit::NewTest);
    EXPECT_EQ(editOfCaption("Edit: Port 3"), OpenEdit::OldTest);
}

TEST(MenuRules, TheSetupKeyEditsAKeyedInTestsOwnSetup)
{
    // Both keyboard windows switch the setup key to picture 18 and the test-details tip.
    for (const char* kbd : { "KbdEntry", "frmKbdMap" }) {
        const MenuState m = adjustMenus(with(kbd));
        EXPECT_EQ(m.key(ToolKey::EditSetup).picture, 18);
        EXPECT_EQ(m.key(ToolKey::EditSetup).tip, "Edit Test Details");
    }
    EXPECT_EQ(adjustMenus(with("Graph")).key(ToolKey::EditSetup).picture, 13);
    // With no active window, the setup key falls back to its pick-and-edit tip.
    EXPECT_EQ(adjustMenus(with("")).key(ToolKey::EditSetup).tip, "Pick && Edit Test Setup");
}
