#include "platform/scripting/ScriptHost_p.h"

#include "platform/scripting/DBusCall_p.h"
#include "platform/scripting/DatabaseCopy_p.h"
#include "platform/scripting/DesktopWindows.h"
#include "platform/scripting/ProcessInfo.h"
#include "platform/scripting/ProgramRunner_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValueIterator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Only the functions are reachable: the object itself (with its inherited slots) stays hidden.
const char kHostWrapper[] = R"JS((function (h) {
    function ask(name) {
        return function () { return h.request(name, Array.prototype.slice.call(arguments)); };
    }
    return Object.freeze({
        home: h.home(),
        configHome: h.configHome(),
        frontWindow: ask("frontWindow"),
        windows: ask("windows"),
        activateWindow: ask("activateWindow"),
        process: ask("process"),
        children: ask("children"),
        readFile: ask("readFile"),
        listFolder: ask("listFolder"),
        stat: ask("stat"),
        run: ask("run"),
        dbus: ask("dbus"),
        queryDatabaseCopy: ask("queryDatabaseCopy")
    });
}))JS";

// Arguments are small by nature; these bound what a hostile one costs to convert.
constexpr int kMaxArgumentDepth = 8;
constexpr quint32 kMaxArgumentItems = 10000;

QVariant argumentAt(const QJSValue& v, int depth)
{
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toNumber();
    if (v.isString())
        return v.toString();
    if (depth >= kMaxArgumentDepth || v.isCallable())
        return {};
    if (v.isArray()) {
        const quint32 length = std::min(v.property(QStringLiteral("length")).toUInt(), kMaxArgumentItems);
        QVariantList items;
        for (quint32 i = 0; i < length; ++i)
            items.append(argumentAt(v.property(i), depth + 1));
        return items;
    }
    if (v.isObject() && !v.isQObject() && !v.isDate() && !v.isRegExp() && !v.isError()) {
        QVariantMap map;
        QJSValueIterator it(v);
        while (it.hasNext() && quint32(map.size()) < kMaxArgumentItems) {
            it.next();
            map.insert(it.name(), argumentAt(it.value(), depth + 1));
        }
        return map;
    }
    return {};
}

QVariant arg(const QVariantList& args, qsizetype i)
{
    return i < args.size() ? args.at(i) : QVariant();
}

// D-Bus arguments: whole numbers within 32 bits are ints, lists of texts string lists, maps
// string-keyed dictionaries.
QVariant busArgument(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QString:
        return v;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && d >= double(std::numeric_limits<qint32>::min())
            && d <= double(std::numeric_limits<qint32>::max()))
            return int(d);
        return d;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        QVariantList items;
        bool allText = !list.isEmpty();
        for (const QVariant& item : list) {
            allText = allText && item.typeId() == QMetaType::QString;
            items.append(busArgument(item));
        }
        if (allText) {
            QStringList texts;
            for (const QVariant& item : items)
                texts.append(item.toString());
            return texts;
        }
        return items;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = busArgument(*it);
        return map;
    }
    default:
        return {};
    }
}

QStringList textList(const QVariant& list)
{
    QStringList out;
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant& item : list.toList())
        out.append(item.toString());
    return out;
}

QString text(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// A path the script named: absolute texts only, since our own working folder means nothing to it.
QString absolutePath(const QVariant& path)
{
    const QString p = text(path);
    return QDir::isAbsolutePath(p) ? p : QString();
}

qint64 pidOf(const QVariant& pid)
{
    if (pid.typeId() != QMetaType::Double && pid.typeId() != QMetaType::QString)
        return 0;
    bool ok = false;
    const double d = pid.toDouble(&ok);
    return ok && std::isfinite(d) && d > 0 && d < 9.0e18 ? qint64(d) : 0;
}

QVariantMap processMap(const ProcessInfo& info)
{
    QVariantList children;
    for (qint64 child : info.children)
        children.append(child);
    return {
        {QStringLiteral("pid"), info.pid},
        {QStringLiteral("executable"), info.executable},
        {QStringLiteral("commandLine"), info.commandLine},
        {QStringLiteral("cwd"), info.workingFolder},
        {QStringLiteral("children"), children},
    };
}

} // namespace

