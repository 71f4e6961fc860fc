/*
 * Checks that buildScene turns a set of plane records into one map scene whose fills, number
 * texts, captions, highlight and entry box follow the readings and the options, and that the
 * value, print and label helpers around it keep their rules. Most tests make planes with row() and
 * pass them through scene() in a fixed 1200 by 300 view. They then read the scene's fills, which
 * come out region by region in plane order, so fills[2] is the first region of the second plane
 * when the first has two. The conversion tests check how display modes read and write the stored
 * inch and velocity arrays, and the layout tests pin the numbers for the plane strip, page frame,
 * annotation wrapping and label fitting.
 */
#include "controls/ductgrid/MapScene.h"
#include "controls/ductgrid/PrintLayout.h"

#include "controls/common/Contrast.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace ductgrid;

namespace {

// Makes a one-row plane of kind 2, which the geometry tests treat as a full grid, with one region
// per given velocity and both size pairs set alike. Every stored inch and velocity is first set to
// -1, the value these tests use for a region without a reading, and only then are the velocities
// copied to the front. So row({10, 20, -1}) gives three regions, and the third has no reading.
PlaneRecord row(std::initializer_list<float> velocities)
{
    PlaneRecord p;
    p.kind = 2;
    p.rows = p.rows2 = 1;
    p.columns = p.columns2 = int16_t(velocities.size());
    std::fill(std::begin(p.inches), std::end(p.inches), -1.0f);
    std::fill(std::begin(p.velocity), std::end(p.velocity), -1.0f);
    std::copy(velocities.begin(), velocities.end(), p.velocity);
    return p;
}

// Unpacks a colour held with red in the low byte, green in the next and blue in bits 16 to 23; for
// example 0x00A4B4 gives (180, 164, 0).
QColor rgb(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Builds at a fixed 1200 by 300 view with an empty last argument, so only the planes and options
// vary between calls.
MapScene scene(const Planes& planes, MapOptions o = {})
{
    return buildScene(planes, o, QRectF(0, 0, 1200, 300), {});
}

} // namespace

TEST(MapColours, LowestHighestAndMissingReadings)
{
    Planes planes;
    planes[0] = row({ 10, 20, -1 });
    const MapScene s = scene(planes);
    ASSERT_EQ(s.fills.size(), 3u);
    // The lowest reading of the plane takes the scale's minimum colour, and the highest draws pure
    // yellow.
    EXPECT_EQ(s.fills[0], rgb(kDefaultMinColour));
    EXPECT_EQ(s.fills[1], QColor(255, 255, 0));
    // A region without a reading takes neutralColour of its 1-based number and the region count,
    // here 3 of 3, which for the last region equals kNeutralTo.
    EXPECT_EQ(s.fills[2], rgb(neutralColour(3, 3)));
    EXPECT_EQ(neutralColour(3, 3), kNeutralTo);
    // Blending halfway rounds each channel and packs the result in the same red-in-the-low-byte
    // order that rgb() unpacks.
    EXPECT_EQ(blendColour(kDefaultMinColour, kDefaultMaxColour, 0.5), 0x00A4B4u); // (180, 164, 0) rounded
}

TEST(MapColours, DamagedPlanesDrawOnlyWhatTheyHold)
{
    Planes planes;
    planes[0].kind = 3; // a ring without sectors
    planes[1].kind = 1;
    planes[1].rows = -3; // negative sizes
    planes[1].columns = 4;
    // An empty row() still sets kind 2 with every reading at -1; its sizes are then raised to 9 by
    // 9.
    planes[2] = row({});
    planes[2].rows = planes[2].rows2 = 9; // 81 regions, only 64 hold values
    planes[2].columns = planes[2].columns2 = 9;
    std::fill(std::begin(planes[2].velocity), std::end(planes[2].velocity), 10.0f);
    MapOptions o;
    o.showNumbers = true;
    const MapScene s = buildScene(planes, o, QRectF(0, 0, 1200, 300), {});
    // The sectorless ring and the plane with negative rows draw nothing, so all 81 fills come from
    // the 9 by 9 plane.
    ASSERT_EQ(s.fills.size(), 81u);
    // All 64 stored readings equal 10, so with no spread each takes the minimum colour; region 65
    // and later lie past the stored arrays and draw as missing, the first as 65 of 81.
    EXPECT_EQ(s.fills[63], rgb(kDefaultMinColour));
    EXPECT_EQ(s.fills[64], rgb(neutralColour(65, 81)));
    EXPECT_EQ(std::count_if(s.texts.begin(), s.texts.end(), [](const MapText& t) { return !t.caption; }), 64);
}

TEST(MapColours, PerPlaneOrUnifiedScale)
{
    Planes planes;
    planes[0] = row({ 10, 20 });
    planes[1] = row({ 30, 40 });
    MapOptions o;
    const MapScene own = scene(planes, o);
    EXPECT_EQ(own.fills[2], rgb(kDefaultMinColour)); // 30 is plane 2's lowest
    o.unifiedScale = true;
    const MapScene one = scene(planes, o);
    EXPECT_EQ(one.fills[0], rgb(kDefaultMinColour));
    // With one scale over both planes the range is 10 to 40, so 30 lies (30 - 10) / 30 = 20/30 of
    // the way up, and 40 takes the top's yellow.
    EXPECT_EQ(one.fills[2], rgb(blendColour(kDefaultMinColour, kDefaultMaxColour, 20.0 / 30.0)));
    EXPECT_EQ(one.fills[3], QColor(255, 255, 0));

    planes[0] = row({ 15, 15 }); // no spread: span 1, both at the minimum
    EXPECT_EQ(scene(planes).fills[1], rgb(kDefaultMinColour));
}

TEST(MapNumbers, FormatAndColourFollowTheFill)
{
    Planes planes;
    planes[0] = row({ 10, 20, -1 });
    MapOptions o;
    o.showNumbers = true;
    const MapScene s = scene(planes, o);
    std::vector<std::pair<QString, QColor>> numbers;
    for (const MapText& t : s.texts)
        if (!t.caption)
            numbers.push_back({ t.text, t.colour });
    ASSERT_EQ(numbers.size(), 2u); // none for the region without a reading
    EXPECT_EQ(numbers[0], std::make_pair(QString("10"), QColor(Qt::white))); // dark brown
    EXPECT_EQ(numbers[1], std::make_pair(QString("20"), QColor(Qt::black))); // yellow

    // Each case pairs a stored value and a display mode with the expected number text and the
    // shorter text used in the entry box.
    struct Case {
        double value;
        int mode;
        const char* number;
        const char* entry;
    };
    // Number texts show two decimals in inch mode and none in the velocity-feet and millimetre
    // modes here; entry texts keep at most one decimal, drop a leading zero (0.25 becomes ".3")
    // and drop a trailing ".0" (12 stays "12").
    const Case cases[] = {
        { 1.5, DUCTGRID_DATA_MODE_INCH, "1.50", "1.5" },
        { 0.25, DUCTGRID_DATA_MODE_INCH, "0.25", ".3" },
        { 152.4, DUCTGRID_DATA_MODE_VEL_FT, "152", "152.4" },
        { 12.0, DUCTGRID_DATA_MODE_MM, "12", "12" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.value, c.mode), c.number);
        EXPECT_EQ(entryText(c.value), c.entry);
    }
    // A value of -1, a region without a reading, leaves the entry text empty.
    EXPECT_EQ(entryText(-1), "");
}

