/*
 * Tests for the carburetor barrel picture: the pure layout and fill functions, and the
 * CarburetorMap control painted into images. Layout tests check barrel and label rectangles in
 * design units for one, two, three and four barrels. Control tests render into a filled QImage and
 * sample pixels at spots derived from the same layout at 15 twips per pixel, so geometry and
 * colour checks follow layoutCarburetor rather than fixed coordinates. The last tests check that
 * zero size draws nothing and that painting never alters count, captions or colours.
 */
#include "controls/barrelview/CarbLayout.h"
#include "controls/barrelview/CarburetorMap.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace barrelview;

namespace {

const QColor kWhite(255, 255, 255), kGrey(128, 128, 128), kYellow(255, 255, 0);

// The fill colour is one the control never paints, so any pixel still showing it was left
// untouched by render.
QImage render(CarburetorMap& map)
{
    QImage img(map.size(), QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    map.render(&img);
    return img;
}

// A point inside barrel `index` (0..3), left of its centre, clear of its label.
QPoint insideBarrel(const CarbLayout& l, size_t index, double pixelsPerTwip)
{
    const QRectF r = l.barrels[index].rect;
    // 12% across the barrel from its left edge, on its vertical centre, keeps the sample off the
    // centred label; twips are multiplied by pixels-per-twip, e.g. a twip x of 1500 at 1/15 lands
    // on pixel 100.
    return QPoint(int((r.left() + r.width() * 0.12) * pixelsPerTwip), int(r.center().y() * pixelsPerTwip));
}

} // namespace

TEST(CarbLayout, ThreeLayoutsInDesignUnits)
{
    struct Case {
        int16_t count;
        std::array<bool, 4> shown;
        QRectF first;
        double labelHeight;
        const char* firstCaption;
    };
    // A count of 3 shows all four barrels with the same rectangles and captions as 4; a count of 2
    // uses barrels 1 and 3, labelled front and rear.
    const Case cases[] = {
        { 1, { true, false, false, false }, QRectF(300, 300, 1800, 1800), 240, "" },
        { 2, { true, false, true, false }, QRectF(650, 75, 1100, 1100), 240, "FRONT" },
        { 4, { true, true, true, true }, QRectF(275, 275, 900, 900), 500, "LEFT\rFRONT" },
        { 3, { true, true, true, true }, QRectF(275, 275, 900, 900), 500, "LEFT\rFRONT" },
    };
    for (const Case& c : cases) {
        const CarbLayout l = layoutCarburetor(c.count, 2400, 900);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(l.barrels[i].visible, c.shown[i]) << c.count << " barrel " << i + 1;
            EXPECT_EQ(l.labels[i].visible, c.shown[i]) << c.count << " label " << i + 1;
        }
        EXPECT_EQ(l.barrels[0].rect, c.first) << c.count;
        EXPECT_EQ(l.labels[0].caption, QString::fromLatin1(c.firstCaption));
        EXPECT_EQ(l.labels[0].rect.height(), c.labelHeight);
        // Every label is centred on its barrel, whatever its height.
        EXPECT_EQ(l.labels[0].rect.center(), l.barrels[0].rect.center());
    }
    // Doubling the size from 2400 to 4800 doubles every coordinate of the two-barrel layout, and
    // the body fills the whole square.
    const CarbLayout two = layoutCarburetor(2, 4800, 900);
    EXPECT_EQ(two.barrels[2].rect, QRectF(1300, 2450, 2200, 2200));
    EXPECT_EQ(two.labels[2].caption, "REAR");
    EXPECT_EQ(two.body.rect, QRectF(0, 0, 4800, 4800));
    const CarbLayout four = layoutCarburetor(4, 2400, 900);
    EXPECT_EQ(four.barrels[3].rect, QRectF(1225, 1225, 900, 900));
    EXPECT_EQ(four.labels[3].caption, "RIGHT\rREAR");
}

TEST(CarbLayout, HighlightFills)
{
    using F = std::array<uint32_t, 4>;
    // An index of 0 highlights all four barrels, 1 to 4 highlight only that barrel (2 gives the
    // second entry), and anything outside 0..4 highlights none.
    const uint32_t y = kHighlightFill, g = kBarrelFill;
    EXPECT_EQ(barrelFills(0), (F { y, y, y, y }));
    EXPECT_EQ(barrelFills(2), (F { g, y, g, g }));
    EXPECT_EQ(barrelFills(4), (F { g, g, g, y }));
    EXPECT_EQ(barrelFills(5), (F { g, g, g, g }));
    EXPECT_EQ(barrelFills(-1), (F { g, g, g, g }));
}

