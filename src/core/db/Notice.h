#pragma once
// A message for the operator, returned as data: the window (or the start-up
// sequence, through the prompter) decides how to show it.
#include "core/Prompter.h"

#include <QString>
#include <vector>

namespace parvane::db {

struct Notice {
    MessageIcon icon = MessageIcon::Information;
    QString text;
};

using Notices = std::vector<Notice>;

inline void inform(Notices& n, const QString& text)
{
    n.push_back({ MessageIcon::Information, text });
}
inline void warn(Notices& n, const QString& text)
{
    n.push_back({ MessageIcon::Warning, text });
}
inline void fail(Notices& n, const QString& text)
{
    n.push_back({ MessageIcon::Critical, text });
}

// Shows each notice through the prompter, in order.
inline void show(const Notices& notices, Prompter& prompter)
{
    for (const Notice& n : notices)
        prompter.message(n.text, n.icon);
}

} // namespace parvane::db
