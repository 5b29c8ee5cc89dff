#include "Tessivar/window/JournalMenus.h"

#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/interface/MYSearchField.h"
#include "Stroven/interface/MYSplitView.h"
#include "Stroven/interface/MYTabView.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/window/JournalDocument.h"
#include "Tessivar/window/JournalDragControllers.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/ReportPrinter.h"
#include "Tessivar/windows/VisualizationController.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "platform/defaults/UserDefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace tessivar {

namespace {

// The entry list's row heights: from 21 on the list draws grid lines.
constexpr int kSmallRows = 17;
constexpr int kMediumRows = 21;
constexpr int kLargeRows = 26;

// The desktop's binding for the key, and the usual X11 one too where the platform theme has another
// or none (Close is Ctrl+F4 under some themes, Quit has none under others).
void addUsualShortcut(QAction* item, const QKeySequence& usual)
{
    QList<QKeySequence> keys = item->shortcuts();
    if (!keys.contains(usual))
        keys.prepend(usual);
    item->setShortcuts(keys);
}

QPointer<QMenu>& applicationMenu()
{
    static QPointer<QMenu> menu;
    return menu;
}

} // namespace

void JournalMenus::setApplicationMenu(QMenu* menu)
{
    applicationMenu() = menu;
}

JournalMenus::JournalMenus(JournalDocument* document) : QObject(document), m_document(document)
{
    m_clipboard = new ClipboardActions(this);
    JournalDocumentWindow* window = document->parentWindow();
    if (!window)
        return;
    QMenuBar* bar = window->menuBar();
    if (applicationMenu())
        bar->addMenu(applicationMenu());
    buildFile(bar);
    buildEdit(bar);
    buildView(bar);
    buildJournal(bar);
    buildWindow(bar);
    connect(document->allJournalEntries(), &platform::ArrayController::selectionChanged, this, &JournalMenus::validate);
    connect(document->allTagItems(), &platform::ArrayController::selectionChanged, this, &JournalMenus::validate);
    connect(document, &JournalDocument::viewModeChanged, this, &JournalMenus::validate);
    validate();
}

QMenu* JournalMenus::addMenu(QMenuBar* bar, const QString& title)
{
    QMenu* menu = bar->addMenu(title);
    connect(menu, &QMenu::aboutToShow, this, &JournalMenus::validate);
    m_menus.append(menu);
    return menu;
}

QAction* JournalMenus::add(QMenu* menu, const QString& name, const QString& title, std::function<void(QAction*)> run,
                           const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(title);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, [this, item, run = std::move(run)] {
        if (m_document)
            run(item);
    });
    return item;
}

QAction* JournalMenus::addChoice(QMenu* menu, QActionGroup* group, const QString& name, const QString& title, int tag,
                                 std::function<void(QAction*)> run, const QKeySequence& shortcut)
{
    QAction* item = add(menu, name, title, std::move(run), shortcut);
    item->setCheckable(true);
    item->setProperty("tag", tag);
    group->addAction(item);
    return item;
}

QAction* JournalMenus::action(const QString& name) const
{
    for (const QPointer<QMenu>& menu : m_menus)
        for (QAction* item : menu ? menu->actions() : QList<QAction*>())
            if (item->objectName() == name)
                return item;
    return nullptr;
}

QLineEdit* JournalMenus::focusedField() const
{
    if (!m_document || !m_document->searchField())
        return nullptr;
    return m_document->searchField()->hasFocus() ? m_document->searchField() : nullptr;
}

