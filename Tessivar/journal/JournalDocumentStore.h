#pragma once
// One open journal: a persistent document whose store is "<name>.tessivar" inside a journal folder
// that also holds "Notes", "Images", "Scraps", the full-text index ".fulltext", the statistics
// ".statistics.plist" and the preview ".preview.html". It owns the support folder its entries
// resolve "./" paths against (the context's "JOURNAL_SUPPORT"), the settings row, the statistics and
// busy periods, the close question of the recording journal, and its windows.
//
// Every save runs the save road: into the target's folder when that already has a journal layout,
// else into a new journal folder named after the file, whose Notes, Images and Scraps are made and
// into which the entries' support files are copied; then the preview and the statistics are written.

#include "Tessivar/journal/DateRecInfo.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ObjectController.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/PersistentDocument.h"
#include "platform/documents/WindowController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace platform {
class ManagedObject;
}

namespace stroven {
class MYSearchEngine;
}

namespace tessivar {

class JournalDocumentStore : public platform::PersistentDocument
{
    Q_OBJECT
    Q_PROPERTY(bool autoRecording READ autoRecording WRITE setAutoRecording NOTIFY autoRecordingChanged)
    Q_PROPERTY(qint64 countScore READ countScore NOTIFY statisticsChanged)
    Q_PROPERTY(qint64 maxStareCount READ maxStareCount NOTIFY statisticsChanged)
    Q_PROPERTY(QDateTime minDate READ minDate NOTIFY statisticsChanged)
    Q_PROPERTY(QDateTime maxDate READ maxDate NOTIFY statisticsChanged)

public:
    static QString documentType() { return QStringLiteral("com.pelvaro.tessivar.journal"); }
    static QString fileExtension() { return QStringLiteral("tessivar"); }
    // The journal type ("tessivar" files) in the controller; the first type registered is the default.
    static void registerDocumentType(platform::DocumentController& controller);

    explicit JournalDocumentStore(QObject* parent = nullptr);
    ~JournalDocumentStore() override;

    // The document.
    std::shared_ptr<const platform::Model> managedObjectModel() const override;
    bool configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
        const QUrl& url, const QString& type, const QString& configuration,
        const platform::PersistentStoreOptions& options, QString* error) override;
    bool readFromURLOfType(const QUrl& url, const QString& type, QString* error) override;
    void setFileURL(const QUrl& url) override;
    void makeWindowControllers() override;
    void windowControllerDidLoadNib(platform::WindowController* controller) override;
    bool writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                                QString* error) override;
    bool canCloseDocument() override;
    bool autosavesInPlace() const override { return false; }
    bool autosavesDrafts() const override { return false; }
    bool preservesVersions() const override { return false; }
    bool fileNameExtensionWasHiddenInLastRunSavePanel() const override { return true; }

    // The settings row, inserted with its defaults when missing; its journalid.
    platform::ManagedObject* journalConfig();
    QString journalID();

    // The first window controller and its window.
    platform::WindowController* parentWindowController() const;
    QWidget* parentWindow() const;
    // The X11 id of the main window while it is shown; 0 otherwise.
    quint32 parentWindowId() const;
    // A further journal window, for a view-settings file and a view id when given.
    platform::WindowController* addNewWindowWithViewID(const QUrl& viewConfigURL, const QString& viewID);

    // The journal's full-text index; none while the journal has no file (and the index calls do nothing).
    stroven::MYSearchEngine* searchEngine() const { return m_searchEngine; }
    void addURLToIndex(const QUrl& url);
    void removeURLFromIndex(const QUrl& url);
    void addStringToIndexWithURL(const QString& text, const QUrl& url);

    // Statistics and busy periods from all entries; the statistics and preview files (nothing without
    // a file URL); the master-index step of a save.
    Q_INVOKABLE void refreshStats();
    bool writeStats();
    bool generatePreview();
    void syncWithIndex();
    // The rows the master index gets for this journal: none without a journal id.
    QList<QVariantMap> masterIndexRows();

    qint64 countScore() const { return m_countScore; }
    qint64 maxStareCount() const { return m_maxStareCount; }
    QDateTime minDate() const { return m_minDate; }
    QDateTime maxDate() const { return m_maxDate; }
    QList<DateRecInfo> touchedDates() const { return m_touchedDates; }

    // Set by the application delegate; every set is announced, also of the same value.
    bool autoRecording() const { return m_autoRecording; }
    void setAutoRecording(bool on);

    // Handed over by the journal window when it has loaded; the last window loaded wins. Held weakly:
    // they read as nullptr once their window has gone.
    platform::ArrayController* allJournalEntries() const { return m_allJournalEntries; }
    void setAllJournalEntries(platform::ArrayController* controller) { m_allJournalEntries = controller; }
    platform::ObjectController* config() const { return m_config; }
    void setConfig(platform::ObjectController* controller) { m_config = controller; }

    QString JOURNAL_SUPPORT_PATH_NOTES() const;
    QString JOURNAL_SUPPORT_PATH_SCRAPS() const;
    QString JOURNAL_SUPPORT_PATH_DOCUMENTS() const;
    QString journalSupport() const;

    QString journalAsText() const { return QStringLiteral("not implemented yet"); }
    QString journalAsJSON() const { return QStringLiteral("not implemented yet"); }

signals:
    void autoRecordingChanged(bool autoRecording);
    void statisticsChanged();

private:
    bool isAllowedToCloseDocument();
    void cleanupControllers();
    void updateJournalSupport(const QString& path);
    void scheduleTitlePoke();
    Q_INVOKABLE void pokeTitle();
    Q_INVOKABLE void updateIndex();
    // "SYNC_INDEX": however many arrive in one pass, the index is fed once.
    Q_INVOKABLE void indexUpdateRequested();

    QUrl m_newurl;
    stroven::MYSearchEngine* m_searchEngine = nullptr; // a child
    QList<DateRecInfo> m_touchedDates;
    bool m_autoRecording = false;
    qint64 m_countScore = 0;
    qint64 m_maxStareCount = 0;
    QDateTime m_minDate;
    QDateTime m_maxDate;
    QPointer<platform::ArrayController> m_allJournalEntries;
    QPointer<platform::ObjectController> m_config;
};

} // namespace tessivar
