// The program's wide text to Qt's strings and back.
#pragma once

#include <string>
#include <string_view>

#include <QString>

inline QString ToQString(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::wstring FromQString(const QString& text)
{
    return text.toStdWString();
}
