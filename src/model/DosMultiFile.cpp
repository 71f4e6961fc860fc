/*
 * Reads and writes the multi-test DOS file, a directory of named tests each followed by its own
 * block. Reading goes through two paths: readTk3HeadBytes fetches only the header and directory
 * for listing, while readMultiTest parses the whole file, finds a test by name and full kind, and
 * decodes its block with readBlock. Both paths check the fixed prefix with parseTk3Prefix, then
 * decode entries with forEachEntry. Writing always produces version 2. rewriteMultiTest converts a
 * version-1 file first, encodes the test with encodeBlock, replaces or appends its entry, and
 * rebuilds the whole file with layoutFile.
 */
#include "model/DosCommon.h"

#include "model/ByteBuffer.h"
#include "model/Colours.h"
#include "model/Cp1252.h"
#include "model/FlowCalc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

// The multi-test file (".TK3"): a directory of named tests, versions 1 and 2.
namespace parvane::dos {

using namespace detail;

namespace {

// The fixed part of a multi-test header, checked against the file's length and
// against the bytes at hand (the directory included), so the entries can then
// be decoded without a check per field.
struct Tk3Prefix {
    // 1 for the letter 'A' and 2 for 'B'.
    int version = 2;
    int count = 0;
    // Offset of the first directory entry, just past the two count bytes.
    qsizetype directoryAt = 0;
};

// The checks run in order: the file's length, the magic, the version letter, the count, then the
// room for the directory. The first failure returns, and p may already be partly filled. Notes are
// set only for version 1 and only when notes is not null.
Result parseTk3Prefix(const QByteArray& data, qint64 fileSize, Tk3Prefix& p, QString* notes)
{
    // kNewFileStart is where layoutFile puts the first block of a file with up to 20 entries, so
    // every file it writes is at least this long.
    if (fileSize < kNewFileStart)
        return fail(Failed, QStringLiteral("The file is too short to be a DOS multi-test file."));
    if (data.size() < 4 || std::memcmp(data.constData(), "TK3\x1e", 4) != 0)
        return fail(Failed, QStringLiteral("The file is not a DOS multi-test file."));
    // With only the magic present, the letter reads as 0 and fails the version check below.
    const int letter = data.size() > 4 ? uchar(data[4]) : 0;
    if (letter != 'A' && letter != 'B')
        return fail(Failed, QStringLiteral("The DOS multi-test file has an unknown version."));
    // 'A' is 65, so 'A' gives 1 and 'B' gives 2.
    p.version = letter - 64;
    qsizetype countAt = layout::kCountAt2;
    if (p.version == 1) {
        // A version-1 prefix spans 520 bytes: the magic, the letter, the notes and the count.
        if (fileSize < layout::spanOf(layout::kMultiPrefix1))
            return fail(Failed, QStringLiteral("The DOS multi-test file is too short for its version."));
        // If data does not hold all the notes bytes, *notes is left as it was.
        if (notes && data.size() >= 5 + kNotesSize)
            *notes = cp1252::toUnicode(std::string_view(
                data.constData() + layout::offsetOf(layout::kMultiPrefix1, "notes"), kNotesSize));
        countAt = layout::kCountAt1;
    }
    // The count's offset plus its two bytes: 7 for version 2, 520 for version 1.
    const qint64 headerSize = countAt + 2;
    if (data.size() < headerSize)
        return fail(Failed, QStringLiteral("The directory of the DOS multi-test file is damaged."));
    const auto* c = reinterpret_cast<const uchar*>(data.constData() + countAt);
    // The count is signed 16-bit, so a stored 0x8000 or more reads as negative and is rejected
    // below.
    p.count = int16_t(uint16_t(c[0] | (c[1] << 8)));
    p.directoryAt = qsizetype(headerSize);
    // Checking both the file length and the bytes in data lets forEachEntry read every entry
    // without bounds checks. The products are 64-bit, so a large count cannot overflow. A
    // version-2 file with 3 entries needs at least 7 + 3 × kDirEntrySize bytes.
    if (p.count < 0 || fileSize - headerSize < qint64(p.count) * kDirEntrySize
        || data.size() - headerSize < qint64(p.count) * kDirEntrySize)
        return fail(Failed, QStringLiteral("The directory of the DOS multi-test file is damaged."));
    return {};
}

// Calls fn(name, full kind, length, offset) for every entry of a checked
// prefix. A name is its 8 bytes without the blanks and NULs around it,
// trimmed before it is converted.
//
// The names share one buffer, each followed by the NUL a string's end needs:
// an allocation and a release per name would cost more than reading the
// directory. The buffer is counted as held once per name, taken in one step
// (one atomic operation rather than one per name); a name changed later is
// copied first, as any shared string is.
template <typename Fn> void forEachEntry(const QByteArray& data, const Tk3Prefix& p, Fn&& fn)
{
    // Returning here means no buffer is made and no holds are taken for an empty directory.
    if (p.count == 0)
        return;
    // Nine characters per name: at most 8 from the entry plus its NUL. Code page 1252 maps each
    // byte to one UTF-16 unit, so a name never needs more.
    QString names(qsizetype(p.count) * 9, Qt::Uninitialized);
    QStringPrivate& buffer = names.data_ptr();
    QTypedArrayData<char16_t>* const header = buffer.d_ptr();
    char16_t* at = buffer.data();
    // The holds not handed to a name (should fn throw) are given back.
    struct Holds {
        // The shared buffer's header, whose reference count the names share.
        QTypedArrayData<char16_t>* header;
        // Holds taken but not yet handed to a QString; it drops by one as each name is made.
        int left;
        ~Holds()
        {
            // Only an early exit leaves holds over. After a full loop, left is 0 and nothing is
            // released.
            if (left > 0)
                header->ref_.fetchAndSubRelaxed(left);
        }
    } holds { header, p.count };
    // The holds are added on top of the reference that `names` itself keeps, so when `names` goes
    // out of scope only the per-name holds remain.
    header->ref_.fetchAndAddRelaxed(p.count);

    // The prefix check guarantees p.count entries lie in data from here.
    const auto* e = reinterpret_cast<const uchar*>(data.constData() + p.directoryAt);
    for (int i = 0; i < p.count; ++i, e += kDirEntrySize) {
        // Trimming keeps [b, end) within the entry's 8 name bytes. "AB  \0\0\0\0" gives b = 0 and
        // end = 2. An all-blank name gives b == end, which is an empty string.
        int b = 0, end = 8;
        while (b < end && (e[b] == ' ' || e[b] == '\0'))
            ++b;
        while (end > b && (e[end - 1] == ' ' || e[end - 1] == '\0'))
            --end;
        // Names are nearly always plain: widen in place, and convert through
        // the code page only when a byte of 0x80..0x9F asks for it.
        bool plain = true;
        for (int k = b; k < end; ++k) {
            // (byte & 0xE0) == 0x80 holds exactly for 0x80..0x9F, the only range where code page
            // 1252 differs from Latin-1. Every other byte widens to the same code point.
            plain &= (e[k] & 0xE0) != 0x80;
            at[k - b] = char16_t(e[k]);
        }
        // The conversion overwrites the widened characters in place with the code-page ones.
        if (!plain)
            cp1252::toUnicode(std::string_view(reinterpret_cast<const char*>(e) + b, size_t(end - b)), at);
        // The QString points into the shared buffer without copying and is counted against one of
        // the holds taken above.
        QString name(QStringPrivate(header, at, end - b)); // takes one of the holds
        --holds.left;
        at += end - b;
        *at++ = u'\0';
        constexpr int kindAt = layout::offsetOf(layout::kDirEntry, "full kind");
        constexpr int lengthAt = layout::offsetOf(layout::kDirEntry, "block length");
        constexpr int offsetAt = layout::offsetOf(layout::kDirEntry, "block offset");
        // Fields are little-endian. The kind is signed and the length unsigned, up to 65535.
        const auto kind = int16_t(uint16_t(e[kindAt] | (e[kindAt + 1] << 8)));
        const auto length = uint16_t(e[lengthAt] | (e[lengthAt + 1] << 8));
        // The offset is signed, so a stored value with the top bit set reads as negative.
        // readBlock and rewriteMultiTest reject negative offsets.
        const auto offset = int32_t(uint32_t(e[offsetAt]) | (uint32_t(e[offsetAt + 1]) << 8)
            | (uint32_t(e[offsetAt + 2]) << 16) | (uint32_t(e[offsetAt + 3]) << 24));
        // Moving the name passes its hold to the caller's storage.
        fn(std::move(name), kind, length, offset);
    }
}

// The header and directory bytes of a multi-test file and the file's length;
// nothing beyond the directory is read.
Result readTk3HeadBytes(const QString& path, QByteArray& data, qint64& size)
{
    // Reads no more than the prefix and the directory, which costs far less than the whole file
    // when only names are listed.
    QFile f(path);
    // Unbuffered: the bytes go straight into place.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // A failed open is reported as Missing only when the file does not exist.
        if (!f.exists())
            return fail(Missing, QStringLiteral("The file \"%1\" does not exist or is empty.").arg(path));
        return fail(Failed, QStringLiteral("\"%1\" cannot be read: %2").arg(path, f.errorString()));
    }
    size = f.size();
    // An empty file is reported with the same message as a missing one.
    if (size == 0)
        return fail(Missing, QStringLiteral("The file \"%1\" does not exist or is empty.").arg(path));
    // Version 2 keeps its count at 5, version 1 at 518, after the file notes.
    data.resize(qsizetype(std::min<qint64>(size, layout::spanOf(layout::kMultiPrefix1))));
    // A read error counts as nothing read. The truncated data then fails in parseTk3Prefix with a
    // damage message instead of failing here.
    qint64 got = f.read(data.data(), data.size());
    if (got < 0)
        got = 0;
    data.truncate(qsizetype(got));
    // Seven bytes is the magic, the letter and a version-2 count. Any letter other than 'A' is
    // positioned as version 2 here, and parseTk3Prefix rejects unknown letters later.
    if (got >= 7) {
        const int version = uchar(data[4]) - 64;
        const qsizetype countAt = version == 1 ? layout::kCountAt1 : layout::kCountAt2;
        // For version 1 this needs all 520 prefix bytes.
        if (got >= countAt + 2) {
            const int n = int16_t(uint16_t(uchar(data[countAt]) | (uchar(data[countAt + 1]) << 8)));
            const qint64 need = countAt + 2 + qint64(std::max(n, 0)) * kDirEntrySize;
            // The second read happens only if the count is positive, the directory fits in the
            // file, and the directory is not already read. If the count claims more entries than
            // the file holds, nothing more is read and the prefix check reports the directory as
            // damaged.
            if (n > 0 && need <= size && need > got) {
                data.resize(qsizetype(need));
                qint64 more = f.read(data.data() + got, need - got);
                // A short second read leaves data holding only what arrived.
                data.truncate(qsizetype(got + std::max<qint64>(more, 0)));
            }
        }
    }
    return {};
}

} // namespace

