#include "Tessivar/journal/OtherJournalProxy.h"

#include "Stroven/interface/MYExpandingMenuItem.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/controllers/ArrayController.h"
#include "platform/documents/DocumentController.h"

#include <QAction>
#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QWidget>

Q_LOGGING_CATEGORY(lcOtherJournal, "tessivar.otherjournal", QtInfoMsg)

namespace tessivar {

OtherJournalProxy::OtherJournalProxy(AppDelegate* delegate, platform::DocumentController& documents, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_documents(documents),
      m_docidsController(new platform::ArrayController(this))
{
    static const struct
    {
        const char* title;
        const char* action;
    } commands[] = {
        {"Show Window", "showJournal"},
        {"Record Now", "recordJournalNow"},
        {"New Entry", "createEntry"},
        {"New Note", "createNote"},
        {"Screenshot", "createScreenshot"},
        {"Record Pasteboard", "recordPasteboard"},
        {"Make Recording Journal", "activateJournal"},
    };
    m_commands = new QMenu;
    m_journalsItem = new stroven::MYExpandingMenuItem;
    for (const auto& command : commands) {
        // A submenu's own item cannot be clicked, so showing the window is its first item.
        auto* item = new stroven::MYExpandingMenuItem(QString::fromUtf8(command.title), m_commands);
        item->setTarget(this, command.action);
        m_commands->addAction(item);
        if (qstrcmp(command.action, "showJournal") == 0)
            m_commands->addSeparator();
    }
    m_journalsItem->setMenu(m_commands);
    m_journalsItem->setDataSource(m_docidsController);
    m_journalsItem->setVisible(false);
}

OtherJournalProxy::~OtherJournalProxy()
{
    // The journals' items and their submenu copies go with the item.
    m_journalsItem->setTitle(QVariantList());
    delete m_journalsItem;
    delete m_commands;
}

void OtherJournalProxy::setMenuAnchor(QMenu* menu, QAction* before)
{
    if (!menu)
        return;
    menu->insertAction(before && menu->actions().contains(before) ? before : nullptr, m_journalsItem);
    connect(menu, &QMenu::aboutToShow, this, &OtherJournalProxy::menuWillOpen, Qt::UniqueConnection);
}

void OtherJournalProxy::menuWillOpen()
{
    m_otherJournals.clear();
    m_docids.clear();
    JournalHandle* current = m_delegate ? m_delegate->currentJournal() : nullptr;
    const QList<JournalHandle*> open =
        m_delegate && m_delegate->documents() ? m_delegate->documents()->openJournals() : QList<JournalHandle*>();
    const QList<platform::Document*> documents = m_documents.documents();
    for (platform::Document* document : documents) {
        for (JournalHandle* journal : open) {
            if (journal->journalObject() != document || journal == current || journal->fileURL().isEmpty())
                continue;
            m_otherJournals << document->displayName();
            m_docids << journal->fileURL();
        }
    }
    QVariantList ids;
    for (const QUrl& url : std::as_const(m_docids))
        ids << url;
    m_docidsController->setContent(ids);
    emit listsChanged();
    m_journalsItem->setTitle(QVariant(m_otherJournals).toList());
}

QUrl OtherJournalProxy::journalURLOf(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return {};
    if (item->data().canConvert<QUrl>() && item->data().toUrl().isValid())
        return item->data().toUrl();
    const QList<QObject*> owners = item->associatedObjects();
    for (QObject* owner : owners)
        if (auto* menu = qobject_cast<QMenu*>(owner))
            if (menu->menuAction() != item)
                return menu->menuAction()->data().toUrl();
    return {};
}

JournalHandle* OtherJournalProxy::openJournal(const QUrl& url) const
{
    if (!m_delegate || !m_delegate->documents() || url.isEmpty())
        return nullptr;
    const QList<JournalHandle*> open = m_delegate->documents()->openJournals();
    for (JournalHandle* journal : open)
        if (journal->fileURL() == url)
            return journal;
    return nullptr;
}

bool OtherJournalProxy::changeCurrentJournal(const QUrl& url)
{
    JournalHandle* journal = openJournal(url);
    if (!journal) {
        qCInfo(lcOtherJournal).noquote() << "skipped: the journal is no longer open:" << url.toString();
        return false;
    }
    m_saved = m_delegate->currentJournal();
    m_savedObject = m_saved ? m_saved->journalObject() : nullptr;
    m_changed = true;
    m_delegate->setCurrentJournal(journal);
    return true;
}

void OtherJournalProxy::restoreCurrentJournal()
{
    if (!m_changed || !m_delegate)
        return;
    // A journal that closed meanwhile is not made current again.
    m_delegate->setCurrentJournal(m_savedObject ? m_saved : nullptr);
    m_saved = nullptr;
    m_savedObject = nullptr;
    m_changed = false;
}

void OtherJournalProxy::runOn(QObject* sender, void (AppDelegate::*command)(QObject*))
{
    if (!changeCurrentJournal(journalURLOf(sender)))
        return;
    (m_delegate->*command)(sender);
    restoreCurrentJournal();
}

void OtherJournalProxy::recordJournalNow(QObject* sender)
{
    runOn(sender, &AppDelegate::recordJournalNow);
}

void OtherJournalProxy::createEntry(QObject* sender)
{
    runOn(sender, &AppDelegate::createEntry);
}

void OtherJournalProxy::createNote(QObject* sender)
{
    runOn(sender, &AppDelegate::createNote);
}

void OtherJournalProxy::createScreenshot(QObject* sender)
{
    runOn(sender, &AppDelegate::createScreenshot);
}

void OtherJournalProxy::recordPasteboard(QObject* sender)
{
    runOn(sender, &AppDelegate::recordPasteboard);
}

void OtherJournalProxy::activateJournal(QObject* sender)
{
    if (JournalHandle* journal = openJournal(journalURLOf(sender)))
        m_delegate->setCurrentJournal(journal);
}

void OtherJournalProxy::showJournal(QObject* sender)
{
    (void)showJournalWindow(openJournal(journalURLOf(sender)));
}

bool showJournalWindow(JournalHandle* journal)
{
    auto* store = journal ? qobject_cast<JournalDocumentStore*>(journal->journalObject()) : nullptr;
    QWidget* window = store ? store->parentWindow() : nullptr;
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    stroven::NSWindow_ext::makeKeyAndActivate(window, nullptr);
    return true;
}

} // namespace tessivar
