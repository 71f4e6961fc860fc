/*
 * Places a bold warning label over its parent window and sizes it in twips, turned into pixels at
 * the widget's vertical DPI. It beeps through the prompter and hides again when the single-shot
 * timer fires. Each warn restarts that timer.
 */
#include "setups/WarningPanel.h"

#include "core/Prompter.h"

namespace parvane::setups {

namespace {
int twipsToPixels(int twips, const QWidget* w)
{
    // 1440 twips make an inch, so 400 twips at 96 DPI give 26 pixels after integer division.
    return twips * w->logicalDpiY() / 1440;
}
} // namespace

WarningPanel::WarningPanel(Prompter& prompter, QWidget* window)
    : QLabel(window)
    , prompter_(prompter)
{
    setObjectName(QStringLiteral("lblWarning"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffc0; color: #a00000; font-weight: bold; }"));
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kShowMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void WarningPanel::warn(const QString& text, int lines)
{
    QWidget* window = parentWidget();
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    setText(shown);
    const int height = twipsToPixels(400, this) * std::max(1, lines);
    const int full = window->width();
    const int width = full > twipsToPixels(2000, this) ? full - twipsToPixels(1200, this) : full;
    // Centred across the window and placed a third of the way down the space left below the label.
    setGeometry((full - width) / 2, (window->height() - height) / 3, width, height);
    raise();
    show();
    prompter_.beep();
    timer_.start();
}

} // namespace parvane::setups
