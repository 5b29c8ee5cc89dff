#pragma once
// The window controller of one journal window: the journal's entries filtered by the window's
// filter bar, its tags beside them, the view settings in "Settings.plist" beside the store (or in a
// view file of its own), and the record look-ups other parts use to show an entry.

#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ObjectController.h"
#include "platform/documents/Document.h"
#include "platform/documents/WindowController.h"

#include "Stroven/interface/MYSearchField.h"
#include "Stroven/interface/MYWindow.h"
#include "Tessivar/journal/JournalFilter.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QSlider;

namespace stroven {
class MYSearchEngine;
class MYSplitView;
class MYTabView;
} // namespace stroven

namespace platform {
class ObjectContext;
}

namespace tessivar {

class JournalDocumentStore;
class JournalSettingsSheet;
class JournalTableView;
class TagItems;
class TreeOutlineView;
class JournalFilter;
class JournalMenus;
class JournalPictures;
class ReportPrinter;
class TimelineController;
class CalController;
class MapController;

class JournalDocumentWindow : public stroven::MYWindow
{
    Q_OBJECT
public:
    explicit JournalDocumentWindow(QWidget* parent = nullptr);
    qint64 isminimized() const { return m_isminimized; }
    // Hides on deactivation exactly when "hide_on_deactivate" is on.
    Q_INVOKABLE void reconfig(QObject* sender = nullptr);
    Q_INVOKABLE void makeKeyAndActivate(QObject* sender = nullptr);
    // Fades out in 0.3 s, then takes no focus or clicks and leaves the taskbar and pager; without a
    // compositor (where opacity does nothing) the window is hidden instead. The inspector hides too.
    Q_INVOKABLE void doMinimize(QObject* sender = nullptr);
    Q_INVOKABLE void doUnMinimize(QObject* sender = nullptr);
    static bool compositorRunning();

private:
    void setSkipTaskbarAndPager(bool on);

    qint64 m_isminimized = 0;
    bool m_hiddenInsteadOfFaded = false;
};

class JournalDocument : public platform::WindowController, public JournalFilterDocument
{
    Q_OBJECT
    Q_PROPERTY(qint64 viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)
    Q_PROPERTY(qint64 maxStareCount READ maxStareCount NOTIFY maxStareCountChanged)
    Q_PROPERTY(QUrl viewConfigURL READ viewConfigURL WRITE setViewConfigURL)
    Q_PROPERTY(QString viewID READ viewID WRITE setViewID)
public:
    explicit JournalDocument(QObject* parent = nullptr);
    ~JournalDocument() override;

    JournalDocumentStore* journal() const;
    platform::ObjectContext* managedObjectContext() const override;
    stroven::MYSearchEngine* searchEngine() const override;
    JournalDocumentWindow* parentWindow() const { return m_window; }
    platform::ObjectController* config() const { return m_config; }
    platform::ObjectController* viewConfig() const { return m_viewConfig; }
    QVariantMap viewSettings() const { return m_viewConfig->content().toMap(); }
    platform::ArrayController* allJournalEntries() const { return m_entries; }
    TagItems* allTagItems() const { return m_tags; }
    JournalFilter* journalFilter() const { return m_filter; }
    // The pictures of this window (thumbnail grid, report, their windows); none before the window loads.
    JournalPictures* pictures() const { return m_pictures; }
    // The window's menu bar; none before the window loads.
    JournalMenus* menus() const { return m_menus; }
    ReportPrinter* reportPrinter() const;
    TimelineController* timelineController() const;
    CalController* calController() const;
    MapController* mapController() const;
    JournalTableView* journalTableView() const { return m_table; }
    TreeOutlineView* tagList() const { return m_tagList; }
    stroven::MYSplitView* mainSplitView() const { return m_split; }
    stroven::MYTabView* tabView() const { return m_tabs; }
    JournalSettingsSheet* configPanel() const { return m_configPanel; }
    stroven::MYSearchField* searchField() const { return m_search; }
    QButtonGroup* scopeButtons() const { return m_scope; }
    QButtonGroup* focusButtons() const { return m_focus; }
    QSlider* busynessSlider() const { return m_slider; }

    QUrl viewConfigURL() const { return m_viewConfigURL; }
    void setViewConfigURL(const QUrl& url) { m_viewConfigURL = url; }
    QString viewID() const { return m_viewID; }
    void setViewID(const QString& id) { m_viewID = id; }
    qint64 viewMode() const { return m_viewMode; }
    void setViewMode(qint64 mode);
    qint64 maxStareCount() const { return m_maxStareCount; }

    // Record look-ups by recid; the id goes to the fetch as a value.
    Q_INVOKABLE bool revealRecordID(const QString& recid);
    Q_INVOKABLE bool inspectRecordID(const QString& recid);
    Q_INVOKABLE bool containsRecordID(const QString& recid);
    Q_INVOKABLE void refreshStats();
    void loadViewConfig();
    void saveViewConfig();
    void saveViewConfigTo(const QUrl& url, const QString& viewID);