// head is reset first. On failure, the entries stay empty while fileSize, and for version 1
// perhaps the notes, are already set.
Result parseTk3Head(const QByteArray& data, qint64 fileSize, Tk3Head& head)
{
    head = Tk3Head {};
    head.fileSize = fileSize;
    Tk3Prefix p;
    Result r = parseTk3Prefix(data, fileSize, p, &head.notes);
    if (!r.ok())
        return r;
    head.version = p.version;
    // Reserving once keeps push_back from reallocating inside the callback.
    head.entries.reserve(size_t(p.count));
    forEachEntry(data, p, [&](QString&& name, int16_t kind, uint16_t length, int32_t offset) {
        head.entries.push_back({ std::move(name), kind, length, offset });
    });
    return {};
}

// Index 0 of both lists is a placeholder, an empty name and kind 0, so entry i sits at index i +
// 1. On failure only the placeholder remains.
Result parseTk3Names(const QByteArray& data, qint64 fileSize, QStringList& names, QList<int>& kinds)
{
    names = QStringList { QString() };
    kinds = QList<int> { 0 };
    Tk3Prefix p;
    Result r = parseTk3Prefix(data, fileSize, p, nullptr);
    if (!r.ok())
        return r;
    // Filled in place: one allocation per list (the names share theirs).
    names.resize(p.count + 1);
    // Both lists are sized before the callback writes through the raw pointers below.
    kinds.resize(p.count + 1);
    QString* name = names.data() + 1;
    int* kind = kinds.data() + 1;
    forEachEntry(data, p, [&](QString&& entryName, int16_t fullKind, uint16_t, int32_t) {
        *name++ = std::move(entryName);
        *kind++ = fullKind;
    });
    return {};
}

