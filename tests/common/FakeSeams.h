#pragma once
// Stand-ins for the program's seams: a prompter that records messages and gives
// scripted answers, a clock that tests move by hand, scripted file, colour and
// print dialogs, a help viewer that notes the topics asked for and a settings
// store in memory. Header-only; for test programs that link parvane_app.
#include "core/AppContext.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <optional>

namespace testsupport {

class RecordingPrompter : public parvane::Prompter {
public:
    struct Shown {
        QString text;
        parvane::MessageIcon icon;
        // The button a question preselected; nothing for messages and for
        // questions that left the box's own choice.
        std::optional<parvane::Answer> defaultButton;
    };
    void message(const QString& text, parvane::MessageIcon icon, const QString& = QString()) override
    {
        shown.push_back({ text, icon, std::nullopt });
    }
    parvane::Answer ask(const QString& text, parvane::Buttons buttons,
        parvane::MessageIcon icon = parvane::MessageIcon::Question, const QString& = QString(),
        std::optional<parvane::Answer> defaultButton = std::nullopt) override
    {
        shown.push_back({ text, icon, defaultButton });
        if (answers.empty())
            return buttons == parvane::Buttons::YesNo ? parvane::Answer::No : parvane::Answer::Cancel;
        parvane::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }

    QStringList texts() const
    {
        QStringList all;
        for (const Shown& s : shown)
            all << s.text;
        return all;
    }

    std::vector<Shown> shown;
    std::deque<parvane::Answer> answers;
    int beeps = 0;
};

// Time moves only when a test (or a sleep) moves it.
class FakeClock : public parvane::Clock {
public:
    double secondsSinceMidnight() const override { return seconds; }
    QDate today() const override { return date; }
    QTime timeOfDay() const override { return QTime(0, 0).addMSecs(int(seconds * 1000)); }
    void sleep(double s) override
    {
        slept += s;
        advance(s);
    }
    void advance(double s)
    {
        seconds += s;
        while (seconds >= 86400) {
            seconds -= 86400;
            date = date.addDays(1);
        }
    }
    double seconds = 12 * 3600;
    QDate date { 2024, 5, 17 };
    double slept = 0;
};

class ScriptedFileDialog : public parvane::FileDialog {
public:
    std::optional<QString> choose(const parvane::FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        bool cancelled = !answers.front().has_value();
        QString path = answers.front().value_or(QString());
        answers.pop_front();
        if (cancelled)
            return std::nullopt;
        return path;
    }
    std::vector<parvane::FileDialogRequest> requests;
    std::deque<std::optional<QString>> answers; // nullopt: the operator cancels
};

// Answers colour requests from a script; nothing scripted is a cancel.
class ScriptedColorDialog : public parvane::ColorDialog {
public:
    struct Request {
        QString title;
        uint32_t initial;
    };
    std::optional<uint32_t> choose(const QString& title, uint32_t initial) override
    {
        requests.push_back({ title, initial });
        if (answers.empty())
            return std::nullopt;
        std::optional<uint32_t> a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<Request> requests;
    std::deque<std::optional<uint32_t>> answers; // nullopt: the operator cancels
};

// Answers the print dialog from a script; nothing scripted is a cancel.
class ScriptedPrintDialog : public parvane::PrintDialog {
public:
    bool confirm(QPrinter& printer) override
    {
        printers.push_back(&printer);
        if (answers.empty())
            return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // The printers the dialog was shown on; valid only while the caller keeps them.
    std::vector<QPrinter*> printers;
    std::deque<bool> answers;
};

class RecordingHelpViewer : public parvane::HelpViewer {
public:
    void show(int topic) override { topics.push_back(topic); }
    std::vector<int> topics;
};

class MemorySettings : public parvane::SettingsStore {
public:
    QString read(const QString& name, const QString& defaultValue) const override
    {
        return values.value(name, defaultValue);
    }
    bool write(const QString& name, const QString& value) override
    {
        values[name] = value;
        return true;
    }
    QMap<QString, QString> values;
};

// A context built from the fakes above; the fakes stay reachable.
struct FakeContext {
    FakeContext()
    {
        parvane::Seams seams;
        seams.prompter.reset(prompter = new RecordingPrompter);
        seams.clock.reset(clock = new FakeClock);
        seams.fileDialog.reset(fileDialog = new ScriptedFileDialog);
        seams.settings.reset(settings = new MemorySettings);
        seams.printers = std::make_unique<parvane::SystemPrinterFactory>();
        seams.colorDialog.reset(colorDialog = new ScriptedColorDialog);
        seams.printDialog.reset(printDialog = new ScriptedPrintDialog);
        seams.help.reset(help = new RecordingHelpViewer);
        context = std::make_unique<parvane::AppContext>(std::move(seams));
    }
    parvane::AppContext& operator*() { return *context; }
    parvane::AppContext* operator->() { return context.get(); }

    RecordingPrompter* prompter;
    FakeClock* clock;
    ScriptedFileDialog* fileDialog;
    MemorySettings* settings;
    ScriptedColorDialog* colorDialog;
    ScriptedPrintDialog* printDialog;
    RecordingHelpViewer* help;
    std::unique_ptr<parvane::AppContext> context;
};

} // namespace testsupport