void JournalMenus::buildFile(QMenuBar* bar)
{
    JournalDocument* doc = m_document;
    QMenu* menu = addMenu(bar, tr("&File"));
    add(menu, QStringLiteral("createEntry"), tr("New Entry…"), [doc](QAction* a) { doc->createEntry(a); },
        QKeySequence::New);
    add(menu, QStringLiteral("createNote"), tr("New Note…"), [doc](QAction* a) { doc->createNote(a); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    add(menu, QStringLiteral("createScreenshot"), tr("New Screenshot…"), [doc](QAction* a) { doc->createScreenshot(a); });
    menu->addSeparator();
    add(menu, QStringLiteral("saveDocument"), tr("Save"), [doc](QAction*) {
        JournalDocumentStore* store = doc->journal();
        QString why;
        // Cancelling the save panel of an untitled journal gives no reason: nothing to report.
        if (store && !store->saveDocument(&why) && !why.isEmpty())
            stroven::MYDisplayError(tr("The journal could not be saved."), why);
    }, QKeySequence::Save);
    addUsualShortcut(add(menu, QStringLiteral("saveAsView"), tr("Save As View…"), [doc](QAction* a) { doc->saveAsView(a); },
                         QKeySequence::SaveAs),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menu->addSeparator();
    add(menu, QStringLiteral("importJournal"), tr("Import…"), [doc](QAction* a) { doc->importJournal(a); });
    add(menu, QStringLiteral("exportJournal"), tr("Export…"), [doc](QAction* a) { doc->exportJournal(a); },
        QKeySequence(Qt::CTRL | Qt::Key_E));
    menu->addSeparator();
    add(menu, QStringLiteral("runPageLayout"), tr("Page Setup…"), [doc](QAction* a) { doc->runPageLayout(a); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    add(menu, QStringLiteral("printDocument"), tr("Print…"), [doc](QAction* a) { doc->printDocument(a); },
        QKeySequence::Print);
    menu->addSeparator();
    addUsualShortcut(add(menu, QStringLiteral("performClose"), tr("Close Window"), [doc](QAction*) {
        if (doc->parentWindow())
            doc->parentWindow()->close();
    }, QKeySequence::Close), QKeySequence(Qt::CTRL | Qt::Key_W));
    addUsualShortcut(add(menu, QStringLiteral("terminate"), tr("Quit Tessivar"), [](QAction* a) {
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->terminate(a);
    }, QKeySequence::Quit), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void JournalMenus::buildEdit(QMenuBar* bar)
{
    JournalDocument* doc = m_document;
    QMenu* menu = addMenu(bar, tr("&Edit"));
    add(menu, QStringLiteral("copy"), tr("Copy"), [this, doc](QAction* a) {
        if (QLineEdit* field = focusedField())
            field->copy();
        else
            doc->copy(a);
    }, QKeySequence::Copy);
    add(menu, QStringLiteral("copyPath"), tr("Copy Path"),
        [this, doc](QAction*) { m_clipboard->copyPath(doc->allJournalEntries()->selectedObjects()); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    add(menu, QStringLiteral("copyAsVovuzorad"), tr("Copy as Link"),
        [this, doc](QAction*) { m_clipboard->copyAsVovuzorad(doc->allJournalEntries()->selectedObjects()); });
    add(menu, QStringLiteral("recordPasteboard"), tr("Paste as Entry"), [this, doc](QAction* a) {
        if (QLineEdit* field = focusedField())
            field->paste();
        else
            doc->recordPasteboard(a);
    }, QKeySequence::Paste);
    add(menu, QStringLiteral("delete"), tr("Delete"), [this, doc](QAction* a) {
        if (QLineEdit* field = focusedField())
            field->del();
        else
            doc->deleteEntries(a);
    }, QKeySequence::Delete);
    menu->addSeparator();
    add(menu, QStringLiteral("selectAll"), tr("Select All"), [this, doc](QAction*) {
        if (QLineEdit* field = focusedField())
            field->selectAll();
        else if (doc->journalTableView())
            doc->journalTableView()->selectAll();
    }, QKeySequence::SelectAll);
    menu->addSeparator();
    add(menu, QStringLiteral("performFindPanelAction"), tr("Find"), [doc](QAction* a) {
        // The journal has no find panel: its search field takes the words.
        doc->performFindPanelAction(a);
        if (stroven::MYSearchField* field = doc->searchField()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    }, QKeySequence::Find);
}

void JournalMenus::buildView(QMenuBar* bar)
{
    JournalDocument* doc = m_document;
    QMenu* menu = addMenu(bar, tr("&View"));
    m_viewModes = new QActionGroup(this);
    const auto mode = [doc](QAction* a) { doc->toggleViewMode(a); };
    addChoice(menu, m_viewModes, QStringLiteral("viewList"), tr("List"), 0, mode, QKeySequence(Qt::CTRL | Qt::Key_1));
    addChoice(menu, m_viewModes, QStringLiteral("viewThumbnails"), tr("Thumbnails"), JournalPictures::kThumbnailTab, mode,
              QKeySequence(Qt::CTRL | Qt::Key_2));
    addChoice(menu, m_viewModes, QStringLiteral("viewReport"), tr("Report"), JournalPictures::kReportTab, mode,
              QKeySequence(Qt::CTRL | Qt::Key_3));
    menu->addSeparator();
    QAction* tags = add(menu, QStringLiteral("toggleTagsView"), tr("Tag List"), [doc](QAction* a) { doc->toggleTagsView(a); },
                        QKeySequence(Qt::CTRL | Qt::Key_T));
    tags->setCheckable(true);

    auto* order = new QActionGroup(this);
    QMenu* sort = menu->addMenu(tr("Sort Entries"));
    sort->setObjectName(QStringLiteral("sortMenu"));
    connect(sort, &QMenu::aboutToShow, this, &JournalMenus::validate);
    addChoice(sort, order, QStringLiteral("orderByRecording"), tr("By Recording"), 0, [doc](QAction* a) {
        doc->journalTableView()->orderByRecording(a);
    });
    addChoice(sort, order, QStringLiteral("orderByManualSort"), tr("Manual Order"), 1, [doc](QAction* a) {
        doc->journalTableView()->orderByManualSort(a);
    });
    auto* heights = new QActionGroup(this);
    QMenu* rows = menu->addMenu(tr("Row Height"));
    rows->setObjectName(QStringLiteral("rowHeightMenu"));
    connect(rows, &QMenu::aboutToShow, this, &JournalMenus::validate);
    const auto height = [doc](QAction* a) { doc->journalTableView()->changeRowHeight(a); };
    addChoice(rows, heights, QStringLiteral("rowHeightSmall"), tr("Small"), kSmallRows, height);
    addChoice(rows, heights, QStringLiteral("rowHeightMedium"), tr("Medium"), kMediumRows, height);
    addChoice(rows, heights, QStringLiteral("rowHeightLarge"), tr("Large"), kLargeRows, height);
    m_menus << sort << rows;

    menu->addSeparator();
    // The pictures in windows of their own; closing one only hides it.
    add(menu, QStringLiteral("showTimeline"), tr("Timeline"), [doc](QAction*) {
        if (TimelineController* c = doc->timelineController())
            c->showWindow();
    });
    add(menu, QStringLiteral("showCalendar"), tr("Calendar"), [doc](QAction*) {
        if (CalController* c = doc->calController())
            c->showWindow();
    });
    add(menu, QStringLiteral("showTreeMap"), tr("Tree Map"), [doc](QAction*) {
        if (MapController* c = doc->mapController())
            c->showWindow();
    });
    add(menu, QStringLiteral("showRelations"), tr("Relations"), [doc](QAction*) {
        if (TreeController* c = doc->pictures() ? doc->pictures()->treeController() : nullptr)
            c->showWindow();
    });
}

void JournalMenus::buildJournal(QMenuBar* bar)
{
    JournalDocument* doc = m_document;
    QMenu* menu = addMenu(bar, tr("&Journal"));
    QAction* record = add(menu, QStringLiteral("toggleAutoRecording"), tr("Record Automatically"),
                          [doc](QAction* a) { doc->toggleAutoRecording(a); });
    record->setCheckable(true);
    add(menu, QStringLiteral("makeDefaultJournal"), tr("Make Default Journal"),
        [doc](QAction* a) { doc->makeDefaultJournal(a); });
    add(menu, QStringLiteral("syncIndex"), tr("Update Search Index"), [doc](QAction* a) { doc->syncIndex(a); });
    menu->addSeparator();
    add(menu, QStringLiteral("makeRelated"), tr("Relate Selected Entries"), [doc](QAction* a) { doc->makeRelated(a); },
        QKeySequence(Qt::CTRL | Qt::Key_R));
    add(menu, QStringLiteral("takeItemHome"), tr("Copy Files into Journal"),
        [doc](QAction*) { doc->takeItemHome(QVariant(doc->allJournalEntries()->selectedObjects())); });
    menu->addSeparator();
    add(menu, QStringLiteral("addTagItem"), tr("New Tag"), [doc](QAction* a) { doc->allTagItems()->addTagItem(a); });
    add(menu, QStringLiteral("addGroupItem"), tr("New Tag Group"), [doc](QAction* a) { doc->allTagItems()->addGroupItem(a); });
    add(menu, QStringLiteral("showProperties"), tr("Tag Properties…"),
        [doc](QAction* a) { doc->tagList()->showProperties(a); });
    menu->addSeparator();
    add(menu, QStringLiteral("configureJournal"), tr("Journal Settings…"), [doc](QAction* a) { doc->configureJournal(a); },
        QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

void JournalMenus::buildWindow(QMenuBar* bar)
{
    JournalDocument* doc = m_document;
    QMenu* menu = addMenu(bar, tr("&Window"));
    add(menu, QStringLiteral("addNewWindow"), tr("New Window"), [doc](QAction* a) { doc->addNewWindow(a); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    add(menu, QStringLiteral("performMiniaturize"), tr("Minimize"), [doc](QAction*) {
        if (doc->parentWindow())
            doc->parentWindow()->showMinimized();
    }, QKeySequence(Qt::CTRL | Qt::Key_M));
    menu->addSeparator();
    add(menu, QStringLiteral("toggleJournalInspector"), tr("Inspector"), [](QAction* a) {
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->toggleJournalInspector(a);
    }, QKeySequence(Qt::CTRL | Qt::Key_I));
}

void JournalMenus::validate()
{
    JournalDocument* doc = m_document;
    if (!doc || !doc->parentWindow())
        return;
    const qsizetype selected = doc->allJournalEntries()->selectedObjects().size();
    const bool editing = focusedField() != nullptr;
    const auto enable = [this](const char* name, bool on) {
        if (QAction* item = action(QString::fromLatin1(name)))
            item->setEnabled(on);
    };
    const auto check = [this](const char* name, bool on) {
        if (QAction* item = action(QString::fromLatin1(name)))
            item->setChecked(on);
    };
    JournalDocumentStore* store = doc->journal();
    const bool hasFile = store && store->fileURL().isLocalFile();
    // A view file names the journal's file: an untitled journal has none to name.
    enable("saveAsView", hasFile);
    enable("copy", editing || selected > 0);
    enable("delete", editing || selected > 0);
    enable("copyPath", selected > 0);
    enable("copyAsVovuzorad", selected > 0);
    enable("takeItemHome", selected > 0);
    enable("makeRelated", selected > 1);
    ReportPrinter* printer = doc->reportPrinter();
    enable("printDocument", printer && !printer->isPrinting());
    enable("runPageLayout", printer != nullptr);
    enable("showProperties", !doc->allTagItems()->selectionIndexes().isEmpty());

    JournalDocumentHost& host = JournalDocumentHost::instance();
    const bool current = store && host.currentJournal() == store;
    enable("makeDefaultJournal", store && !current);
    check("toggleAutoRecording", current && platform::UserDefaults::standard().boolForKey(QStringLiteral("do_record")));
    for (QAction* item : m_viewModes->actions())
        item->setChecked(item->property("tag").toLongLong() == doc->viewMode());
    if (stroven::MYSplitView* split = doc->mainSplitView())
        check("toggleTagsView", split->count() > 0 && !split->isSubviewCollapsed(split->widget(0)));
    if (JournalTableView* table = doc->journalTableView()) {
        check("orderByManualSort", table->manualMode());
        check("orderByRecording", !table->manualMode());
        for (const char* name : {"rowHeightSmall", "rowHeightMedium", "rowHeightLarge"})
            if (QAction* item = action(QString::fromLatin1(name)))
                item->setChecked(item->property("tag").toInt() == table->rowHeight());
    }
}

} // namespace tessivar