Result Read3Head(const QString& path, Tk3Head& head)
{
    QByteArray data;
    qint64 size = 0;
    Result r = readTk3HeadBytes(path, data, size);
    if (!r.ok())
        return r;
    return parseTk3Head(data, size, head);
}

// A failed read leaves the lists in the same placeholder state a failed parse does.
Result ReadTK3TestNames(const QString& path, QStringList& names, QList<int>& kinds)
{
    QByteArray data;
    qint64 size = 0;
    Result r = readTk3HeadBytes(path, data, size);
    if (!r.ok()) {
        names = QStringList { QString() };
        kinds = QList<int> { 0 };
        return r;
    }
    return parseTk3Names(data, size, names, kinds);
}

namespace {

// Reads one block (whose bytes lie within the file) into the test.
Result readBlock(const QByteArray& file, const Tk3Head& head, const DirEntry& e, FlowTest& test, int action,
    const ReadStep& step = {})
{
    // Checks the block against the file and the kind's layout before decoding it. Fields are read
    // in kTestHeader order by a sequential reader, whose overruns are caught together by r.ok().
    // Unless action is WholeTest, only the header is decoded.
    if (e.length < kMinBlock)
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file is damaged (block too short).").arg(e.name));
    // The sum is 64-bit, so a large offset cannot wrap past the check.
    if (e.offset < 0 || qint64(e.offset) + e.length > file.size())
        return fail(
            Failed, QStringLiteral("The test \"%1\" lies beyond the end of the DOS file.").arg(e.name));
    const QByteArray block = file.mid(e.offset, e.length);
    ByteReader r(block);
    // A version-2 block begins with its own notes. A version-1 test takes the file's notes from
    // head instead.
    if (head.version == 2) {
        if (block.size() < kNotesSize + kTk3HeaderSize)
            return fail(Failed,
                QStringLiteral("The test \"%1\" in the DOS file is damaged (block too short).").arg(e.name));
        test.setFullLineNotes(r.text(kNotesSize));
    } else {
        if (block.size() < kTk3HeaderSize)
            return fail(Failed,
                QStringLiteral("The test \"%1\" in the DOS file is damaged (block too short).").arg(e.name));
        test.setFullLineNotes(head.notes);
    }

    TestCondition& c = test.Condition;
    int kind = 0;
    bool averaged = false, totaled = false;
    // splitFullKind separates the base kind from the averaged and totaled flags.
    splitFullKind(e.fullKind, kind, averaged, totaled);
    if (!knownKind(kind))
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file has an unknown kind (%2).")
                .arg(e.name)
                .arg(e.fullKind));
    c.Kind = kind;
    c.AveragedTest = averaged;
    c.TotaledTest = totaled;
    c.Name = e.name;

