#pragma once
// What changed, told to every window that shows it. The window that makes a
// change emits; the graphs, the port map window and the lists listen. A
// listener connects with itself as the context object, so a window that is
// destroyed is never called.
#include <QObject>

namespace parvane {

class FlowTest;

// The loaded-test lists, numbered as the close and re-order commands number them.
enum class LoadedList { Head = 0, Map = 1, Carb = 2 };

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A test joined or left a list, or the list was re-ordered.
    void loadedListChanged(parvane::LoadedList list);
    // A test's rows, conditions or colour changed (the test is named by its
    // address in its list, which owns it).
    void testChanged(const parvane::FlowTest* test);
    void currentSetupChanged();
    void databaseFileChanged();
    void unitsChanged();
    // A project file was read and applied (at start-up and from the menu).
    void projectActivated();
};

} // namespace parvane
