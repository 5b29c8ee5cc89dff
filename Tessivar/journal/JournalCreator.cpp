#include "Tessivar/journal/JournalCreator.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/interface/MYPathControl.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/PlainFileName_p.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/DocumentController.h"
#include "platform/format/Format.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace tessivar {

namespace {

const QString kDefaultName = QStringLiteral("New Journal");

QString defaultDirectory()
{
    return stroven::NSString_ext::stringByExpandingEnv(
        platform::UserDefaults::standard().stringForKey(QStringLiteral("DEFAULT_DIRECTORY")));
}

} // namespace

JournalCreator::JournalCreator(QObject* parent) : QObject(parent)
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(QStringLiteral("New Journal"));
    m_journalName = new QLineEdit(m_window);
    m_journalName->setPlaceholderText(kDefaultName);
    m_pathControl = new stroven::MYPathControl(m_window);
    m_startRecording = new QCheckBox(QStringLiteral("Start recording into the new journal"), m_window);
    m_startRecording->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_journalName);
    form->addRow(QStringLiteral("Where:"), m_pathControl);
    form->addRow(QString(), m_startRecording);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_window);
    QPushButton* create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    create->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { doCreateNewJournal(); });
    connect(buttons, &QDialogButtonBox::rejected, m_window, &QWidget::hide);
    auto* layout = new QVBoxLayout(m_window);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

JournalCreator::~JournalCreator()
{
    delete m_window;
}

void JournalCreator::awakeFromNib()
{
    m_pathControl->awakeFromNib();
    const QString folder = defaultDirectory();
    if (!folder.isEmpty())
        m_pathControl->setUrl(QUrl::fromLocalFile(folder));
}

void JournalCreator::createJournal(QObject* sender)
{
    stroven::NSWindow_ext::makeKeyAndActivate(m_window, sender);
}

void JournalCreator::doCreateNewJournal(QObject* /*sender*/)
{
    QString error;
    QString recovery;
    if (!create(&error, &recovery))
        stroven::MYDisplayError(error, recovery);
}

bool JournalCreator::create(QString* error, QString* recovery)
{
    // Only a plain name: "a/b" or ".." never nests or climbs out of the parent.
    QString name = detail::plainFileName(stroven::NSString_ext::trim(m_journalName->text()));
    if (name.isEmpty())
        name = kDefaultName;
    QString parent = m_pathControl->url().isLocalFile() ? m_pathControl->url().toLocalFile() : QString();
    if (parent.isEmpty())
        parent = defaultDirectory();
    if (parent.isEmpty()) {
        *error = QStringLiteral("The new journal has no folder to go into.");
        *recovery = QStringLiteral("Choose the folder that is to hold the journal.");
        return false;
    }
    QString store;
    try {
        parent = stroven::ensure_dir_exists(parent);
        const QString folder = stroven::mk_unique_filename(platform::format(QStringLiteral("%@/%@"), {parent, name}));
        for (const QString& sub :
             {QString(), QStringLiteral("/Notes"), QStringLiteral("/Images"), QStringLiteral("/Scraps")})
            stroven::ensure_private_dir_exists(QString(folder + sub));
        store = stroven::mk_unique_filename(platform::format(QStringLiteral("%@/%@.tessivar"), {folder, name}));
    } catch (const stroven::DirectoryError& e) {
        *error = QStringLiteral("The journal folder could not be made.");
        *recovery = e.reason();
        return false;
    }

    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    if (!controller.documentTypes().contains(JournalDocumentStore::documentType()))
        JournalDocumentStore::registerDocumentType(controller);
    QString why;
    platform::Document* document = controller.openUntitledDocumentAndDisplay(false, &why);
    auto* journal = qobject_cast<JournalDocumentStore*>(document);
    bool saved = false;
    if (journal)
        saved = journal->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(store), journal->fileType(),
                                                         platform::Document::SaveOperation::Save, &why);
    (void)stroven::file_ext_hide(store);
    if (!saved) {
        // A journal nobody saw must not be asked about at Quit.
        if (document)
            document->close();
        *error = QStringLiteral("The new journal could not be saved.");
        *recovery = why;
        return false;
    }
    platform::UserDefaults::standard().setBoolForKey(m_startRecording->isChecked(), QStringLiteral("do_record"));
    m_window->hide();
    emit journalCreated(store);
    // The saved journal settles before its windows are made.
    QPointer<JournalDocumentStore> created(journal);
    QTimer::singleShot(100, this, [this, created] {
        if (created)
            activateNewDocument(created);
    });
    return true;
}

void JournalCreator::activateNewDocument(JournalDocumentStore* journal)
{
    if (!journal)
        return;
    journal->makeWindowControllers();
    journal->showWindows();
    if (m_makeCurrent)
        m_makeCurrent(journal);
}

} // namespace tessivar
