/*
 * Reads typed values from a QVariantMap with caller defaults, and moves the whole map to and from
 * a QSettings group. Each read looks the key up and converts it through QVariant. Integer reads go
 * through integerOf and a range check against the target type, so a value that is absent,
 * unreadable or out of range always yields the fallback.
 */
#include "controls/common/PropertyBag.h"

#include <limits>
#include <optional>

namespace controlkit {
namespace {
// Gives nothing when the key is absent or QVariant cannot convert the value to a 64-bit integer.
std::optional<qlonglong> integerOf(const QVariantMap& values, const QString& key)
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = it->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The integer under `key` when it fits T, else the fallback.
template <typename T> T readRanged(const QVariantMap& values, const QString& key, T fallback)
{
    const auto v = integerOf(values, key);
    // For example, 40000 read as int16 gives the fallback instead of wrapping to a negative
    // number.
    if (!v || *v < qlonglong(std::numeric_limits<T>::min()) || *v > qlonglong(std::numeric_limits<T>::max()))
        return fallback;
    return T(*v);
}
} // namespace

bool PropertyBag::readBool(const QString& key, bool fallback) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return fallback;
    // The words true and false, in any case, are tried first. After that any integer counts, with
    // nonzero as true, so the stored -1 reads as true and 0 as false. Any other text gives the
    // fallback.
    const QString text = it->toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const auto v = integerOf(values_, key);
    return v ? *v != 0 : fallback;
}

int16_t PropertyBag::readInt16(const QString& key, int16_t fallback) const
{
    return readRanged<int16_t>(values_, key, fallback);
}

int32_t PropertyBag::readInt32(const QString& key, int32_t fallback) const
{
    return readRanged<int32_t>(values_, key, fallback);
}

uint32_t PropertyBag::readColour(const QString& key, uint32_t fallback) const
{
    // Colours may have been stored signed (a system colour is negative as int32).
    const auto v = integerOf(values_, key);
    // For example, 0x8000000F saved as the int32 -2147483633 comes back as 0x8000000F. Values
    // below the int32 range fall through to readRanged, which refuses them.
    if (v && *v < 0 && *v >= std::numeric_limits<int32_t>::min())
        return uint32_t(int32_t(*v));
    return readRanged<uint32_t>(values_, key, fallback);
}

double PropertyBag::readDouble(const QString& key, double fallback) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return fallback;
    bool ok = false;
    const double v = it->toDouble(&ok);
    return ok ? v : fallback;
}

QString PropertyBag::readText(const QString& key, const QString& fallback) const
{
    const auto it = values_.constFind(key);
    return it == values_.constEnd() ? fallback : it->toString();
}

void PropertyBag::load(QSettings& store, const QString& group)
{
    // The bag is cleared first, so keys that are missing from the group do not survive a load.
    values_.clear();
    store.beginGroup(group);
    for (const QString& key : store.childKeys())
        values_[key] = store.value(key);
    store.endGroup();
}

void PropertyBag::save(QSettings& store, const QString& group) const
{
    store.beginGroup(group);
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
        store.setValue(it.key(), it.value());
    store.endGroup();
}

} // namespace controlkit
