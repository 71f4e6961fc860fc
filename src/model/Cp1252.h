#pragma once
// Windows-1252, the code page of every text the earlier product stored (DOS files,
// Jet files, project files, the sensor calibration file). One table, both ways.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace cp1252 {

QString toUnicode(std::string_view bytes);
// The same into `out`, which has room for bytes.size() characters.
void toUnicode(std::string_view bytes, char16_t* out);
inline QString toUnicode(const QByteArray& bytes)
{
    return toUnicode(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Characters with no Windows-1252 form become '?'.
QByteArray fromUnicode(const QString& text);

} // namespace cp1252
