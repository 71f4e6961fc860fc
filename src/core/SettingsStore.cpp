/*
 * Reads and writes single named text values in the per-user INI store; each call opens its own
 * QSettings, so nothing is cached between calls.
 */
#include "core/SettingsStore.h"

#include <QSettings>

namespace parvane {

QString QtSettingsStore::read(const QString& name, const QString& defaultValue) const
{
    QSettings store(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Parvane"), QStringLiteral("Parvane"));
    QVariant value = store.value(name);
    // A key that is present but holds empty text returns that empty text, not the default.
    if (!value.isValid() || !value.canConvert<QString>())
        return defaultValue;
    // Stored text ends at its first NUL and loses trailing blanks, as written by
    // older installations.
    QString text = value.toString();
    qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool QtSettingsStore::write(const QString& name, const QString& value)
{
    QSettings store(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Parvane"), QStringLiteral("Parvane"));
    store.setValue(name, value);
    // sync flushes now, so status reports whether this write reached the file.
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace parvane
