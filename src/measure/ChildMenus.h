#pragma once
// Small pieces the measuring and keyboard windows share: a menu entry with its
// shortcut kept to the window, and bringing forward or closing a window
// through its MDI frame.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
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

// The menus both keyboard entry windows open with: File ("&New Test",
// "E&xit Data Entry") and Edit (the test's details on Ctrl+E). The window adds
// its own entries to the menus handed back.
struct KeyedMenus {
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    QAction* newTest = nullptr;
};

inline KeyedMenus addKeyedMenus(QWidget* owner, QMenuBar* bar, std::function<void()> newTest,
    std::function<void()> exit, std::function<void()> editDetails)
{
    KeyedMenus m;
    m.file = bar->addMenu(QStringLiteral("&File"));
    m.newTest
        = addMenuEntry(owner, m.file, QStringLiteral("&New Test"), "mnuNewTest", {}, std::move(newTest));
    m.file->addSeparator();
    addMenuEntry(owner, m.file, QStringLiteral("E&xit Data Entry"), "mnuExit", {}, std::move(exit));
    m.edit = bar->addMenu(QStringLiteral("&Edit"));
    addMenuEntry(owner, m.edit, QStringLiteral("&Edit this Test's Setup && Conditions"), "mnuEditDetails",
        QKeySequence(Qt::CTRL | Qt::Key_E), std::move(editDetails));
    return m;
}

// A bold dark red line for the window's passing messages ("Initializing"),
// hidden until there is one.
inline QLabel* addMessageLine(QWidget* owner)
{
    auto* label = new QLabel(owner);
    label->setStyleSheet(QStringLiteral("color:#a00000;font-weight:bold;"));
    label->hide();
    return label;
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
