#pragma once
// The one crossing of texts between the program's Windows-1252 bytes and Qt's strings.
#include "platform/TextEncoding.h"

#include <QFile>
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

// Paths are the system's bytes, not Windows-1252 text: these are the crossings for them.
inline QString ToQtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string FromQtPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
