#pragma once
// Seams for benchmark programs that build the whole program: no box stops
// them, and settings stay in memory.
#include "core/Prompter.h"
#include "core/SettingsStore.h"

#include <QMap>
#include <QString>

namespace parvane {

// Start-up must not stop for a box: messages are dropped, questions get No.
class SilentPrompter : public Prompter {
public:
    void message(const QString&, MessageIcon, const QString&) override { }
    Answer ask(const QString&, Buttons, MessageIcon, const QString&, std::optional<Answer>) override
    {
        return Answer::No;
    }
    void beep() override { }
};

class MemorySettings : public SettingsStore {
public:
    QString read(const QString& name, const QString& defaultValue) const override
    {
        return values_.value(name, defaultValue);
    }
    bool write(const QString& name, const QString& value) override
    {
        values_[name] = value;
        return true;
    }

private:
    QMap<QString, QString> values_;
};

} // namespace parvane
