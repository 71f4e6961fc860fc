#pragma once
// Little-endian reading and writing of the earlier product's binary files.
// The reader never trusts the data: every read is checked against the end of
// the buffer; a read past it returns 0 and marks the reader failed, so a
// caller checks ok() once after a group of reads.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

namespace parvane {

class ByteReader {
public:
    explicit ByteReader(const QByteArray& data, qsizetype pos = 0)
        : data_(data)
        , pos_(pos)
    {
    }

    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }
    qsizetype size() const { return data_.size(); }
    qsizetype remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    // Moves to an absolute position; a position outside the data fails.
    void seek(qsizetype pos);
    void skip(qsizetype n) { seek(pos_ + n); }

    int16_t i16();
    uint16_t u16() { return uint16_t(i16()); }
    int32_t i32();
    float f32();
    double f64();
    uint8_t u8();
    // n bytes of Windows-1252 text, as stored (padding kept).
    QString text(qsizetype n);
    QByteArray bytes(qsizetype n);
    // n bytes in place (valid while the data lives); empty when they are not there.
    std::string_view view(qsizetype n);

private:
    bool take(qsizetype n);
    const QByteArray& data_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    void i16(int16_t v);
    void u16(uint16_t v) { i16(int16_t(v)); }
    void i32(int32_t v);
    void f32(float v);
    void u8(uint8_t v) { data_.append(char(v)); }
    // Exactly n bytes: Windows-1252, left-justified, blank-padded, cut at n.
    void text(const QString& s, qsizetype n);
    void zeros(qsizetype n) { data_.append(QByteArray(n, '\0')); }
    void bytes(const QByteArray& b) { data_.append(b); }
    qsizetype size() const { return data_.size(); }
    QByteArray& data() { return data_; }

private:
    QByteArray data_;
};

} // namespace parvane
