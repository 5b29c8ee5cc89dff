#pragma once
// A journal for the journal-core tests: the real model in memory, with its support folder in a
// temporary folder, and small file helpers.

#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ObjectContext.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessivar::test {

struct TestJournal
{
    QTemporaryDir dir;
    std::unique_ptr<platform::ObjectContext> context;

    // withSupport: the context's JOURNAL_SUPPORT is "<dir>/support" (made).
    explicit TestJournal(bool withSupport = true)
        : context(std::make_unique<platform::ObjectContext>(journalModel()))
    {
        if (withSupport) {
            QDir().mkpath(support());
            context->setUserInfoValue(kJournalSupportKey, support());
        }
    }
    QString support() const { return dir.filePath(QStringLiteral("support")); }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    JournalEntry* entry(const QString& recid = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B"))
    {
        auto* e = qobject_cast<JournalEntry*>(context->insertNewObject(QStringLiteral("JournalEntry")));
        EXPECT_NE(e, nullptr);
        if (e && !recid.isNull())
            e->setValueForKey(QStringLiteral("recid"), recid);
        return e;
    }
};

// Writes the bytes to the path, making its folder.
inline bool writeFile(const QString& path, const QByteArray& bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A small image of that colour at the path ("png" or "jpg" by the extension).
inline bool writeImage(const QString& path, QColor color = Qt::red)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path);
}

} // namespace tessivar::test
