#pragma once
// Files the workspace tests write below their temporary home.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace tessivar::test {

inline QString t(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// "<home>/<relative>"
inline QString inHome(const char* relative)
{
    return QDir::homePath() + QLatin1Char('/') + t(relative);
}

// Writes the file, making its folder; an executable one gets the owner's execute bit. Answers the path.
inline QString writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

// A PNG of one colour.
inline QString writeImage(const QString& path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    if (!img.save(path, "PNG"))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QString makeDir(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace tessivar::test
