#include "Tessivar/journal/JournalEntryCreator.h"
#include "Tessivar/window/TagWidgets.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/ScreenCaptureGuard.h"
#include "Tessivar/journal/TagFunctions.h"
#include "Tessivar/journal/TextScraps.h"
#include "platform/desktop/ScreenAreaPicker.h"
#include "platform/desktop/ScreenCaptureRunner.h"
#include "platform/desktop/ScreenRecorder.h"
#include "platform/format/Format.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/workspace/MimeApps.h"
#include "platform/workspace/MimeTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tessivar {

namespace {

Q_LOGGING_CATEGORY(lcEntryCreator, "tessivar.entrycreator", QtInfoMsg)

constexpr int kCaptureDelayMs = 300;

QString supportFolder(platform::ObjectContext* context)
{
    return context ? context->userInfoValue(kJournalSupportKey).toString() : QString();
}

// The desktop-file id of the application the desktop would open the URL with, as the workspace chooses
// it: a file by its type (by content where its name leaves it open; by name alone while nothing is
// there), any other URL by its scheme. Empty when none would.
QString handlerOf(const QUrl& url)
{
    namespace ws = platform::workspace;
    QString mime = ws::MimeTypes::forURL(url);
    if (mime.isEmpty() && url.isLocalFile())
        mime = ws::MimeTypes::forFileName(url.fileName());
    const auto entry = ws::MimeApps::defaultApplication(mime);
    return entry ? entry->id : QString();
}

QDateTime creationDate(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

} // namespace

JournalEntryCreator::JournalEntryCreator(QObject* parent) : QObject(parent)
{
    makeWindow();
    clear();
}

JournalEntryCreator::~JournalEntryCreator()
{
    if (m_capturing)
        endScreenCapture();
    delete m_stopWindow;
    delete m_window;
}

void JournalEntryCreator::setScreenRecorder(std::unique_ptr<platform::ScreenRecorder> recorder)
{
    m_recorder = std::move(recorder);
}

void JournalEntryCreator::setScreenCaptureRunner(std::unique_ptr<platform::ScreenCaptureRunner> runner)
{
    m_runner = std::move(runner);
}

platform::ObjectContext* JournalEntryCreator::managedObjectContext() const
{
    return qobject_cast<platform::ObjectContext*>(m_context.data());
}

void JournalEntryCreator::setManagedObjectContext(platform::ObjectContext* context)
{
    setContextObject(context);
}

QObject* JournalEntryCreator::contextObject() const
{
    return m_context;
}

void JournalEntryCreator::setContextObject(QObject* context)
{
    // A capture still running keeps the journal it was asked for.
    if (m_capturing && context != m_context) {
        qCInfo(lcEntryCreator) << "the context stays while a capture runs";
        return;
    }
    m_context = qobject_cast<platform::ObjectContext*>(context);
}

void JournalEntryCreator::makeWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(QStringLiteral("New Entry"));
    m_tabs = new QTabWidget(m_window);

