#pragma once
// Texts about tests that lists, finders and reports share: kind texts, the
// columns of the graph windows' test lists, and the list of test field names.
#include "model/Units.h"

#include <QDate>

#include <QString>
#include <QStringList>
#include <cstdint>

namespace parvane {

// "By Lift (Auto)", ..., "[ANY]" for the kinds of testkind; " " for any other code.
QString KindText(int32_t kind);

// Test list columns: field numbers 1..60.
inline constexpr int kTestListFieldCount = 60;
inline constexpr int kFirstCustomField = 32; // 32..57: custom data entries 1..26

// The column title (leading spaces are part of it, and set the column's width).
// `customNames` holds the names of custom data entries 1..26 at 0..25; an
// empty or missing name gives "Custom Data A".."Custom Data Z".
QString testListColumnTitle(int field, const Units& units, const QStringList& customNames = {});
// The title as a list header: "Type", "Name", "Mfg." for fields 3, 4, 10; the
// title without its leading spaces otherwise.
QString testListColumnHeader(int field, const Units& units, const QStringList& customNames = {});
// A field text right-aligned into its column's width and cut to it.
QString testListCell(
    const QString& fieldText, int field, const Units& units, const QStringList& customNames = {});

class FlowTest;

// The text of test field 1..60 of a test, before it is fitted into its column;
// empty for any other field. `customerName` is the name of the test's customer
// (field 6), looked up by the caller.
QString TestFieldText(const FlowTest& test, int field, const Units& units, const QString& customerName);

// A date as the lists show it: the locale's short form with a four-digit year.
QString shortDateText(const QDate& date);

// Name of custom data entry n (1..26): its given name, or "Custom Data " & letter.
QString customDataName(int n, const QStringList& customNames);

// The 74 test field names of the find and report setup windows: element 0 is
// field 1 ("[Not Used]").
QStringList TestFieldNames(const QStringList& customNames = {});

// Edge kind texts of the valve edge field: 0 "Sharp", 2 "Radius", else "Break".
QString edgeKindText(int32_t edge);

} // namespace parvane