    const float vdia = r.f32(), stem = r.f32(), inner = r.f32(), angle = r.f32();
    setBothSides(c, vdia, stem, inner, angle);
    const int pitot = r.i16();
    // The accepted pitot counts run from -2 to kMaxPitot.
    if (pitot > kMaxPitot || pitot < -2)
        return fail(Failed,
            QStringLiteral(
                "The test \"%1\" in the DOS file has %2 pitot readings per lift; at most %3 are possible.")
                .arg(e.name)
                .arg(pitot)
                .arg(kMaxPitot));
    c.PitotPerLift = int16_t(pitot);
    int flags = r.i16();
    // A negative flags word keeps only its low two bits, otherwise the low four. -1 becomes 3:
    // swirl/tumble on and weather correction on. 6 sets swirl/tumble and turns weather correction
    // off.
    flags &= flags < 0 ? 0x3 : 0xF;
    c.SwirlTumble = (flags & 2) ? 1 : 0;
    c.WeatherCorrection = (flags & 4) == 0;
    c.UseLDRatio = false;
    // Each stored port area goes to both the intake and the exhaust side.
    for (int i = 1; i <= 4; ++i) {
        const float a = r.f32();
        c.setIntakeXArea(i, a);
        c.setExhaustXArea(i, a);
    }
    r.skip(layout::sizeOf(layout::kTestHeader, "unused 1"));
    for (int p = 1; p <= TestCondition::kPlanes; ++p)
        applyPlaneByte(c, p, r.u8());
    r.skip(layout::sizeOf(layout::kTestHeader, "unused 2"));
    // The row count and the stored length are read here but checked only when the whole test is
    // read.
    const int records = r.i16();
    const int storedLength = r.i16();
    c.TheDate = dosDateValue(r.text(8));
    c.TheTime = r.text(8).trimmed();
    const int colour = r.i16();
    if (colour < 0 || colour > 15)
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file has a bad plot colour (%2).")
                .arg(e.name)
                .arg(colour));
    test.PlotColor = int32_t(QBColor(colour));
    c.Leakage = r.f32();
    c.Barometer = r.f32();
    c.WetBulb = r.f32();
    c.DryBulb = r.f32();
    c.Humidity = r.f32();
    c.ValveArea = r.f32();
    c.SeatArea = r.f32();
    test.BenchFileName = trimmed8(r.text(8));
    test.BenchKind = r.i16();
    // rangeSlots gives, for the bench kind, the order of the stored calibrations. A positive side
    // is an intake slot, otherwise an exhaust slot.
    for (const auto& [side, index] : rangeSlots(test.BenchKind)) {
        const float v = r.f32();
        side > 0 ? test.setIntakeRangeCal(index, v) : test.setExhaustRangeCal(index, v);
    }
    for (int i = 1; i <= 20; ++i)
        c.setLift(i, r.f32());
    c.FudgeFactor = r.f32();
    r.u8(); // status byte
    r.skip(layout::sizeOf(layout::kTestHeader, "unused 3"));
    if (!r.ok())
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file is damaged (header cut short).").arg(e.name));
    c.SetHRatio();
    c.HeadIntake.Per = 1;
    c.HeadExhaust.Per = 1;
    // Exhaust slot 12 is not read from the file; it is set from the bench kind alone.
    test.setExhaustRangeCal(12, test.BenchKind == 100 ? 9.80909f : 153.2f);
    if (test.BenchKind == 0 || test.BenchKind == 100)
        deriveRangeEntry(test);
    // The progress step runs once for the header, then once per plane or row below.
    if (step)
        step();

    // A header-only read skips the value checks, so a block with damaged values still yields its
    // header.
    if (action != WholeTest) {
        test.InDB = false;
        return {};
    }

    // The values must be exactly those of the kind's layout.
    const int overhead = head.version == 2 ? kNotesSize + kTk3HeaderSize : kTk3HeaderSize;
    if (records < 0)
        return fail(
            Failed, QStringLiteral("The test \"%1\" in the DOS file has a bad row count.").arg(e.name));
    qint64 values = 0;
    int perRow = 0;
    // A port map holds, for each used plane, a temperature and a depression, then inches and
    // velocity per region. Two planes with 3 and 5 regions need (2 + 6) + (2 + 10) = 20 values, so
    // the block is 20 × 4 + overhead bytes long.
    if (kind == testkind::PortMap) {
        int expected = 0;
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            if (c.PlaneKind(p) != 0)
                expected += 2 + 2 * std::min<int>(c.PlaneRegionCnt(p), TestCondition::kRegions);
        }
        if (storedLength != expected)
            return fail(Failed,
                QStringLiteral(
                    "The test \"%1\" in the DOS file is damaged (its length does not fit its planes).")
                    .arg(e.name));
        values = storedLength;
    } else {
        perRow = rowValueCount(kind, c.PitotPerLift);
        // Version-1 rows store one value less. With perRow 7 and records 9, the file holds 10 rows
        // of 6, which is 60 values.
        const int fileRow = head.version == 1 ? perRow - 1 : perRow;
        if (storedLength != fileRow)
            return fail(Failed,
                QStringLiteral("The test \"%1\" in the DOS file is damaged (its rows do not fit its kind).")
                    .arg(e.name));
        values = qint64(records + 1) * fileRow;
    }
    // The length must match exactly, so trailing bytes are rejected as well as missing ones.
    if (values * 4 + overhead != e.length)
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file is damaged (length mismatch).").arg(e.name));

    if (kind == testkind::PortMap) {
        test.setRecords(0);
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            if (c.PlaneKind(p) == 0)
                continue;
            c.setPlaneTemperature(p, r.f32());
            c.setPlaneDepression(p, r.f32());
            const int regions = std::min<int>(c.PlaneRegionCnt(p), TestCondition::kRegions);
            for (int g = 1; g <= regions; ++g) {
                c.setPlaneInches(p, g, r.f32());
                c.setPlaneVelocity(p, g, r.f32());
            }
            if (step)
                step();
        }
        // Files written before the plane count was stored hold 0 here; the planes themselves decide.
        test.SetRecordLength();
    } else {
        // layout gives, for each stored value in file order, the column it fills in the row.
        const std::vector<int> layout = rowLayout(kind, c.PitotPerLift);
        test.setRecords(0);
        test.setRecords(records);
        // Rows run from 0 to records inclusive, records + 1 in all.
        for (int row = 0; row <= records; ++row) {
            float* v = test.row(row);
            for (size_t i = 0; i < layout.size(); ++i) {
                // Version-1 rows lack the last value; it stays 0.
                if (head.version == 1 && i + 1 == layout.size())
                    break;
                v[layout[i]] = r.f32();
            }
            // CalcAVel runs once each row's values are in place.
            CalcAVel(test, row);
            if (step)
                step();
        }
        // RecordLength is the full per-row count, even for version-1 files.
        test.RecordLength = int16_t(perRow);
    }
    if (!r.ok())
        return fail(Failed,
            QStringLiteral("The test \"%1\" in the DOS file is damaged (data cut short).").arg(e.name));
    test.InDB = false;
    return {};
}