    auto* link = new QWidget(m_tabs);
    m_title = new QLineEdit(m_window);
    m_path = new QLineEdit(link);
    auto* choose = new QPushButton(QStringLiteral("Choose…"), link);
    connect(choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(choose);
    auto* linkForm = new QFormLayout(link);
    linkForm->addRow(QStringLiteral("Path or URL:"), pathRow);
    auto* addLink = new QPushButton(QStringLiteral("Add Link"), link);
    connect(addLink, &QPushButton::clicked, this, [this] { createNewLinkEntry(); });
    linkForm->addRow(QString(), addLink);
    m_tabs->addTab(link, QStringLiteral("Link"));

    auto* note = new QWidget(m_tabs);
    m_text = new QTextEdit(note);
    m_text->setAcceptRichText(false);
    auto* addNote = new QPushButton(QStringLiteral("Add Note"), note);
    connect(addNote, &QPushButton::clicked, this, [this] { createNewNoteEntry(); });
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(m_text);
    noteLayout->addWidget(addNote, 0, Qt::AlignRight);
    m_tabs->addTab(note, QStringLiteral("Note"));

    auto* capture = new QWidget(m_tabs);
    m_image = new QLabel(capture);
    m_image->setMinimumSize(240, 160);
    m_image->setAlignment(Qt::AlignCenter);
    auto* again = new QPushButton(QStringLiteral("Capture Again"), capture);
    connect(again, &QPushButton::clicked, this, [this] { takeScreenshot(); });
    auto* addShot = new QPushButton(QStringLiteral("Add Screenshot"), capture);
    connect(addShot, &QPushButton::clicked, this, [this] { createNewScreenshotEntry(); });
    auto* captureButtons = new QHBoxLayout;
    captureButtons->addWidget(again);
    captureButtons->addStretch();
    captureButtons->addWidget(addShot);
    auto* captureLayout = new QVBoxLayout(capture);
    captureLayout->addWidget(m_image, 1);
    captureLayout->addLayout(captureButtons);
    m_tabs->addTab(capture, QStringLiteral("Capture"));

    m_comments = new QLineEdit(m_window);
    m_tags = new TokenField(m_window);
    m_from = new QDateTimeEdit(m_window);
    m_to = new QDateTimeEdit(m_window);
    for (QDateTimeEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    m_relative = new QLineEdit(m_window);
    m_relative->setPlaceholderText(QStringLiteral("minutes"));
    m_relative->setMaximumWidth(80);
    connect(m_relative, &QLineEdit::returnPressed, this, [this] { updateRelativeTime(); });
    const auto dateButton = [this](const QString& title, int tag) {
        auto* button = new QPushButton(title, m_window);
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { updateTimeFromFile(tag); });
        return button;
    };
    auto* fromRow = new QHBoxLayout;
    fromRow->addWidget(m_from, 1);
    fromRow->addWidget(dateButton(QStringLiteral("Created"), 10));
    fromRow->addWidget(dateButton(QStringLiteral("Modified"), 20));
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(m_to, 1);
    toRow->addWidget(dateButton(QStringLiteral("Created"), 11));
    toRow->addWidget(dateButton(QStringLiteral("Modified"), 21));
    toRow->addWidget(m_relative);
    m_stare = new QSpinBox(m_window);
    m_stare->setRange(0, 10);
    m_flag = new QCheckBox(QStringLiteral("Flagged"), m_window);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title:"), m_title);
    form->addRow(QStringLiteral("Comments:"), m_comments);
    form->addRow(QStringLiteral("Tags:"), m_tags);
    form->addRow(QStringLiteral("From:"), fromRow);
    form->addRow(QStringLiteral("To:"), toRow);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(m_stare);
    levelRow->addStretch();
    levelRow->addWidget(m_flag);
    form->addRow(QStringLiteral("Activity:"), levelRow);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(form);
    m_window->resize(520, 520);
}

void JournalEntryCreator::clear()
{
    m_title->clear();
    m_comments->clear();
    m_path->clear();
    m_text->clear();
    const QDateTime now = QDateTime::currentDateTime();
    m_from->setDateTime(now);
    m_to->setDateTime(now);
    m_stare->setValue(2);
    m_image->clear();
    const QString tags = activeTags(managedObjectContext());
    if (!tags.isEmpty())
        m_tags->setTagsText(tags);
    m_filemdate = QDateTime();
    m_filecdate = QDateTime();
    m_flag->setChecked(false);
}

bool JournalEntryCreator::refuseWhileCapturing(const char* what) const
{
    if (!m_capturing && !screenCaptureRunning())
        return false;
    qCInfo(lcEntryCreator) << what << "refused: a capture is running";
    return true;
}

void JournalEntryCreator::open(QObject* context, int tab)
{
    setContextObject(context);
    clear();
    m_tabs->setCurrentIndex(tab);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void JournalEntryCreator::createEntryInContext(QObject* context)
{
    if (refuseWhileCapturing("a new entry"))
        return;
    open(context, 0);
}

void JournalEntryCreator::createNoteInContext(QObject* context)
{
    if (refuseWhileCapturing("a new note"))
        return;
    open(context, 1);
    m_text->setFocus();
}

void JournalEntryCreator::createScreenshotInContext(QObject* context)
{
    if (refuseWhileCapturing("a new screenshot"))
        return;
    setContextObject(context);
    takeScreenshot();
}

void JournalEntryCreator::createMovieInContext(QObject* context)
{
    if (refuseWhileCapturing("a new screen movie"))
        return;
    setContextObject(context);
    takeMovie();
}

void JournalEntryCreator::takeMovie(QObject*)
{
    if (refuseWhileCapturing("a screen movie"))
        return;
    if (supportFolder(managedObjectContext()).isEmpty()) {
        qCInfo(lcEntryCreator) << "no support folder for a screen movie";
        return;
    }
    if (!m_window->isVisible())
        clear();
    beginCapture();
    QTimer::singleShot(kCaptureDelayMs, this, [this] { startMovie(); });
}

void JournalEntryCreator::beginCapture()
{
    m_capturing = beginScreenCapture();
    // Our windows step aside for the capture and come back after it.
    m_hidden.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowFlags() & Qt::Popup)) {
            m_hidden << w;
            w->hide();
        }
    m_wasVisible = m_hidden.contains(m_window);
}

