#include "Stroven/services/MYFileItem.h"

#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "platform/workspace/FileMetadata.h"
#include "platform/workspace/MimeTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace stroven {

Q_LOGGING_CATEGORY(lcFileItem, "stroven.fileitem", QtInfoMsg)

namespace {
QString attributeText(const QVariantMap& a, const char* key)
{
    return a.value(QString::fromLatin1(key)).toString();
}
} // namespace

MYFileItem::MYFileItem(QObject* parent, const QString& path) : QObject(parent), m_path(path)
{
    m_baseName = path_basename(path);
    m_name = path_basename_noext(path);
    const QFileInfo info(path);
    m_isDirectory = info.isDir() && !isPackagePath(path);
}

MYFileItem::MYFileItem(const QString& path, QObject* parent) : MYFileItem(parent, path)
{
    using platform::workspace::FileMetadata;
    QVariantMap a;
    for (const auto& attribute : FileMetadata::attributes(path))
        a.insert(attribute.first, attribute.second);
    m_displayName = attributeText(a, "kMDItemDisplayName");
    if (m_displayName.isEmpty())
        m_displayName = m_baseName;
    m_kind = attributeText(a, "kMDItemKind");
    m_documentTitle = attributeText(a, "kMDItemSubject");
    if (m_documentTitle.isEmpty())
        m_documentTitle = attributeText(a, "kMDItemTitle");
    if (m_documentTitle.isEmpty())
        m_documentTitle = m_name;
}

MYFileItem* MYFileItem::fileItemWithPath(const QString& path, QObject* parent)
{
    return new MYFileItem(path, parent);
}

MYFileItem* MYFileItem::fromMetadataItem(const QVariantMap& a, QObject* parent)
{
    auto* item = new MYFileItem(parent, path_standardized(attributeText(a, "kMDItemPath")));
    item->m_displayName = attributeText(a, "kMDItemDisplayName");
    if (item->m_displayName.isEmpty())
        item->m_displayName = item->m_name;
    item->m_kind = attributeText(a, "kMDItemKind");
    item->m_documentTitle = attributeText(a, "kMDItemSubject");
    if (item->m_documentTitle.isEmpty())
        item->m_documentTitle = attributeText(a, "kMDItemTitle");
    if (item->m_documentTitle.isEmpty())
        item->m_documentTitle = item->m_name;
    return item;
}

bool MYFileItem::isPackagePath(const QString& path)
{
    static const QStringList bundles{QStringLiteral("app"), QStringLiteral("bundle"), QStringLiteral("framework"),
                                     QStringLiteral("plugin")};
    if (!QFileInfo(path).isDir())
        return false;
    return platform::workspace::MimeTypes::isPackage(path) ||
           bundles.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

void MYFileItem::setName(const QString& newName)
{
    if (newName.isEmpty() || newName.compare(m_name, Qt::CaseInsensitive) == 0 || !path_exists(m_path))
        return;
    if (newName.contains(u'/') || newName.contains(QChar(0)) || newName == u"." || newName == u"..") {
        qCInfo(lcFileItem) << "name refused:" << newName;
        return;
    }
    const QString folder = path_dirname(m_path);
    const QString ext = QFileInfo(m_baseName).suffix();
    const QString target =
        mk_unique_filename(ext.isEmpty() ? QString(folder + u'/' + newName) : QString(folder + u'/' + newName + u'.' + ext));
    if (!mv_file(m_path, target)) {
        qCWarning(lcFileItem) << "rename failed:" << m_path << "to" << target;
        return;
    }
    m_path = target;
    m_name = path_basename_noext(target);
    emit pathChanged();
}

QImage MYFileItem::icon()
{
    if (!m_icon)
        m_icon = file_icon(m_path);
    return *m_icon;
}

QImage MYFileItem::thumbnail()
{
    if (!m_thumbnail)
        m_thumbnail = file_thumbnail(m_path);
    return *m_thumbnail;
}

int MYFileItem::compare(const MYFileItem& other) const
{
    return m_displayName.compare(other.m_displayName);
}

std::optional<QList<MYFileItem*>> MYFileItem::entries(bool hidden)
{
    if (!m_isDirectory)
        return std::nullopt;
    QList<MYFileItem*> out;
    QDir dir(m_path);
    if (!dir.isReadable())
        return out;
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (hidden)
        filters |= QDir::Hidden;
    const QStringList names = dir.entryList(filters, QDir::Name);
    for (const QString& n : names)
        if (hidden || !n.startsWith(u'.'))
            out << new MYFileItem(m_path + u'/' + n, this);
    return out;
}

std::optional<QList<MYFileItem*>> MYFileItem::files()
{
    return entries(true);
}

std::optional<QList<MYFileItem*>> MYFileItem::userFiles()
{
    return entries(false);
}

QVariantList fileItemVariants(const QList<MYFileItem*>& items)
{
    QVariantList out;
    out.reserve(items.size());
    for (MYFileItem* item : items)
        out << QVariant::fromValue(static_cast<QObject*>(item));
    return out;
}

} // namespace stroven
