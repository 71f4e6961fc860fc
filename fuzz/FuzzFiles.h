#pragma once
// Shared by the targets whose reader takes a file path: each input is written
// to one scratch file of this process (in memory where the system offers it)
// and the reader opens that. A target may also write a valid seed file when
// started with PARVANE_FUZZ_SEED=<path>, built by the program's own writer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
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

} // namespace fuzzfiles
