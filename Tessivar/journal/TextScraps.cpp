#include "Tessivar/journal/TextScraps.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalLog_p.h"
#include "Tessivar/journal/JournalSupport_p.h"
#include "Tessivar/journal/PlainFileName_p.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

namespace tessivar {

using stroven::MYURLLink;

namespace {

constexpr qsizetype kTitleCollectLimit = 80;

QString replaceAll(const QString& s, const QString& pattern, const QString& replacement)
{
    return stroven::NSString_ext::stringByReplacingAllMatchesWith(s, pattern, replacement).value_or(s);
}

QString cleanTitle(const QString& collected, bool dropStars)
{
    QString s = stroven::NSString_ext::trim(collected);
    s = replaceAll(s, QStringLiteral("\\s{2,}"), QStringLiteral(" "));
    s = replaceAll(s, QStringLiteral("^#+\\s*"), QString());
    if (dropStars)
        s = replaceAll(s, QStringLiteral("[\\*]"), QString());
    return replaceAll(s, QStringLiteral("^-+\\s*"), QString());
}

bool isWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

// A title as a file name: its slashes kept visible as ":".
QString fileStem(const QString& title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char(':')).replace(QLatin1Char('\\'), QLatin1Char(':'));
    const QString stem = detail::plainFileName(name);
    return stem.isEmpty() ? QStringLiteral("Untitled") : stem;
}

QString timeStampTitle()
{
    return QStringLiteral("Text ") +
           stroven::format_date(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmSS"));
}

std::optional<MYURLLink> writeTextInto(platform::ObjectContext* context, const QString& subfolder,
                                       const QString& title, const QTextDocument& text)
{
    const QString support = detail::supportFolderOf(context);
    if (support.isEmpty())
        return std::nullopt;
    const QString folder = support + QLatin1Char('/') + subfolder;
    if (!stroven::mk_dirs(folder))
        qCWarning(detail::lcJournal) << "cannot make the folder" << folder;
    const QString path = stroven::mk_unique_filename(folder + QLatin1Char('/') + fileStem(title) +
                                                     QStringLiteral(".tessinoted"));
    if (!writeNoteFile(path, title, text))
        qCWarning(detail::lcJournal) << "cannot write the note" << path;
    return MYURLLink::fileURLWithPathAndName(path, title);
}

} // namespace

namespace detail {

std::optional<QString> generateDocTitle(const QString& plainText)
{
    QString collected;
    const qsizetype n = plainText.size();
    for (qsizetype i = 0; i < n && collected.size() <= kTitleCollectLimit; ++i) {
        QChar c = plainText.at(i);
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            continue;
        const bool sentenceEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
                                 (c == QLatin1Char('.') && (i + 1 == n || isWhiteSpace(plainText.at(i + 1))));
        if (sentenceEnd) {
            const QString cleaned = cleanTitle(collected, false);
            if (cleaned.size() > 2)
                return cleaned;
            c = QLatin1Char(' ');
        }
        if (c == QLatin1Char(' ') && collected.isEmpty())
            continue;
        collected.append(c);
    }
    const QString cleaned = cleanTitle(collected, true);
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

} // namespace detail

bool writeNoteFile(const QString& path, const std::optional<QString>& title, const QTextDocument& text)
{
    if (path.isEmpty() || QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return false;
    QVariantMap info;
    if (title && !title->isEmpty())
        info.insert(platform::richtext::kTitle, QString(*title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    QString error;
    if (platform::richtext::writeRtfdPackage(path, text, info, &error))
        return true;
    qCWarning(detail::lcJournal) << "cannot write" << path << error;
    return false;
}

std::optional<MYURLLink> writeNoteTextData(platform::ObjectContext* context,
                                           const std::optional<QString>& title, const QTextDocument& text)
{
    QString name = title ? stroven::NSString_ext::trim(*title) : QString();
    if (name.isEmpty())
        name = detail::generateDocTitle(text.toPlainText()).value_or(timeStampTitle());
    return writeTextInto(context, QStringLiteral("Notes"), name, text);
}

std::optional<MYURLLink> writeScrapTextData(platform::ObjectContext* context, const QTextDocument& text)
{
    return writeTextInto(context, QStringLiteral("Scraps"),
                         detail::generateDocTitle(text.toPlainText()).value_or(timeStampTitle()), text);
}

std::optional<QString> makeFileSnapshot(const QString& urlPath, const QString& recid)
{
    if (!urlPath.startsWith(QLatin1String("file://")))
        return std::nullopt;
    // The id names a folder: only a UUID text may.
    const QUuid id = QUuid::fromString(recid);
    if (id.isNull() || recid.size() != 36 || recid.contains(QLatin1Char('/')))
        return std::nullopt;
    const QFileInfo source(QUrl(urlPath).toLocalFile());
    if (!source.isFile() || !source.isReadable())
        return std::nullopt;
    const QString folder = QDir(stroven::NSString_ext::stringByExpandingEnv(QStringLiteral("${APP_SUPPORT}/Snapshots")))
                               .filePath(recid);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString copy = QDir(folder).filePath(QString(QStringLiteral("snapshot-") + source.fileName()));
    // The file as it is at this moment replaces an earlier snapshot.
    QFile::remove(copy);
    if (!QFile::copy(source.absoluteFilePath(), copy)) {
        qCWarning(detail::lcJournal).noquote() << "could not copy" << source.absoluteFilePath() << "to" << copy;
        return std::nullopt;
    }
    return copy;
}

} // namespace tessivar
