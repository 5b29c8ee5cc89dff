#include "platform/workspace/DesktopEntry.h"

#include "platform/workspace/KeyFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace platform::workspace {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

// One character of an Exec argument and how it was written: field codes are only read in plain text.
enum class Kind { Plain, Quoted, Escaped };
struct Ch
{
    QChar c;
    Kind kind;
};
using Token = QList<Ch>;

// Splits the Exec line into arguments: blanks separate, double quotes group (with \" \` \$ \\ inside),
// single quotes group literally, a backslash outside quotes takes the next character literally.
std::optional<QList<Token>> tokenize(const QString& exec)
{
    QList<Token> tokens;
    Token current;
    bool inToken = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inToken)
                tokens.append(current);
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                QChar q = exec.at(i);
                if (q == QLatin1Char('"'))
                    break;
                if (q == QLatin1Char('\\') && i + 1 < exec.size() &&
                    QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                    q = exec.at(++i);
                current.append({q, Kind::Quoted});
            }
        } else if (c == QLatin1Char('\'')) {
            const qsizetype end = exec.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return std::nullopt;
            for (qsizetype k = i + 1; k < end; ++k)
                current.append({exec.at(k), Kind::Quoted});
            i = end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < exec.size())
                current.append({exec.at(++i), Kind::Escaped});
        } else {
            current.append({c, Kind::Plain});
        }
    }
    if (inToken)
        tokens.append(current);
    return tokens;
}

QString plainText(const Token& t)
{
    QString s;
    for (const Ch& ch : t) {
        if (ch.kind != Kind::Plain)
            return QString();
        s.append(ch.c);
    }
    return s;
}

bool isFileCode(QChar code)
{
    return QStringLiteral("fFuU").contains(code);
}

// What the line asks for: 0 none, 's' one URL per command (%f %u), 'm' all URLs in one (%F %U);
// also whether URLs must be local files. Nothing when the line is malformed.
struct Shape
{
    char mode = 0;
    bool filesOnly = false;
};

std::optional<Shape> shapeOf(const QList<Token>& tokens)
{
    Shape shape;
    auto note = [&](char mode, QChar code) {
        if (shape.mode && shape.mode != mode)
            return false;
        shape.mode = mode;
        shape.filesOnly = shape.filesOnly || code == QLatin1Char('f') || code == QLatin1Char('F');
        return true;
    };
    for (const Token& t : tokens) {
        const QString whole = plainText(t);
        if (whole == QLatin1String("%F") || whole == QLatin1String("%U")) {
            if (!note('m', whole.at(1)))
                return std::nullopt;
            continue;
        }
        if (whole == QLatin1String("%i"))
            continue;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].c != QLatin1Char('%') || t[i].kind == Kind::Escaped)
                continue;
            if (i + 1 >= t.size() || t[i + 1].kind != t[i].kind)
                return std::nullopt;
            const QChar code = t[++i].c;
            if (code == QLatin1Char('%'))
                continue;
            // Codes inside quotes would splice names into whatever reads that argument (often a shell).
            if (t[i].kind == Kind::Quoted)
                return std::nullopt;
            if (code == QLatin1Char('f') || code == QLatin1Char('u')) {
                if (!note('s', code))
                    return std::nullopt;
            } else if (!QStringLiteral("ckdDnNvm").contains(code)) {
                return std::nullopt; // %F %U %i inside a longer argument, or unknown
            }
        }
    }
    return shape;
}

QString urlArgument(const QUrl& url, QChar code)
{
    if (code == QLatin1Char('f') || code == QLatin1Char('F'))
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return url.toString(QUrl::FullyEncoded);
}

