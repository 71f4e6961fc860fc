// The Jet reader on damaged Jet files: every table's columns and rows of any
// file must read or be refused with DbError, never crash. A Jet file holds its
// table list far apart, so random bytes rarely get past it: most inputs are
// damage done to a real file instead (the fixture of the tests). An input is
// read as
//   4 bytes  offset (little-endian, taken modulo the file's length)
//   1 byte   bit 0: cut the file off after the patch
//   the rest the bytes written over the file at the offset.
// An input that is itself a Jet file is read as it is.
#include "FuzzFiles.h"
#include "core/db/DbError.h"
#include "core/db/JetReader.h"

#include <algorithm>
#include <cstring>

using namespace parvane::db;

namespace {

QByteArray damagedFixture(const uint8_t* data, size_t size)
{
    static const QByteArray fixture = [] {
        QFile f(QStringLiteral(PARVANE_FIXTURES "/jet/nwind.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QByteArray file = fixture;
    if (size < 5 || file.isEmpty())
        return file;
    const quint32 offset
        = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
    const qsizetype at = qsizetype(offset % quint32(file.size()));
    const qsizetype n = std::min<qsizetype>(qsizetype(size - 5), file.size() - at);
    std::memcpy(file.data() + at, data + 5, size_t(n));
    if (data[4] & 1)
        file.truncate(at + n);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("jet.mdb"));
    const bool whole = size > 0x20 && std::memcmp(data + 4, "Standard Jet DB", 15) == 0;
    if (whole) {
        fuzzfiles::writeInput(path, data, size);
    } else {
        const QByteArray file = damagedFixture(data, size);
        fuzzfiles::writeInput(path, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    }
    try {
        const JetFile jet(path);
        for (const QString& table : jet.tableNames()) {
            try {
                jet.columns(table);
                jet.readRows(table, [](const QVariantList&) { return true; });
            } catch (const DbError&) {
                // A damaged table; the others are still read.
            }
        }
    } catch (const DbError&) {
    }
    return 0;
}
