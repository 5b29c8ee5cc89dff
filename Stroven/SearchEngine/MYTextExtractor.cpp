#include "Stroven/SearchEngine/MYTextExtractor.h"

#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/TypeIdentifiers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextDocument>
#include <QThread>

Q_LOGGING_CATEGORY(lcTextExtraction, "stroven.textextraction", QtInfoMsg)

namespace stroven {

namespace {

using Reader = std::optional<QString> (*)(const QString& path);

// The file's first kMaxBytes; nil for anything but a readable regular file (a FIFO or device would
// block or never end).
std::optional<QByteArray> readFileCapped(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(MYTextExtractor::kMaxBytes);
}

// A byte-order mark decides; else UTF-8 when the bytes are valid UTF-8 (a sequence cut off at the end
// is dropped), else Windows-1252.
QString decodeText(const QByteArray& bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? platform::richtext::decodeCodePage(bytes, 1252) : text;
}

std::optional<QString> readPlainText(const QString& path)
{
    const auto bytes = readFileCapped(path);
    if (!bytes)
        return std::nullopt;
    return decodeText(*bytes);
}

// A document that never loads what the page names: no style sheet or image is read from disk.
class DetachedTextDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

std::optional<QString> readHtml(const QString& path)
{
    // QTextDocument needs the GUI application and its thread.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return std::nullopt;
    const auto bytes = readFileCapped(path);
    if (!bytes)
        return std::nullopt;
    QString html;
    const auto declared = QStringConverter::encodingForHtml(*bytes);
    if (declared && *declared != QStringConverter::Utf8) {
        QStringDecoder decoder(*declared);
        html = decoder.decode(*bytes);
    } else {
        html = decodeText(*bytes);
    }
    DetachedTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

std::optional<QString> readRtf(const QString& path)
{
    const auto bytes = readFileCapped(path);
    if (!bytes)
        return std::nullopt;
    return platform::richtext::plainTextOfRtf(*bytes);
}

std::optional<QString> readRtfd(const QString& path)
{
    // Only a regular TXT.rtf inside the package, never a link out of it.
    const auto bytes = platform::richtext::readPackageText(path);
    if (!bytes)
        return std::nullopt;
    return platform::richtext::plainTextOfRtf(*bytes);
}

// The tool's standard output when it ran to a normal end with status 0. The tool is found in PATH and
// given its arguments as a list; it reads nothing and its errors are dropped.
std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qCDebug(lcTextExtraction, "%s is not installed", qUtf8Printable(tool));
        return std::nullopt;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        qCDebug(lcTextExtraction, "%s did not start: %s", qUtf8Printable(tool),
                qUtf8Printable(process.errorString()));
        return std::nullopt;
    }
    QByteArray output;
    const QDeadlineTimer deadline(MYTextExtractor::kToolTimeoutMs);
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(100);
        output += process.readAllStandardOutput();
        if (output.size() > MYTextExtractor::kMaxBytes) {
            // Enough to index; the rest is not wanted.
            process.kill();
            process.waitForFinished();
            output.truncate(MYTextExtractor::kMaxBytes);
            return output;
        }
        if (deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            qCDebug(lcTextExtraction, "%s took too long", qUtf8Printable(tool));
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCDebug(lcTextExtraction, "%s failed with status %d", qUtf8Printable(tool), process.exitCode());
        return std::nullopt;
    }
    return output;
}

std::optional<QString> textOfTool(const QString& tool, const QStringList& arguments)
{
    const auto output = runTool(tool, arguments);
    if (!output)
        return std::nullopt;
    return decodeText(*output);
}

// The path is absolute, so no tool can take it for an option.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

std::optional<QString> readPdf(const QString& path)
{
    return textOfTool(QStringLiteral("pdftotext"),
                      {QStringLiteral("-q"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                       QStringLiteral("-nopgbrk"), absolute(path), QStringLiteral("-")});
}

std::optional<QString> readOpenDocument(const QString& path)
{
    return textOfTool(QStringLiteral("odt2txt"), {QStringLiteral("--encoding=UTF-8"), absolute(path)});
}

std::optional<QString> readWordXml(const QString& path)
{
    return textOfTool(QStringLiteral("docx2txt"), {absolute(path), QStringLiteral("-")});
}

std::optional<QString> readWord(const QString& path)
{
    return textOfTool(QStringLiteral("catdoc"),
                      {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8"), absolute(path)});
}

struct Extractor
{
    const char* name;
    bool inProcess;
    QList<const char*> mimeTypes; // matched against a file's MIME type and then its ancestors
    Reader read;
};

const QList<Extractor>& extractors()
{
    static const QList<Extractor> table = {
        {"html", true, {"text/html", "application/xhtml+xml"}, readHtml},
        {"rtf", true, {"application/rtf"}, readRtf},
        {"rtfd", true, {}, readRtfd}, // rich-text packages, chosen by folder type
        {"text", true, {"text/plain"}, readPlainText},
        {"pdf", false, {"application/pdf"}, readPdf},
        {"opendocument", false, {"application/vnd.oasis.opendocument.text"}, readOpenDocument},
        {"wordxml",
         false,
         {"application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
         readWordXml},
        {"word", false, {"application/msword"}, readWord},
    };
    return table;
}

const Extractor* extractorNamed(const QString& name)
{
    for (const Extractor& e : extractors())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

const Extractor* extractorForMimeType(const QString& type)
{
    QStringList names = platform::workspace::MimeTypes::ancestors(type);
    names.prepend(type);
    for (const QString& name : std::as_const(names))
        for (const Extractor& e : extractors())
            for (const char* mime : e.mimeTypes)
                if (name == QLatin1String(mime))
                    return &e;
    return nullptr;
}

const Extractor* extractorForPath(const QString& path)
{
    if (QFileInfo(path).isDir())
        return platform::workspace::MimeTypes::isPackage(path) ? extractorNamed(QStringLiteral("rtfd"))
                                                               : nullptr;
    return extractorForMimeType(platform::workspace::MimeTypes::forFile(path));
}

// Content type -> in-process extractor. Extractors that run a tool are not in it, so the in-process
// road never starts a child process.
const QHash<QString, QString>& handlerTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> handlers;
        for (const Extractor& e : extractors()) {
            if (!e.inProcess)
                continue;
            for (const char* mime : e.mimeTypes) {
                handlers.insert(platform::workspace::TypeIdentifiers::forMimeType(QString::fromLatin1(mime)),
                                QString::fromLatin1(e.name));
            }
        }
        for (const char* package : {"com.apple.rtfd", "com.pelvaro.tessivar.tessinoted"})
            handlers.insert(QString::fromLatin1(package), QStringLiteral("rtfd"));
        return handlers;
    }();
    return table;
}

QVariantMap attributes(const std::optional<QString>& text)
{
    QVariantMap map;
    if (text)
        map.insert(QString::fromLatin1(kMDItemTextContent), *text);
    return map;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::optional<QString> MYTextExtractor::plainTextOfFileAtPath(const QString& path) const
{
    const auto meta = metaDataOfFileAtPath(path);
    if (!meta)
        return std::nullopt;
    const QVariant value = meta->value(QString::fromLatin1(kMDItemTextContent));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> MYTextExtractor::textContentOfFileAtPath(const QString& path) const
{
    const auto text = plainTextOfFileAtPath(path);
    if (!text)
        return std::nullopt;
    QString out;
    out.reserve(text->size());
    for (qsizetype i = 0; i < text->size(); ++i) {
        const char16_t c = text->at(i).unicode();
        if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (isLineBreak(c)) {
            // CR LF is one line break.
            if (c == u'\r' && i + 1 < text->size() && text->at(i + 1) == u'\n')
                ++i;
            out += QLatin1String("\\n");
        } else {
            out += QChar(c);
        }
    }
    return out;
}

std::optional<QVariantMap> MYTextExtractor::metaDataOfFileAtPath(const QString& path) const
{
    return m_usePlugins ? plugin_metaDataOfFileAtPath(path) : exec_metaDataOfFileAtPath(path);
}

std::optional<QVariantMap> MYTextExtractor::exec_metaDataOfFileAtPath(const QString& path) const
{
    const auto utis = utisForPath(path);
    if (!utis || utis->first() == QLatin1String("public.folder"))
        return std::nullopt;
    const Extractor* extractor = extractorForPath(path);
    if (!extractor)
        return std::nullopt;
    const auto text = extractor->read(path);
    if (!text)
        return std::nullopt;
    return attributes(text);
}

std::optional<QVariantMap> MYTextExtractor::plugin_metaDataOfFileAtPath(const QString& path) const
{
    const auto utis = utisForPath(path);
    if (!utis)
        return std::nullopt;
    const QHash<QString, QString>& handlers = handlerTable();
    for (const QString& uti : *utis) {
        const auto it = handlers.constFind(uti);
        if (it != handlers.constEnd())
            return executeMDPluginAtPathForPathUti(*it, path, utis->first());
    }
    return std::nullopt;
}

std::optional<QVariantMap> MYTextExtractor::executeMDPluginAtPathForPathUti(const QString& importer,
                                                                            const QString& path,
                                                                            const QString& uti) const
{
    Q_UNUSED(uti);
    const Extractor* extractor = extractorNamed(importer);
    if (!extractor || !extractor->inProcess)
        return std::nullopt;
    return attributes(extractor->read(path));
}

std::optional<QStringList> MYTextExtractor::utisForPath(const QString& path)
{
    QStringList tree = platform::workspace::TypeIdentifiers::treeForFile(path);
    if (path.isEmpty() || tree.isEmpty())
        return std::nullopt;
    return tree;
}

} // namespace stroven
