// The Jet reader on damaged Jet files: every table's columns and rows of any
// file must read or be refused with DbError, never crash.
#include "FuzzFiles.h"
#include "core/db/DbError.h"
#include "core/db/JetReader.h"

using namespace parvane::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("jet.mdb"));
    fuzzfiles::writeInput(path, data, size);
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
