#include "platform/scripting/ScriptEngine_p.h"

#include "platform/scripting/ScriptHost_p.h"
#include "platform/scripting/ScriptValueConversion.h"

#include <QJSEngine>
#include <QJSValueIterator>

namespace platform::detail {

namespace {

// Calls a handler and reports a throw of any value, which a direct call cannot tell from a result.
const char kInvoke[] = R"JS((function (f, args) {
    try {
        return { ok: true, value: f.apply(undefined, args) };
    } catch (e) {
        return { ok: false, error: String(e) };
    }
}))JS";

} // namespace

ScriptEngine::ScriptEngine(const std::function<ScriptHostObject*(QJSEngine&)>& makeHost)
    : m_engine(std::make_unique<QJSEngine>())
{
    m_host = makeHost(*m_engine);
    m_host->setParent(m_engine.get());
    m_host->install();
    m_invoke = m_engine->evaluate(QString::fromUtf8(kInvoke));
    QJSValueIterator it(m_engine->globalObject());
    while (it.hasNext()) {
        it.next();
        m_builtins.insert(it.name(), it.value());
    }
}

ScriptEngine::~ScriptEngine()
{
    m_invoke = QJSValue();
    m_builtins.clear();
    m_engine.reset();
}

ScriptError ScriptEngine::evaluate(const QString& source, const QString& fileName, Descriptor* topLevel)
{
    QStringList trace;
    const QJSValue result = m_engine->evaluate(source, fileName, 1, &trace);
    if (trace.isEmpty()) {
        *topLevel = descriptorFromScriptValue(result, m_engine.get());
        return {};
    }
    const bool syntax =
        result.isError() && result.property(QStringLiteral("name")).toString() == QLatin1String("SyntaxError");
    return {syntax ? ScriptError::SyntaxError : ScriptError::RuntimeError, result.toString()};
}

Descriptor ScriptEngine::call(const QString& name, const Descriptor& arguments, ScriptError* error)
{
    const QJSValue handler = findHandler(name);
    if (handler.isUndefined()) {
        *error = {ScriptError::HandlerNotFound, QString(QStringLiteral("The script has no handler ") + name)};
        return {};
    }
    QJSValue jsArguments = m_engine->newArray(quint32(arguments.numberOfItems()));
    for (int i = 1; i <= arguments.numberOfItems(); ++i)
        jsArguments.setProperty(quint32(i - 1), scriptValueFromDescriptor(*m_engine, arguments.descriptorAtIndex(i)));
    const QJSValue outcome = m_invoke.call({handler, jsArguments});
    if (outcome.isError() || !outcome.property(QStringLiteral("ok")).toBool()) {
        const QString message =
            outcome.isError() ? outcome.toString() : outcome.property(QStringLiteral("error")).toString();
        *error = {ScriptError::RuntimeError, message};
        return {};
    }
    // Reading the result can run the script's getters: still the caller's time.
    *error = {};
    return descriptorFromScriptValue(outcome.property(QStringLiteral("value")), m_engine.get());
}

// A global function the script defined (not a built-in) whose name matches without regard to case;
// an exact lower-case match wins over others.
QJSValue ScriptEngine::findHandler(const QString& name) const
{
    const QString wanted = name.toLower();
    QJSValue found;
    QJSValueIterator it(m_engine->globalObject());
    while (it.hasNext()) {
        it.next();
        if (it.name().toLower() != wanted)
            continue;
        const QJSValue value = it.value();
        const auto builtin = m_builtins.constFind(it.name());
        if (!value.isCallable() || (builtin != m_builtins.cend() && builtin->strictlyEquals(value)))
            continue;
        if (it.name() == wanted)
            return value;
        if (found.isUndefined())
            found = value;
    }
    return found;
}

} // namespace platform::detail
