/*
 * Tests for the shared control toolkit: packed colours and system colour codes, twip scaling,
 * pattern-based number formatting and locale parsing, per-control beep hooks, the typed property
 * bag with its INI round trip, font mapping and fallback, and contrast-driven text colour. Each
 * test works on plain values or small Qt objects without showing a widget, and the cases tables
 * pin down rounding, sign and range behaviour.
 */
#include "controls/common/Beep.h"
#include "controls/common/Colour.h"
#include "controls/common/Contrast.h"
#include "controls/common/Fonts.h"
#include "controls/common/NumberPattern.h"
#include "controls/common/PropertyBag.h"
#include "controls/common/Twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace controlkit;

TEST(Colour, PackedBgrBothWays)
{
    // Packed values hold red in the low byte and blue in the high byte, so 0x0000FF is red and
    // 0xFF0000 is blue.
    EXPECT_EQ(toQColor(0x0000FFu), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0xC0C000u), QColor(0, 192, 192));
    EXPECT_EQ(toQColor(0xFF0000u), QColor(0, 0, 255));
    EXPECT_EQ(fromQColor(QColor(0, 192, 192)), 0xC0C000u);
    // Alpha is dropped: (1, 2, 3, 7) packs to 0x030201 with no alpha byte.
    EXPECT_EQ(fromQColor(QColor(1, 2, 3, 7)), 0x030201u);
}

TEST(Colour, SystemColourFollowsPalette)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 1, 1));
    // A value with the top bit set is a system colour code, resolved against the given palette
    // instead of read as RGB.
    EXPECT_TRUE(isSystemColour(0x8000000Fu));
    EXPECT_FALSE(isSystemColour(0x00FFFFFFu));
    EXPECT_EQ(systemColour(SystemColour::ButtonFace), 0x8000000Fu);
    // Code 0x0F resolves to the palette's Button colour and code 0x08 to its Text colour, so the
    // result follows the palette passed in.
    EXPECT_EQ(toQColor(0x8000000Fu, palette), QColor(10, 20, 30));
    EXPECT_EQ(toQColor(0x80000008u, palette), QColor(1, 1, 1));
}

TEST(Twips, ConvertsAtTheDevicesDpi)
{
    const TwipScale s { 120.0, 96.0 };
    // Each axis uses its own dpi: 1440 twips is one inch, so 120 pixels across and 96 down.
    EXPECT_DOUBLE_EQ(s.toPixelsX(1440), 120.0);
    EXPECT_DOUBLE_EQ(s.toPixelsY(1440), 96.0);
    // 60 pixels at 120 dpi is half an inch, 720 twips.
    EXPECT_DOUBLE_EQ(s.toTwipsX(60), 720.0);
    EXPECT_DOUBLE_EQ(s.twipsPerPixelY(), 15.0);
    // Points use the vertical dpi: 9 · 96 / 72 = 12, where the horizontal 120 would give 15.
    EXPECT_DOUBLE_EQ(s.pointsToPixels(9), 12.0);

    QImage image(10, 10, QImage::Format_RGB32);
    // Dots per metre times 0.0254 gives dpi: 7560 · 0.0254 ≈ 192.
    image.setDotsPerMeterX(3780 * 2); // about 192 dpi
    image.setDotsPerMeterY(3780 * 2);
    const TwipScale fromImage = TwipScale::of(image);
    EXPECT_NEAR(fromImage.dpiX, 192.0, 1.0);
}