const DirEntry* findEntry(const Tk3Head& head, const QString& name, int fullKind)
{
    // The key is cut and trimmed the same way names are stored, so a longer name finds its
    // 8-character entry. The match is exact and case-sensitive, and the first match wins.
    const QString key = trimmed8(name.left(8));
    for (const DirEntry& e : head.entries) {
        if (e.fullKind == fullKind && e.name == key)
            return &e;
    }
    return nullptr;
}

// Block bytes of a test for a version-2 file.
Result encodeBlock(const FlowTest& test, bool noNotes, QByteArray& out)
{
    // Always writes the version-2 layout, notes first, in the order readBlock reads it. With
    // noNotes, the notes are written from an empty text.
    const TestCondition& c = test.Condition;
    ByteWriter w;
    w.text(noNotes ? QString() : test.FullLineNotes(), kNotesSize);
    w.f32(c.ValveDiameter());
    w.f32(c.StemDiameter());
    w.f32(c.SeatDiameter());
    w.f32(c.SeatAngle());
    // A pitot count out of range fails before anything reaches out.
    if (c.PitotPerLift > kMaxPitot || c.PitotPerLift < -2)
        return fail(
            Failed, QStringLiteral("A DOS file holds at most %1 pitot readings per lift.").arg(kMaxPitot));
    w.i16(c.PitotPerLift);
    // The flags word carries flags only: the pitot count has its own field.
    w.i16(int16_t((c.SwirlTumble != 0 ? 2 : 0) | (c.WeatherCorrection ? 0 : 4)));
    for (int i = 1; i <= 4; ++i)
        w.f32(c.XArea(c.IsIntake ? i : -i));
    w.zeros(layout::sizeOf(layout::kTestHeader, "unused 1"));
    for (int p = 1; p <= TestCondition::kPlanes; ++p) {
        uint8_t b = 0;
        QString why;
        // planeByte may refuse a plane; its reason becomes the failure message.
        if (!planeByte(c, p, b, why))
            return fail(Failed, why);
        w.u8(b);
    }
    w.zeros(layout::sizeOf(layout::kTestHeader, "unused 2"));
    const bool portMap = c.Kind == testkind::PortMap;
    int length = 0;
    int records = test.Records();
    // For a port map, the row count is the number of used planes and the length is the total value
    // count. This matches the check in readBlock.
    if (portMap) {
        // A port map's "rows" are its planes.
        records = 0;
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            if (c.PlaneKind(p) == 0)
                continue;
            length += 2 + 2 * std::min<int>(c.PlaneRegionCnt(p), TestCondition::kRegions);
            ++records;
        }
    } else {
        // Version 2 stores whole rows, so readBlock's per-row check expects exactly this count.
        length = rowValueCount(c.Kind, c.PitotPerLift);
    }
    w.i16(int16_t(records));
    w.i16(int16_t(length));
    w.text(dosDateText(c.TheDate), 8);
    w.text(c.TheTime, 8);
    w.i16(int16_t(ColorToQBIndex(uint32_t(test.PlotColor))));
    w.f32(c.Leakage);
    w.f32(c.Barometer);
    w.f32(c.WetBulb);
    w.f32(c.DryBulb);
    w.f32(c.Humidity);
    w.f32(c.ValveArea);
    w.f32(c.SeatArea);
    w.text(test.BenchFileName, 8);
    w.i16(int16_t(test.BenchKind));
    for (const auto& [side, index] : rangeSlots(test.BenchKind))
        w.f32(side > 0 ? test.IntakeRangeCal(index) : test.ExhaustRangeCal(index));
    for (int i = 1; i <= 20; ++i)
        w.f32(c.Lift(i));
    w.f32(c.FudgeFactor);
    // The status byte is written as 1; readBlock ignores it.
    w.u8(1);
    w.zeros(layout::sizeOf(layout::kTestHeader, "unused 3"));

    if (portMap) {
        for (int p = 1; p <= TestCondition::kPlanes; ++p) {
            if (c.PlaneKind(p) == 0)
                continue;
            w.f32(c.PlaneTemperature(p));
            w.f32(c.PlaneDepression(p));
            const int regions = std::min<int>(c.PlaneRegionCnt(p), TestCondition::kRegions);
            for (int g = 1; g <= regions; ++g) {
                w.f32(c.PlaneInches(p, g));
                w.f32(c.PlaneVelocity(p, g));
            }
        }
    } else {
        const std::vector<int> layout = rowLayout(c.Kind, c.PitotPerLift);
        // Writes records + 1 rows, as readBlock expects.
        for (int row = 0; row <= test.Records(); ++row) {
            const float* v = test.row(row);
            for (int col : layout)
                w.f32(v[col]);
        }
    }
    // The directory keeps a block's length in 16 unsigned bits.
    if (w.size() > 65535)
        return fail(Failed, QStringLiteral("The test is too large for a DOS multi-test file."));
    out = w.data();
    return {};
}

