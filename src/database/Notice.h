#pragma once
// A message for the operator, returned as data: the window (or the start-up
// sequence's prompter) decides how to show it.
#include <QString>
#include <vector>

namespace parvane::database {

struct Notice {
    enum class Icon { Information, Warning, Error };
    Icon icon = Icon::Information;
    QString text;
};

using Notices = std::vector<Notice>;

inline void inform(Notices& n, const QString& text) { n.push_back({Notice::Icon::Information, text}); }
inline void warn(Notices& n, const QString& text) { n.push_back({Notice::Icon::Warning, text}); }
inline void fail(Notices& n, const QString& text) { n.push_back({Notice::Icon::Error, text}); }

} // namespace parvane::database
