#pragma once
// The one crossing of texts between the program's Windows-1252 bytes and Qt's strings.
#include "platform/TextEncoding.h"

#include <QString>

#include <string>

inline QString ToQt(const std::string& cp1252)
{
    return QString::fromStdString(zant::platform::Cp1252ToUtf8(cp1252));
}

inline std::string FromQt(const QString& text)
{
    return zant::platform::Utf8ToCp1252(text.toStdString());
}
