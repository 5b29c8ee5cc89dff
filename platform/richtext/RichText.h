#pragma once
// Rich text in RTF, to and from QTextDocument, with the document's info as a map of fixed keys.
// Attachments live in the document as image characters that carry the attachment's name and bytes,
// so a document read from a package can be written back whole.

#include "platform/files/FileWrapper.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QVariantMap>

#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace platform::richtext {

// documentInfo keys. Times are QDateTime, "paperSize" a QSizeF in points, "margins" a map of
// "left", "top", "right", "bottom" in points; the rest are texts.
inline const QString kTitle = QStringLiteral("title");
inline const QString kAuthor = QStringLiteral("author");
inline const QString kSubject = QStringLiteral("subject");
inline const QString kKeywords = QStringLiteral("keywords");
inline const QString kComment = QStringLiteral("comment");
inline const QString kCopyright = QStringLiteral("copyright");
inline const QString kCreationTime = QStringLiteral("creationTime");
inline const QString kModificationTime = QStringLiteral("modificationTime");
inline const QString kPaperSize = QStringLiteral("paperSize");
inline const QString kMargins = QStringLiteral("margins");
// Set in the map by the documents on save, never written into the RTF.
inline const QString kDocumentType = QStringLiteral("documentType");

// Limits on outside input. Deeper groups are read as one level; table entries past the limit are
// dropped; bigger pictures and attachments are dropped.
inline constexpr int kMaxGroupDepth = 1024;
inline constexpr int kMaxFonts = 4096;
inline constexpr int kMaxColors = 4096;
inline constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxImagePixels = 64LL * 1024 * 1024;
inline constexpr qsizetype kMaxRtfBytes = 256 * 1024 * 1024;

// Image-character properties of an attachment.
inline constexpr int kAttachmentNameProperty = QTextFormat::UserProperty + 0x7201;
inline constexpr int kAttachmentDataProperty = QTextFormat::UserProperty + 0x7202;
// A folder attachment's contents, as FileWrapper::toVariant gives them.
inline constexpr int kAttachmentFolderProperty = QTextFormat::UserProperty + 0x7203;

// A file (its bytes in `data`) or, with `folder`, a folder of files and folders.
struct Attachment
{
    QString name;
    QByteArray data;
    std::optional<FileWrapper> folder;
};

// Bytes of an 8-bit Windows code page (10000 is Mac Roman, the multi-byte pages decode whole runs);
// pages Qt does not know are read as 1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);

// The text with real line feeds and tabs, attachments dropped; nil when the data does not begin as RTF.
std::optional<QString> plainTextOfRtf(const QByteArray& rtf);

// Reads RTF into the document (emptied first); attachments named by the text are asked of `load`, a
// file or a folder (nil: dropped). Nil when the data does not begin as RTF; else the document's info.
using AttachmentLoader = std::function<std::optional<FileWrapper>(const QString& name)>;
std::optional<QVariantMap> readRtf(const QByteArray& rtf, QTextDocument& document,
                                   const AttachmentLoader& load = {});
// A loader over the attachments a writer gave, to read its output back.
inline AttachmentLoader attachmentsLoader(const QList<Attachment>& files)
{
    return [files](const QString& name) -> std::optional<FileWrapper> {
        for (const Attachment& f : files)
            if (f.name == name)
                return f.folder ? *f.folder : FileWrapper::regularFile(f.data);
        return std::nullopt;
    };
}

// Deterministic 7-bit RTF. With `attachments`, each attachment becomes a file under a plain unique
// name listed there; without, PNG and JPEG pictures are embedded and other attachments dropped.
QByteArray writeRtf(const QTextDocument& document, const QVariantMap& info,
                    QList<Attachment>* attachments = nullptr);

// An attachment character at the cursor: images show as themselves, other files and folders as icon
// and name.
void insertAttachment(QTextCursor& cursor, const Attachment& attachment, QSizeF size = {});

} // namespace platform::richtext
