/*
 * Checks the message windows and the input helpers. WaitMsg and WaitMsgRed return a shown
 * frmMessage that the caller deletes, while OkMsg returns only once its button is pressed.
 * EnterToTab must turn an Enter key code into moving the focus on.
 */
#include "controls/common/Twips.h"
#include "core/InputHelpers.h"
#include "core/frmMessage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parvane;

TEST(MessageWindows, LooksAndButtons)
{
    frmMessage* wait = WaitMsg(QStringLiteral("Reading tests"));
    EXPECT_TRUE(wait->isVisible());
    EXPECT_FALSE(wait->button()->isVisible());
    EXPECT_EQ(wait->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(wait->label()->text(), QStringLiteral("Reading tests"));
    delete wait;

    frmMessage* red = WaitMsgRed(QStringLiteral("STOP"));
    // The red window's height is 800 twips converted to pixels for this screen.
    EXPECT_EQ(red->height(), controlkit::TwipScale::ofScreen().roundedPixelsY(800));
    EXPECT_EQ(red->palette().color(QPalette::Window), QColor(0xC0, 0, 0));
    EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(red->label()->font().pointSize(), 30);
    delete red;

    // OkMsg returns once its button is pressed.
    QString caption;
    // OkMsg does not return until it is clicked. This zero-delay timer is queued before the call,
    // so it runs inside OkMsg's wait, finds the visible frmMessage and presses its button.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMessage*>(w); m && m->isVisible()) {
                caption = m->button()->text();
                m->button()->click();
            }
    });
    OkMsg(QStringLiteral("Valve closed"), QStringLiteral("Done"));
    EXPECT_EQ(caption, QStringLiteral("Done"));
}

TEST(InputHelpers, EnterMovesFocusOn)
{
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    second->setText(QStringLiteral("12.5"));
    form.show();
    first->setFocus();
    QApplication::setActiveWindow(&form);
    // 13 is the Enter code. EnterToTab sets the key to 0 when it handles it and leaves any other
    // key unchanged.
    int key = 13;
    EXPECT_TRUE(EnterToTab(first, key));
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(second->hasFocus());
    int other = 'a';
    EXPECT_FALSE(EnterToTab(first, other));
    EXPECT_EQ(other, 'a');
    selectAllText(second);
    EXPECT_EQ(second->selectedText(), QStringLiteral("12.5"));
}
