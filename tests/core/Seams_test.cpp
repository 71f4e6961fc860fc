// The seams' real dialogs, driven from inside their own event loop, and the
// pieces around them that decide what they do.
#include "common/FakeSeams.h"
#include "common/TestSupport.h"
#include "core/ColorDialog.h"
#include "core/HelpViewer.h"
#include "core/PrintDialog.h"
#include "core/PrinterFactory.h"
#include "core/Prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace parvane;
using namespace testsupport;

namespace {

// Runs `act` on the visible dialog of type T once the dialog's own event loop
// is running.
template <typename T> void whenShown(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        ADD_FAILURE() << "no dialog shown";
    });
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PrompterDefault, TheNamedButtonIsPreselectedAndEnterPressesIt)
{
    BoxPrompter prompter;
    bool noPreselected = false;
    whenShown<QMessageBox>([&](QMessageBox& box) {
        noPreselected = box.defaultButton() && box.defaultButton() == box.button(QMessageBox::No);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(prompter.askDefault(QStringLiteral("Remove all tests from lists?"), Buttons::YesNo, Answer::No),
        Answer::No);
    EXPECT_TRUE(noPreselected);

    // Without a named default the box keeps its own (Yes), as before.
    whenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(prompter.ask(QStringLiteral("Save the test?"), Buttons::YesNo), Answer::Yes);
}

TEST(PrompterDefault, TheFakeRecordsTheDefault)
{
    RecordingPrompter prompter;
    prompter.answers = { Answer::Yes };
    EXPECT_EQ(prompter.askDefault(QStringLiteral("Remove all tests from lists?"), Buttons::YesNo, Answer::No),
        Answer::Yes);
    prompter.ask(QStringLiteral("Continue?"), Buttons::OkCancel);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].defaultButton, Answer::No);
    EXPECT_EQ(prompter.shown[1].defaultButton, std::nullopt);
}

TEST(ColorDialogSeam, StartsAtTheColourAndReturnsTheChoiceOrNothing)
{
    QtColorDialog dialog;
    QString title;
    QColor start;
    whenShown<QColorDialog>([&](QColorDialog& d) {
        title = d.windowTitle();
        start = d.currentColor();
        d.setCurrentColor(QColor(0x12, 0x34, 0x56));
        d.accept();
    });
    // 0x00BBGGRR: red 0x80, green 0x40, blue 0x20.
    EXPECT_EQ(dialog.choose(QStringLiteral("Graphing Color"), 0x204080u), std::optional<uint32_t>(0x563412u));
    EXPECT_EQ(title, QStringLiteral("Graphing Color"));
    EXPECT_EQ(start, QColor(0x80, 0x40, 0x20));

    whenShown<QColorDialog>([](QColorDialog& d) { d.reject(); });
    EXPECT_EQ(dialog.choose(QStringLiteral("Graphing Color"), 0x204080u), std::nullopt);
}

TEST(PrintDialogSeam, ThePlatformDialogIsTitledPrintAndCancelReportsFalse)
{
    QPrinter printer;
    QString title;
    whenShown<QPrintDialog>([&](QPrintDialog& d) {
        title = d.windowTitle();
        d.reject();
    });
    QtPrintDialog dialog;
    EXPECT_FALSE(dialog.confirm(printer));
    EXPECT_EQ(title, QStringLiteral("Print"));
}