    // Actions.
    Q_INVOKABLE void addNewWindow(QObject* sender = nullptr);
    Q_INVOKABLE void saveAsView(QObject* sender = nullptr);
    Q_INVOKABLE void toggleTagsView(QObject* sender = nullptr);
    Q_INVOKABLE void toggleViewMode(QObject* sender);
    Q_INVOKABLE void configureJournal(QObject* sender = nullptr);
    Q_INVOKABLE void makeDefaultJournal(QObject* sender = nullptr);
    Q_INVOKABLE void syncIndex(QObject* sender = nullptr);
    Q_INVOKABLE void performFindPanelAction(QObject* sender = nullptr);

    // Commands on this window's journal and its selected entries.
    Q_INVOKABLE void createEntry(QObject* sender = nullptr);
    Q_INVOKABLE void createNote(QObject* sender = nullptr);
    Q_INVOKABLE void createScreenshot(QObject* sender = nullptr);
    Q_INVOKABLE void recordPasteboard(QObject* sender = nullptr);
    Q_INVOKABLE void makeRelated(QObject* sender = nullptr);
    // entries: a list of entries; their linked files are copied into the journal's Documents folder.
    Q_INVOKABLE void takeItemHome(const QVariant& entries);
    Q_INVOKABLE void toggleAutoRecording(QObject* sender = nullptr);
    Q_INVOKABLE void copy(QObject* sender = nullptr);
    Q_INVOKABLE void exportJournal(QObject* sender = nullptr);
    Q_INVOKABLE void importJournal(QObject* sender = nullptr);
    // Every question is asked first; "Cancel" to any of them leaves everything as it was.
    Q_INVOKABLE void deleteEntries(QObject* sender = nullptr);
    Q_INVOKABLE void removeRecordID(const QString& recid);
    Q_INVOKABLE void runPageLayout(QObject* sender = nullptr);
    Q_INVOKABLE void printDocument(QObject* sender = nullptr);
    // YES only when the user answers "Delete File".
    Q_INVOKABLE bool canDeletePath(const QUrl& url);

    // Where saveAsView: asks for its file; a window-modal save panel unless set (tests).
    void setSavePanel(std::function<QString(QWidget*)> panel) { m_savePanel = std::move(panel); }
    // The inspector selections go to; the application delegate's outlet unless set.
    static void setInspector(QObject* inspector);
    static QObject* inspector();

    void windowDidBecomeMain();
    void windowDidResignMain();
    void windowWillClose();

    // The split key of the tag pane, and the view file's keys.
    static QString splitFramesKey(const QString& autosaveName);

signals:
    void viewModeChanged(qint64 mode);
    void maxStareCountChanged(qint64 count);

protected:
    QWidget* makeWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFilterBar(QWidget* bar);
    void applyViewConfigToControls();
    void exclusiveClick(QButtonGroup* group, QAbstractButton* button, bool scope);
    Q_INVOKABLE void revealPendingRecord();
    Q_INVOKABLE void updateIndex();
    void selectionChanged();
    void setMaxStareCount(qint64 count);
    enum class DeleteAnswer { Keep, Delete, Cancel };
    DeleteAnswer askDeletePath(const QUrl& url);
    void clearFilter();
    QList<JournalDocument*> siblings() const;

    QPointer<JournalDocumentWindow> m_window;
    // For comparisons while the window is being destroyed.
    QObject* m_windowObject = nullptr;
    bool m_collapseOnShow = false;
    platform::ObjectController* m_config = nullptr;
    platform::ObjectController* m_viewConfig = nullptr;
    platform::ArrayController* m_entries = nullptr;
    TagItems* m_tags = nullptr;
    JournalFilter* m_filter = nullptr;
    JournalPictures* m_pictures = nullptr;
    JournalMenus* m_menus = nullptr;
    JournalTableView* m_table = nullptr;
    TreeOutlineView* m_tagList = nullptr;
    stroven::MYSplitView* m_split = nullptr;
    stroven::MYTabView* m_tabs = nullptr;
    JournalSettingsSheet* m_configPanel = nullptr;
    stroven::MYSearchField* m_search = nullptr;
    QButtonGroup* m_scope = nullptr;
    QButtonGroup* m_focus = nullptr;
    QSlider* m_slider = nullptr;
    QUrl m_viewConfigURL;
    QString m_viewID;
    qint64 m_viewMode = 0;
    qint64 m_maxStareCount = 100;
    QString m_pendingRecord;
    QPointer<JournalDocumentStore> m_journal;
    std::function<QString(QWidget*)> m_savePanel;
    bool m_saved = false;
};

// Opens a view file: its journal (hidden when it was not open), then the window that shows the file
// comes forward, or a new window shows it. False for a file that names no journal file.
bool openViewFile(const QString& path);

} // namespace tessivar
