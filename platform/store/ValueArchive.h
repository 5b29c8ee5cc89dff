#pragma once
// Archived values, as transformable attributes store them: a binary property list ("bplist00") of the
// value. Property-list types are written as themselves; other values as a dictionary whose "$class"
// names the type (see docs/store-format.md): "null", "url", "color", "predicate", "sortdescriptor",
// "dictionary" (a dictionary that itself has a "$class" key), and whatever other layers register.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

// Empty data (and *error) when the value, or something in it, cannot be archived. nil cannot be archived.
QByteArray archiveValue(const QVariant& value, QString* error = nullptr);
// nil (and *error) when the data is no archive.
QVariant unarchiveValue(const QByteArray& data, QString* error = nullptr);

// Teaches the archive a type: the encoder gives a property-list value for it (the "$class" key is
// added), the decoder makes the value back from that dictionary.
void registerArchivedType(QMetaType type, const QString& className,
                          std::function<QVariant(const QVariant&)> encode,
                          std::function<QVariant(const QVariantMap&)> decode);

} // namespace platform
