#include "Tessivar/journal/JournalRecorderHost.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Tessivar/journal/EntryScreenshots.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/JournalNotifications.h"
#include "Tessivar/journal/LinkFiles.h"
#include "Tessivar/journal/LinkFolders.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/TagFunctions.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

namespace tessivar {

platform::ObjectContext* JournalRecorderHost::journalContext()
{
    return hooks.journalContext ? hooks.journalContext() : nullptr;
}

QVariantMap JournalRecorderHost::journalConfig()
{
    platform::ObjectContext* context = journalContext();
    if (!context || (hooks.journalWindowLoaded && !hooks.journalWindowLoaded()))
        return {};
    // Read only: the settings row is made by the journal window, not by a recording pass.
    const auto rows = context->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"));
    if (!rows || rows->isEmpty())
        return {};
    const platform::ManagedObject* row = rows->first();
    QVariantMap config;
    for (const platform::AttributeDescription& a : row->entity().attributes())
        config.insert(a.name, row->valueForKey(a.name));
    return config;
}

quint32 JournalRecorderHost::journalWindowId()
{
    return hooks.journalWindowId ? hooks.journalWindowId() : 0;
}

void JournalRecorderHost::addStringToIndex(const QString& text, const QUrl& url)
{
    if (hooks.addStringToIndex)
        hooks.addStringToIndex(text, url);
}

void JournalRecorderHost::addURLToIndex(const QUrl& url)
{
    if (hooks.addURLToIndex)
        hooks.addURLToIndex(url);
}

QString JournalRecorderHost::activeTags()
{
    platform::ObjectContext* context = journalContext();
    return context ? tessivar::activeTags(context) : QString();
}

bool JournalRecorderHost::isSystemApp(const QString& nameOrId)
{
    return tessivar::isSystemApp(nameOrId);
}

bool JournalRecorderHost::isSystemPath(const QString& urlPath)
{
    return tessivar::isSystemPath(urlPath);
}

bool JournalRecorderHost::isIgnoredPath(const QString& urlPath)
{
    return tessivar::isIgnoredPath(urlPath);
}

QString JournalRecorderHost::mkProperPath(const QString& text)
{
    return tessivar::mkProperPath(text);
}

QString JournalRecorderHost::mkProperURLPath(const QString& text)
{
    // The "./" form names a file of the support folder: the stacks want its file URL.
    QString proper = tessivar::mkProperURLPath(text);
    if (proper.startsWith(QLatin1String("./"))) {
        platform::ObjectContext* context = journalContext();
        const QString support = context ? context->userInfoValue(kJournalSupportKey).toString() : QString();
        if (!support.isEmpty())
            proper = fileURLTextForPath(QString(support + proper.mid(1)));
    }
    return proper;
}

QString JournalRecorderHost::makeRelativePath(const QString& text)
{
    return tessivar::makeRelativePath(journalContext(), text);
}

qint64 JournalRecorderHost::getEventCount()
{
    return tessivar::getEventCount();
}

platform::ManagedObject* JournalRecorderHost::recordRelation(const QString& fromID, const QString& toID, int flags)
{
    return tessivar::recordRelation(journalContext(), fromID, toID, flags);
}

void JournalRecorderHost::makeLinkDir(QStringList& folders)
{
    tessivar::makeLinkDir(folders);
}

void JournalRecorderHost::makeLinkFiles(QStringList& files)
{
    tessivar::makeLinkFiles(files);
}

QVariant JournalRecorderHost::sharedValue(const QString& key)
{
    stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance();
    return shared ? shared->get(key) : QVariant();
}

void JournalRecorderHost::setSharedValue(const QString& key, const QVariant& value)
{
    if (stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance())
        shared->setTo(key, value);
}

void JournalRecorderHost::notifyAdded(const QString& title, const QString& description, const QString& recid)
{
    if (hooks.notifyAdded)
        hooks.notifyAdded(title, description, recid);
    else
        notify_added(title, description, recid);
}

void JournalRecorderHost::notifyCopied(const QString& title, const QString& description)
{
    if (hooks.notifyCopied)
        hooks.notifyCopied(title, description);
    else
        notify_copied(title, description);
}

QUrl JournalRecorderHost::makeVovuzOrad(const QVariantMap& record, const QString& title)
{
    if (hooks.makeVovuzOrad)
        return hooks.makeVovuzOrad(record, title);
    const std::optional<stroven::MYURLLink> link = tessivar::makeVovuzOrad(record, title, std::nullopt);
    return link ? link->url() : QUrl();
}

void JournalRecorderHost::putLinkOnPasteboard(const QUrl& link, const QString& title)
{
    if (const auto urlLink = stroven::MYURLLink::URLWithStringAndName(link.toString(QUrl::FullyEncoded), title))
        stroven::NSPasteboard_ext::setURLLink(platform::Pasteboard::general(), *urlLink);
}

void JournalRecorderHost::updateStatus()
{
    if (hooks.updateStatus)
        hooks.updateStatus();
}

QString JournalRecorderHost::makeFileSnapshot(const QString& urlPath, const QString& recid)
{
    return hooks.makeFileSnapshot ? hooks.makeFileSnapshot(urlPath, recid) : QString();
}

void JournalRecorderHost::recordScreenShot(const QString& recid, bool full)
{
    platform::ObjectContext* context = journalContext();
    const QString support = context ? context->userInfoValue(kJournalSupportKey).toString() : QString();
    tessivar::recordScreenShot(QString(), recid, full, support);
}

QString JournalRecorderHost::imagesFolderForEntry(platform::ManagedObject* entry)
{
    const auto* journalEntry = qobject_cast<JournalEntry*>(entry);
    return journalEntry ? journalEntry->journalSupportPathImages() : QString();
}

} // namespace tessivar
