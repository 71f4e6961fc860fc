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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("jet.mdb"));
    fuzzfiles::writeJetInput(path, data, size);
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
