#pragma once
// CarburetorMap (class identifier "Barrelview.CarburetorMap"): the plan view
// of a carburetor with one, two or four barrels and the barrel being measured
// marked in yellow. It raises no events.
#include "controls/barrelview/CarbLayout.h"

#include <QFont>
#include <QWidget>

namespace barrelview {

class CarburetorMap : public QWidget {
    Q_OBJECT
public:
    explicit CarburetorMap(QWidget* parent = nullptr);

    // Barrel count: any count other than 1, 2 or 4 is taken as 4 when it is
    // set; the labels' captions follow it.
    int16_t VenturiCount() const { return venturiCount_; }
    void setVenturiCount(int16_t count);
    // 0 all barrels yellow; 1..4 that barrel yellow, the rest grey; else all grey.
    void HighlightVenturi(int16_t VenturiNumber);

    // Barrel fills and captions as they stand (for hosts and tests).
    const std::array<uint32_t, 4>& barrelColours() const { return fills_; }
    QString labelCaption(int index) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont labelFont(const CarbLayout& l, double roomPixels) const;

    int16_t venturiCount_ = 4;
    std::array<uint32_t, 4> fills_;
    std::array<QString, 4> captions_;
};

} // namespace barrelview