TEST(MapValues, ShownAndTypedByMode)
{
    PlaneRecord p = row({ 32.808333f });
    p.inches[0] = 2.0f;
    // The velocity 32.808333 is ten metres in feet, so the metres mode reads 10; the inch reading
    // of 2 reads as 2 * 25.4 = 50.8 in the millimetre mode.
    EXPECT_NEAR(regionValue(p, 1, DUCTGRID_DATA_MODE_VEL_FT), 32.808333, 1e-4);
    EXPECT_NEAR(regionValue(p, 1, DUCTGRID_DATA_MODE_VEL_M), 10.0, 1e-5);
    EXPECT_DOUBLE_EQ(regionValue(p, 1, DUCTGRID_DATA_MODE_INCH), 2.0);
    EXPECT_DOUBLE_EQ(regionValue(p, 1, DUCTGRID_DATA_MODE_MM), 50.8);
    // A mode outside the known ones reads 0.
    EXPECT_DOUBLE_EQ(regionValue(p, 1, 7), 0.0);
    EXPECT_LT(regionValue(p, 65, DUCTGRID_DATA_MODE_VEL_FT), 0); // beyond the stored regions

    struct Case {
        const char* text;
        int mode;
        float stored;
    };
    // typedToStored turns typed text in a display mode back into the stored unit. 25.4 mm stores 1
    // inch and 10 m stores 32.808333 ft. Blanks around a number are dropped, empty or blank text
    // and "-1" all store -1, and text that does not parse or overflows a float stores 0.
    const Case cases[] = {
        { "25.4", DUCTGRID_DATA_MODE_MM, 1.0f },
        { "10", DUCTGRID_DATA_MODE_VEL_M, 32.808333f },
        { " 7.5 ", DUCTGRID_DATA_MODE_VEL_FT, 7.5f },
        { "", DUCTGRID_DATA_MODE_MM, -1.0f },
        { "   ", DUCTGRID_DATA_MODE_INCH, -1.0f },
        { "-1", DUCTGRID_DATA_MODE_MM, -1.0f },
        { "abc", DUCTGRID_DATA_MODE_VEL_FT, 0.0f },
        { "1e999", DUCTGRID_DATA_MODE_VEL_FT, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(typedToStored(c.text, c.mode), c.stored) << c.text;

    // storeRegionValue writes to inches in both length modes and returns true only when the stored
    // value changes. Writing 1.5 in the millimetre mode and then 1.5 again in the inch mode gives
    // true and then false, and inches[0] ends at 1.5, so the value passed is taken already in the
    // stored unit. Region 65 lies past the stored arrays and is refused.
    EXPECT_TRUE(storeRegionValue(p, 1, DUCTGRID_DATA_MODE_MM, 1.5f));
    EXPECT_FALSE(storeRegionValue(p, 1, DUCTGRID_DATA_MODE_INCH, 1.5f)); // same value
    EXPECT_FALSE(storeRegionValue(p, 65, DUCTGRID_DATA_MODE_INCH, 1.0f));
    EXPECT_FLOAT_EQ(p.inches[0], 1.5f);
}

TEST(MapLayout, PlanesScrollWhenTheyDoNotFit)
{
    Planes planes;
    for (int i = 0; i < 10; i += 2) {
        planes[i].kind = 3;
        planes[i].rows2 = 4;
    }
    // Five rings of width 1 in a view 1.32 * 2 wide: two fit, so the fourth plane
    // in use is the last that can lead.
    const PlaneStrip s = arrangePlanes(planes, false, false, 1, 9, 2.0);
    // The strip can start no later than the fourth plane in use, and here it does, so the two
    // shown are planes 7 and 9, numbered from 1 as planes[6] and planes[8].
    EXPECT_EQ(s.scrollMax, 4);
    EXPECT_EQ(s.firstVisible, 4);
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown[0].plane, 7);
    EXPECT_EQ(s.shown[1].plane, 9);

    // In a view 13.2 wide all five rings of width 1 fit, leaving nothing to scroll.
    const PlaneStrip all = arrangePlanes(planes, false, false, 1, 3, 10.0);
    EXPECT_EQ(all.scrollMax, 0);
    EXPECT_EQ(all.shown.size(), 5u);

    // With the third argument true only plane 5 is laid out, centred: (2.64 - 1) / 2 = 0.82 from
    // the left.
    const PlaneStrip one = arrangePlanes(planes, false, true, 5, 1, 2.0);
    ASSERT_EQ(one.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(one.shown[0].left, (2.64 - 1.0) / 2);
    EXPECT_TRUE(arrangePlanes(planes, false, true, 2, 1, 2.0).shown.empty()); // plane not in use
}

TEST(MapLayout, HighlightAndCaptions)
{
    Planes planes;
    planes[0] = row({ 10, 20, 30 });
    planes[2] = row({ 5 });
    MapOptions o;
    o.caption = "Head 7";
    MapScene s = scene(planes, o);
    QStringList captions;
    for (const MapText& t : s.texts)
        captions << t.text;
    // The control's caption comes first, then one title for each plane in use, so the empty
    // planes[1] gets none.
    EXPECT_EQ(captions, QStringList({ "Head 7", "PLANE 1", "PLANE 3" }));

    o.hlMode = true;
    o.hlPlane = 1;
    // hl names row 1, column 2, which in a 1 by 3 grid is region 2.
    o.hl = { 1, 2 };
    o.editNumbers = true;
    s = scene(planes, o);
    // One plane alone: no caption of the control, but the plane keeps its title.
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].text, "PLANE 1");
    EXPECT_EQ(s.highlightRegion, 2);
    // The highlighted region's fill becomes the highlight colour, its reading of 20 fills the
    // entry text, and the entry box lies over the highlight.
    EXPECT_EQ(s.fills[1], rgb(kHighlightColour));
    EXPECT_EQ(s.entryText, "20");
    EXPECT_TRUE(s.entryBox.contains(s.highlight.boundingRect().center()));

    o.hl = { 2, 1 }; // outside the plane: nothing highlighted
    s = scene(planes, o);
    EXPECT_EQ(s.highlightRegion, kNoRegion);
    EXPECT_TRUE(s.entryBox.isEmpty());
}

