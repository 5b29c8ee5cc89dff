#pragma once
// The Top-10 panel: a floating tool window that shows what the current journal knows about the
// application in front: its entries, newest first, one per document, and the entries related to the
// front document. The lists follow the shared context's top10_app_id; opening an item goes through
// the opener, which tells the panel afterwards.

#include "Stroven/interface/MYPanel.h"
#include "Tessivar/journal/Top10Transformers.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

class QModelIndex;
class QStackedWidget;
class QTabWidget;

namespace platform {
class ArrayController;
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

class EntryPropertiesPopover;
class Top10TableView;
class Top10ThumbnailView;

// The panel window: a tool panel whose frame is kept under its autosave name; Escape and activation
// changes go to its controller.
class Top10Window : public stroven::MYPanel
{
    Q_OBJECT
public:
    static constexpr const char* kFrameAutosaveName = "Top10Panel";
    explicit Top10Window(QWidget* parent = nullptr);

signals:
    void cancelOperation();
    void becameKey();
    void resignedKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();
    bool m_restored = false;
};

// A list's entries: fetched sorted newest first, one per document, at most 25, then ordered by the
// list's sort descriptors. The entries are held weakly with their context.
class Top10ArrayController : public QObject
{
    Q_OBJECT
public:
    explicit Top10ArrayController(const QString& descriptorsKey, QObject* parent = nullptr);

    void fetch(platform::ObjectContext* context, const platform::Predicate& predicate);
    QList<platform::ManagedObject*> arrangedObjects() const;
    platform::ManagedObject* selection() const;
    void setSelectionIndex(int index);
    QList<platform::SortDescriptor> sortDescriptors() const;
    // What the table and the thumbnails show: the arranged entries, emptied when the journal closes.
    platform::ArrayController* content() const { return m_content; }

signals:
    void contentChanged();

private:
    QString m_descriptorsKey;
    QPointer<platform::ObjectContext> m_context;
    QList<QPointer<platform::ManagedObject>> m_objects;
    platform::ArrayController* m_content = nullptr;
    QMetaObject::Connection m_contextGone;
    QList<QMetaObject::Connection> m_objectWatches;
};

class Top10PanelController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 selectedModeTab READ selectedModeTab WRITE setSelectedModeTab)
public:
    explicit Top10PanelController(QObject* parent = nullptr);
    ~Top10PanelController() override;

    // Outlet: opens items (AppExecutor); the panel becomes its delegate.
    QPointer<QObject> appExecutor;
    // Where the lists fetch from; the current journal's context by default.
    std::function<platform::ObjectContext*()> context;

    Q_INVOKABLE void awakeFromNib();
    Top10Window* panel() const { return m_panel; }
    Q_INVOKABLE bool isTop10PanelVisible() const;
    Q_INVOKABLE void showTop10Panel();
    Q_INVOKABLE void toggleTop10Panel();
    Q_INVOKABLE void didOpenURL(const QString& url);
    void windowDidResignKey();
    void windowDidBecomeKey() {}
    qint64 selectedModeTab() const { return m_selectedModeTab; }
    void setSelectedModeTab(qint64 index);
    qint64 activationMode() const { return m_activationMode; }
    Q_INVOKABLE void revealJournalDocument(QObject* sender = nullptr);
    Q_INVOKABLE void pinToDesktop(QObject* sender = nullptr);
    Q_INVOKABLE void floatAbove(QObject* sender = nullptr);
    Q_INVOKABLE void normalWindow(QObject* sender = nullptr);
    Q_INVOKABLE void cancelOperation(QObject* sender = nullptr);
    Q_INVOKABLE void showProperties(QObject* sender = nullptr);
    // Fetches both lists again for the shared context's top10_app_id.
    void refresh();

    Top10ArrayController* top10JournalEntries() const { return m_top10Entries; }
    Top10ArrayController* relatedJournalEntries() const { return m_relatedEntries; }
    Top10TableView* top10TableView() const { return m_top10Table; }
    Top10TableView* related10TableView() const { return m_relatedTable; }
    Top10ThumbnailView* top10ThumbnailView() const { return m_top10Thumbnails; }
    Top10ThumbnailView* relatedThumbnailView() const { return m_relatedThumbnails; }
    QTabWidget* mainTab() const { return m_mainTab; }
    QStackedWidget* top10ModeTabs() const { return m_top10ModeTabs; }
    QStackedWidget* relatedModeTabs() const { return m_relatedModeTabs; }
    // Made when first shown.
    EntryPropertiesPopover* propertiesPopover() const;
    RelatedPredicateTransformer& relatedPredicate() { return m_relatedPredicate; }

private:
    void build();
    void openItem(Top10ArrayController* entries, const QModelIndex& index);
    void keyAndFront();

    QPointer<Top10Window> m_panel;
    Top10ArrayController* m_top10Entries = nullptr;
    Top10ArrayController* m_relatedEntries = nullptr;
    Top10TableView* m_top10Table = nullptr;
    Top10TableView* m_relatedTable = nullptr;
    Top10ThumbnailView* m_top10Thumbnails = nullptr;
    Top10ThumbnailView* m_relatedThumbnails = nullptr;
    QTabWidget* m_mainTab = nullptr;
    QStackedWidget* m_top10ModeTabs = nullptr;
    QStackedWidget* m_relatedModeTabs = nullptr;
    QPointer<EntryPropertiesPopover> m_popover;
    qint64 m_selectedModeTab = 0;
    qint64 m_activationMode = 0;
    RelatedPredicateTransformer m_relatedPredicate;
    QMetaObject::Connection m_appIdWatch;
};

} // namespace tessivar
