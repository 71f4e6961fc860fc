#pragma once
// The grid's drawing surface: paints the cells the core lays out and hands
// mouse and key input back to the grid.
#include <QWidget>

namespace tabulo {

class TabuloGrid;
class TabuloCore;

class TabuloBody : public QWidget {
    Q_OBJECT
public:
    explicit TabuloBody(TabuloGrid* grid);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void updateCursor();
    TabuloGrid* grid_;
    TabuloCore& core_;
    int wheelAngle_ = 0; // eighths of a degree not yet turned into rows
};

} // namespace tabulo
