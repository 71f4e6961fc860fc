/*
 * Builds the start-up splash window: a frameless, always-on-top column of title, subtitle, version
 * and status labels, sized in twips and centred on the primary screen. Start-up code reports
 * progress through setStatus, and status and versionLabel read the labels back.
 */
#include "app/frmSplash.h"

#include "controls/common/Twips.h"
#include "core/StartupValues.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace parvane {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , lblVersion_(new QLabel(versionText(), this))
    , lblStatus_(new QLabel(this))
{
    auto* title = new QLabel(QStringLiteral("Parvane"), this);
    QFont big = title->font();
    big.setPointSize(28);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("Air Flow Bench"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    lblVersion_->setAlignment(Qt::AlignCenter);
    lblStatus_->setAlignment(Qt::AlignCenter);

    // Margins of 300 and a size of 6000 by 3600 are in twips, turned into whole pixels per axis by
    // the screen's scale.
    const auto screen = controlkit::TwipScale::ofScreen();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(screen.roundedPixelsX(300), screen.roundedPixelsY(300),
        screen.roundedPixelsX(300), screen.roundedPixelsY(300));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    // The stretch holds version and status at the bottom, title and subtitle at the top.
    layout->addStretch(1);
    layout->addWidget(lblVersion_);
    layout->addWidget(lblStatus_);
    resize(screen.roundedPixelsX(6000), screen.roundedPixelsY(3600));
    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::setStatus(const QString& text)
{
    lblStatus_->setText(text);
    // repaint paints synchronously, unlike update; a hidden window is not painted.
    if (isVisible())
        repaint();
}

QString frmSplash::status() const
{
    return lblStatus_->text();
}

QString frmSplash::versionLabel() const
{
    return lblVersion_->text();
}

} // namespace parvane
