#include "Tessivar/journal/StandInJournalWindow.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ObjectContext.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>

namespace tessivar {

StandInJournalWindow::StandInJournalWindow(const QUrl& fileURL, QWidget* parent)
    : QMainWindow(parent), m_fileURL(fileURL), m_context(std::make_unique<platform::ObjectContext>(journalModel()))
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = fileURL.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileURL.path()).completeBaseName();
    setWindowTitle(name);
    setCentralWidget(new QLabel(name, this));
    resize(900, 600);
}

StandInJournalWindow::~StandInJournalWindow() = default;

QString StandInJournalWindow::notesFolder() const
{
    if (m_fileURL.isLocalFile())
        return QString(m_fileURL.toLocalFile() + QStringLiteral("/Notes"));
    return stroven::f(QStringLiteral("${APP_SUPPORT}/Notes"));
}

void StandInJournalWindow::windowDidBecomeMain()
{
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate)
        return;
    if (delegate->activeJournal() != this)
        delegate->setActiveJournal(this);
    if (!delegate->currentJournal())
        delegate->setCurrentJournal(this);
}

void StandInJournalWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        windowDidBecomeMain();
}

} // namespace tessivar
