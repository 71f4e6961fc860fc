#include "controls/ductgrid/MapScene.h"
#include "controls/ductgrid/PrintLayout.h"

#include <gtest/gtest.h>

using namespace ductgrid;

namespace {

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

QColor rgb(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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
    EXPECT_EQ(s.fills[0], rgb(kDefaultMinColour));
    EXPECT_EQ(s.fills[1], QColor(255, 255, 0));
    EXPECT_EQ(s.fills[2], rgb(neutralColour(3, 3)));
    EXPECT_EQ(neutralColour(3, 3), kNeutralTo);
    EXPECT_EQ(blendColour(kDefaultMinColour, kDefaultMaxColour, 0.5), 0x00A4B4u); // (180, 164, 0) rounded
}

TEST(MapColours, DamagedPlanesDrawOnlyWhatTheyHold)
{
    Planes planes;
    planes[0].kind = 3; // a ring without sectors
    planes[1].kind = 1;
    planes[1].rows = -3; // negative sizes
    planes[1].columns = 4;
    planes[2] = row({});
    planes[2].rows = planes[2].rows2 = 9; // 81 regions, only 64 hold values
    planes[2].columns = planes[2].columns2 = 9;
    std::fill(std::begin(planes[2].velocity), std::end(planes[2].velocity), 10.0f);
    MapOptions o;
    o.showNumbers = true;
    const MapScene s = buildScene(planes, o, QRectF(0, 0, 1200, 300), {});
    ASSERT_EQ(s.fills.size(), 81u);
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

    struct Case {
        double value;
        int mode;
        const char* number;
        const char* entry;
    };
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
    EXPECT_EQ(entryText(-1), "");
    EXPECT_TRUE(numberInBlack(0xFFFFFF));
    EXPECT_FALSE(numberInBlack(0x606060)); // lightness 0.376
}

TEST(MapValues, ShownAndTypedByMode)
{
    PlaneRecord p = row({ 32.808333f });
    p.inches[0] = 2.0f;
    EXPECT_NEAR(regionValue(p, 1, DUCTGRID_DATA_MODE_VEL_FT), 32.808333, 1e-4);
    EXPECT_NEAR(regionValue(p, 1, DUCTGRID_DATA_MODE_VEL_M), 10.0, 1e-5);
    EXPECT_DOUBLE_EQ(regionValue(p, 1, DUCTGRID_DATA_MODE_INCH), 2.0);
    EXPECT_DOUBLE_EQ(regionValue(p, 1, DUCTGRID_DATA_MODE_MM), 50.8);
    EXPECT_DOUBLE_EQ(regionValue(p, 1, 7), 0.0);
    EXPECT_LT(regionValue(p, 65, DUCTGRID_DATA_MODE_VEL_FT), 0); // beyond the stored regions

    struct Case {
        const char* text;
        int mode;
        float stored;
    };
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
    EXPECT_EQ(s.scrollMax, 4);
    EXPECT_EQ(s.firstVisible, 4);
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown[0].plane, 7);
    EXPECT_EQ(s.shown[1].plane, 9);

    const PlaneStrip all = arrangePlanes(planes, false, false, 1, 3, 10.0);
    EXPECT_EQ(all.scrollMax, 0);
    EXPECT_EQ(all.shown.size(), 5u);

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
    EXPECT_EQ(captions, QStringList({ "Head 7", "PLANE 1", "PLANE 3" }));

    o.hlMode = true;
    o.hlPlane = 1;
    o.hl = { 1, 2 };
    o.editNumbers = true;
    s = scene(planes, o);
    EXPECT_TRUE(s.texts.empty()); // one plane alone, no captions
    EXPECT_EQ(s.highlightRegion, 2);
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
    EXPECT_EQ(mapsPerPage(planes, false, letter, false), 4);
    for (PlaneRecord& p : planes)
        p.kind = 3; // ten rings of width 1 need a map 13.2 times wider than high
    EXPECT_EQ(mapsPerPage(planes, false, letter, false), 6);
    EXPECT_EQ(mapsPerPage(planes, false, letter.transposed(), true), 5);
}

TEST(PrintLayout, AnnotationWrapsAtBlanks)
{
    EXPECT_EQ(wrapAnnotation("one two three", 7), QStringList({ "one two", "three" }));
    EXPECT_EQ(wrapAnnotation("abcdefghij", 4), QStringList({ "abcd", "efgh", "ij" }));
    EXPECT_EQ(wrapAnnotation("a\tb\r\nc", 10), QStringList({ "a b", "c" }));
    EXPECT_EQ(wrapAnnotation("", 10), QStringList({ "" }));
}
