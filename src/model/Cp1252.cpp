#include "model/Cp1252.h"

namespace cp1252 {
namespace {

// 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined, which are
// passed through as the C1 control of the same number so nothing is lost.
constexpr char16_t kHigh[32] = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

} // namespace

void toUnicode(std::string_view bytes, char16_t* out)
{
    for (unsigned char c : bytes) {
        // Below 0x80 and from 0xA0 the byte is its own code point.
        *out++ = (c & 0xE0) == 0x80 && kHigh[c - 0x80] != 0 ? kHigh[c - 0x80] : char16_t(c);
    }
}

QString toUnicode(std::string_view bytes)
{
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    toUnicode(bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QByteArray fromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                b = char(0x80 + i);
                break;
            }
        }
        out.append(b);
    }
    return out;
}

} // namespace cp1252
