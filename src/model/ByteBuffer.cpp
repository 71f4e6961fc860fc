/*
 * Reads and writes little-endian integers, floats and CP-1252 text over a byte array. ByteReader's
 * failure is sticky: after a read past the end or a bad seek, every later read returns zero or
 * empty and the position stays put. Callers can read a whole record and check the flag once.
 * ByteWriter only appends, in the same byte order the reader expects.
 */
#include "model/ByteBuffer.h"

#include "model/Cp1252.h"

#include <cstring>

namespace parvane {

void ByteReader::seek(qsizetype pos)
{
    // Seeking to exactly the size is allowed. Anything outside that marks failure and parks at the
    // end.
    if (pos < 0 || pos > data_.size()) {
        ok_ = false;
        pos_ = data_.size();
        return;
    }
    pos_ = pos;
}

bool ByteReader::take(qsizetype n)
{
    // take only checks; each reader advances pos_ itself. Once failed, even n = 0 fails.
    if (!ok_ || n < 0 || n > remaining()) {
        ok_ = false;
        return false;
    }
    return true;
}

int16_t ByteReader::i16()
{
    if (!take(2))
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data_.constData() + pos_);
    pos_ += 2;
    // Example: bytes 0x34, 0x12 give 0x1234.
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

int32_t ByteReader::i32()
{
    if (!take(4))
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data_.constData() + pos_);
    pos_ += 4;
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

float ByteReader::f32()
{
    // A failed read gives bits 0, so the result is 0.0f.
    const uint32_t bits = uint32_t(i32());
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double ByteReader::f64()
{
    // The low word comes first, as it sits lower in the buffer.
    const uint32_t lo = uint32_t(i32());
    const uint32_t hi = uint32_t(i32());
    const uint64_t bits = (uint64_t(hi) << 32) | lo;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

uint8_t ByteReader::u8()
{
    if (!take(1))
        return 0;
    return uint8_t(data_[pos_++]);
}

QString ByteReader::text(qsizetype n)
{
    if (!take(n))
        return {};
    const QString s = cp1252::toUnicode(std::string_view(data_.constData() + pos_, size_t(n)));
    pos_ += n;
    return s;
}

QByteArray ByteReader::bytes(qsizetype n)
{
    if (!take(n))
        return {};
    const QByteArray b = data_.mid(pos_, n);
    pos_ += n;
    return b;
}

std::string_view ByteReader::view(qsizetype n)
{
    if (!take(n))
        return {};
    // The view points into the reader's own buffer rather than copying.
    const std::string_view v(data_.constData() + pos_, size_t(n));
    pos_ += n;
    return v;
}

void ByteWriter::i16(int16_t v)
{
    const auto u = uint16_t(v);
    data_.append(char(u & 0xFF));
    data_.append(char(u >> 8));
}

void ByteWriter::i32(int32_t v)
{
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        data_.append(char((u >> (8 * i)) & 0xFF));
}

void ByteWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    i32(int32_t(bits));
}

void ByteWriter::text(const QString& s, qsizetype n)
{
    // The field is fixed-width: the encoded text is cut to n bytes and padded with spaces. For
    // example, "AB" with n = 4 becomes "AB" followed by two spaces.
    QByteArray b = cp1252::fromUnicode(s).left(n);
    b.append(QByteArray(n - b.size(), ' '));
    data_.append(b);
}

} // namespace parvane
