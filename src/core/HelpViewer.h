#pragma once
// The program's help: one HTML page per topic number in the help folder
// ("<ProgramFolder>help/<topic>.html", copied next to the executable by the
// build). Topic 1 is the contents. Windows ask for a topic through the
// HelpViewer seam, so that tests see which topic was asked for.
#include <QPointer>
#include <QString>
#include <optional>

class QTextBrowser;
class QUrl;

namespace parvane {

inline constexpr int kHelpContentsTopic = 1;

// The file of a topic in `helpFolder` (which ends in "/"): "<folder><topic>.html".
QString helpTopicFile(const QString& helpFolder, int topic);

// The page to show for a topic: the file's HTML, or, when the file is missing
// or unreadable, a page saying which topic is missing and where it was looked for.
struct HelpPage {
    QString html;
    bool found = false;
};
HelpPage helpPage(const QString& helpFolder, int topic);

// The topic a link inside a help page leads to ("7.html" -> 7); nothing for a
// link to anything else (a web address, an anchor).
std::optional<int> helpTopicOfLink(const QUrl& link);

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Shows the topic and returns at once; the help stays open beside the
    // program's windows.
    virtual void show(int topic) = 0;
};

// A non-modal window with a text browser. One window serves every topic; it is
// made on the first request and again after the operator closes it.
class WindowHelpViewer : public HelpViewer {
public:
    // `helpFolder` ending in "/"; empty: the "help/" folder beside the executable.
    explicit WindowHelpViewer(QString helpFolder = QString());
    ~WindowHelpViewer() override;
    WindowHelpViewer(const WindowHelpViewer&) = delete;
    WindowHelpViewer& operator=(const WindowHelpViewer&) = delete;

    void show(int topic) override;
    // The window, while it is open (for tests); null otherwise.
    QTextBrowser* window() const;

private:
    QString folder() const;

    QString helpFolder_;
    QPointer<QTextBrowser> window_;
};

} // namespace parvane
