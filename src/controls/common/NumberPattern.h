#pragma once
// Number texts as the controls show them.
//
// Patterns: '0' is a digit always shown, '#' a digit shown only when it is
// significant, '.' the decimal point (written with the caller's decimal
// separator), ',' among the integer placeholders asks for thousands grouping.
// Characters before the first placeholder and after the last are copied as a
// prefix and a suffix. Examples: "0.0" 12.345 -> "12.3"; "#00.00" 3.14159 ->
// "03.14"; "0.000" 2 -> "2.000"; "#.00" 0.5 -> ".50"; "0.0#" 1.5 -> "1.5".
//
// Rounding is half away from zero on the value's shortest decimal form, so a
// single 2.675f rounds to "2.68" as the operator typed it, not as its binary
// neighbour. A result that rounds to zero carries no minus sign.
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace controlkit {

QString formatPattern(double value, QStringView pattern, QChar decimalPoint = u'.');
QString formatPattern(float value, QStringView pattern, QChar decimalPoint = u'.');

// The general text of a single: its shortest exact form, a leading blank for
// values that are not negative (" 5", "-2.5", " 0.125", " 1.5E+20").
QString generalNumberText(float value, QChar decimalPoint = u'.');

// A text typed or stored by an operator as a number: blanks around it are
// ignored; the locale's own form is tried first, then the plain C form, so a
// text written by generalNumberText/formatPattern with either separator reads
// back. Empty when it is not a number.
std::optional<double> parseNumber(QStringView text, const QLocale& locale = QLocale());

} // namespace controlkit
