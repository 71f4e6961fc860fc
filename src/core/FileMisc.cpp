/*
 * Helpers for fixed-length text fields, numbered file names, paths with either slash, and blocking
 * file and time operations. Sequence advances a code with carry, AdvanceFileName applies it to a
 * base name, and nextFreeName repeats that while find_file sees a file. File access passes each
 * path through localPath first. Writing throws a Failure on error, while reading and deleting fail
 * quietly.
 */
#include "core/FileMisc.h"

#include "core/Clock.h"
#include "model/Cp1252.h"
#include "model/ErrorTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace parvane {

namespace {

// Moves a start index forward and an end index back past dropped characters. When every character
// is dropped the two meet and the result is empty.
template <typename Pred> QString trimWhere(const QString& text, Pred drop)
{
    qsizetype b = 0, e = text.size();
    while (b < e && drop(text[b]))
        ++b;
    while (e > b && drop(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

} // namespace

QString QPTrim(const QString& text)
{
    return trimWhere(text, [](QChar c) { return c == u' ' || c.unicode() == 0; });
}

QString QPHTrim(const QString& text)
{
    // Two characters 255 trim to nothing and give one blank, while an empty input stays empty.
    QString t = trimWhere(text, [](QChar c) { return c == u' ' || c.unicode() == 0 || c.unicode() == 255; });
    if (t.isEmpty() && !text.isEmpty())
        return QStringLiteral(" ");
    return t;
}

QString trimBlanks(const QString& text)
{
    return trimWhere(text, [](QChar c) { return c == u' '; });
}

QString charCodeText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("-1");
    QByteArray b = cp1252::fromUnicode(text.left(1));
    return QString::number(uint8_t(b.at(0)));
}

// Walks from the last character. "9", "Z" and "z" wrap and carry left; any other digit or letter
// is raised by one and ends the walk. So "PV000009" becomes "PV000010", and the length never
// grows.
QString Sequence(const QString& code)
{
    QString s = code;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        char16_t c = s[i].unicode();
        if (c == u'9') {
            s[i] = u'0';
        } else if (c == u'Z') {
            s[i] = u'A';
        } else if (c == u'z') {
            s[i] = u'a';
        } else if ((c >= u'0' && c < u'9') || (c >= u'A' && c < u'Z') || (c >= u'a' && c < u'z')) {
            s[i] = QChar(char16_t(c + 1));
            break;
        }
        // Any other character stays and the carry moves on.
    }
    return s;
}

// With no separator the folder is empty and the whole text is the name. "C:\X\A.PRJ" gives
// ("C:\X\", "A.PRJ").
std::pair<QString, QString> SplitPathFromFileName(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return { path.left(i + 1), path.mid(i + 1) };
    return { QString(), path };
}

std::pair<QString, QString> SplitOffFileExt(const QString& name)
{
    qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return { name, QString() };
    return { name.left(dot), name.mid(dot + 1) };
}

bool FindDoubleDot(const QString& name)
{
    qsizetype first = name.indexOf(u'.');
    return first >= 0 && name.indexOf(u'.', first + 1) > first;
}

QString localPath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    // Walk the path, matching each missing part without regard to case.
    const bool absolute = p.startsWith(u'/');
    // Empty parts are skipped, so doubled slashes collapse in the result.
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    QString built = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = built + part;
        // A missing part is matched against the listing of the folder built so far, and the first
        // case-insensitive hit is taken. A part with no match makes the original path come back,
        // with its slashes converted.
        if (!QFileInfo::exists(candidate)) {
            QDir dir(built.isEmpty() ? QStringLiteral(".") : built);
            const QStringList entries
                = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            auto hit = std::find_if(entries.begin(), entries.end(),
                [&](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
            if (hit == entries.end())
                return p;
            candidate = built + *hit;
        }
        built = candidate;
        if (i + 1 < parts.size())
            built += u'/';
    }
    if (p.endsWith(u'/') && !built.endsWith(u'/'))
        built += u'/';
    return built;
}

bool find_file(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A folder of that name does not count.
    QFileInfo info(localPath(path));
    return info.exists() && info.isFile();
}

QString AdvanceFileName(const QString& name)
{
    // Surrounding blanks are dropped first.
    QString t = trimBlanks(name);
    if (t.isEmpty())
        return QString();
    qsizetype dot = t.lastIndexOf(u'.');
    if (dot == 0)
        return QString();
    if (dot < 0)
        return Sequence(t);
    return Sequence(t.left(dot)) + t.mid(dot);
}

QString nextFreeName(const QString& path)
{
    QString p = AdvanceFileName(path);
    // A name whose digits all carried comes round again: stop after a full turn.
    const QString first = p;
    // The search starts from the next name, not the given one. After a full turn the loop gives up
    // and returns a name that exists.
    while (!p.isEmpty() && find_file(p)) {
        p = AdvanceFileName(p);
        if (p == first)
            break;
    }
    return p;
}

QString programFolderName(const QString& path, const QString& programFolder)
{
    auto [folder, name] = SplitPathFromFileName(path);
    // Folders compare as cleaned text, so case and links matter. A bare name has an empty folder
    // and is returned as given.
    if (QDir::cleanPath(folder) == QDir::cleanPath(programFolder) && !folder.isEmpty())
        return name;
    return path;
}

QStringList dirLister(const QString& pattern, bool sorted)
{
    QString local = pattern;
    local.replace(u'\\', u'/');
    auto [folder, wildcard] = SplitPathFromFileName(local);
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : localPath(folder));
    if (wildcard.isEmpty())
        wildcard = QStringLiteral("*");
    // "*.*" means every file, with or without an extension.
    if (wildcard == QLatin1String("*.*"))
        wildcard = QStringLiteral("*");
    QStringList names
        = dir.entryList({ wildcard }, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (sorted) {
        auto key = [](const QString& n) { return SplitOffFileExt(n).first.toUpper(); };
        // The stable sort keeps the listing's own order among names with one base, such as "A.PRJ"
        // and "A.BAK".
        std::stable_sort(
            names.begin(), names.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    }
    return names;
}

void WriteTextFile(const QString& path, const QByteArray& bytes, int16_t& errorFlag)
{
    errorFlag = 0;
    QSaveFile file(localPath(path));
    // QSaveFile renames its temporary file over the target only on commit. A failed open, a short
    // write or a failed commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        errorFlag = -1;
        throw Failure(kErrPathFileAccess, QStringLiteral("Path/File access error: ") + path);
    }
}

void WriteTextFile(const QString& path, const QString& text, int16_t& errorFlag)
{
    WriteTextFile(path, cp1252::fromUnicode(text), errorFlag);
}

void Pause(Clock& clock, double seconds)
{
    // Sleep in short slices so a clock change (or midnight) is noticed soon.
    constexpr double kSlice = 0.05;
    // The clock reads in milliseconds; closer than that is there.
    constexpr double kResolution = 0.001;
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        double elapsed = clock.secondsSinceMidnight() - start;
        // Example: a pause started at 86399.98 that reads 0.05 after midnight gets -86399.93, so
        // 86400 is added and 0.07 has passed. Small backward steps stay negative and simply wait.
        if (elapsed < -100)
            elapsed += 86400;
        // A wait of a millisecond or less returns on the first check.
        if (elapsed >= seconds - kResolution)
            return;
        clock.sleep(std::min(kSlice, seconds - std::max(elapsed, 0.0)));
    }
}

void deleteFile(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(localPath(path));
}

QString ReadDealerInfo(const QString& programFolder)
{
    QFile file(localPath(withTrailingSlash(programFolder) + QStringLiteral("DEALER.TXT")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // At most 500 bytes are read and decoded as Windows-1252. Doubling "&" keeps it literal in
    // menu or label text.
    QString text = cp1252::toUnicode(file.read(500));
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

QString withTrailingSlash(const QString& folder)
{
    // Only "/" is checked. An empty folder stays empty, so a name appended to it is relative.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // Canonical paths exist only for existing files. If either file is missing, both are compared
    // as absolute paths, by text.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace parvane