TEST(NumberPattern, Patterns)
{
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { 12.345, "0.0", "12.3" },
        { 12.35, "0.0", "12.4" },
        { 3.14159, "#00.00", "03.14" },
        { 2, "0.000", "2.000" },
        { 0.5, "#.00", ".50" },
        { 1.5, "0.0#", "1.5" },
        { 1.555, "0.0#", "1.56" },
        { -0.04, "0.0", "0.0" },
        { -12.25, "0.0", "-12.3" },
        { 9.96, "0.0", "10.0" },
        { 999.5, "0", "1000" },
        { 1234567.0, "#,##0", "1,234,567" },
        { 42, "0 cfm", "42 cfm" },
        { 0.0, "#", "" },
        { 7, "00", "07" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPattern(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
    // As with 12.35, the float just below 2.675 still rounds up to 2.68.
    EXPECT_EQ(formatPattern(2.675f, u"0.00"), "2.68");
    EXPECT_EQ(formatPattern(12.345f, u"0.0", u','), "12,3");
}

TEST(NumberPattern, GeneralTextAndParsing)
{
    // Values that are not negative start with a space where the minus sign would go.
    EXPECT_EQ(generalNumberText(5.0f), " 5");
    EXPECT_EQ(generalNumberText(-2.5f), "-2.5");
    EXPECT_EQ(generalNumberText(0.0f), " 0");
    EXPECT_EQ(generalNumberText(0.1f), " 0.1");
    EXPECT_EQ(generalNumberText(1.5e20f), " 1.5E+20");
    EXPECT_EQ(generalNumberText(2.5f, u','), " 2,5");

    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(parseNumber(u" 12.5 ", QLocale::c()), 12.5);
    EXPECT_EQ(parseNumber(u"12,5", german), 12.5);
    // Besides the locale's own separator, the plain dotted form is accepted, so text written by
    // generalNumberText reads back in any locale.
    EXPECT_EQ(parseNumber(u" 2.5", german), 2.5); // the plain form reads back too
    EXPECT_FALSE(parseNumber(u"abc", QLocale::c()));
    // Whitespace-only text gives no value rather than 0.
    EXPECT_FALSE(parseNumber(u"   ", QLocale::c()));
}

TEST(Beep, EachControlsHookReplacesTheBell)
{
    int first = 0, second = 0;
    Beeper a, b;
    // Each Beeper calls only its own hook, so two controls never count each other's beeps.
    a.setHook([&] { ++first; });
    b.setHook([&] { ++second; });
    a();
    a();
    b();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(PropertyBag, TypedValuesAndStore)
{
    PropertyBag bag;
    bag.writeBool("blnGridLinesOn", true);
    bag.writeColour("lngBackColor", 0x8000000Fu);
    bag.writeInt16("intColCount", 7);
    bag.writeText("strTitle", "Flow");
    // A true bool is stored as -1, the convention the saved settings keep.
    EXPECT_EQ(bag.values().value("blnGridLinesOn").toInt(), -1);

    QTemporaryDir dir;
    {
        QSettings store(dir.filePath("p.ini"), QSettings::IniFormat);
        // The inner scope destroys the writer before reading, so the values are flushed to the
        // file before the second QSettings opens it.
        bag.save(store, "Grid");
    }
    QSettings store(dir.filePath("p.ini"), QSettings::IniFormat);
    PropertyBag back;
    back.load(store, "Grid");
    EXPECT_TRUE(back.readBool("blnGridLinesOn", false));
    EXPECT_EQ(back.readColour("lngBackColor", 0), 0x8000000Fu);
    EXPECT_EQ(back.readInt16("intColCount", 2), 7);
    EXPECT_EQ(back.readText("strTitle", ""), "Flow");
    EXPECT_EQ(back.readInt16("absent", 2), 2);
    back.writeText("intColCount", "many");
    // Text that is not a number falls back to the default instead of 0.
    EXPECT_EQ(back.readInt16("intColCount", 2), 2);
    back.writeInt32("intRowCount", 70000);
    // 70000 is beyond the 16-bit range of -32768..32767, so the default 2 is returned rather than
    // a truncated value.
    EXPECT_EQ(back.readInt16("intRowCount", 2), 2);
}

TEST(Fonts, WindowsNamesMapToAnInstalledFamily)
{
    // Whatever is installed, the family asked for is the family drawn with.
    for (const char* name : { "MS Sans Serif", "Courier New", "No Such Family 42" }) {
        const QFont f = mappedFont(QLatin1String(name), 9);
        // The family reported for the mapped font must be the one actually resolved, even for an
        // unknown name, so text is measured with the font drawn.
        EXPECT_EQ(resolvedFamily(f).toLower(), f.family().toLower()) << name;
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.0) << name;
    }
    EXPECT_TRUE(QFontInfo(mappedFont(QStringLiteral("Courier New"))).fixedPitch());
    EXPECT_FALSE(QFontInfo(mappedFont(QStringLiteral("MS Sans Serif"))).fixedPitch());
    // A list takes its first installed member, and the system font when none is.
    const QString general = resolvedFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    EXPECT_EQ(resolvedFamily(installedFont({ "No Such Family 42" }, FontKind::Proportional)), general);
    // The resolved family has no bracketed suffix, so it can be compared with plain family names.
    EXPECT_EQ(resolvedFamily(QFont(QStringLiteral("No Such Family 42"))).indexOf(u'['), -1);
    EXPECT_EQ(
        installedFont({ "No Such Family 42", general }, FontKind::Proportional, 0, true).family(), general);
    EXPECT_GT(smallestReadablePoints(), 0.0);
    EXPECT_LE(smallestReadablePoints(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
}

TEST(Contrast, LuminanceRatioAndTextChoice)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::white), 1.0);
    // Black and white give 21 both ways, which fits (lighter + 0.05) / (darker + 0.05) = 1.05 /
    // 0.05, independent of argument order.
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    struct Case {
        QColor fill;
        QColor text;
    };
    const Case cases[] = {
        { QColor(0xC0, 0xA0, 0x20), Qt::black }, // mustard: white would give about 2:1
        { QColor(0x48, 0x30, 0x00), Qt::white }, // dark brown
        { QColor(0xFF, 0x08, 0x00), Qt::black }, // the highlight red
        { QColor(0x00, 0x00, 0xFF), Qt::white },
        { QColor(0xFF, 0xFF, 0x00), Qt::black },
    };
    for (const Case& c : cases)
        EXPECT_EQ(readableTextOn(c.fill), c.text) << c.fill.name().toStdString();
    // Whatever the fill, the better of black and white reaches 4.5:1.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                const QColor fill(r, g, b);
                EXPECT_GE(contrastRatio(fill, readableTextOn(fill)), 4.5) << fill.name().toStdString();
            }
}
