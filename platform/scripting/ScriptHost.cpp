#include "platform/scripting/ScriptHost_p.h"

#include "platform/scripting/DBusCall_p.h"
#include "platform/scripting/DesktopWindows.h"
#include "platform/scripting/ProcessInfo.h"
#include "platform/scripting/ProgramRunner_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Only the functions are reachable: the object itself (with its inherited slots) stays hidden.
const char kHostWrapper[] = R"JS((function (h) {
    return Object.freeze({
        home: h.home(),
        frontWindow: function () { return h.frontWindow(); },
        windows: function () { return h.windows(); },
        activateWindow: function (id) { return h.activateWindow(id); },
        process: function (pid) { return h.process(pid); },
        children: function (pid) { return h.children(pid); },
        readFile: function (path) { return h.readFile(path); },
        listFolder: function (path) { return h.listFolder(path); },
        stat: function (path) { return h.stat(path); },
        run: function (program, args) { return h.run(program, args); },
        dbus: function (service, path, iface, method, args) { return h.dbus(service, path, iface, method, args); }
    });
}))JS";

QJSValue nullValue()
{
    return QJSValue(QJSValue::NullValue);
}

QJSValue toScript(QJSEngine& engine, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullValue();
    case QMetaType::QVariantMap: {
        QJSValue object = engine.newObject();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.setProperty(it.key(), toScript(engine, it.value()));
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        QJSValue array = engine.newArray(quint32(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), toScript(engine, list[i]));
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

// D-Bus arguments from script values: whole numbers within 32 bits are ints, arrays of texts string
// lists, objects string-keyed dictionaries.
QVariant busArgument(const QJSValue& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isNumber()) {
        const double d = v.toNumber();
        if (std::isfinite(d) && d == std::trunc(d) && d >= double(std::numeric_limits<qint32>::min())
            && d <= double(std::numeric_limits<qint32>::max()))
            return int(d);
        return d;
    }
    if (v.isString())
        return v.toString();
    if (v.isArray()) {
        const int length = v.property(QStringLiteral("length")).toInt();
        QVariantList items;
        bool allText = length > 0;
        for (int i = 0; i < length; ++i) {
            const QJSValue item = v.property(quint32(i));
            allText = allText && item.isString();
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
    if (v.isObject() && !v.isCallable())
        return v.toVariant().toMap();
    return {};
}

QStringList textList(const QJSValue& array)
{
    QStringList out;
    if (!array.isArray())
        return out;
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        out.append(array.property(quint32(i)).toString());
    return out;
}

// A path the script named: absolute texts only, since our own working folder means nothing to it.
QString absolutePath(const QJSValue& path)
{
    if (!path.isString())
        return {};
    const QString p = path.toString();
    return QDir::isAbsolutePath(p) ? p : QString();
}

qint64 pidOf(const QJSValue& pid)
{
    if (!pid.isNumber() && !pid.isString())
        return 0;
    const double d = pid.toNumber();
    return std::isfinite(d) && d > 0 ? qint64(d) : 0;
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

ScriptHost::ScriptHost(const ScriptOptions& options, QJSEngine& engine) : m_options(options), m_engine(engine) {}

void ScriptHost::install()
{
    const QJSValue wrap = m_engine.evaluate(QString::fromUtf8(kHostWrapper));
    m_engine.globalObject().setProperty(QStringLiteral("host"), wrap.call({m_engine.newQObject(this)}));
}

QString ScriptHost::home() const
{
    return QDir::homePath();
}

QJSValue ScriptHost::frontWindow() const
{
    if (!inRun())
        return nullValue();
    const std::shared_ptr<FrontWindowInfoProvider> provider =
        m_options.frontWindow ? m_options.frontWindow : frontWindowInfoProvider();
    const std::optional<FrontWindowInfo> window = provider ? provider->frontWindow() : std::nullopt;
    if (!window)
        return nullValue();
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
    return toScript(m_engine, map);
}

QJSValue ScriptHost::windows() const
{
    const std::shared_ptr<WindowListProvider> provider = windowListProvider();
    if (!inRun() || !provider)
        return nullValue();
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
    return toScript(m_engine, out);
}

bool ScriptHost::activateWindow(const QJSValue& windowId) const
{
    const std::shared_ptr<WindowListProvider> provider = windowListProvider();
    const qint64 id = pidOf(windowId);
    if (!inRun() || !provider || id <= 0 || id > std::numeric_limits<quint32>::max())
        return false;
    return provider->activateWindow(quint32(id));
}

QJSValue ScriptHost::process(const QJSValue& pid) const
{
    if (!inRun())
        return nullValue();
    const std::optional<ProcessInfo> info = readProcessInfo(pidOf(pid));
    return info ? toScript(m_engine, processMap(*info)) : nullValue();
}

QJSValue ScriptHost::children(const QJSValue& pid) const
{
    if (!inRun())
        return nullValue();
    QVariantList out;
    const QList<qint64> children = childProcesses(pidOf(pid));
    for (qint64 child : children) {
        if (const std::optional<ProcessInfo> info = readProcessInfo(child))
            out.append(processMap(*info));
    }
    return toScript(m_engine, out);
}

QJSValue ScriptHost::readFile(const QJSValue& path) const
{
    const QString p = absolutePath(path);
    // Regular files only: a FIFO or device would block or never end.
    if (!inRun() || p.isEmpty() || !QFileInfo(p).isFile())
        return nullValue();
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        return nullValue();
    const QByteArray data = file.read(m_options.maxFileBytes + 1);
    if (data.size() > m_options.maxFileBytes)
        return nullValue();
    return QJSValue(QString::fromUtf8(data));
}

QJSValue ScriptHost::listFolder(const QJSValue& path) const
{
    const QString p = absolutePath(path);
    if (!inRun() || p.isEmpty() || !QFileInfo(p).isDir())
        return nullValue();
    QStringList names = QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Unsorted);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QFile::encodeName(a) < QFile::encodeName(b); });
    return toScript(m_engine, names);
}

QJSValue ScriptHost::stat(const QJSValue& path) const
{
    const QString p = absolutePath(path);
    if (!inRun() || p.isEmpty())
        return nullValue();
    const QFileInfo info(p);
    if (!info.exists())
        return nullValue();
    const QString type = info.isDir() ? QStringLiteral("folder") : info.isFile() ? QStringLiteral("file")
                                                                               : QStringLiteral("other");
    return toScript(m_engine, QVariantMap{
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("size"), info.size()},
                                  {QStringLiteral("modified"), info.lastModified().toUTC()},
                              });
}

QJSValue ScriptHost::run(const QJSValue& program, const QJSValue& arguments) const
{
    if (!inRun() || !program.isString() || program.toString().isEmpty())
        return nullValue();
    const ProgramResult result =
        runProgram(program.toString(), textList(arguments), *m_budget, m_options.maxOutputBytes);
    if (!result.exited)
        return nullValue();
    return QJSValue(QString::fromUtf8(result.output));
}

QJSValue ScriptHost::dbus(const QJSValue& service, const QJSValue& path, const QJSValue& iface,
                          const QJSValue& method, const QJSValue& arguments) const
{
    if (!inRun() || !service.isString() || !path.isString() || !method.isString())
        return nullValue();
    QVariantList args;
    if (arguments.isArray()) {
        const int length = arguments.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            args.append(busArgument(arguments.property(quint32(i))));
    }
    const std::optional<QVariantList> reply =
        sessionBusCall(service.toString(), path.toString(), iface.isString() ? iface.toString() : QString(),
                       method.toString(), args, m_budget->remainingMs());
    return reply ? toScript(m_engine, *reply) : nullValue();
}

} // namespace platform::detail
