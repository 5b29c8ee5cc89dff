#pragma once
// The journal window's menu bar: every command of the window, its entry list and tag list, and the
// picture windows, each item sending the command it names. Items follow the window's state (a
// selection to work on, the shown tab, the tag pane) whenever a menu opens and the selection changes.

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QLineEdit;
class QMenuBar;

namespace tessivar {

class ClipboardActions;
class JournalDocument;

class JournalMenus : public QObject
{
    Q_OBJECT
public:
    // Fills the menu bar of the document's loaded window.
    explicit JournalMenus(JournalDocument* document);

    // The program's own commands (the status item's menu), first on every journal window's menu bar:
    // without a tray they have no other place.
    static void setApplicationMenu(QMenu* menu);

    // An item by the name of the command it sends ("exportJournal", "showTimeline", ...).
    QAction* action(const QString& name) const;

    // Enabled and checked states from the window as it is now.
    void validate();

private:
    QMenu* addMenu(QMenuBar* bar, const QString& title);
    QAction* add(QMenu* menu, const QString& name, const QString& title, std::function<void(QAction*)> run,
                 const QKeySequence& shortcut = QKeySequence());
    QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& name, const QString& title, int tag,
                       std::function<void(QAction*)> run, const QKeySequence& shortcut = QKeySequence());
    void buildFile(QMenuBar* bar);
    void buildEdit(QMenuBar* bar);
    void buildView(QMenuBar* bar);
    void buildJournal(QMenuBar* bar);
    void buildWindow(QMenuBar* bar);
    // The search field, while it has the keyboard: the edit items work on its text then.
    QLineEdit* focusedField() const;

    QPointer<JournalDocument> m_document;
    ClipboardActions* m_clipboard = nullptr;
    // The window owns its menus: they may go before this object does.
    QList<QPointer<QMenu>> m_menus;
    QActionGroup* m_viewModes = nullptr;
};

} // namespace tessivar
