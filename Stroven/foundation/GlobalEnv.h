#pragma once
// The ${NAME} variables of the application: one process-wide table describing the bundle and the
// per-user folders, extended by the bundle's Info.plist (MYGlobalEnv) and at run time by other
// components (CURRENT_DOCUMENT_ID). Reads may come from any thread; every read answers a copy.
// Also the two normalisers: `f` makes a path text of anything, `u` a URL.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven {

class GlobalEnv
{
public:
    // The whole table, made on the first call.
    static QVariantMap instance();
    static QVariant value(const QString& key);
    // The key is taken as it stands (no key path); nil removes it.
    static void setValue(const QString& key, const QVariant& v);

    GlobalEnv() = delete;
};

// The table's value as stored, else the process environment variable (UTF-8), else nil.
QVariant get_env(const QString& name);

// A path text, or a null text: nil, the null object and blank texts give null; a URL gives its path
// unexpanded; a "file:///" or "file://localhost/" text gives its decoded path (null when it does not
// parse). Any other text is formatted with the arguments when the first of them is not nil (else a
// "%" stays literal), ${NAME}-expanded, and a leading "~" or "~user" becomes that home folder.
QString f(const QVariant& object, const QVariantList& args = {});

// A URL, or an invalid one for nil, the null object and blank texts. A URL stays as it is. A text is
// formatted as in `f` and expanded; one that begins with "/" or "~" is a file path (file names may
// hold ":"), any other one holding ":" is parsed strictly as a URL (invalid when it does not parse),
// and the rest become file URLs of their paths, relative ones staying relative.
QUrl u(const QVariant& object, const QVariantList& args = {});

} // namespace stroven