void JournalEntryCreator::endCapture()
{
    for (const QPointer<QWidget>& w : std::as_const(m_hidden))
        if (w)
            w->show();
    m_hidden.clear();
    if (m_capturing)
        endScreenCapture();
    m_capturing = false;
}

void JournalEntryCreator::showCaptured(const QString& file, const QImage& preview)
{
    m_image->setPixmap(QPixmap::fromImage(preview).scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_path->setText(QUrl::fromLocalFile(file).toString());
    if (m_title->text().isEmpty())
        m_title->setText(stroven::displayname(file));
    if (!m_wasVisible) {
        m_tabs->setCurrentIndex(2);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
}

void JournalEntryCreator::startMovie()
{
    QRect area;
    QString error;
    const bool picked = m_pickArea ? m_pickArea(&area, &error) : [&] {
        platform::ScreenAreaPicker picker;
        return picker.pick(&area, nullptr, &error);
    }();
    QString file;
    if (picked) {
        try {
            const QString folder =
                stroven::ensure_dir_exists(platform::format(QStringLiteral("%@/Scraps"), {supportFolder(managedObjectContext())}));
            file = stroven::mk_unique_filename(
                platform::format(QStringLiteral("%@/%@.mov"), {folder, QStringLiteral("ScreenRecording")}));
        } catch (const stroven::DirectoryError& e) {
            error = e.reason();
        }
    }
    if (!file.isEmpty()) {
        if (!m_recorder)
            m_recorder = platform::ScreenRecorder::create();
        const platform::ScreenRecorder::Result started = m_recorder->start(area, file);
        if (started.ok) {
            m_movieFile = file;
            if (!m_stopWindow) {
                auto* stop = new QPushButton(QStringLiteral("Stop recording"));
                stop->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
                connect(stop, &QPushButton::clicked, this, &JournalEntryCreator::stopRecordingMovie);
                m_stopWindow = stop;
            }
            m_stopWindow->adjustSize();
            // Outside the recorded area where it fits.
            QPoint at = area.bottomRight() + QPoint(8, 8);
            if (QScreen* screen = QGuiApplication::screenAt(area.center())) {
                const QRect s = screen->geometry();
                if (at.y() + m_stopWindow->height() > s.bottom())
                    at.setY(qMax(s.top(), area.top() - m_stopWindow->height() - 8));
                at.setX(qMin(at.x(), s.right() - m_stopWindow->width()));
            }
            m_stopWindow->move(at);
            m_stopWindow->show();
            emit movieRecordingChanged(true);
            return;
        }
        error = started.error;
    }
    endCapture();
    if (!error.isEmpty())
        stroven::MYDisplayError(QStringLiteral("The screen movie could not be recorded."), error);
    emit captureFinished();
}

void JournalEntryCreator::stopRecordingMovie()
{
    if (!m_recorder || !m_recorder->isRecording())
        return;
    if (m_stopWindow)
        m_stopWindow->hide();
    const platform::ScreenRecorder::Result result = m_recorder->stop();
    emit movieRecordingChanged(false);
    endCapture();
    if (result.ok && QFileInfo(m_movieFile).isFile())
        showCaptured(m_movieFile, stroven::file_thumbnail(m_movieFile));
    else
        stroven::MYDisplayError(QStringLiteral("The screen movie could not be recorded."), result.error);
    m_movieFile.clear();
    emit captureFinished();
}

void JournalEntryCreator::takeScreenshot(QObject*)
{
    if (refuseWhileCapturing("a screenshot"))
        return;
    if (supportFolder(managedObjectContext()).isEmpty()) {
        qCInfo(lcEntryCreator) << "no support folder for a screenshot";
        return;
    }
    if (!m_window->isVisible())
        clear();
    beginCapture();
    QTimer::singleShot(kCaptureDelayMs, this, [this] { captureNow(); });
}

void JournalEntryCreator::captureNow()
{
    const QString support = supportFolder(managedObjectContext());
    QString file;
    platform::ScreenCaptureRunner::Result result;
    try {
        const QString folder = stroven::ensure_dir_exists(platform::format(QStringLiteral("%@/Scraps"), {support}));
        file = stroven::mk_unique_filename(platform::format(QStringLiteral("%@/%@.png"), {folder, QStringLiteral("ScreenShot")}));
        if (!m_runner)
            m_runner = platform::ScreenCaptureRunner::create();
        result = m_runner->capture(file);
    } catch (const stroven::DirectoryError& e) {
        result.error = e.reason();
    }
    endCapture();
    if (!result.ok && !result.error.isEmpty())
        stroven::MYDisplayError(QStringLiteral("The screen could not be captured."), result.error);
    if (result.ok && QFileInfo(file).isFile())
        showCaptured(file, QImage(file));
    emit captureFinished();
}

void JournalEntryCreator::chooseFile(QObject*)
{
    auto* dialog = new QFileDialog(m_window);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &JournalEntryCreator::takeChosenFile);
    dialog->open();
}

void JournalEntryCreator::takeChosenFile(const QString& path)
{
    m_path->setText(path);
    if (m_title->text().isEmpty())
        m_title->setText(stroven::displayname(path));
    const QFileInfo info(path);
    m_filemdate = info.lastModified();
    m_filecdate = creationDate(info);
}

void JournalEntryCreator::updateTimeFromFile(int tag)
{
    switch (tag) {
    case 10:
        m_from->setDateTime(m_filecdate);
        break;
    case 20:
        m_from->setDateTime(m_filemdate);
        break;
    case 11:
        m_to->setDateTime(m_filecdate);
        break;
    case 21:
        m_to->setDateTime(m_filemdate);
        break;
    default:
        break;
    }
}

void JournalEntryCreator::updateRelativeTime()
{
    m_to->setDateTime(adjustDate(m_relative->text(), m_from->dateTime()));
    m_relative->clear();
}

void JournalEntryCreator::updateItem(QObject* object, qint64 type)
{
    auto* entry = qobject_cast<platform::ManagedObject*>(object);
    if (!entry)
        return;
    // Blanks alone are no comment.
    if (!stroven::str_isNullOrEmpty(m_comments->text()))
        entry->setValueForKey(QStringLiteral("comments"), m_comments->text());
    if (!m_tags->tagsText().isEmpty())
        entry->setValueForKey(QStringLiteral("tags"), m_tags->tagsText());
    entry->setValueForKey(QStringLiteral("start_date"), m_from->dateTime());
    entry->setValueForKey(QStringLiteral("end_date"), m_to->dateTime());
    entry->setValueForKey(QStringLiteral("stare_count"), m_stare->value());
    entry->setValueForKey(QStringLiteral("is_flagged"), m_flag->isChecked());
    entry->setValueForKey(QStringLiteral("type"), type);
}

bool JournalEntryCreator::makeLinkEntry(qint64 type)
{
    const QString title = stroven::NSString_ext::trim(m_title->text());
    const QString path = stroven::NSString_ext::trim(m_path->text());
    if (title.isEmpty() || path.isEmpty())
        return false;
    platform::ObjectContext* context = managedObjectContext();
    if (!context) {
        qCInfo(lcEntryCreator) << "MC is NIL";
        return false;
    }
    const QUrl url = path.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(path) : QUrl(path);
    platform::ManagedObject* entry = createJournalItemMC(context, handlerOf(url), title, url);
    if (!entry)
        return false;
    updateItem(entry, type);
    m_window->hide();
    m_context = nullptr;
    return true;
}

void JournalEntryCreator::createNewLinkEntry(QObject*)
{
    (void)makeLinkEntry(0);
}

void JournalEntryCreator::createNewScreenshotEntry(QObject*)
{
    (void)makeLinkEntry(20);
}

void JournalEntryCreator::createNewNoteEntry(QObject*)
{
    QString title = stroven::NSString_ext::trim(m_title->text());
    if (title.isEmpty() && m_text->toPlainText().isEmpty())
        return;
    platform::ObjectContext* context = managedObjectContext();
    if (!context) {
        qCInfo(lcEntryCreator) << "MC is NIL";
        return;
    }
    if (supportFolder(context).isEmpty()) {
        qCInfo(lcEntryCreator) << "no support folder for a note";
        return;
    }
    const std::optional<stroven::MYURLLink> link =
        writeNoteTextData(context, title.isEmpty() ? std::nullopt : std::optional<QString>(title), *m_text->document());
    // A note that is not on disk makes no entry, and the typing stays.
    if (!link || !QFileInfo::exists(link->url().toLocalFile())) {
        stroven::MYDisplayError(QStringLiteral("The note could not be written."),
                                link ? link->url().toLocalFile() : QString());
        return;
    }
    if (title.isEmpty())
        title = link->name().value_or(QString());
    platform::ManagedObject* entry = createJournalItemMC(context, QStringLiteral("Record"), title, link->url());
    if (!entry)
        return;
    updateItem(entry, 20);
    m_window->hide();
    m_context = nullptr;
}

} // namespace tessivar
