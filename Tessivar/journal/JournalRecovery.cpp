#include "Tessivar/journal/JournalRecovery.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/documents/DocumentController.h"
#include "platform/files/OwnerOnly.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRecovery, "tessivar.recovery", QtInfoMsg)

namespace tessivar {

namespace {

JournalRecovery* g_instance = nullptr;

const QString kJournalEntry = QStringLiteral("JournalEntry");

// Recovered journals are user data: the folders made for them are for their owner only.
bool makePrivateFolder(const QString& path)
{
    QString why;
    if (platform::makeOwnerOnlyFolders(path, &why))
        return true;
    qCWarning(lcRecovery).noquote() << "cannot make" << path << ":" << why;
    return false;
}

QString canonicalFile(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool holdsEntries(JournalDocumentStore* journal)
{
    const auto entries = journal->managedObjectContext()->fetch(kJournalEntry, QStringLiteral("TRUEPREDICATE"),
                                                                {}, {}, 1);
    return entries && !entries->isEmpty();
}

} // namespace

struct JournalRecovery::Watch
{
    QPointer<JournalDocumentStore> journal;
    QTimer timer;
    QElapsedTimer sinceCopy;
    QString path;
    bool kept = false;
};

JournalRecovery::JournalRecovery(platform::DocumentController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    g_instance = this;
    connect(&controller, &platform::DocumentController::documentAdded, this,
            [this](platform::Document* document) { watch(document); });

    const QDir folder(copiesFolder());
    // Half-written copies of a writer that was stopped.
    for (const QString& name : folder.entryList({QStringLiteral(".*.tessivar.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
    for (const QString& name : folder.entryList({QStringLiteral("*.tessivar")}, QDir::Files)) {
        const QString copy = folder.filePath(name);
        QString why;
        const std::optional<QUrl> url = platform::PersistentDocument::documentURLOfRecoveryCopy(copy, &why);
        if (!url) {
            qCWarning(lcRecovery).noquote() << "left alone:" << copy << "is no recovery copy:" << why;
            continue;
        }
        if (url->isEmpty() || !QFileInfo(url->toLocalFile()).isFile())
            m_orphanCopies << copy;
        else
            m_copiesByFile.insert(canonicalFile(*url), copy);
    }
}

JournalRecovery::~JournalRecovery()
{
    if (g_instance == this)
        g_instance = nullptr;
}

JournalRecovery* JournalRecovery::instance()
{
    return g_instance;
}

QString JournalRecovery::copiesFolder()
{
    return stroven::f(QStringLiteral("${APP_SUPPORT}/Recovered/.autosave"));
}

void JournalRecovery::setDelays(int afterNewEntryMs, int betweenCopiesMs)
{
    m_afterNewEntryMs = afterNewEntryMs;
    m_betweenCopiesMs = betweenCopiesMs;
}

QString JournalRecovery::copyPathFor(JournalDocumentStore* journal)
{
    const QString id = journal->journalID();
    // The id names a file: anything that could leave the folder is no id of ours.
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.'))
        return {};
    return copiesFolder() + u'/' + id + QStringLiteral(".tessivar");
}

void JournalRecovery::watch(platform::Document* document)
{
    auto* journal = qobject_cast<JournalDocumentStore*>(document);
    if (!journal || std::any_of(m_watches.begin(), m_watches.end(),
                                [&](const auto& w) { return w->journal == journal; }))
        return;
    m_watches.push_back(std::make_unique<Watch>());
    Watch* w = m_watches.back().get();
    w->journal = journal;
    w->path = copyPathFor(journal);
    w->timer.setSingleShot(true);
    connect(&w->timer, &QTimer::timeout, this, [this, w] { writeCopy(w); });
    connect(journal->managedObjectContext(), &platform::ObjectContext::objectsDidChange, this,
            [this, w](const QList<platform::ManagedObject*>& inserted, const QList<platform::ManagedObject*>&,
                      const QList<platform::ManagedObject*>&) {
                const bool newEntry = std::any_of(inserted.begin(), inserted.end(), [](platform::ManagedObject* o) {
                    return o->entity().name() == kJournalEntry;
                });
                changed(w, newEntry);
            });
    connect(journal, &platform::Document::didSave, this, [this, w] { saved(w); });
    connect(journal, &QObject::destroyed, this, [this, w] { ended(w); });
}

void JournalRecovery::changed(Watch* w, bool newEntry)
{
    if (!w->journal || !w->journal->isDocumentEdited())
        return;
    int delay = m_betweenCopiesMs;
    if (newEntry)
        delay = m_afterNewEntryMs;
    else if (w->sinceCopy.isValid())
        delay = int(std::max<qint64>(0, m_betweenCopiesMs - w->sinceCopy.elapsed()));
    if (!w->timer.isActive() || w->timer.remainingTime() > delay)
        w->timer.start(delay);
}

void JournalRecovery::writeCopy(Watch* w)
{
    JournalDocumentStore* journal = w->journal;
    if (!journal || journal->isClosing() || !journal->isDocumentEdited())
        return;
    if (w->path.isEmpty())
        w->path = copyPathFor(journal);
    if (w->path.isEmpty() || !makePrivateFolder(copiesFolder())) {
        qCWarning(lcRecovery).noquote() << "no recovery copy for" << journal->displayName();
        return;
    }
    const QString path = w->path;
    QPointer<JournalDocumentStore> guard = journal;
    const bool started = journal->writeRecoveryCopy(path, [this, guard, path](bool ok, const QString& why) {
        if (!ok) {
            qCWarning(lcRecovery).noquote() << "could not write the recovery copy" << path << ":" << why;
            return;
        }
        // Saved while the copy was written: the copy is out of date and has no more use.
        if (guard && !guard->isDocumentEdited()) {
            QFile::remove(path);
            return;
        }
        qCDebug(lcRecovery).noquote() << "recovery copy written:" << path;
        emit copyWritten(path);
    });
    if (!started) {
        w->timer.start(1000);
        return;
    }
    w->sinceCopy.start();
}

void JournalRecovery::saved(Watch* w)
{
    if (!w->journal || w->journal->isDocumentEdited())
        return;
    w->timer.stop();
    w->journal->waitForRecoveryCopy();
    if (!w->path.isEmpty())
        QFile::remove(w->path);
}

void JournalRecovery::ended(Watch* w)
{
    // The journal was saved or closed by choice; a copy kept at the end stays for the next start.
    if (!w->kept && !w->path.isEmpty())
        QFile::remove(w->path);
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [w](const auto& p) { return p.get() == w; });
    if (it != m_watches.end())
        m_watches.erase(it);
}

bool JournalRecovery::keepCopyOf(JournalDocumentStore* journal)
{
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const auto& w) { return w->journal == journal; });
    if (it == m_watches.end())
        return false;
    Watch* w = it->get();
    w->timer.stop();
    if (w->path.isEmpty())
        w->path = copyPathFor(journal);
    QString why;
    if (w->path.isEmpty() || !makePrivateFolder(copiesFolder()) || !journal->writeRecoveryCopyNow(w->path, &why)) {
        qCWarning(lcRecovery).noquote() << "could not write the recovery copy" << w->path << ":" << why;
        w->kept = QFileInfo::exists(w->path);
        return false;
    }
    w->kept = true;
    qCWarning(lcRecovery).noquote() << "the recovery copy" << w->path << "is kept for the next start";
    return true;
}

// Saved after the copy was made: the file holds everything the copy does.
bool JournalRecovery::dropIfOutOfDate(const QString& copy, const QString& file)
{
    if (QFileInfo(copy).lastModified() > QFileInfo(file).lastModified())
        return false;
    qCInfo(lcRecovery).noquote() << "the recovery copy" << copy << "is older than" << file << "and was removed";
    QFile::remove(copy);
    return true;
}

void JournalRecovery::journalDidRead(JournalDocumentStore* journal, const QUrl& url)
{
    const QString file = canonicalFile(url);
    const QString copy = m_copiesByFile.take(file);
    if (copy.isEmpty() || dropIfOutOfDate(copy, file))
        return;
    QString why;
    if (!journal->takeContentsOfRecoveryCopy(copy, &why)) {
        qCWarning(lcRecovery).noquote() << "the recovery copy" << copy << "is not one of" << file << ":" << why;
        QTimer::singleShot(0, this, [this, copy] { (void)recoverAsNewJournal(copy); });
        return;
    }
    qCWarning(lcRecovery).noquote() << "the journal" << file
                                    << "opens with the unsaved changes recovered from" << copy;
}

void JournalRecovery::recoverLeftCopies()
{
    const QHash<QString, QString> byFile = std::exchange(m_copiesByFile, {});
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        if (dropIfOutOfDate(it.value(), it.key()))
            continue;
        m_copiesByFile.insert(it.key(), it.value());
        QString why;
        if (m_controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(it.key()), true, &why))
            continue;
        // The journal does not open any more; what the copy holds is kept as a journal of its own.
        qCWarning(lcRecovery).noquote() << "could not open" << it.key() << "to recover it:" << why;
        m_copiesByFile.remove(it.key());
        m_orphanCopies << it.value();
    }
    m_copiesByFile.clear();
    const QStringList orphans = std::exchange(m_orphanCopies, {});
    for (const QString& copy : orphans)
        (void)recoverAsNewJournal(copy);
}

bool JournalRecovery::recoverAsNewJournal(const QString& copy)
{
    const QString type = JournalDocumentStore::documentType();
    auto* journal = qobject_cast<JournalDocumentStore*>(m_controller.makeDocumentForType(type));
    if (!journal)
        return false;
    QString why;
    if (!journal->initWithRecoveryCopy(copy, type, &why)) {
        qCWarning(lcRecovery).noquote() << "could not read the recovery copy" << copy << ":" << why;
        delete journal;
        return false;
    }
    if (!holdsEntries(journal)) {
        qCInfo(lcRecovery).noquote() << "the recovery copy" << copy << "holds no entries and was removed";
        delete journal;
        QFile::remove(copy);
        return true;
    }
    journal->setUntitledName(QStringLiteral("Recovered"));
    m_controller.addDocument(journal);
    // The window sets up the support folder the entries' files are copied from.
    journal->makeWindowControllers();
    const QUrl url = AppDelegate::recoveredJournalURL(QDateTime::currentDateTime());
    const bool saved = makePrivateFolder(QFileInfo(url.toLocalFile()).absolutePath()) &&
                       journal->saveToURLOfTypeForSaveOperation(url, type, platform::Document::SaveOperation::SaveAs,
                                                                &why);
    if (saved) {
        const QString path = journal->fileURL().toLocalFile();
        qCWarning(lcRecovery).noquote() << "the journal of an earlier session was recovered from" << copy << "as"
                                        << path;
        platform::DesktopNotifications::instance().post(
            {kJournalRecoveredNotification, QStringLiteral("Journal recovered"),
             QString(QStringLiteral("What Tessivar recorded before it ended unexpectedly is in “") + path +
                     QStringLiteral("”.")),
             std::nullopt});
    } else {
        // It stays open, unsaved, so nothing more is lost; its copy is rewritten as it changes.
        qCWarning(lcRecovery).noquote() << "could not recover" << copy << "as" << url.toLocalFile() << ":" << why;
    }
    journal->showWindows();
    return saved;
}

} // namespace tessivar
