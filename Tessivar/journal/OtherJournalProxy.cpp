#include "Tessivar/journal/OtherJournalProxy.h"

#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/documents/DocumentController.h"

#include <QAction>
#include <QApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QWidget>

Q_LOGGING_CATEGORY(lcOtherJournal, "tessivar.otherjournal", QtInfoMsg)

namespace tessivar {

OtherJournalProxy::OtherJournalProxy(AppDelegate* delegate, platform::DocumentController& documents, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_documents(documents)
{
}

OtherJournalProxy::~OtherJournalProxy()
{
    for (const QPointer<QAction>& item : std::as_const(m_items))
        delete item.data();
}

void OtherJournalProxy::setMenuAnchor(QMenu* menu, QAction* before)
{
    m_menu = menu;
    m_anchor = before;
    if (menu)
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
    emit listsChanged();
    rebuildMenu();
}

void OtherJournalProxy::rebuildMenu()
{
    for (const QPointer<QAction>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    if (!m_menu)
        return;
    struct Command
    {
        const char* title;
        void (OtherJournalProxy::*action)(QObject*);
    };
    static const Command commands[] = {
        {"Show Window", &OtherJournalProxy::showJournal},
        {"Record Now", &OtherJournalProxy::recordJournalNow},
        {"New Entry", &OtherJournalProxy::createEntry},
        {"New Note", &OtherJournalProxy::createNote},
        {"Screenshot", &OtherJournalProxy::createScreenshot},
        {"Record Pasteboard", &OtherJournalProxy::recordPasteboard},
        {"Make Recording Journal", &OtherJournalProxy::activateJournal},
    };
    for (qsizetype i = 0; i < m_docids.size(); ++i) {
        // A submenu's own item cannot be clicked, so showing the window is its first item.
        auto* submenu = new QMenu(m_otherJournals.at(i), m_menu);
        for (const Command& command : commands) {
            QAction* item = submenu->addAction(QString::fromUtf8(command.title));
            connect(item, &QAction::triggered, this, [this, item, action = command.action] { (this->*action)(item); });
            if (command.action == &OtherJournalProxy::showJournal)
                submenu->addSeparator();
        }
        QAction* journalItem = submenu->menuAction();
        journalItem->setData(m_docids.at(i));
        m_menu->insertAction(m_anchor && m_menu->actions().contains(m_anchor) ? m_anchor.data() : nullptr, journalItem);
        m_items << journalItem;
    }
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
