#pragma once
// The grid's rules that depend on nothing but their arguments: what a commit
// stores, what a key in the entry box does, how a column move renumbers
// columns, and how numbers become cell texts.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace tabulo {

enum TabuloListEditMode : int16_t {
    EDITMODE_Standard = 0, // free text
    EDITMODE_FlowRange1 = 1, // "I" or "E" followed by a range number
    EDITMODE_FlowRange2 = 2, // only the letter "I" or "E"
    EDITMODE_Venturi = 3, // a venturi position: ALL, LF, RF, LR, RR, F, R
};
// Only the characters listed in the column's format may be typed.
constexpr int16_t kEditModeCharSet = 4;

// The text a commit stores for `typed` in a column of `mode` and `format`
// (the caller has checked that `typed` is not blank).
QString committedText(int16_t mode, const QString& format, const QString& typed, const QLocale& locale);

// A character typed into the entry box, after the grid's own handling.
struct EntryKeyResult {
    enum Action {
        Pass, // the entry box types `character`
        Drop, // the key is thrown away
        Replace, // the entry text becomes `text`, caret at `caret`, nothing selected
    };
    Action action = Pass;
    QChar character;
    QString text;
    int caret = 0;
};
// `key` is the typed character (8 for Backspace); `text` the entry's whole text.
EntryKeyResult filterEntryKey(int16_t mode, const QString& format, const QString& text, QChar key);

// Renumbers every element of `ndx` the way moving column `fromCol` to `toCol` renumbers columns.
void adjustIndexForMove(int16_t fromCol, int16_t toCol, std::span<int16_t> ndx);
// The old column index found at each new position after moving `fromCol` to position `toCol`.
std::vector<int16_t> columnMoveOrder(int16_t cols, int16_t fromCol, int16_t toCol);

// A text as a single in `locale` (the plain C form is read too); 0 when it is not a number.
float safeCSng(const QString& text, const QLocale& locale);
// The text a number assigned to a cell gets: formatted by `format` when it
// applies, else the general form with a leading blank for non-negative values.
QString numberCellText(float value, bool formatted, const QString& format, const QLocale& locale);

} // namespace tabulo