QVariant argumentValue(const QJSValue& v)
{
    return argumentAt(v, 0);
}

QJSValue scriptValue(QJSEngine& engine, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QJSValue(QJSValue::NullValue);
    case QMetaType::QVariantMap: {
        QJSValue object = engine.newObject();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.setProperty(it.key(), scriptValue(engine, it.value()));
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        QJSValue array = engine.newArray(quint32(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), scriptValue(engine, list[i]));
        return array;
    }
    case QMetaType::QString:
        return QJSValue(v.toString());
    case QMetaType::Bool:
        return QJSValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QJSValue(v.toDouble());
    default:
        return engine.toScriptValue(v);
    }
}

QVariant HostCalls::answer(const QString& method, const QVariantList& args) const
{
    if (!inRun())
        return {};
    if (method == QLatin1String("frontWindow"))
        return frontWindow();
    if (method == QLatin1String("windows"))
        return windows();
    if (method == QLatin1String("activateWindow"))
        return activateWindow(arg(args, 0));
    if (method == QLatin1String("process"))
        return process(arg(args, 0));
    if (method == QLatin1String("children"))
        return children(arg(args, 0));
    if (method == QLatin1String("readFile"))
        return readFile(arg(args, 0));
    if (method == QLatin1String("listFolder"))
        return listFolder(arg(args, 0));
    if (method == QLatin1String("stat"))
        return stat(arg(args, 0));
    if (method == QLatin1String("run"))
        return run(arg(args, 0), arg(args, 1));
    if (method == QLatin1String("dbus"))
        return dbus(args);
    if (method == QLatin1String("queryDatabaseCopy"))
        return queryDatabaseCopy(arg(args, 0), arg(args, 1), arg(args, 2));
    return {};
}

QVariant HostCalls::frontWindow() const
{
    const std::shared_ptr<FrontWindowInfoProvider> provider =
        m_options.frontWindow ? m_options.frontWindow : frontWindowInfoProvider();
    const std::optional<FrontWindowInfo> window = provider ? provider->frontWindow() : std::nullopt;
    if (!window)
        return {};
    QVariantMap map = {
        {QStringLiteral("title"), window->title},
        {QStringLiteral("pid"), window->pid},
        {QStringLiteral("windowId"), window->windowId},
        {QStringLiteral("wmClass"), window->wmClass},
        {QStringLiteral("wmInstance"), window->wmInstance},
        {QStringLiteral("properties"), window->properties},
    };
    const std::optional<ProcessInfo> process = readProcessInfo(window->pid);
    QVariantMap processFields = processMap(process.value_or(ProcessInfo{}));
    processFields.remove(QStringLiteral("pid"));
    map.insert(processFields);
    return map;
}

QVariant HostCalls::windows() const
{
    const std::shared_ptr<WindowListProvider> provider = windowListProvider();
    if (!provider)
        return {};
    QVariantList out;
    const QList<FrontWindowInfo> windows = provider->windows();
    for (const FrontWindowInfo& w : windows) {
        out.append(QVariantMap{
            {QStringLiteral("title"), w.title},
            {QStringLiteral("pid"), w.pid},
            {QStringLiteral("windowId"), w.windowId},
            {QStringLiteral("wmClass"), w.wmClass},
            {QStringLiteral("wmInstance"), w.wmInstance},
        });
    }
    return out;
}

QVariant HostCalls::activateWindow(const QVariant& windowId) const
{
    const std::shared_ptr<WindowListProvider> provider = windowListProvider();
    const qint64 id = pidOf(windowId);
    if (!provider || id <= 0 || id > std::numeric_limits<quint32>::max())
        return false;
    return provider->activateWindow(quint32(id));
}

QVariant HostCalls::process(const QVariant& pid) const
{
    const std::optional<ProcessInfo> info = readProcessInfo(pidOf(pid));
    return info ? QVariant(processMap(*info)) : QVariant();
}

