#pragma once
// Shared by the targets whose reader takes a file path: each input is written
// to one scratch file of this process (in memory where the system offers it)
// and the reader opens that. A target may also write a valid seed file when
// started with PARVANE_FUZZ_SEED=<path>, built by the program's own writer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace fuzzfiles {

inline QString scratchPath(const QString& name)
{
    const QString dir
        = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/parvane-fuzz-%2-%3").arg(dir).arg(getpid()).arg(name);
}

// The input as the file at `path`, with no journal or lock beside it.
inline void writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
}

// When PARVANE_FUZZ_SEED names a file, `make` writes a seed there and the process ends.
inline void seedRequested(const std::function<void(const QString&)>& make)
{
    const char* seed = std::getenv("PARVANE_FUZZ_SEED");
    if (!seed)
        return;
    QFile::remove(QString::fromLocal8Bit(seed));
    make(QString::fromLocal8Bit(seed));
    std::exit(0);
}

// The Jet fixture of the tests with damage done to it by the input: 4 bytes
// offset (little-endian, taken modulo the file's length), 1 byte whose bit 0
// cuts the file off after the patch, then the bytes written at the offset.
inline QByteArray damagedJetFixture(const uint8_t* data, size_t size)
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

// The input as a Jet file at `path`: a whole Jet file as it is, anything else
// as damage done to the fixture.
inline void writeJetInput(const QString& path, const uint8_t* data, size_t size)
{
    if (size > 0x20 && std::memcmp(data + 4, "Standard Jet DB", 15) == 0) {
        writeInput(path, data, size);
        return;
    }
    const QByteArray file = damagedJetFixture(data, size);
    writeInput(path, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
}

} // namespace fuzzfiles
