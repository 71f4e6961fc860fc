// detectFileFormat on any first bytes and length, with and without a journal
// beside the file; a file it calls whole SQLite must carry the SQLite header.
#include "core/db/FileFormat.h"

#include <cstdint>
#include <cstdlib>

using namespace parvane::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the journal and how far the file runs past its head.
    const bool hotJournal = data[0] & 1;
    const QByteArray head(
        reinterpret_cast<const char*>(data + 1), qsizetype(std::min<size_t>(size - 1, 100)));
    const qint64 length = qint64(size - 1) + qint64(data[0] >> 1) * 4096;
    const FileFormat f = detectFileFormat(head, length, hotJournal);
    if (f.kind == FileKind::SQLite && !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        std::abort();
    if (f.isJet() != (f.jetVersion == 0 || f.jetVersion == 1))
        std::abort();
    if (fileFormatProblem(QStringLiteral("f"), f).isEmpty() != (f.kind == FileKind::SQLite))
        std::abort();
    return 0;
}
