#pragma once
// The open journals as stand-in windows, with a recent list kept for this run, until the document
// controller exists.

#include "Tessivar/journal/JournalDocuments.h"

#include <QObject>
#include <QPointer>

namespace tessivar {

class StandInJournalWindow;

class StandInJournals : public QObject, public JournalDocuments
{
    Q_OBJECT
public:
    explicit StandInJournals(QObject* parent = nullptr);
    ~StandInJournals() override;

    QList<JournalHandle*> openJournals() const override;
    QList<QUrl> recentDocumentURLs() const override { return m_recent; }
    void noteNewRecentDocumentURL(const QUrl& url);
    JournalHandle* openDocument(const QUrl& url, bool display, QString* error) override;
    JournalHandle* openUntitledDocument(QString* error) override;
    bool openNoteDocument(const QString& path, QString* error) override;

private:
    StandInJournalWindow* add(const QUrl& url, bool display);

    QList<QPointer<StandInJournalWindow>> m_windows;
    QList<QUrl> m_recent;
};

} // namespace tessivar
