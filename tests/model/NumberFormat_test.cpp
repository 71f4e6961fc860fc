/*
 * Tests for number and field text: FormatFixed lays out a value in a fixed-width pattern, and
 * ItemText picks per item id and unit system a conversion and a width. Further cases check the
 * axis and live-reading texts, the test-kind names and the test-list titles, headers, cells and
 * field names.
 */
#include "model/NumberFormat.h"
#include "model/TestFields.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace parvane;

TEST(FormatFixed, PatternsAndWidths)
{
    struct Case {
        double value;
        int intDigits;
        int decimals;
        const char* text;
    };
    // The field width is intDigits, plus a point and the decimals when decimals is above 0, padded
    // on the left. For example, 100.0 with 5 and 1 gives seven characters. With intDigits 0 there
    // is no leading zero (".50"), and a value that rounds to zero loses its minus sign.
    const Case cases[] = {
        { 0.5, 0, 2, ".50" },
        { 0.5, 1, 2, "0.50" },
        { -0.5, 0, 2, "-.50" },
        { 0.0, 0, 2, ".00" },
        { 12.5, 0, 2, "12.50" },
        { 100.0, 5, 1, "  100.0" },
        { 2.8316847, 3, 3, "  2.832" },
        { 7.0, 2, 0, " 7" },
        { 0.0, 0, 0, "0" },
        { 123456.0, 3, 0, "123456" }, // longer than the field: not cut
        { -0.001, 3, 2, "  0.00" }, // no negative zero
        { -12.345, 3, 2, "-12.35" },
        { 1.23456, 2, -1, " 1" }, // negative decimals as none
        { std::numeric_limits<double>::quiet_NaN(), 3, 1, "  NaN" },
        { -std::numeric_limits<double>::infinity(), 0, 1, "-Inf" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.intDigits, c.decimals), QLatin1String(c.text))
            << c.value << " " << c.intDigits << " " << c.decimals;
    // The whole number is kept past the field: 1e30 has 31 integer digits, plus the point and two
    // decimals, giving 34 characters.
    EXPECT_EQ(FormatFixed(1e30, 2, 2).size(), 34);
}

