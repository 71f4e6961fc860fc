// Connection texts typed by the operator for a shared database server.
#include "core/db/Dialect.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)parvane::db::isServerLocation(text);
    (void)parvane::db::connectionTextProblem(text);
    (void)parvane::db::describeLocation(text);
    return 0;
}
