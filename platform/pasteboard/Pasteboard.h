#pragma once
// A pasteboard: the general one over the desktop clipboard, or the data of one drag or drop, read and
// written by type name. The pasteboard's own types below are carried in the MIME formats that other
// Linux programs exchange; every other type name is used as a MIME format name of its own, with
// property-list values stored as XML property lists.
//
//   String     text/plain;charset=utf-8 (and text/plain, for X11 clients that ask for UTF8_STRING)
//   URL        text/uri-list; with a title also text/x-moz-url and _NETSCAPE_URL
//   Filenames  text/uri-list of file URLs, also x-special/gnome-copied-files; a list holding any other
//              URL is no file list, so a dragged web link stays a link
//   HTML, RTF, PNG, TIFF, PDF  text/html, text/rtf, image/png, image/tiff, application/pdf
//
// Main thread only.

#include "platform/pasteboard/ClipboardEngine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

namespace PasteboardType {
inline const QString String = QStringLiteral("pasteboard.string");
// As a property list: [URL text] or [URL text, title].
inline const QString URL = QStringLiteral("pasteboard.url");
// As a property list: the list of paths.
inline const QString Filenames = QStringLiteral("pasteboard.filenames");
inline const QString HTML = QStringLiteral("pasteboard.html");
inline const QString RTF = QStringLiteral("pasteboard.rtf");
inline const QString PNG = QStringLiteral("pasteboard.png");
inline const QString TIFF = QStringLiteral("pasteboard.tiff");
inline const QString PDF = QStringLiteral("pasteboard.pdf");
} // namespace PasteboardType

class Pasteboard
{
public:
    enum class Kind { General, Drag, Drop };

    // The desktop clipboard (createClipboardEngine), made on first use.
    static Pasteboard& general();
    // A general pasteboard over the given clipboard.
    explicit Pasteboard(std::unique_ptr<ClipboardEngine> engine);
    // A fresh, empty pasteboard for a drag that starts in this process.
    Pasteboard();
    // What a drop, or any data from elsewhere, carries. Read-only; the data stays the caller's.
    explicit Pasteboard(const QMimeData* data);
    ~Pasteboard();

    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    Kind kind() const { return m_kind; }
    bool isWritable() const { return m_kind != Kind::Drop; }
    // Content written in this process carries a serial number that data from elsewhere lacks (it is no
    // part of what other programs see), one per drag or clipboard content; 0 for foreign data.
    quint64 localSerial() const;
    bool isLocal() const { return localSerial() != 0; }

    // The data that reads see now; null when there is none (an empty clipboard, a finished drag).
    const QMimeData* mimeData() const;
    // Hands a drag's data to QDrag, which then owns it; the pasteboard keeps using it while it lives.
    // Null for other kinds, or when already handed over.
    QMimeData* releaseMimeData();

    // Types in the order the data holds their formats.
    QStringList types() const;
    bool hasType(const QString& type) const;
    // The first of the given types that the pasteboard holds; a null text when none is there.
    QString availableTypeFromArray(const QStringList& types) const;

    // Writes do nothing (and log) on a read-only pasteboard.
    void clearContents();
    void setDataForType(const QByteArray& data, const QString& type);
    void setStringForType(const QString& string, const QString& type);
    // False when the value is no property list, or has not the shape the type needs.
    [[nodiscard]] bool setPropertyListForType(const QVariant& plist, const QString& type);
    // The URLs as text/uri-list, and, when all of them are files, as copied files too.
    void writeUrls(const QList<QUrl>& urls);
    // As PNG; false for a null image.
    [[nodiscard]] bool writeImage(const QImage& image);

    std::optional<QByteArray> dataForType(const QString& type) const;
    std::optional<QString> stringForType(const QString& type) const;
    // nil when the type is absent or its data is no property list.
    QVariant propertyListForType(const QString& type) const;
    QList<QUrl> readUrls() const;
    // The first image format that decodes; a null image when none does.
    QImage readImage() const;

private:
    template <typename Change> void edit(Change&& change);
    bool checkWritable() const;

    Kind m_kind;
    std::unique_ptr<ClipboardEngine> m_engine;
    std::unique_ptr<QMimeData> m_owned;
    QPointer<QMimeData> m_drag;
    QPointer<const QMimeData> m_drop;
};

} // namespace platform
