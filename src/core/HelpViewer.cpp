/*
 * Finds and shows help pages, one HTML file per topic number, in a single non-modal text browser.
 * helpPage reads a topic's file or, when it cannot, builds a page naming the file it looked for.
 * helpTopicOfLink turns a link back into a topic number. WindowHelpViewer::show ties these
 * together and sends each topic link clicked in the window back through show.
 */
#include "core/HelpViewer.h"

#include "core/Prompter.h" // applicationTitle

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace parvane {

QString helpTopicFile(const QString& helpFolder, int topic)
{
    return helpFolder + QString::number(topic) + QStringLiteral(".html");
}

namespace {

QString missingTopicPage(int topic, const QString& file)
{
    return QStringLiteral("<html><body><h2>Help topic %1 is missing</h2>"
                          "<p>The help page for topic %1 was not found. It was looked for as:</p>"
                          "<p><tt>%2</tt></p>"
                          "<p><a href=\"%3.html\">Help contents</a></p></body></html>")
        .arg(topic)
        .arg(QDir::toNativeSeparators(file).toHtmlEscaped())
        .arg(kHelpContentsTopic);
}

} // namespace

HelpPage helpPage(const QString& helpFolder, int topic)
{
    const QString file = helpTopicFile(helpFolder, topic);
    QFile f(file);
    // A topic below 1 gets the missing page without any file being opened; a found file is read as
    // UTF-8.
    if (topic < 1 || !f.open(QIODevice::ReadOnly))
        return { missingTopicPage(topic, file), false };
    return { QString::fromUtf8(f.readAll()), true };
}

std::optional<int> helpTopicOfLink(const QUrl& link)
{
    // Only relative links and file: URLs can name a topic. "7.html" gives 7, and the ending
    // matches in any case, so "7.HTML" does too; "contents.html" and "0.html" give nothing.
    if (!link.scheme().isEmpty() && !link.isLocalFile())
        return std::nullopt;
    const QString name = QFileInfo(link.path()).fileName();
    if (!name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const int topic = name.chopped(5).toInt(&ok);
    if (!ok || topic < 1)
        return std::nullopt;
    return topic;
}

WindowHelpViewer::WindowHelpViewer(QString helpFolder)
    : helpFolder_(std::move(helpFolder))
{
}

WindowHelpViewer::~WindowHelpViewer()
{
    // The window is a top-level widget of its own; it goes with the viewer,
    // but only while the application that made it still exists.
    if (window_ && QCoreApplication::instance())
        delete window_.data();
}

QTextBrowser* WindowHelpViewer::window() const
{
    return window_.data();
}

QString WindowHelpViewer::folder() const
{
    if (!helpFolder_.isEmpty())
        return helpFolder_;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
}

void WindowHelpViewer::show(int topic)
{
    // The browser deletes itself when closed and the QPointer then reads null, so the next request
    // builds a new one.
    if (!window_) {
        window_ = new QTextBrowser;
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->setWindowTitle(applicationTitle() + QStringLiteral(" Help"));
        window_->resize(640, 560);
        // Links between topics go through show(), so a missing page says so;
        // anything else opens in the desktop's own program.
        window_->setOpenLinks(false);
        // The window is the connection's context, so the lambda, which uses this, goes away with
        // the window. A bare "#name" link scrolls within the page, and a link with a scheme that
        // is no topic opens outside.
        QObject::connect(window_, &QTextBrowser::anchorClicked, window_, [this](const QUrl& link) {
            if (std::optional<int> next = helpTopicOfLink(link))
                show(*next);
            else if (link.scheme().isEmpty() && link.path().isEmpty())
                window_->scrollToAnchor(link.fragment());
            else if (!link.scheme().isEmpty())
                QDesktopServices::openUrl(link);
        });
    }
    const QString helpFolder = folder();
    // Search paths let relative images and links in a page resolve inside the help folder.
    window_->setSearchPaths({ helpFolder });
    window_->setHtml(helpPage(helpFolder, topic).html);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace parvane
