#include "Tessivar/journal/JournalFolder.h"

#include "Stroven/foundation/myfiles.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/documents/DocumentController.h"
#include "platform/format/Format.h"

#include <QDir>
#include <QFileInfo>

namespace tessivar {

namespace {

QString fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return {};
}

} // namespace

QString createJournalAt(const QString& folderPath, QString* error)
{
    const QString folder = stroven::path_standardized(QDir::current().absoluteFilePath(folderPath));
    const QString name = stroven::path_basename(folder);
    if (folderPath.trimmed().isEmpty() || name.isEmpty() || name == QStringLiteral("/"))
        return fail(error, QStringLiteral("a journal needs a folder name"));
    const QString store = platform::format(QStringLiteral("%@/%@.tessivar"), {folder, name});
    if (stroven::path_exists(store) || stroven::is_link(store))
        return fail(error, platform::format(QStringLiteral("%@ already exists"), {store}));
    try {
        for (const QString& sub :
             {QString(), QStringLiteral("/Notes"), QStringLiteral("/Images"), QStringLiteral("/Scraps")})
            stroven::ensure_private_dir_exists(QString(folder + sub));
    } catch (const stroven::DirectoryError& e) {
        return fail(error, e.reason());
    }

    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    if (!controller.documentTypes().contains(JournalDocumentStore::documentType()))
        JournalDocumentStore::registerDocumentType(controller);
    QString why;
    auto* journal = new JournalDocumentStore;
    if (!journal->initWithType(JournalDocumentStore::documentType(), &why)) {
        delete journal;
        return fail(error, why);
    }
    controller.addDocument(journal);
    // "Images" is there, so the save writes in place.
    const bool saved = journal->saveToURLOfTypeForSaveOperation(
        QUrl::fromLocalFile(store), journal->fileType(), platform::Document::SaveOperation::Save, &why);
    (void)stroven::file_ext_hide(store);
    journal->close();
    if (!saved)
        return fail(error, why);
    return store;
}

} // namespace tessivar