TEST(PrintDialogSeam, PrintsOnTheChosenPrinterUnlessCancelled)
{
    QTemporaryDir dir;
    PdfPrinterFactory printers(dir.path());
    ScriptedPrintDialog dialog;
    dialog.answers = { false, true };
    int pages = 0;
    auto printOut = [&](QPrinter& printer) {
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("FLOW TEST"));
        ++pages;
    };

    EXPECT_FALSE(printWithDialog(printers, dialog, printOut));
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(QFileInfo::exists(printers.lastFile()));

    EXPECT_TRUE(printWithDialog(printers, dialog, printOut));
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(dialog.printers.size(), 2u);
    QFile pdf(printers.lastFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST(HelpPages, TopicFileOrAPageSayingWhichTopicIsMissing)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    writeFile(folder + QStringLiteral("1.html"), "<html><body>Contents \xc2\xb0</body></html>");

    EXPECT_EQ(
        helpTopicFile(QStringLiteral("/opt/parvane/help/"), 16), QStringLiteral("/opt/parvane/help/16.html"));

    HelpPage contents = helpPage(folder, 1);
    EXPECT_TRUE(contents.found);
    EXPECT_EQ(contents.html, QStringLiteral("<html><body>Contents \u00b0</body></html>"));

    for (int topic : { 17, 0, -3 }) {
        HelpPage missing = helpPage(folder, topic);
        EXPECT_FALSE(missing.found) << topic;
        EXPECT_TRUE(missing.html.contains(QStringLiteral("Help topic %1 is missing").arg(topic))) << topic;
        EXPECT_TRUE(missing.html.contains(QDir::toNativeSeparators(helpTopicFile(folder, topic)))) << topic;
    }
}

TEST(HelpPages, LinksLeadToTopics)
{
    struct Case {
        const char* link;
        std::optional<int> topic;
    } cases[] = {
        { "7.html", 7 },
        { "31.HTML", 31 },
        { "file:///opt/parvane/help/16.html", 16 },
        { "7.html#margin", 7 },
        { "0.html", std::nullopt },
        { "intro.html", std::nullopt },
        { "#margin", std::nullopt },
        { "https://example.org/7.html", std::nullopt },
        { "7.htm", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpTopicOfLink(QUrl(QString::fromLatin1(c.link))), c.topic) << c.link;
}

TEST(HelpPages, TheShippedContentsIsTopicOneAndLinksOnlyToTopics)
{
    const QString folder
        = QFileInfo(fixturePath(QStringLiteral("."))).absoluteFilePath() + QStringLiteral("/../../help/");
    HelpPage contents = helpPage(folder, kHelpContentsTopic);
    ASSERT_TRUE(contents.found) << folder.toStdString();
    QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (auto it = href.globalMatch(contents.html); it.hasNext(); ++links) {
        const QString link = it.next().captured(1);
        EXPECT_TRUE(helpTopicOfLink(QUrl(link)).has_value()) << link.toStdString();
    }
    EXPECT_GT(links, 0);
}

TEST(HelpWindow, ShowsTopicsInOneNonModalWindowAndFollowsLinks)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    writeFile(folder + QStringLiteral("1.html"), "<p>CONTENTS PAGE <a href=\"16.html\">Lists</a></p>");
    writeFile(folder + QStringLiteral("16.html"), "<p>TEST LISTS PAGE</p>");

    WindowHelpViewer viewer(folder);
    viewer.show(1);
    QTextBrowser* window = viewer.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("CONTENTS PAGE")));

    emit window->anchorClicked(QUrl(QStringLiteral("16.html")));
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("TEST LISTS PAGE")));

    viewer.show(22);
    EXPECT_EQ(viewer.window(), window);
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("Help topic 22 is missing")));

    // Closed by the operator, the window is made again on the next request.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer.window(), nullptr);
    viewer.show(1);
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.window()->isVisible());
}

TEST(FakeSeams, TheContextHandsOutTheFakes)
{
    FakeContext context;
    context.colorDialog->answers = { 0x0000FFu };
    EXPECT_EQ(context->colorDialog().choose(QStringLiteral("Graphing Color"), 0x00FF00u),
        std::optional<uint32_t>(0xFFu));
    ASSERT_EQ(context.colorDialog->requests.size(), 1u);
    EXPECT_EQ(context.colorDialog->requests[0].initial, 0x00FF00u);
    context->help().show(16);
    EXPECT_EQ(context.help->topics, std::vector<int> { 16 });
}
