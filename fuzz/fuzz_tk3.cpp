// The DOS multi-test file: header, directory and every block, then a rewrite.
#include "model/DosFiles.h"

// The first cut point, a trap rather than a crash, marks every disagreement between the two
// directory readers as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    parvane::dos::Tk3Head head;
    const bool headOk = parvane::dos::parseTk3Head(file, file.size(), head).ok();
    // The listing must agree with the directory the readers use.
    QStringList names;
    QList<int> kinds;
    const bool namesOk = parvane::dos::parseTk3Names(file, file.size(), names, kinds).ok();
    // Both parsers must succeed or fail together, and names carries one leading item beyond the
    // directory, so directory entry i is compared with names[i + 1].
    if (headOk != namesOk || (headOk && size_t(names.size()) != head.entries.size() + 1))
        __builtin_trap();
    if (!headOk)
        return 0;
    for (size_t i = 0; i < head.entries.size(); ++i) {
        if (names[qsizetype(i + 1)] != head.entries[i].name
            || kinds[qsizetype(i + 1)] != head.entries[i].fullKind)
            __builtin_trap();
    }
    for (const auto& e : head.entries) {
        parvane::FlowTest t;
        t.Condition.Name = e.name;
        // fullKind packs two flags above the kind: 200 for totaled, then 100 for averaged. For
        // example 305 is totaled, leaves 105, is averaged, and leaves Kind 5.
        int full = e.fullKind;
        t.Condition.TotaledTest = full >= 200;
        if (full >= 200)
            full -= 200;
        t.Condition.AveragedTest = full >= 100;
        if (full >= 100)
            full -= 100;
        t.Condition.Kind = full;
        parvane::dos::readMultiTest(file, t, parvane::dos::WholeTest);
    }
    // A one-record test of kind 5 is rewritten into the fuzzed file; the output is dropped, only a
    // crash counts.
    parvane::FlowTest extra;
    extra.Condition.Name = "FUZZ";
    extra.Condition.Kind = 5;
    extra.setRecords(1);
    QByteArray out;
    parvane::dos::rewriteMultiTest(file, extra, false, out);
    return 0;
}
