// Where the axis texts go, with a font of 6 pixels a character and 13 pixel lines.
#include "controls/plotwick/AxisLabels.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace plotwick;

namespace {

// Every character measures 6 pixels, so "CFM" is 18 wide, and each line is 13 high.
const TextMeasure kMeasure { [](const QString& s) { return 6.0 * double(s.size()); }, 13 };

struct Expected {
    const char* text;
    double x, y, w;
};

// Compares placements in order: text, left, top and width to within 1e-9, and every box one
// 13-pixel line high.
void expectPlaced(const std::vector<PlacedText>& got, std::initializer_list<Expected> want)
{
    ASSERT_EQ(got.size(), want.size());
    size_t i = 0;
    for (const Expected& e : want) {
        const PlacedText& t = got[i++];
        EXPECT_EQ(t.text, QString::fromLatin1(e.text)) << i;
        EXPECT_NEAR(t.box.x(), e.x, 1e-9) << e.text;
        EXPECT_NEAR(t.box.y(), e.y, 1e-9) << e.text;
        EXPECT_NEAR(t.box.width(), e.w, 1e-9) << e.text;
        EXPECT_EQ(t.box.height(), 13) << e.text;
    }
}

} // namespace

TEST(AxisLabels, GoldenPlacesAtNinetySixDpi)
{
    // 96 dpi: 15 twips a pixel; u = 240 / 2.8 twips.
    AxisTexts a;
    a.plot = QRect(40, 40, 500, 300); // right 539, bottom 339
    a.canvasWidth = 600;
    a.canvasHeight = 380;
    // The name's leading blanks are dropped before placing, as its 18-pixel, three-character width
    // shows.
    a.leftName = "  CFM";
    a.rightName = "%";
    a.left = { { 339, "0" }, { 189, "50" }, { 40, "100" } };
    a.right = { { 339, "0.0" }, { 40, "12.5" } };
    a.bottom = { { 40, "BDC" }, { 290, "0" }, { 539, "TDC" } };
    a.xName = "Crank angle";
    // u turns 240 / 2.8 twips into about 5.71 pixels, and each number's box top sits u above its
    // tick. Left numbers end 110 twips left of the plot, right numbers start 100 twips right of
    // it, and the names start 140 twips in from their edge.
    const double u = 240.0 / 2.8 / 15;
    expectPlaced(placeAxisTexts(a, kMeasure),
        {
            { "CFM", 140.0 / 15, 40 - u - 13, 18 }, // a line above "100"
            { "%", 539 + 140.0 / 15, 40 - u - 13, 6 },
            { "0", 40 - 110.0 / 15 - 6, 339 - u, 6 },
            { "50", 40 - 110.0 / 15 - 12, 189 - u, 12 },
            { "100", 40 - 110.0 / 15 - 18, 40 - u, 18 },
            { "0.0", 539 + 100.0 / 15, 339 - u, 18 },
            { "12.5", 539 + 100.0 / 15, 40 - u, 24 },
            { "BDC", 40 - 9, 339 + 7, 18 },
            { "0", 290 - 3, 339 + 7, 6 },
            { "TDC", 539 - 9, 339 + 7, 18 },
            { "Crank angle", 289.5 - 33, 339 + 18, 66 },
        });
}

TEST(AxisLabels, NothingLeavesTheCanvas)
{
    // A canvas that ends at the plot: the end labels are nudged in, not cut.
    AxisTexts a;
    a.plot = QRect(5, 10, 100, 60);
    a.canvasWidth = 106;
    a.canvasHeight = 80;
    a.leftName = "Lift (in)";
    a.left = { { 69, "1000" } };
    a.bottom = { { 5, "TDC" }, { 104, "TDC" } };
    a.xName = "Crank";
    const std::vector<PlacedText> placed = placeAxisTexts(a, kMeasure);
    ASSERT_EQ(placed.size(), 5u);
    for (const PlacedText& t : placed) {
        EXPECT_GE(t.box.left(), 0) << t.text.toStdString();
        EXPECT_GE(t.box.top(), 0) << t.text.toStdString();
        EXPECT_LE(t.box.right(), 106) << t.text.toStdString();
        EXPECT_LE(t.box.bottom(), 80) << t.text.toStdString();
    }
    // Centred on 104, the right "TDC" would end at 113, past the 106-pixel canvas.
    EXPECT_EQ(placed[3].box.right(), 106); // the right "TDC" ends at the edge
    EXPECT_EQ(placed[4].box.bottom(), 80); // the scale name rests on the bottom
}

TEST(AxisLabels, RoomForTheWidestEndLabel)
{
    const controlkit::TwipScale at96;
    // The room is half the widest end label plus 2 pixels, in twips. "TDC" is 18 pixels, giving (9
    // + 2) * 15 at 96 dpi; at 192 dpi a pixel is 7.5 twips, and with no labels only the 2 pixels
    // remain.
    EXPECT_DOUBLE_EQ(endLabelRoom({ "TDC", "BDC" }, kMeasure, at96), (9 + 2) * 15.0);
    EXPECT_DOUBLE_EQ(endLabelRoom({ "10.00" }, kMeasure, { 192, 192 }), (15 + 2) * 7.5);
    EXPECT_DOUBLE_EQ(endLabelRoom({}, kMeasure, at96), 2 * 15.0);
}