TEST(PrintLayout, RequestsMarginsAndMapsPerPage)
{
    struct Case {
        int value;
        bool colour, landscape;
    };
    // Each request value is decoded twice and both flags are compared as one pair, so a failure
    // prints just the value.
    for (const Case& c : { Case { 0, false, false }, { 3, false, false }, { 1000, true, false },
             { 1104, true, true }, { 104, false, true }, { 2050, true, false } })
        EXPECT_EQ(std::make_pair(decodePrintRequest(c.value).colour, decodePrintRequest(c.value).landscape),
            std::make_pair(c.colour, c.landscape))
            << c.value;

    const QSizeF letter(8000, 10000);
    const PageFrame f = pageFrame(letter, false);
    EXPECT_DOUBLE_EQ(f.topMargin, 500);
    EXPECT_DOUBLE_EQ(f.leftMargin, 800);
    EXPECT_DOUBLE_EQ(f.mapWidth, 7040);

    Planes planes;
    planes[0].kind = 3;
    // On this portrait page one ring in use gives 4 maps a page; ten rings give 6, and the turned
    // page with the landscape flag set gives 5.
    EXPECT_EQ(mapsPerPage(planes, false, letter, false), 4);
    for (PlaneRecord& p : planes)
        p.kind = 3; // ten rings of width 1 need a map 13.2 times wider than high
    EXPECT_EQ(mapsPerPage(planes, false, letter, false), 6);
    EXPECT_EQ(mapsPerPage(planes, false, letter.transposed(), true), 5);
}

