#pragma once
// Rich text in RTF, to and from QTextDocument, with the document's info as a map of fixed keys.
// Attachments live in the document as image characters that carry the attachment's name and bytes,
// so a document read from a package can be written back whole.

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

struct Attachment
{
    QString name;
    QByteArray data;
};

// Bytes of an 8-bit Windows code page (10000 is Mac Roman, the multi-byte pages decode whole runs);
// pages Qt does not know are read as 1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);

// The text with real line feeds and tabs, attachments dropped; nil when the data does not begin as RTF.
std::optional<QString> plainTextOfRtf(const QByteArray& rtf);

// Reads RTF into the document (emptied first); attachments named by the text are asked of `load`
// (nil: dropped). Nil when the data does not begin as RTF; else the document's info.
using AttachmentLoader = std::function<std::optional<QByteArray>(const QString& name)>;
std::optional<QVariantMap> readRtf(const QByteArray& rtf, QTextDocument& document,
                                   const AttachmentLoader& load = {});

// Deterministic 7-bit RTF. With `attachments`, each attachment becomes a file under a plain unique
// name listed there; without, PNG and JPEG pictures are embedded and other attachments dropped.
QByteArray writeRtf(const QTextDocument& document, const QVariantMap& info,
                    QList<Attachment>* attachments = nullptr);

// An attachment character at the cursor: images show as themselves, other files as icon and name.
void insertAttachment(QTextCursor& cursor, const Attachment& attachment, QSizeF size = {});

} // namespace platform::richtext
