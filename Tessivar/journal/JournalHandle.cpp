#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/journal/JournalDocuments.h"

#include <QFileInfo>

namespace tessivar {

JournalHandle::~JournalHandle() = default;
JournalDocuments::~JournalDocuments() = default;

bool JournalDocuments::isJournalFile(const QString& path) const
{
    return QFileInfo(path).suffix().compare(QLatin1String("tessivar"), Qt::CaseInsensitive) == 0;
}

bool JournalDocuments::openOtherDocument(const QString& path, QString* error)
{
    if (error)
        *error = QStringLiteral("The file “%1” is not a document this program opens.").arg(QFileInfo(path).fileName());
    return false;
}

} // namespace tessivar
