/*
 * Checks the Windows-1252 codec: all 256 byte values survive decoding and re-encoding, high-range
 * bytes decode to their characters, and a character outside the code page encodes as '?'.
 */
#include "model/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(cp1252::fromUnicode(cp1252::toUnicode(all)), all);
}

TEST(Cp1252, HighRangeMapsToItsCharacters)
{
    EXPECT_EQ(cp1252::toUnicode(QByteArray("\x80\x93\xB0\xE9")), QString::fromUtf8("€“°é"));
    EXPECT_EQ(cp1252::fromUnicode(QString::fromUtf8("O’Brien €")),
        QByteArray("O\x92"
                   "Brien \x80"));
    EXPECT_EQ(cp1252::fromUnicode(QString::fromUtf8("Ω")), QByteArray("?"));
}