// Lays out a version-2 file from its entries and block bytes.
QByteArray layoutFile(const std::vector<DirEntry>& entries, const std::vector<QByteArray>& blocks)
{
    // Blocks follow one another in entry order. Their offsets and lengths come from the blocks
    // themselves, so the entries' own offset and length fields are ignored.
    const int n = int(entries.size());
    // Up to 20 entries, blocks start at kNewFileStart, leaving room for more entries. With more,
    // they start just past the directory: 25 entries put the first block at 7 + 25 ×
    // kDirEntrySize.
    const int first = n <= layout::kNewFileRoom ? kNewFileStart : layout::kDirectoryAt2 + kDirEntrySize * n;
    ByteWriter w;
    // The explicit length takes exactly the magic and the version letter 'B'.
    w.bytes(QByteArray("TK3\x1e"
                       "B",
        5));
    w.i16(int16_t(n));
    int offset = first;
    for (int i = 0; i < n; ++i) {
        w.text(entries[size_t(i)].name, 8);
        w.i16(entries[size_t(i)].fullKind);
        // Block sizes fit in 16 bits: new blocks are limited by encodeBlock, and kept blocks were
        // sized by a 16-bit length.
        w.u16(uint16_t(blocks[size_t(i)].size()));
        w.i32(offset);
        offset += int(blocks[size_t(i)].size());
    }
    // Pads with zeros up to the first block; with more than 20 entries the directory already ends
    // there.
    w.zeros(first - w.size());
    for (const QByteArray& b : blocks)
        w.bytes(b);
    return w.data();
}

} // namespace