TEST(CarburetorMap, CountThreePaintsFourBarrelsAndReadsBackFour)
{
    CarburetorMap map;
    map.resize(240, 240);
    // A count of 3 is stored as 4 by the setter itself, so the count reads back as 4 before any
    // paint.
    map.setVenturiCount(3);
    EXPECT_EQ(map.VenturiCount(), 4); // at once, not at the first paint
    map.HighlightVenturi(CARB_VENTURI_RF);
    const QImage img = render(map);
    EXPECT_EQ(map.VenturiCount(), 4);
    const CarbLayout l = layoutCarburetor(4, 240 * 15.0, 900);
    // 1440 twips per inch divided by 96 dots per inch gives 15, so the 240-pixel control spans
    // 3600 twips and pixel = twip / 15.
    const double k = 1.0 / 15.0; // 96 dpi: 15 twips per pixel
    EXPECT_EQ(QColor(img.pixel(insideBarrel(l, 0, k))), kGrey);
    EXPECT_EQ(QColor(img.pixel(insideBarrel(l, 1, k))), kYellow);
    EXPECT_EQ(QColor(img.pixel(insideBarrel(l, 2, k))), kGrey);
    EXPECT_EQ(QColor(img.pixel(insideBarrel(l, 3, k))), kGrey);
    EXPECT_EQ(map.labelCaption(4), "RIGHT\rREAR");
}

TEST(CarburetorMap, HighlightAllAndTotal)
{
    CarburetorMap map;
    map.resize(240, 240);
    map.HighlightVenturi(CARB_VENTURI_ALL);
    // The colours follow the highlight as soon as it is set, before any paint.
    EXPECT_EQ(map.barrelColours(), barrelFills(0));
    QImage img = render(map);
    const CarbLayout l = layoutCarburetor(4, 240 * 15.0, 900);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(QColor(img.pixel(insideBarrel(l, i, 1.0 / 15.0))), kYellow) << i;
    // The total selection highlights no barrel, so all four return to the grey fill.
    map.HighlightVenturi(CARB_VENTURI_TOTAL);
    img = render(map);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(QColor(img.pixel(insideBarrel(l, i, 1.0 / 15.0))), kGrey) << i;
    // Hidden barrels take the colour too, and show it once the count brings them back.
    map.setVenturiCount(1);
    // The hidden barrel 4 is still coloured from the highlight, ready to show it if the count
    // later brings it back.
    map.HighlightVenturi(CARB_VENTURI_ALL);
    render(map);
    EXPECT_EQ(map.barrelColours()[3], kHighlightFill);
}

TEST(CarbLayout, DrawingSquareAndLabelSize)
{
    // The square's side is the smaller dimension less twice the margin, centred on the other axis:
    // min(300, 100) − 2·3 = 94, x = (300 − 94) / 2 = 103; for 100×200 with margin 2 the side is 96
    // and y = (200 − 96) / 2 = 52; a width of 4 leaves nothing.
    EXPECT_EQ(drawingSquare(QSizeF(300, 100), 3), QRectF(103, 3, 94, 94));
    EXPECT_EQ(drawingSquare(QSizeF(100, 200), 2), QRectF(2, 52, 96, 96));
    EXPECT_TRUE(drawingSquare(QSizeF(4, 100), 2).isEmpty());
    // Both cases fit one point per 300 design units: 2400 / 300 = 8 and 9000 / 300 = 30.
    EXPECT_DOUBLE_EQ(labelPointSize(2400), 8.0);
    EXPECT_DOUBLE_EQ(labelPointSize(9000), 30.0);
}

