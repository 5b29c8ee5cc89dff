#pragma once
// Files for the extraction and search tests, made in a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <gtest/gtest.h>

namespace search_test {

inline QString fixture(const char* name)
{
    return QString(QStringLiteral(TESSIVAR_FIXTURES "/search/") + QString::fromUtf8(name));
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
    return path;
}

// A one-page PDF with the text as its only content.
inline QString writePdf(const QString& path, const QString& text)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.drawText(QRect(200, 200, 8000, 2000), Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();
    return path;
}

// The rich-text package fixture copied under another name.
inline QString copyPackage(const QString& to)
{
    EXPECT_TRUE(QDir().mkpath(to));
    EXPECT_TRUE(QFile::copy(fixture("Note.rtfd/TXT.rtf"), to + QStringLiteral("/TXT.rtf")));
    return to;
}

} // namespace search_test
