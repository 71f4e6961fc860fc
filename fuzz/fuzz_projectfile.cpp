// Project files from disk: any bytes must read without harm, and what is
// written back must read back to the same file.
#include "core/IniFile.h"
#include "core/ProjectFile.h"

#include <QDate>
#include <cstdint>
#include <cstdlib>

using namespace parvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IniFile ini = IniFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray once = ini.serialize();
    if (IniFile::parse(once).serialize() != once)
        std::abort();

    const QDate today(2026, 12, 13);
    AppState st;
    st.DataRoot = QStringLiteral("/tmp/parvane-fuzz/");
    st.items = buildDataItemTables();
    DefaultIniValues(st, today);
    readProjectSections(st, ini, today, {});

    IniFile first = ini;
    writeProjectSections(st, first, today);
    AppState again;
    again.DataRoot = st.DataRoot;
    again.items = buildDataItemTables();
    DefaultIniValues(again, today);
    readProjectSections(again, first, today, {});
    IniFile second = first;
    writeProjectSections(again, second, today);
    if (first.serialize() != second.serialize())
        std::abort();
    return 0;
}
