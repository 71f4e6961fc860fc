#pragma once
// Text, name and file helpers shared by many windows: trimming fixed-length
// texts, numbered names, path splitting, folder listing, writing text files and
// a timed pause.
//
// Paths: stored paths may use "\\"; `localPath` turns them into this system's
// form. Folders end in "/".
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

namespace parvane {

class Clock;

// Leading and trailing blanks and NUL characters removed.
QString QPTrim(const QString& text);
// Also characters 255; a non-empty text that trims to nothing becomes one blank.
QString QPHTrim(const QString& text);
// Leading and trailing blanks only.
QString trimBlanks(const QString& text);
// The Windows-1252 code of the first character as decimal text; "-1" when empty.
QString charCodeText(const QString& text);

// Advances an alphanumeric code by one: "A9z" -> "B0a", "999" -> "000". Other
// characters are kept and pass the carry on.
QString Sequence(const QString& code);

// At the last "/", "\\" or ":": (folder with its separator, name).
std::pair<QString, QString> SplitPathFromFileName(const QString& path);
// At the last ".": (base, extension without the dot).
std::pair<QString, QString> SplitOffFileExt(const QString& name);
// True when a "." is followed later by another ".".
bool FindDoubleDot(const QString& name);

// Backslashes become "/"; a path that does not exist is looked up without
// regard to case, folder by folder. Returns the path unchanged (slashes aside)
// when nothing matches.
QString localPath(const QString& path);
// True when a file exists at the path (found as `localPath` finds it).
bool find_file(const QString& path);

// "PV000009.PRJ" -> "PV000010.PRJ"; the part before the last "." is advanced.
// Empty for an empty name or one whose only "." is its first character.
QString AdvanceFileName(const QString& name);
// AdvanceFileName applied until no file of that name exists.
QString nextFreeName(const QString& path);
// The bare file name when the path's folder is `programFolder`, else the path.
QString programFolderName(const QString& path, const QString& programFolder);

// Names (without folder) of the files matching `pattern` ("folder/*.PRJ"),
// wildcards matched without regard to case. With `sorted`, ascending by the
// upper-cased base name, the extension ignored.
QStringList dirLister(const QString& pattern, bool sorted);

// Replaces the file with exactly `bytes` (written to a temporary file and
// renamed over the old one). On failure sets `errorFlag` to -1 and throws a
// Failure; otherwise sets it to 0.
void WriteTextFile(const QString& path, const QByteArray& bytes, int16_t& errorFlag);
// The text as Windows-1252.
void WriteTextFile(const QString& path, const QString& text, int16_t& errorFlag);

// Waits until the clock has advanced by `seconds`, crossing midnight if need
// be. It sleeps rather than spins and runs no events meanwhile.
void Pause(Clock& clock, double seconds);

// Deletes the file; a missing file or an error is ignored.
void deleteFile(const QString& path);

// The first 500 bytes of "DEALER.TXT" in the program folder, "&" doubled; empty
// when missing or unreadable.
QString ReadDealerInfo(const QString& programFolder);

// Ensures the folder text ends in "/".
QString withTrailingSlash(const QString& folder);

// True when both paths name one file (links and "." or ".." resolved when the
// file exists); an empty path names none.
bool sameFile(const QString& a, const QString& b);

} // namespace parvane
