#pragma once
// Rich-text packages: a folder holding TXT.rtf and the attachments it names. Only plain names inside
// the package are read, as regular files or folders of them, never through a link.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class QTextDocument;

namespace platform::richtext {

inline constexpr qint64 kMaxAttachmentBytes = 256LL * 1024 * 1024;

// The package's TXT.rtf, only as a regular file of at most kMaxRtfBytes; else nil and the reason.
std::optional<QByteArray> readPackageText(const QString& packagePath, QString* error = nullptr);

// True when the name may be read or written inside a package: no "/", not "." or "..", no NUL.
bool isPlainPackageName(const QString& name);

// Reads the package into the document and its info into *info; false with the reason when TXT.rtf
// cannot be read or is not RTF. Attachments that cannot be read are dropped and logged, and so are
// links, devices and the like inside a folder attachment.
[[nodiscard]] bool readRtfdPackage(const QString& path, QTextDocument& document, QVariantMap* info,
                                   QString* error = nullptr);

// Writes the new package into a user-only folder beside the old one and exchanges the two, so a failed
// save leaves the old package whole. The new one takes the old one's mode and user attributes.
[[nodiscard]] bool writeRtfdPackage(const QString& path, const QTextDocument& document, const QVariantMap& info,
                                    QString* error = nullptr);

} // namespace platform::richtext
