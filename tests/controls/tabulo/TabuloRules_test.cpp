/*
 * Table-driven checks of the tabulo rule functions: the text committed for each edit mode, how one
 * typed key is filtered, how stored indexes and a column order follow a column move, and how
 * numbers are formatted and parsed. Each test builds an array of cases and loops over it, so a new
 * rule is covered by adding one row. Failure messages carry the mode and input so a failing row
 * can be found.
 */
#include "controls/tabulo/TabuloRules.h"

#include <gtest/gtest.h>

using namespace tabulo;

// Each row gives the edit mode, the format, the typed text and the text expected after commit
// under the C locale. "i012" becomes "I12" and "IE3" becomes "I3": the first letter is
// upper-cased, a later letter and leading zeros are dropped. In Venturi mode input is trimmed and
// upper-cased, a digit maps to a code ("2" to "RF", "0" to "ALL"), and unknown input commits as
// empty. In Standard mode the format rounds "12.345" to "12.3", and "abc" gives "0.0".
TEST(TabuloRules, CommitPerEditMode)
{
    struct Case {
        int16_t mode;
        const char* format;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        { EDITMODE_FlowRange1, "", "i012", "I12" },
        { EDITMODE_FlowRange1, "", "E0", "E" },
        { EDITMODE_FlowRange1, "", "7", "7" },
        { EDITMODE_FlowRange1, "", "e5", "E5" },
        { EDITMODE_FlowRange1, "", "IE3", "I3" },
        { EDITMODE_FlowRange1, "", "x", "" },
        { EDITMODE_Venturi, "", "2", "RF" },
        { EDITMODE_Venturi, "", "lf", "LF" },
        { EDITMODE_Venturi, "", "0", "ALL" },
        { EDITMODE_Venturi, "", " rr ", "RR" },
        { EDITMODE_Venturi, "", "f", "F" },
        { EDITMODE_Venturi, "", "XY", "" },
        { EDITMODE_Venturi, "", "5", "" },
        { EDITMODE_Standard, "0.0", "12.345", "12.3" },
        { EDITMODE_Standard, "0.0", "abc", "0.0" },
        { EDITMODE_Standard, "", "free text", "free text" },
        { EDITMODE_FlowRange2, "0.0", "I", "I" },
        { kEditModeCharSet, "0.0", "xyz", "xyz" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(committedText(c.mode, c.format, c.typed, QLocale::c()), QString::fromLatin1(c.stored))
            << c.mode << " '" << c.typed << "'";
}

// For Replace, the expected text is the new whole text and the caret must land at 1, so typing 'I'
// into "E12" gives "I12". Pass may change the key, as 'l' passes as 'L'. Backspace passes in every
// mode listed.
TEST(TabuloRules, KeyFiltersPerEditMode)
{
    using A = EntryKeyResult::Action;
    struct Case {
        int16_t mode;
        const char* format;
        const char* text;
        char16_t key;
        A action;
        const char* result; // replacement text, or the character passed
    };
    const Case cases[] = {
        { EDITMODE_FlowRange1, "", "E12", u'I', A::Replace, "I12" },
        { EDITMODE_FlowRange1, "", "i12", u'e', A::Replace, "E12" },
        { EDITMODE_FlowRange1, "", "", u'e', A::Replace, "E" },
        { EDITMODE_FlowRange1, "", "I1", u'7', A::Pass, "7" },
        { EDITMODE_FlowRange1, "", "I1", u'\b', A::Pass, "\b" },
        { EDITMODE_FlowRange1, "", "I1", u'x', A::Drop, "" },
        { EDITMODE_FlowRange1, "", "I1", u'.', A::Drop, "" },
        { EDITMODE_FlowRange2, "", "E", u'i', A::Replace, "I" },
        { EDITMODE_FlowRange2, "", "E", u'3', A::Drop, "" },
        { EDITMODE_FlowRange2, "", "E", u'\b', A::Pass, "\b" },
        { EDITMODE_Venturi, "", "", u'4', A::Pass, "4" },
        { EDITMODE_Venturi, "", "", u'5', A::Drop, "" },
        { EDITMODE_Venturi, "", "", u'l', A::Pass, "L" },
        { EDITMODE_Venturi, "", "", u'a', A::Pass, "A" },
        { EDITMODE_Venturi, "", "", u'x', A::Drop, "" },
        { kEditModeCharSet, "ABx", "", u'x', A::Replace, "X" },
        { kEditModeCharSet, "ABx", "", u'a', A::Drop, "" },
        { kEditModeCharSet, "ABx", "A", u'\b', A::Pass, "\b" },
        { EDITMODE_Standard, "", "", u'%', A::Pass, "%" },
    };
    for (const Case& c : cases) {
        const EntryKeyResult r = filterEntryKey(c.mode, c.format, c.text, QChar(c.key));
        EXPECT_EQ(r.action, c.action) << c.mode << " key " << int(c.key);
        // The result column means the full new text for Replace, the single passed character for
        // Pass, and nothing for Drop.
        if (r.action == A::Replace) {
            EXPECT_EQ(r.text, QString::fromLatin1(c.result));
            EXPECT_EQ(r.caret, 1);
        } else if (r.action == A::Pass) {
            EXPECT_EQ(QString(r.character), QString::fromLatin1(c.result));
        }
    }
}

// Moving index 0 to 2 turns 0 into 2 and shifts 1 and 2 down by one, while 3 and indexes outside
// the list, such as -1 or 7, stay as they are.
TEST(TabuloRules, AdjustIndexForMoveAndMoveOrder)
{
    struct Case {
        int16_t from, to;
        std::vector<int16_t> in, out;
    };
    const Case cases[] = {
        { 0, 2, { 0, 1, 2, 3 }, { 2, 0, 1, 3 } },
        { 3, 1, { 0, 1, 2, 3 }, { 0, 2, 3, 1 } },
        { 1, 1, { 0, 1, 2 }, { 0, 1, 2 } },
        { 0, 2, { -1, 7 }, { -1, 7 } },
    };
    // Case is taken by value because adjustIndexForMove rewrites c.in in place.
    for (Case c : cases) {
        adjustIndexForMove(c.from, c.to, c.in);
        EXPECT_EQ(c.in, c.out) << c.from << "->" << c.to;
    }
    // columnMoveOrder gives the new display order of 4 columns. Moving 0 to 2 yields 1,2,0,3, with
    // the moved column now third.
    EXPECT_EQ(columnMoveOrder(4, 0, 2), (std::vector<int16_t> { 1, 2, 0, 3 }));
    EXPECT_EQ(columnMoveOrder(4, 3, 0), (std::vector<int16_t> { 3, 0, 1, 2 }));
}

// Without a format, 5 is written " 5" and -5 "-5". With a format, "#00.00" zero-pads 3 to "03.00".
// safeCSng trims blanks and returns 0 for text that does not parse or, like "1e99", overflows a
// float.
TEST(TabuloRules, NumberTexts)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(numberCellText(5.0f, false, "", c), " 5");
    EXPECT_EQ(numberCellText(-5.0f, false, "", c), "-5");
    EXPECT_EQ(numberCellText(12.345f, true, "0.0", c), "12.3");
    EXPECT_EQ(numberCellText(3.0f, true, "#00.00", c), "03.00");
    EXPECT_FLOAT_EQ(safeCSng(" 12.5 ", c), 12.5f);
    EXPECT_FLOAT_EQ(safeCSng("twelve", c), 0.0f);
    EXPECT_FLOAT_EQ(safeCSng("1e99", c), 0.0f);
}
