#pragma once
// The drawing of one valve side on the head page: head, margin, seat face at
// the seat angle, back angle and stem, proportioned from the side's values,
// with the inner seat diameter marked.
#include "model/TestCondition.h"

#include <QWidget>

namespace parvane::setups {

class ValveSketch : public QWidget {
    Q_OBJECT
public:
    explicit ValveSketch(QWidget* parent = nullptr);
    void setSide(const ValveSide& side);
    QSize sizeHint() const override { return { 260, 220 }; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ValveSide side_;
};

} // namespace parvane::setups