// Parses the head from the whole file, then looks up the test by its current name and full kind.
Result readMultiTest(const QByteArray& file, FlowTest& test, int action, const ReadStep& step)
{
    Tk3Head head;
    Result r = parseTk3Head(file, file.size(), head);
    if (!r.ok())
        return r;
    const DirEntry* e = findEntry(head, test.Condition.Name, test.Condition.FullTestKind());
    if (!e)
        return fail(
            Failed, QStringLiteral("The test \"%1\" is not in the DOS file.").arg(test.Condition.Name));
    return readBlock(file, head, *e, test, action, step);
}

Result R3DataFile(FlowTest& test, int action, const ReadStep& step)
{
    QByteArray file;
    QString why;
    if (!readWholeFile(test.PathFile, file, why))
        return fail(Failed, why);
    return readMultiTest(file, test, action, step);
}

// Each test is decoded whole and re-encoded as version 2, carrying the file's notes into every
// block. A failure in any test stops the conversion.
Result convertVersion1(const QByteArray& file, QByteArray& out)
{
    Tk3Head head;
    Result r = parseTk3Head(file, file.size(), head);
    if (!r.ok())
        return r;
    std::vector<DirEntry> entries;
    std::vector<QByteArray> blocks;
    for (const DirEntry& e : head.entries) {
        FlowTest t;
        Result rr = readBlock(file, head, e, t, WholeTest);
        if (!rr.ok())
            return rr;
        QByteArray block;
        rr = encodeBlock(t, false, block);
        if (!rr.ok())
            return rr;
        // The old entry is reused; layoutFile gives it a new length and offset.
        entries.push_back(e);
        blocks.push_back(block);
    }
    out = layoutFile(entries, blocks);
    return {};
}