QVariant HostCalls::children(const QVariant& pid) const
{
    QVariantList out;
    const QList<qint64> children = childProcesses(pidOf(pid));
    for (qint64 child : children) {
        if (const std::optional<ProcessInfo> info = readProcessInfo(child))
            out.append(processMap(*info));
    }
    return out;
}

QVariant HostCalls::readFile(const QVariant& path) const
{
    const QString p = absolutePath(path);
    // Regular files only: a FIFO or device would block or never end.
    if (p.isEmpty() || !QFileInfo(p).isFile())
        return {};
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(m_options.maxFileBytes + 1);
    if (data.size() > m_options.maxFileBytes)
        return {};
    return QString::fromUtf8(data);
}

QVariant HostCalls::listFolder(const QVariant& path) const
{
    const QString p = absolutePath(path);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return {};
    QStringList names = QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Unsorted);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QFile::encodeName(a) < QFile::encodeName(b); });
    return names;
}

QVariant HostCalls::stat(const QVariant& path) const
{
    const QString p = absolutePath(path);
    if (p.isEmpty())
        return {};
    const QFileInfo info(p);
    if (!info.exists())
        return {};
    const QString type = info.isDir() ? QStringLiteral("folder") : info.isFile() ? QStringLiteral("file")
                                                                               : QStringLiteral("other");
    return QVariantMap{
        {QStringLiteral("type"), type},
        {QStringLiteral("size"), info.size()},
        {QStringLiteral("modified"), info.lastModified().toUTC()},
    };
}

QVariant HostCalls::run(const QVariant& program, const QVariant& arguments) const
{
    const QString name = text(program);
    if (name.isEmpty())
        return {};
    const ProgramResult result = runProgram(name, textList(arguments), *m_budget, m_options.maxOutputBytes);
    if (!result.exited)
        return {};
    return QString::fromUtf8(result.output);
}

QVariant HostCalls::dbus(const QVariantList& args) const
{
    const QVariant service = arg(args, 0), path = arg(args, 1), iface = arg(args, 2), method = arg(args, 3);
    if (service.typeId() != QMetaType::QString || path.typeId() != QMetaType::QString
        || method.typeId() != QMetaType::QString)
        return {};
    QVariantList busArgs;
    const QVariant list = arg(args, 4);
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : list.toList())
            busArgs.append(busArgument(item));
    }
    const std::optional<QVariantList> reply = sessionBusCall(service.toString(), path.toString(), text(iface),
                                                             method.toString(), busArgs, m_budget->remainingMs());
    return reply ? QVariant(*reply) : QVariant();
}

QVariant HostCalls::queryDatabaseCopy(const QVariant& path, const QVariant& sql, const QVariant& parameters) const
{
    const QString p = absolutePath(path);
    if (p.isEmpty() || text(sql).isEmpty())
        return {};
    const QVariantList values = parameters.typeId() == QMetaType::QVariantList ? parameters.toList() : QVariantList();
    const std::optional<QVariantList> rows = detail::queryDatabaseCopy(p, text(sql), values, *m_budget);
    return rows ? QVariant(*rows) : QVariant();
}

void ScriptHostObject::install()
{
    const QJSValue wrap = m_engine.evaluate(QString::fromUtf8(kHostWrapper));
    m_engine.globalObject().setProperty(QStringLiteral("host"), wrap.call({m_engine.newQObject(this)}));
}

QString ScriptHostObject::home() const
{
    return QDir::homePath();
}

QString ScriptHostObject::configHome() const
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(configured) ? QDir::cleanPath(configured) : QDir::homePath() + QStringLiteral("/.config");
}

QJSValue ScriptHostObject::request(const QString& method, const QJSValue& arguments)
{
    QVariantList args;
    if (arguments.isArray()) {
        const quint32 length = std::min(arguments.property(QStringLiteral("length")).toUInt(), 16u);
        for (quint32 i = 0; i < length; ++i)
            args.append(argumentValue(arguments.property(i)));
    }
    return scriptValue(m_engine, answer(method, args));
}

} // namespace platform::detail
