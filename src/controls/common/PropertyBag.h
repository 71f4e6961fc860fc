#pragma once
// Saved settings of a control, by key ("blnGridLinesOn", "lngBackColor",
// "intColCount"). Values keep the program's storage conventions: flags are
// 16-bit -1/0, colours 32-bit 0x00BBGGRR. A read of an absent or unreadable
// key gives the caller's default.
#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <cstdint>

namespace controlkit {

class PropertyBag {
public:
    bool contains(const QString& key) const { return values_.contains(key); }
    void remove(const QString& key) { values_.remove(key); }
    void clear() { values_.clear(); }
    const QVariantMap& values() const { return values_; }

    bool readBool(const QString& key, bool fallback) const;
    int16_t readInt16(const QString& key, int16_t fallback) const;
    int32_t readInt32(const QString& key, int32_t fallback) const;
    uint32_t readColour(const QString& key, uint32_t fallback) const;
    double readDouble(const QString& key, double fallback) const;
    QString readText(const QString& key, const QString& fallback) const;

    void writeBool(const QString& key, bool value) { values_[key] = int16_t(value ? -1 : 0); }
    void writeInt16(const QString& key, int16_t value) { values_[key] = value; }
    void writeInt32(const QString& key, int32_t value) { values_[key] = value; }
    void writeColour(const QString& key, uint32_t value) { values_[key] = value; }
    void writeDouble(const QString& key, double value) { values_[key] = value; }
    void writeText(const QString& key, const QString& value) { values_[key] = value; }

    // Every key of `group` in `store` replaces this bag's contents.
    void load(QSettings& store, const QString& group);
    // Writes every key into `group` of `store` (other keys there are left alone).
    void save(QSettings& store, const QString& group) const;

private:
    QVariantMap values_;
};

} // namespace controlkit