TEST(PrintLayout, AnnotationWrapsAtBlanks)
{
    // Lines break at the last blank that keeps them within the width, and a word longer than the
    // width is cut into width-sized pieces. Tabs become blanks, a CR LF pair ends a line, and
    // empty text still gives one empty line.
    EXPECT_EQ(wrapAnnotation("one two three", 7), QStringList({ "one two", "three" }));
    EXPECT_EQ(wrapAnnotation("abcdefghij", 4), QStringList({ "abcd", "efgh", "ij" }));
    EXPECT_EQ(wrapAnnotation("a\tb\r\nc", 10), QStringList({ "a b", "c" }));
    EXPECT_EQ(wrapAnnotation("", 10), QStringList({ "" }));
}

TEST(MapNumbers, LabelFitGolden)
{
    // A 40 x 20 box; the ink of the text is 30 x 10 at full size, 24 x 8 at 0.8.
    QPainterPath box;
    box.addRect(0, 0, 40, 20);
    const std::vector<LabelSize> sizes { { 1.0, QRectF(0, -10, 30, 10) }, { 0.8, QRectF(0, -8, 24, 8) } };
    // The full-size ink centre lies (15, -5) from the origin, so centring it on (20, 10) puts the
    // origin at (5, 15); the ink then spans x 5 to 35 and y 5 to 15, inside the box less an inset
    // of 2.
    LabelFit fit = fitLabel(box, { QPointF(20, 10) }, sizes, 2);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(fit.origin, QPointF(5, 15)); // ink centred on the spot
    // Too tight for the full size with the inset: the smaller one fits.
    fit = fitLabel(box, { QPointF(20, 10) }, sizes, 5.5);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.scale, 0.8);
    // At scale 0.8 the ink centre is (12, -4), which gives origin (8, 14) and ink spanning x 8 to
    // 32 and y 6 to 14. That fits the 5.5 inset, where the full size's left edge at 5 did not.
    EXPECT_EQ(fit.origin, QPointF(8, 14));
    // The first spot is too near the edge, the second is taken at full size.
    fit = fitLabel(box, { QPointF(5, 10), QPointF(21, 11) }, sizes, 2);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.scale, 1.0);
    // Around (21, 11) the full-size origin is (6, 16), with ink spanning x 6 to 36 and y 6 to 16.
    EXPECT_EQ(fit.origin, QPointF(6, 16));
    // Nothing fits: the smallest size on the first spot.
    fit = fitLabel(box, { QPointF(5, 10) }, sizes, 12);
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(fit.scale, 0.8);
    // The fallback is the smallest size centred on the first spot, (5 - 12, 10 + 4) = (-7, 14),
    // even though its ink leaves the box.
    EXPECT_EQ(fit.origin, QPointF(-7, 14));
}

