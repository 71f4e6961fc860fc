#pragma once
// Small pieces the measuring and keyboard windows share: a menu entry with its
// shortcut kept to the window, and bringing forward or closing a window
// through its MDI frame.
#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <functional>

namespace parvane::measure {

// The entry runs `fn` in the context of `owner`; its shortcut works while the
// focus is anywhere in the window (the frame's own menus are hidden then).
inline QAction* addMenuEntry(QWidget* owner, QMenu* menu, const QString& text, const char* name,
    const QKeySequence& key, std::function<void()> fn)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The window's own: an entry of a menu bar alone answers its key
        // only while the menu bar has the focus.
        owner->addAction(a);
    }
    QObject::connect(a, &QAction::triggered, owner, std::move(fn));
    return a;
}

// Makes the window's MDI frame the active one and gives the window the focus.
inline void focusChild(QMdiArea* mdi, QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && mdi)
        mdi->setActiveSubWindow(sub);
    w->setFocus();
}

// Closes the window through its MDI frame when it has one (that frame asks the
// window first).
inline void closeChild(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace parvane::measure
