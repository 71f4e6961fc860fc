/*
 * Draws the toolbar icons in code. drawPicture paints picture number n in a 32 by 32 unit box from
 * shared shapes: dial, keyboard, pencil and document. Some numbers share a shape with a different
 * fill, giving an active variant. PictureEngine maps that box onto whatever rectangle the icon is
 * asked for, and draws disabled icons faded. An unknown number draws a plain square.
 */
#include "app/ToolbarPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace parvane {

namespace {

const QColor kInk(40, 48, 60);
const QColor kBlue(46, 110, 190);
const QColor kGreen(40, 150, 70);
const QColor kOrange(220, 120, 20);
const QColor kRed(200, 50, 40);
const QColor kPaper(250, 250, 245);

// Everything is drawn in a 32 x 32 box.
void dial(QPainter& p, const QColor& face)
{
    // The face uses the caller's pen. The needle then runs from the centre (16,18) up and right to
    // (23,11), and this heavier ink pen is left set.
    p.setBrush(face);
    p.drawEllipse(QRectF(4, 6, 24, 24));
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 18), QPointF(23, 11));
}

void keyboard(QPainter& p, const QColor& body)
{
    p.setBrush(body);
    // The body is outlined with the caller's pen. The keys are then filled with paper and have no
    // outline; the pen is left at NoPen.
    p.drawRoundedRect(QRectF(2, 11, 28, 15), 3, 3);
    p.setBrush(kPaper);
    p.setPen(Qt::NoPen);
    // Keys sit at x = 5 + k*4.8 and y = 14 or 19. The last key spans x 24.2 to 27.4 and the lower
    // row ends at y 22, both inside the body (2 to 30 across, 11 to 26 down).
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k)
            p.drawRect(QRectF(5 + k * 4.8, 14 + row * 5, 3.2, 3));
}

void pencil(QPainter& p)
{
    // The pencil sets its own pen, so it can be drawn after a helper has left NoPen or a heavy pen
    // behind.
    p.setPen(QPen(kOrange.darker(130), 1.2));
    p.setBrush(kOrange);
    QPainterPath path;
    path.moveTo(18, 4);
    path.lineTo(28, 14);
    path.lineTo(22, 20);
    path.lineTo(12, 10);
    path.closeSubpath();
    p.drawPath(path);
}

void document(QPainter& p)
{
    p.setBrush(kPaper);
    // A page from (6,3) to (24,29) with four blue rules at y 9, 13, 17 and 21. The blue pen stays
    // set afterwards.
    p.drawRect(QRectF(6, 3, 18, 26));
    p.setPen(QPen(kBlue, 1.6));
    for (int y = 9; y <= 21; y += 4)
        p.drawLine(QPointF(9, y), QPointF(21, y));
}

void drawPicture(QPainter& p, int n)
{
    // Every picture starts from this thin round ink pen. Each case then changes pen and brush as
    // it needs.
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (n) {
    case 1: { // open: a folder
        p.setBrush(QColor(235, 190, 70));
        QPainterPath f;
        f.moveTo(3, 8);
        f.lineTo(12, 8);
        f.lineTo(14, 11);
        f.lineTo(29, 11);
        f.lineTo(29, 27);
        f.lineTo(3, 27);
        f.closeSubpath();
        p.drawPath(f);
        break;
    }
    case 2: // close: a list struck out
        document(p);
        // The red cross replaces the blue pen that document left set.
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 16), QPointF(28, 30));
        p.drawLine(QPointF(28, 16), QPointF(14, 30));
        break;
    case 3: // save: a disk
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case 4: // print: a printer
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 155, 165));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 20, 14, 9));
        break;
    case 5: // port map: a port divided into sectors
        p.setBrush(QColor(120, 190, 230));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawLine(QPointF(16, 4), QPointF(16, 28));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        p.drawEllipse(QRectF(11, 11, 10, 10));
        break;
    case 6: // carburetor: two barrels
        p.setBrush(QColor(200, 200, 205));
        p.drawRoundedRect(QRectF(2, 7, 28, 18), 4, 4);
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(5, 10, 11, 11));
        p.drawEllipse(QRectF(17, 10, 11, 11));
        break;
    case 7: { // head graph: axes and a rising curve
        p.drawLine(QPointF(5, 4), QPointF(5, 27));
        p.drawLine(QPointF(5, 27), QPointF(29, 27));
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        // Without this, the open curve would be filled with whatever brush the painter holds.
        p.setBrush(Qt::NoBrush);
        QPainterPath c;
        c.moveTo(6, 25);
        c.cubicTo(12, 22, 16, 9, 28, 7);
        p.drawPath(c);
        break;
    }
    case 8: // measure
        dial(p, kPaper);
        break;
    case 15: // measuring a new test
        dial(p, QColor(150, 220, 160));
        break;
    case 9: // colour: a palette
    case 10: {
        // 9 is the coloured palette and 10 is the same palette in greys. The three dots sit at x
        // 7, 13.5 and 20, and the middle one is 3 units lower.
        const bool on = n == 9;
        p.setBrush(on ? QColor(240, 225, 200) : QColor(215, 215, 215));
        p.drawEllipse(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        const QColor dots[] = { on ? kRed : QColor(160, 160, 160), on ? kGreen : QColor(140, 140, 140),
            on ? kBlue : QColor(120, 120, 120) };
        for (int i = 0; i < 3; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(QRectF(7 + i * 6.5, 9 + (i % 2) * 3, 5.5, 5.5));
        }
        break;
    }
    case 11: // unzoom: a glass with a minus
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(4, 4, 18, 18));
        p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        break;
    case 12: // new test by keyboard
        keyboard(p, QColor(170, 175, 185));
        break;
    case 23: // keying in a new test
        keyboard(p, QColor(120, 200, 135));
        break;
    case 13: // pick and edit the test setup
        document(p);
        pencil(p);
        break;
    case 18: // the keyed-in test's own setup
        document(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(17, 17, 12, 12));
        break;
    case 14: { // close the window: an arrow out of a door
        p.setBrush(QColor(185, 140, 95));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(14, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
        break;
    }
    case 16: // edit a test by keyboard
    case 22:
        // 22 is the same picture with an orange body, and 21 below is the same with an orange dial
        // face.
        keyboard(p, n == 22 ? QColor(240, 180, 110) : QColor(170, 175, 185));
        pencil(p);
        break;
    case 17: // edit a test via the sensors
    case 21:
        dial(p, n == 21 ? QColor(250, 200, 140) : kPaper);
        pencil(p);
        break;
    default:
        // Any number without a case gets a plain 20-unit square.
        p.drawRect(QRectF(6, 6, 20, 20));
        break;
    }
}

class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(int number)
        : number_(number)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // save and restore keep the caller's painter state unchanged by the transform, opacity,
        // pen and brush used here.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the 32-unit box onto the rectangle. For the toolbar's 28 by 28 icons the scale is
        // 0.875 on each axis.
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        drawPicture(*painter, number_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // Starts transparent, so only the shapes cover the pixmap.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // A copy keeps the number, so copied icons draw the same picture.
    QIconEngine* clone() const override { return new PictureEngine(number_); }

private:
    int number_;
};

} // namespace

QIcon toolbarPicture(int number)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(number));
}

} // namespace parvane
