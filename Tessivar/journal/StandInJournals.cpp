#include "Tessivar/journal/StandInJournals.h"

#include "Tessivar/journal/StandInJournalWindow.h"

#include <QFileInfo>

namespace tessivar {

StandInJournals::StandInJournals(QObject* parent) : QObject(parent)
{
}

StandInJournals::~StandInJournals()
{
    for (const QPointer<StandInJournalWindow>& window : std::as_const(m_windows))
        delete window.data();
}

QList<JournalHandle*> StandInJournals::openJournals() const
{
    QList<JournalHandle*> journals;
    for (const QPointer<StandInJournalWindow>& window : m_windows)
        if (window)
            journals.append(window.data());
    return journals;
}

void StandInJournals::noteNewRecentDocumentURL(const QUrl& url)
{
    m_recent.removeAll(url);
    m_recent.prepend(url);
}

JournalHandle* StandInJournals::openDocument(const QUrl& url, bool display, QString* error)
{
    for (const QPointer<StandInJournalWindow>& window : std::as_const(m_windows))
        if (window && window->fileURL() == url)
            return window.data();
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return nullptr;
    }
    noteNewRecentDocumentURL(url);
    return add(url, display);
}

JournalHandle* StandInJournals::openUntitledDocument(QString*)
{
    return add(QUrl(), true);
}

bool StandInJournals::openNoteDocument(const QString& path, QString* error)
{
    Q_UNUSED(path);
    if (error)
        *error = QStringLiteral("no note windows yet");
    return false;
}

StandInJournalWindow* StandInJournals::add(const QUrl& url, bool display)
{
    m_windows.removeAll(nullptr);
    auto* window = new StandInJournalWindow(url);
    m_windows.append(window);
    if (display) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return window;
}

} // namespace tessivar
