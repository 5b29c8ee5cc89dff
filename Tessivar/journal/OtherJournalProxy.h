#pragma once
// The status menu's list of the other open journals: one submenu per journal with the application's
// commands, each run with that journal made current just for the command, a command that makes it
// the recording journal for good, and one that shows its window.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QAction;
class QMenu;

namespace platform {
class ArrayController;
class DocumentController;
} // namespace platform

namespace stroven {
class MYExpandingMenuItem;
}

namespace tessivar {

class AppDelegate;
class JournalHandle;

// The journal's window made key with the application activated, brought back when minimised; false
// when the journal has none.
bool showJournalWindow(JournalHandle* journal);

class OtherJournalProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList otherJournals READ otherJournals NOTIFY listsChanged)
public:
    OtherJournalProxy(AppDelegate* delegate, platform::DocumentController& documents, QObject* parent = nullptr);
    ~OtherJournalProxy() override;

    // Display names and store-file URLs of the open journals that have a file and are not current,
    // front to back.
    QStringList otherJournals() const { return m_otherJournals; }
    QList<QUrl> docids() const { return m_docids; }
    QList<QUrl> arrangedObjects() const { return m_docids; }

    // The journals' item goes into the menu before this item (the menu's end when none); it expands
    // into one submenu per other journal each time the menu opens.
    void setMenuAnchor(QMenu* menu, QAction* before);
    stroven::MYExpandingMenuItem* journalsItem() const { return m_journalsItem; }
    // The expanding item's data source: its arranged objects are the docids.
    platform::ArrayController* docidsController() const { return m_docidsController; }
    // Rebuilds the lists and hands the titles to the expanding item; run as the menu is about to show.
    Q_INVOKABLE void menuWillOpen();

    // False (logged, nothing changed) when no open journal has the URL.
    bool changeCurrentJournal(const QUrl& url);
    void restoreCurrentJournal();

    // Actions; the sender is an item of a journal's submenu (or the journal's own item).
    Q_INVOKABLE void recordJournalNow(QObject* sender);
    Q_INVOKABLE void createEntry(QObject* sender);
    Q_INVOKABLE void createNote(QObject* sender);
    Q_INVOKABLE void createScreenshot(QObject* sender);
    Q_INVOKABLE void recordPasteboard(QObject* sender);
    Q_INVOKABLE void activateJournal(QObject* sender);
    Q_INVOKABLE void showJournal(QObject* sender);

    // The journal URL an item stands for: its submenu's item's represented object.
    static QUrl journalURLOf(QObject* sender);

signals:
    void listsChanged();

private:
    JournalHandle* openJournal(const QUrl& url) const;
    void runOn(QObject* sender, void (AppDelegate::*command)(QObject*));

    QPointer<AppDelegate> m_delegate;
    platform::DocumentController& m_documents;
    QStringList m_otherJournals;
    QList<QUrl> m_docids;
    // The current journal while a command runs on another one.
    JournalHandle* m_saved = nullptr;
    QPointer<QObject> m_savedObject;
    bool m_changed = false;
    platform::ArrayController* m_docidsController = nullptr;
    // The item and the submenu each journal's item gets a copy of; owned here.
    stroven::MYExpandingMenuItem* m_journalsItem = nullptr;
    QMenu* m_commands = nullptr;
};

} // namespace tessivar
