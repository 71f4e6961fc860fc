#pragma once
// The per-user settings store: a few named text values ("MainLeft",
// "DatabaseFile", ...). A value that is missing or unreadable yields the default.
#include <QString>

namespace parvane {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& name, const QString& defaultValue) const = 0;
    // False when the store could not be written.
    virtual bool write(const QString& name, const QString& value) = 0;
};

// QSettings, organisation and application "Parvane": on Linux the text file
// ~/.config/Parvane/Parvane.ini.
class QtSettingsStore : public SettingsStore {
public:
    QString read(const QString& name, const QString& defaultValue) const override;
    bool write(const QString& name, const QString& value) override;
};

} // namespace parvane