TEST(CarburetorMap, WideControlCentresTheBodyWithAMargin)
{
    CarburetorMap map;
    map.resize(300, 100);
    // With 100 pixels of height, a 3% margin of 3 gives the square (103, 3, 94, 94) traced in
    // DrawingSquareAndLabelSize, which the sample points below are chosen around.
    map.setVenturiCount(1);
    const QImage img = render(map);
    const QColor background(img.pixel(0, 0)); // the window's own background
    EXPECT_NE(background, kWhite);
    EXPECT_EQ(QColor(img.pixel(150, 8)), kWhite); // inside the body, above the barrel
    EXPECT_EQ(QColor(img.pixel(108, 50)), kWhite); // near its left edge
    EXPECT_EQ(QColor(img.pixel(192, 50)), kWhite); // near its right edge
    EXPECT_EQ(QColor(img.pixel(125, 50)), kGrey); // the one barrel
    // The margins stay clear, on every side.
    for (QPoint p : { QPoint(150, 1), QPoint(150, 98), QPoint(100, 50), QPoint(200, 50), QPoint(50, 50) })
        EXPECT_EQ(QColor(img.pixel(p)), background) << p.x() << "," << p.y();
}

TEST(CarburetorMap, AntialiasedAndLabelsGrowWithTheBarrels)
{
    for (double ratio : { 1.0, 2.0 }) {
        CarburetorMap map;
        map.resize(1000, 650);
        map.HighlightVenturi(CARB_VENTURI_LF);
        QImage img((QSizeF(map.size()) * ratio).toSize(), QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(QColor(10, 20, 30));
        map.render(&img);
        // The body's outline blends into the background: shades between them.
        int shades = 0;
        // The margin is 0.03 · 650 = 19.5 and the square's side 650 − 39 = 611, so this row is 15%
        // of the way down the square, scaled to device pixels by the ratio.
        const int row = int((19.5 + 611 * 0.15) * ratio); // where the outline runs aslant
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, row);
            shades += c != kWhite && c != QColor(10, 20, 30) && c != Qt::black && c != kGrey && c != kYellow;
        }
        EXPECT_GE(shades, 2) << ratio;
        // The labels: dark ink inside each barrel, none outside the body.
        const QRectF square = drawingSquare(QSizeF(map.size()), 0.03 * 650);
        // k maps design units to logical pixels; the four centres are the barrel centres of the
        // four-barrel layout at its own design size.
        const double k = square.width() / kDesignSize;
        for (QPointF centre :
            { QPointF(725, 725), QPointF(1675, 725), QPointF(725, 1675), QPointF(1675, 1675) }) {
            const QPointF c = square.topLeft() + centre * k;
            int ink = 0;
            // A 121×61 logical window around each barrel centre, counting pixels darker than grey
            // level 60 as label ink.
            for (int dy = -30; dy <= 30; ++dy)
                for (int dx = -60; dx <= 60; ++dx)
                    ink += qGray(img.pixel(int((c.x() + dx) * ratio), int((c.y() + dy) * ratio))) < 60;
            // The threshold is multiplied by ratio squared because each logical pixel covers
            // ratio² device pixels at a ratio of 2.
            EXPECT_GT(ink, 100 * ratio * ratio) << ratio; // text of about 20 points, not 8
        }
    }
}

TEST(CarburetorMap, ZeroSizeDrawsNothing)
{
    CarburetorMap map;
    map.resize(0, 50);
    // A count of 7 is stored as 4, as the read-back below shows, even though nothing is ever drawn
    // at zero width.
    map.setVenturiCount(7);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    map.render(&img);
    EXPECT_EQ(img.pixel(5, 5), QColor(Qt::black).rgb());
    EXPECT_EQ(map.VenturiCount(), 4);
}

TEST(CarburetorMap, PaintingChangesNothing)
{
    CarburetorMap map;
    map.resize(240, 240);
    // Captions at creation hold a space where the four-barrel layout's captions hold a carriage
    // return.
    EXPECT_EQ(map.labelCaption(1), "LEFT FRONT"); // the captions at creation
    map.setVenturiCount(2);
    EXPECT_EQ(map.VenturiCount(), 2);
    EXPECT_EQ(map.labelCaption(1), "FRONT");
    EXPECT_EQ(map.labelCaption(2), "RIGHT FRONT"); // hidden labels keep theirs
    const auto fills = map.barrelColours();
    render(map);
    EXPECT_EQ(map.VenturiCount(), 2);
    EXPECT_EQ(map.labelCaption(1), "FRONT");
    EXPECT_EQ(map.labelCaption(2), "RIGHT FRONT");
    EXPECT_EQ(map.barrelColours(), fills);
}