// An empty original yields a new file holding only this test.
Result rewriteMultiTest(const QByteArray& original, const FlowTest& test, bool noNotes, QByteArray& out)
{
    QByteArray file = original;
    Tk3Head head;
    if (!file.isEmpty()) {
        Result r = parseTk3Head(file, file.size(), head);
        if (!r.ok())
            return r;
        // A version-1 file is converted, then parsed again so that head describes the converted
        // bytes.
        if (head.version == 1) {
            QByteArray converted;
            r = convertVersion1(file, converted);
            if (!r.ok())
                return r;
            file = converted;
            r = parseTk3Head(file, file.size(), head);
            if (!r.ok())
                return r;
        }
    }

    QByteArray block;
    Result r = encodeBlock(test, noNotes, block);
    if (!r.ok())
        return r;

    const QString name = trimmed8(test.Condition.Name);
    // stored is the form the directory keeps. "INTAKE_PORT" is stored as "INTAKE_P".
    const QString stored = trimmed8(name.left(8));
    const int fullKind = test.Condition.FullTestKind();
    Result note;
    if (stored != name) {
        // Storing a cut name over an existing test of the same kind would overwrite a different
        // test, so the write is refused.
        const DirEntry* clash = findEntry(head, stored, fullKind);
        if (clash)
            return fail(Failed,
                QStringLiteral("The DOS file keeps test names to 8 characters: \"%1\" would replace the test "
                               "\"%2\" already in it. Rename the test first.")
                    .arg(name, clash->name));
        // The result stays a success but carries this message back to the caller.
        note.message = QStringLiteral("The test is stored as \"%1\": DOS files keep names to 8 characters.")
                           .arg(stored);
    }

    std::vector<DirEntry> entries;
    std::vector<QByteArray> blocks;
    bool replaced = false;
    for (const DirEntry& e : head.entries) {
        // Every kept block is range-checked before it is copied. One bad entry fails the whole
        // rewrite, and W3DataFile then leaves the file untouched.
        if (e.offset < 0 || qint64(e.offset) + e.length > file.size())
            return fail(Failed,
                QStringLiteral(
                    "The DOS file is damaged (the test \"%1\" lies beyond its end); it was left as it is.")
                    .arg(e.name));
        // Only the first matching entry is replaced, in its place. Later duplicates are kept as
        // they are.
        if (!replaced && e.fullKind == fullKind && e.name == stored) {
            entries.push_back(e);
            blocks.push_back(block);
            replaced = true;
        } else {
            entries.push_back(e);
            blocks.push_back(file.mid(e.offset, e.length));
        }
    }
    if (!replaced) {
        // The count is stored as a signed 16-bit number, so 32767 is its largest value.
        if (entries.size() >= 32767)
            return fail(Failed, QStringLiteral("The DOS file holds as many tests as it can."));
        // A new test is appended after all existing entries; layoutFile fills its length and
        // offset.
        DirEntry e;
        e.name = stored;
        e.fullKind = int16_t(fullKind);
        entries.push_back(e);
        blocks.push_back(block);
    }
    out = layoutFile(entries, blocks);
    return note;
}

Result W3DataFile(FlowTest& test, bool noNotes)
{
    QByteArray file;
    QFile f(test.PathFile);
    // A missing or empty file is treated as empty, so a new file is made.
    if (f.exists() && f.size() > 0) {
        QString why;
        if (!readWholeFile(test.PathFile, file, why))
            return fail(Failed, why);
    }
    QByteArray out;
    Result r = rewriteMultiTest(file, test, noNotes, out);
    if (!r.ok())
        return r;
    QString why;
    if (!writeWholeFile(test.PathFile, out, why))
        return fail(Failed, why);
    // Returns r rather than an empty result so that the note about a cut name reaches the caller.
    return r;
}

} // namespace parvane::dos
