// The journal window's commands: they work on the window's own journal, never on the current one.

#include "Tessivar/window/JournalDocument.h"

#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "Tessivar/window/WindowLog_p.h"
#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/CSVExporter.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalSupport_p.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/TEXTExporter.h"
#include "Tessivar/journal/XMLExporter.h"
#include "Tessivar/journal/XMLImporter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/files/AtomicWrite.h"
#include "platform/files/XdgTrash.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/Predicate.h"

#include <QDir>
#include <QFileInfo>

namespace tessivar {

using window::managed;

namespace ext = stroven::MyManagedObjectContext_ext;

namespace {

const QString kRecid = QStringLiteral("recid");

QList<platform::ManagedObject*> objectsOf(const QVariantList& values)
{
    QList<platform::ManagedObject*> objects;
    for (const QVariant& v : values)
        if (platform::ManagedObject* o = managed(v))
            objects.append(o);
    return objects;
}

QString resolvedURLOf(platform::ManagedObject* entry)
{
    if (auto* journalEntry = qobject_cast<JournalEntry*>(entry))
        return journalEntry->resolvedURL();
    return entry->valueForKey(QStringLiteral("resolvedURL")).toString();
}

// The decoded path of a file URL text (either spelling), cleaned; nil for anything else.
QString cleanFilePath(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

bool isNoteFile(const QUrl& url)
{
    return QFileInfo(url.path(QUrl::FullyDecoded)).suffix().compare(QLatin1String("tessinoted"), Qt::CaseInsensitive) == 0;
}

// The failure as an alert: the message with the file's path and the reason below it.
void reportFileError(const QString& message, const QString& path, const QString& reason)
{
    stroven::MYDisplayError(message, path + u'\n' + reason);
}

// The delegate's entry panel, opened on this window's journal.
void openEntryPanel(const char* method, QObject* context)
{
    AppDelegate* delegate = AppDelegate::shared();
    QObject* creator = delegate ? delegate->entryCreator.data() : nullptr;
    if (!creator || !QMetaObject::invokeMethod(creator, method, Qt::DirectConnection, Q_ARG(QObject*, context)))
        qCWarning(lcJournalWindow) << method << "has no entry panel to open";
}

} // namespace

void JournalDocument::createEntry(QObject*)
{
    openEntryPanel("createEntryInContext", managedObjectContext());
}

void JournalDocument::createNote(QObject*)
{
    openEntryPanel("createNoteInContext", managedObjectContext());
}

void JournalDocument::createScreenshot(QObject*)
{
    openEntryPanel("createScreenshotInContext", managedObjectContext());
}

void JournalDocument::recordPasteboard(QObject*)
{
    if (platform::ObjectContext* context = managedObjectContext())
        (void)createFromPasteboard(context, platform::Pasteboard::general());
}

void JournalDocument::makeRelated(QObject*)
{
    platform::ObjectContext* context = managedObjectContext();
    const QList<platform::ManagedObject*> selected = objectsOf(m_entries->selectedObjects());
    if (!context || selected.size() < 2)
        return;
    for (platform::ManagedObject* a : selected)
        for (platform::ManagedObject* b : selected)
            if (a != b)
                (void)recordRelation(context, a->valueForKey(kRecid).toString(), b->valueForKey(kRecid).toString(), 1);
    if (QObject* target = inspector())
        QMetaObject::invokeMethod(target, "findRelatedEntries", Qt::DirectConnection);
}

void JournalDocument::takeItemHome(const QVariant& entries)
{
    JournalDocumentStore* store = journal();
    platform::ObjectContext* context = managedObjectContext();
    if (!store || !context)
        return;
    const QString documents = store->JOURNAL_SUPPORT_PATH_DOCUMENTS();
    for (platform::ManagedObject* entry : objectsOf(entries.toList())) {
        const QString resolved = resolvedURLOf(entry);
        if (!resolved.startsWith(QLatin1String("file://")))
            continue;
        const QString path = pathForFileURLText(resolved);
        if (path.isEmpty())
            continue;
        const QString local = makePathLocal(path, documents);
        if (local.isEmpty()) {
            // The entry keeps naming its own file rather than a copy that was not made.
            reportFileError(QStringLiteral("The file could not be copied into the journal."), path,
                            QStringLiteral("Copying it into %1 failed.").arg(documents));
            continue;
        }
        if (local != path)
            entry->setValueForKey(QStringLiteral("url_path"), makeRelativePath(context, fileURLTextForPath(local)));
    }
}

void JournalDocument::toggleAutoRecording(QObject*)
{
    JournalDocumentStore* store = journal();
    if (!store)
        return;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("do_record");
    JournalDocumentHost& host = JournalDocumentHost::instance();
    if (host.currentJournal() == store) {
        defaults.setBoolForKey(!defaults.boolForKey(key), key);
    } else {
        host.setCurrentJournal(store);
        defaults.setBoolForKey(true, key);
    }
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->updateStatus();
}

void JournalDocument::copy(QObject*)
{
    const QString text = TEXTExporter().exportJournals(objectsOf(m_entries->selectedObjects()));
    platform::Pasteboard& pasteboard = platform::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setStringForType(text, platform::PasteboardType::String);
}

void JournalDocument::exportJournal(QObject*)
{
    JournalDocumentStore* store = journal();
    platform::ObjectContext* context = managedObjectContext();
    if (!store || !context)
        return;
    platform::SavePanelRequest request;
    const QString base = QFileInfo(store->fileURL().toLocalFile()).completeBaseName();
    if (!base.isEmpty())
        request.nameFieldStringValue = QStringLiteral("%1.xml").arg(base);
    const QString path = platform::FilePanelEngine::instance().runSavePanel(request);
    if (path.isEmpty())
        return;
    const QString extension = QFileInfo(path).suffix();
    const QList<platform::ManagedObject*> listed = objectsOf(m_entries->arrangedObjects());
    QString text;
    if (extension.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        const auto relations = ext::entitiesMatching(context, QStringLiteral("RelationEntry"), platform::Predicate::truePredicate());
        text = XMLExporter().exportJournalsRelationships(listed, relations.value_or(QList<platform::ManagedObject*>()));
    } else if (extension.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        text = CSVExporter().exportJournals(listed);
    } else {
        stroven::MYDisplayAlert(QStringLiteral("Tessivar can export data as XML or CSV files only."));
        return;
    }
    QString why;
    if (!platform::writeFileAtomically(path, text.toUtf8(), &why))
        reportFileError(QStringLiteral("The journal could not be exported."), path, why);
}

void JournalDocument::importJournal(QObject*)
{
    platform::ObjectContext* context = managedObjectContext();
    if (!context)
        return;
    platform::OpenPanelRequest request;
    const QStringList paths = platform::FilePanelEngine::instance().runOpenPanel(request);
    if (paths.isEmpty())
        return;
    const QString path = paths.constFirst();
    if (QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0) {
        stroven::MYDisplayAlert(QStringLiteral("Tessivar can import data from XML files only."));
        return;
    }
    const XMLImporter::Result result = XMLImporter().importDataToContext(path, context);
    if (!result.ok())
        reportFileError(QStringLiteral("The file could not be imported."), path, result.error);
    else
        qCInfo(lcJournalWindow) << "imported" << result.inserted << "new and" << result.updated << "updated entries";
}

JournalDocument::DeleteAnswer JournalDocument::askDeletePath(const QUrl& url)
{
    platform::dialogs::DialogRequest request;
    request.style = platform::dialogs::AlertStyle::Warning;
    request.title = QStringLiteral("You are about to delete externally linked file");
    // The path tells one question from the next.
    request.informativeText =
        QStringLiteral("Are you sure you want to delete it from the file system?\n") + url.path(QUrl::FullyDecoded);
    request.buttons = {QStringLiteral("Remove From Set Only"), QStringLiteral("Delete File"), QStringLiteral("Cancel")};
    switch (platform::dialogs::DialogEngine::instance().runModal(request).button) {
    case 0:
        return DeleteAnswer::Keep;
    case 1:
        return DeleteAnswer::Delete;
    default: // "Cancel", Escape, or the dialog closed
        return DeleteAnswer::Cancel;
    }
}

bool JournalDocument::canDeletePath(const QUrl& url)
{
    return askDeletePath(url) == DeleteAnswer::Delete;
}

void JournalDocument::deleteEntries(QObject*)
{
    JournalDocumentStore* store = journal();
    platform::ObjectContext* context = managedObjectContext();
    if (!store || !context)
        return;
    const QString support = detail::supportFolderOf(context);
    struct Plan
    {
        platform::ManagedObject* entry;
        QUrl url;
        DeleteAnswer answer;
        bool asked;
    };
    QList<Plan> plans;
    // Every question before anything changes, so "Cancel" leaves the journal as it was.
    for (platform::ManagedObject* entry : objectsOf(m_entries->selectedObjects())) {
        const QUrl url(resolvedURLOf(entry));
        const QString path = cleanFilePath(url);
        bool ask = isNoteFile(url);
        if (!ask && !path.isEmpty() && !support.isEmpty())
            ask = detail::isInsideFolder(path, QDir::cleanPath(support));
        const DeleteAnswer answer = ask ? askDeletePath(url) : DeleteAnswer::Keep;
        if (answer == DeleteAnswer::Cancel)
            return;
        plans.append({entry, url, answer, ask});
    }
    QVariantList removed;
    for (const Plan& plan : plans) {
        if (plan.answer == DeleteAnswer::Delete) {
            // Exactly this file or note package, by its cleaned path: never a pattern.
            const QString path = cleanFilePath(plan.url);
            QString why;
            if (path.isEmpty() || platform::XdgTrash::trashItem(path, &why).isEmpty()) {
                reportFileError(QStringLiteral("The file could not be moved to the Trash."), path, why);
                continue;
            }
        } else if (plan.asked) {
            // The user kept the file: the entry's deletion leaves it too.
            if (auto* journalEntry = qobject_cast<JournalEntry*>(plan.entry))
                journalEntry->setKeepsFileOnDeletion(true);
        }
        store->removeURLFromIndex(plan.url);
        removed.append(window::wrap(plan.entry));
    }
    m_entries->removeObjects(removed);
    m_filter->changeSelection({});
    // The stand-in filter does not reach the inspector: it lets go of the removed records here.
    if (QObject* target = inspector())
        QMetaObject::invokeMethod(target, "setSelectedRecords", Qt::DirectConnection, Q_ARG(QVariant, QVariant()));
}

void JournalDocument::removeRecordID(const QString& recid)
{
    JournalDocumentStore* store = journal();
    platform::ObjectContext* context = managedObjectContext();
    if (!store || !context || recid.isEmpty())
        return;
    const auto found = ext::entitiesMatching(context, QStringLiteral("JournalEntry"),
                                             platform::Predicate::fromFormat(QStringLiteral("recid == %@"), {recid}));
    if (!found)
        return;
    QVariantList removed;
    for (platform::ManagedObject* entry : *found) {
        store->removeURLFromIndex(QUrl(resolvedURLOf(entry)));
        removed.append(window::wrap(entry));
    }
    m_entries->removeObjects(removed);
}

void JournalDocument::runPageLayout(QObject*)
{
    if (m_pictures)
        m_pictures->runPageLayout();
}

void JournalDocument::printDocument(QObject*)
{
    if (m_pictures)
        m_pictures->printDocument();
}

} // namespace tessivar