TEST(ItemText, UnitSystemsAndItems)
{
    struct Case {
        int32_t system;
        bool carbInHg;
        int32_t id;
        bool carb;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { kEnglish, true, 2, false, 100.0f, "  100.0" },
        { kHalfMetric, true, 3, false, 100.0f, "  100.0" },
        { kFullMetricCmm, true, 2, false, 100.0f, "  2.832" },
        { kFullMetricLps, true, 2, false, 100.0f, "   47.2" },
        { kFullMetricCmm, true, 38, true, 100.0f, "  2.832" },
        { kEnglish, true, 36, false, -3.0f, "E3" },
        { kEnglish, true, 36, false, 2.0f, "I2" },
        { kEnglish, true, 66, true, 0.0f, "I0" },
        { kEnglish, true, 36, false, -2.6f, "E3" },
        { kEnglish, true, 4, true, 13.596f, " 1.000" },
        { kFullMetricCmm, true, 4, true, 13.596f, "  25.4" },
        { kEnglish, false, 54, true, 13.596f, " 13.60" },
        { kEnglish, true, 4, false, 28.0f, " 28.00" },
        { kFullMetricLps, true, 4, false, 28.0f, "  711" },
        { kEnglish, true, 1, false, 0.5f, " 0.5000" },
        { kHalfMetric, true, 1, false, 0.5f, "  12.70" },
        { kEnglish, true, 21, false, 0.4567f, " 0.457" },
        { kEnglish, true, 34, false, -5.5f, " -5.50" },
        { kEnglish, true, 6, false, 1234.4f, "1234" },
        { kEnglish, true, 77, false, 12.6f, "  13" },
        { kEnglish, true, 8, false, 250.0f, " 250.0" },
        { kHalfMetric, true, 8, false, 328.08333f, "  100" },
        { kEnglish, true, 30, false, 1.5f, "    1.5000" },
        { kHalfMetric, true, 31, false, 212.0f, "100.0" },
        { kEnglish, true, 41, true, 72.5f, " 72.500" },
        { kEnglish, true, 99, false, 1.0f, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemText(c.value, c.id, c.carb, Units { c.system, c.carbInHg }), QLatin1String(c.text))
            << "system " << c.system << " id " << c.id;
}

TEST(ItemText, AxisAndLiveTexts)
{
    Units english { kEnglish, true };
    Units cmm { kFullMetricCmm, true };
    EXPECT_EQ(XValueText(0.25f, kXLift, english), QStringLiteral("0.2500"));
    // The same lift gives four decimals in English units and "  6.35" under kFullMetricCmm. An
    // unknown axis (9) gives empty text.
    EXPECT_EQ(XValueText(0.25f, kXLift, cmm), QStringLiteral("  6.35"));
    EXPECT_EQ(XValueText(0.125f, kXLOverD, english), QStringLiteral(" 0.125"));
    EXPECT_EQ(XValueText(1.5f, kXDepressionHg, english), QStringLiteral(" 1.500"));
    EXPECT_EQ(XValueText(100.0f, kXFlow, cmm), QStringLiteral("  2.832"));
    EXPECT_EQ(XValueText(1.0f, 9, english), QString());
    // The second argument sets the step: at 2 the reading rounds to a half, so 123.3 gives 123.5
    // and 70.2 gives 70.0. At 1 it rounds to whole units (123) or to one decimal for depression
    // (28.0).
    EXPECT_EQ(liveDepressionText(27.98f, 2, english), QStringLiteral("28.00"));
    EXPECT_EQ(liveDepressionText(27.98f, 1, english), QStringLiteral("28.0"));
    EXPECT_EQ(liveFlowText(123.3f, 2, english), QStringLiteral(" 123.5"));
    EXPECT_EQ(liveFlowText(123.3f, 1, english), QStringLiteral(" 123"));
    EXPECT_EQ(liveCarbDepressionText(13.596f, 3, english), QStringLiteral("1.000"));
    EXPECT_EQ(liveTemperatureText(70.2f, 2, english), QStringLiteral("70.0"));
    EXPECT_EQ(lengthText(1.5f, 5, 4, english), QStringLiteral("    1.5000"));
}

TEST(TestFields, KindTextsAndColumns)
{
    const std::pair<int, const char*> kinds[] = { { 2, "By Lift (Auto)" }, { 3, "By Depression" },
        { 4, "Port Map" }, { 5, "By Lift (Manual)" }, { 6, "Carburetor" }, { 10, "By Lift (Keyed In CFM)" },
        { -200, "[ANY]" }, { 0, " " }, { -100, " " } };
    // Names exist for kinds 2 to 6 and 10, and -200 gives "[ANY]". Any other kind, such as 0 or
    // -100, gives a single space.
    for (auto [kind, text] : kinds)
        EXPECT_EQ(KindText(kind), QLatin1String(text)) << kind;

    Units lps { kFullMetricLps, true };
    // Titles carry their padding (" Test No."), while headers are trimmed. Custom column 32 takes
    // the first supplied name, and 33 has none, so it falls back to "Custom Data B".
    EXPECT_EQ(testListColumnTitle(8, lps), QStringLiteral("Max l/s"));
    EXPECT_EQ(testListColumnTitle(5, lps), QStringLiteral(" Test No."));
    EXPECT_EQ(testListColumnHeader(5, lps), QStringLiteral("Test No."));
    EXPECT_EQ(testListColumnHeader(3, lps), QStringLiteral("Type"));
    EXPECT_EQ(testListColumnHeader(32, lps, { QStringLiteral("Cam") }), QStringLiteral("Cam"));
    EXPECT_EQ(testListColumnHeader(33, lps, { QStringLiteral("Cam") }), QStringLiteral("Custom Data B"));
    // Cells are right-aligned to 9 characters, and longer text is cut to its first 9.
    EXPECT_EQ(testListCell(QStringLiteral("42"), 5, lps), QStringLiteral("       42"));
    EXPECT_EQ(testListCell(QStringLiteral("12345678901"), 5, lps), QStringLiteral("123456789"));

    QStringList names = TestFieldNames({ QStringLiteral("Cam") });
    // There are 74 names. Indexes 48 to 73 are the custom fields: the first takes the supplied
    // "Cam" and the last stays "Custom Data Z".
    ASSERT_EQ(names.size(), 74);
    EXPECT_EQ(names[0], QStringLiteral("[Not Used]"));
    EXPECT_EQ(names[15], QStringLiteral("Intake/Exhaust"));
    EXPECT_EQ(names[16], QStringLiteral("Intake Valves Per Cylinder"));
    EXPECT_EQ(names[29], QStringLiteral("Intake Inner Seat Diameter"));
    EXPECT_EQ(names[47], QStringLiteral("Exhaust Seat Width"));
    EXPECT_EQ(names[48], QStringLiteral("Cam"));
    EXPECT_EQ(names[73], QStringLiteral("Custom Data Z"));
}