namespace {

// Makes a ring plane with the given wall and centre sector counts and one reading per sector, base
// + (r * 37) % 60, so the readings vary between base and base + 59.
PlaneRecord roundPort(int wall, int centre, float base)
{
    PlaneRecord p = row({});
    p.kind = 3;
    p.rows = p.rows2 = int16_t(wall);
    p.columns = p.columns2 = int16_t(centre);
    for (int r = 0; r < wall + centre; ++r)
        p.velocity[r] = base + float((r * 37) % 60);
    return p;
}

// Makes a full grid with one reading per cell, base + (r * 53) % 140, so the readings vary between
// base and base + 139.
PlaneRecord fullGrid(int rows, int columns, float base)
{
    PlaneRecord p = row({});
    p.rows = p.rows2 = int16_t(rows);
    p.columns = p.columns2 = int16_t(columns);
    for (int r = 0; r < rows * columns; ++r)
        p.velocity[r] = base + float((r * 53) % 140);
    return p;
}

// Every number lies whole inside one region, clear of every other number,
// and reads at 4.5:1 or better on that region's fill.
void expectNumbersReadable(const MapScene& s, const char* what)
{
    std::vector<QRectF> inks;
    for (const MapText& t : s.texts) {
        if (t.caption)
            continue;
        // A number's ink is its tight text bounds in the number font at the text's scale, moved to
        // the text's origin.
        const QRectF ink
            = QFontMetricsF(scaledFont(s.numberFont, t.scale)).tightBoundingRect(t.text).translated(t.origin);
        // polygons.size() stands for no region, so a number whose ink centre lies in no polygon
        // fails the assert; when polygons overlap, the last one holding the centre wins.
        size_t region = s.polygons.size();
        for (size_t i = 0; i < s.polygons.size(); ++i)
            if (s.polygons[i].containsPoint(ink.center(), Qt::OddEvenFill))
                region = i;
        ASSERT_LT(region, s.polygons.size()) << what << " " << t.text.toStdString();
        QPainterPath outline;
        outline.addPolygon(s.polygons[region]);
        // The centre test alone would pass a number that spills over its outline, so the whole ink
        // rectangle must lie inside.
        EXPECT_TRUE(outline.contains(ink)) << what << " " << t.text.toStdString();
        EXPECT_GE(controlkit::contrastRatio(t.colour, s.fills[region]), 4.5) << what;
        for (const QRectF& other : inks)
            EXPECT_FALSE(other.intersects(ink)) << what << " " << t.text.toStdString();
        inks.push_back(ink);
    }
    // A scene with no numbers at all would pass every check above.
    EXPECT_FALSE(inks.empty()) << what;
}

} // namespace

TEST(MapNumbers, StayInsideTheirRegionsAndReadWell)
{
    Planes planes;
    planes[0] = roundPort(8, 4, 290); // two top and two bottom centre sectors
    planes[1] = roundPort(6, 2, 150);
    planes[2] = fullGrid(4, 5, 120);
    planes[3] = roundPort(4, 1, 200);
    QFont f;
    f.setPixelSize(16);
    // The planes mix rings with a grid and are checked in both the flat and the stacked view,
    // because the stacked view slants grid cells and narrows rings.
    for (bool stacked : { false, true }) {
        MapOptions o;
        o.showNumbers = true;
        o.stacked = stacked;
        const MapScene s = buildScene(planes, o, QRectF(0, 0, 1000, 650), { f, f, nullptr });
        expectNumbersReadable(s, stacked ? "stacked" : "flat");
    }
}

TEST(MapNumbers, MustardFillsTakeBlackNumbers)
{
    // Halfway along the default scale lies a mustard that white reads on at about 2:1.
    Planes planes;
    planes[0] = row({ 10, 15, 20 });
    MapOptions o;
    o.showNumbers = true;
    const MapScene s = scene(planes, o);
    // Readings of 10, 15 and 20 put 15 halfway, the same (180, 164, 0) blend pinned by the first
    // colour test.
    EXPECT_EQ(s.fills[1], QColor(180, 164, 0));
    const auto number
        = std::find_if(s.texts.begin(), s.texts.end(), [](const MapText& t) { return t.text == "15"; });
    ASSERT_NE(number, s.texts.end());
    EXPECT_EQ(number->colour, QColor(Qt::black));
    EXPECT_LT(controlkit::contrastRatio(Qt::white, s.fills[1]), 2.6);
}
