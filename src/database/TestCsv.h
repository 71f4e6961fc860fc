#pragma once
// Tests as comma-separated text (RFC 4180, UTF-8, CR LF line ends): a test's
// description, then one line per measured point with every data item the
// program computes for it (raw and derived), in display units named in the
// header; port maps one line per plane and region.
//
// A text field that begins with =, +, - or @ is written with a leading
// apostrophe, so a spreadsheet shows it as text instead of running it.
#include "core/AppState.h"

#include <QString>
#include <functional>
#include <vector>

namespace parvane::database {

// One field: quoted when it holds a comma, a quote or a line break (quotes
// doubled); the apostrophe rule above applied first.
QString csvText(const QString& text);

// The table of the tests: one header line, then their lines in order.
// `customerName` names a test's customer.
QString testsCsv(const std::vector<const FlowTest*>& tests, const AppState& st,
    const std::function<QString(const FlowTest&)>& customerName);

} // namespace parvane::database
