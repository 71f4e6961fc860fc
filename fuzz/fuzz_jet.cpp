// An earlier product's tests file on its way to the import: converted into a
// new SQLite file and brought to this program's schema, as the import reads
// it. Any file must convert or be refused with DbError, never crash, and a
// refused conversion leaves no file behind. Inputs are read as in
// fuzz_jet_reader: damage done to the fixture (4 bytes offset, 1 byte flags,
// then the bytes written there), or a whole Jet file as it is.
#include "FuzzFiles.h"
#include "core/db/DbError.h"
#include "core/db/JetConvert.h"
#include "database/DBTestData.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace parvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("import.mdb"));
    static const QString copy = fuzzfiles::scratchPath(QStringLiteral("import.db"));
    fuzzfiles::writeJetInput(path, data, size);
    QFile::remove(copy);
    try {
        db::convertJetToSqlite(path, copy);
    } catch (const db::DbError&) {
        if (QFile::exists(copy))
            std::abort(); // a refused conversion must leave nothing
        return 0;
    }
    try {
        db::Notices notices;
        database::FixTestsExportFile(copy, false, notices);
    } catch (const db::DbError&) {
    }
    QFile::remove(copy);
    return 0;
}