bool programExists(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::fromFile(const QString& path, const QString& id)
{
    const std::optional<KeyFile> kf = KeyFile::load(path);
    if (!kf || !kf->hasGroup(kGroup))
        return std::nullopt;
    DesktopEntry e;
    e.id = id.isEmpty() ? QFileInfo(path).fileName() : id;
    e.filePath = QFileInfo(path).absoluteFilePath();
    e.name = kf->string(kGroup, QStringLiteral("Name"));
    e.exec = kf->string(kGroup, QStringLiteral("Exec"));
    e.tryExec = kf->string(kGroup, QStringLiteral("TryExec"));
    e.icon = kf->string(kGroup, QStringLiteral("Icon"));
    e.workingDirectory = kf->string(kGroup, QStringLiteral("Path"));
    e.mimeTypes = kf->stringList(kGroup, QStringLiteral("MimeType"));
    e.terminal = kf->boolean(kGroup, QStringLiteral("Terminal"));
    e.hidden = kf->boolean(kGroup, QStringLiteral("Hidden"));
    e.noDisplay = kf->boolean(kGroup, QStringLiteral("NoDisplay"));
    e.isApplication = kf->string(kGroup, QStringLiteral("Type")) == QLatin1String("Application");
    return e;
}

QStringList DesktopEntry::applicationDirs()
{
    QStringList dirs;
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& root : roots) {
        const QString dir = QDir::cleanPath(root + QStringLiteral("/applications"));
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    return dirs;
}

namespace {

// id -> file of one applications folder, subfolders joined into the id with "-".
QList<QPair<QString, QString>> entriesOf(const QString& dir)
{
    QList<QPair<QString, QString>> found;
    QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString id = QDir(dir).relativeFilePath(path);
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        found.append({id, path});
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::find(const QString& idOrPath)
{
    if (idOrPath.isEmpty())
        return std::nullopt;
    std::optional<DesktopEntry> e;
    if (idOrPath.contains(QLatin1Char('/'))) {
        e = fromFile(idOrPath);
    } else {
        QString id = idOrPath;
        if (!id.endsWith(QLatin1String(".desktop")))
            id += QStringLiteral(".desktop");
        const QStringList dirs = applicationDirs();
        for (const QString& dir : dirs) {
            QString path = dir + QLatin1Char('/') + id;
            if (!QFileInfo(path).isFile()) {
                path.clear();
                if (id.contains(QLatin1Char('-')))
                    for (const auto& [entryId, entryPath] : entriesOf(dir))
                        if (entryId == id)
                            path = entryPath;
            }
            if (!path.isEmpty()) {
                // The first folder that has the id decides, also when it hides the application.
                e = fromFile(path, id);
                break;
            }
        }
    }
    if (e && e->isLaunchable())
        return e;
    return std::nullopt;
}

QList<DesktopEntry> DesktopEntry::installed()
{
    QList<DesktopEntry> result;
    QStringList seen;
    const QStringList dirs = applicationDirs();
    for (const QString& dir : dirs) {
        for (const auto& [id, path] : entriesOf(dir)) {
            if (seen.contains(id))
                continue;
            seen.append(id);
            std::optional<DesktopEntry> e = fromFile(path, id);
            if (e && e->isLaunchable())
                result.append(*e);
        }
    }
    return result;
}

bool DesktopEntry::isLaunchable() const
{
    return isApplication && !hidden && !exec.isEmpty() && (tryExec.isEmpty() || programExists(tryExec));
}

std::optional<QList<QStringList>> DesktopEntry::commandLines(const QList<QUrl>& urls) const
{
    const std::optional<QList<Token>> tokens = tokenize(exec);
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    const std::optional<Shape> shape = shapeOf(*tokens);
    if (!shape)
        return std::nullopt;

    QList<QUrl> passed;
    for (const QUrl& url : urls)
        if (url.isValid() && (!shape->filesOnly || url.isLocalFile()))
            passed.append(url);
    if (shape->mode && !urls.isEmpty() && passed.isEmpty())
        return std::nullopt;

    auto build = [&](const QList<QUrl>& current) {
        QStringList args;
        for (const Token& t : *tokens) {
            const QString whole = plainText(t);
            if (whole == QLatin1String("%F") || whole == QLatin1String("%U")) {
                for (const QUrl& url : current)
                    args.append(urlArgument(url, whole.at(1)));
                continue;
            }
            if (whole == QLatin1String("%i")) {
                if (!icon.isEmpty())
                    args << QStringLiteral("--icon") << icon;
                continue;
            }
            QString arg;
            bool onlyCodes = !t.isEmpty();
            for (qsizetype i = 0; i < t.size(); ++i) {
                if (t[i].c != QLatin1Char('%') || t[i].kind == Kind::Escaped) {
                    arg.append(t[i].c);
                    onlyCodes = false;
                    continue;
                }
                const QChar code = t[++i].c;
                if (code == QLatin1Char('%')) {
                    arg.append(QLatin1Char('%'));
                    onlyCodes = false;
                } else if (isFileCode(code)) {
                    if (!current.isEmpty())
                        arg.append(urlArgument(current.first(), code));
                } else if (code == QLatin1Char('c')) {
                    arg.append(name);
                } else if (code == QLatin1Char('k')) {
                    arg.append(filePath);
                }
            }
            // An argument made only of codes that expanded to nothing is left out.
            if (!(onlyCodes && arg.isEmpty()))
                args.append(arg);
        }
        return args;
    };

    QList<QStringList> commands;
    if (shape->mode == 's' && passed.size() > 1) {
        for (const QUrl& url : std::as_const(passed))
            commands.append(build({url}));
    } else {
        commands.append(build(passed));
    }
    for (const QStringList& c : std::as_const(commands))
        if (c.isEmpty() || c.first().isEmpty())
            return std::nullopt;
    return commands;
}

} // namespace platform::workspace
