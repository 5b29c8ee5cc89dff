#pragma once
// The one inspector of the application: the records selected in the front list, their fields to
// edit, and the entries related to them through counted switches (summed per related entry), which
// can be removed. Records and their context are held weakly: a journal that closes takes them along.

#include "platform/controllers/ArrayController.h"

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <functional>

class QDateTimeEdit;
class QLineEdit;

namespace stroven {
class MYPanel;
}

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

class JournalTableView;
class TokenField;

class InspectorController : public QObject
{
    Q_OBJECT
public:
    explicit InspectorController(QObject* parent = nullptr);
    ~InspectorController() override;

    // The panel (a tool window), made on first use.
    Q_INVOKABLE QWidget* window();
    // Whether the panel goes while the application is inactive (and comes back with it).
    Q_INVOKABLE void setHidesOnDeactivate(bool on);
    bool hidesOnDeactivate() const { return m_hidesOnDeactivate; }
    platform::ArrayController* selectedObjects() const { return m_selectedObjects; }
    platform::ArrayController* relatedObjects() const { return m_relatedObjects; }
    QDateTimeEdit* recordFromDate() const { return m_fromDate; }
    QDateTimeEdit* recordToDate() const { return m_toDate; }
    QLineEdit* recordTitle() const { return m_title; }

    // nil: the shared store's context and nothing shown; an empty list: no context.
    Q_INVOKABLE void setSelectedRecords(const QVariant& records);
    QVariantList selectedRecords() const;
    platform::ObjectContext* managedObjectContext() const { return m_context; }
    QVariantList relatedRecords() const { return m_related; }
    Q_INVOKABLE void findRelatedEntries();

    // The window controllers of the open journals' main windows, asked by name for
    // containsRecordID:, revealRecordID: and takeItemHome:; the application's journals unless set.
    void setJournalWindowsSource(std::function<QList<QObject*>()> source) { m_journalWindows = std::move(source); }
    // The file chooser of chooseFile:; an open panel on the inspector unless set (tests).
    void setFileChooser(std::function<QString(QWidget*)> chooser) { m_fileChooser = std::move(chooser); }

    Q_INVOKABLE void refreshRelated(QObject* sender = nullptr);
    Q_INVOKABLE void toggleJournalInspector(QObject* sender = nullptr);
    Q_INVOKABLE void hideJournalInspector(QObject* sender = nullptr);
    Q_INVOKABLE void showJournalInspector(QObject* sender = nullptr);
    // The platform's delete: action (a reserved word here).
    Q_INVOKABLE void deleteSelected(QObject* sender = nullptr);
    Q_INVOKABLE void takeHome(QObject* sender = nullptr);
    Q_INVOKABLE void chooseFile(QObject* sender = nullptr);
    Q_INVOKABLE void renameItemFileName(QObject* sender);
    Q_INVOKABLE void updateRelativeTime(QObject* sender);
    Q_INVOKABLE void removeRelated(QObject* sender = nullptr);
    Q_INVOKABLE void revealRecord(const QString& recid);
    Q_INVOKABLE void reveal(const QVariant& url);

signals:
    void selectedRecordsChanged();

private:
    void buildWindow();
    void loadFields();
    QList<QObject*> journalWindows() const;
    platform::ManagedObject* firstShown() const;

    QList<QPointer<platform::ManagedObject>> m_records;
    QPointer<platform::ObjectContext> m_context;
    QVariantList m_related;
    platform::ArrayController* m_selectedObjects = nullptr;
    platform::ArrayController* m_relatedObjects = nullptr;
    QPointer<stroven::MYPanel> m_window;
    QDateTimeEdit* m_fromDate = nullptr;
    QDateTimeEdit* m_toDate = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_relative = nullptr;
    TokenField* m_tags = nullptr;
    JournalTableView* m_relatedList = nullptr;
    std::function<QList<QObject*>()> m_journalWindows;
    std::function<QString(QWidget*)> m_fileChooser;
    bool m_loading = false;
    bool m_hidesOnDeactivate = false;
};

} // namespace tessivar
