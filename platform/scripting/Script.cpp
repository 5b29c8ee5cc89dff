#include "platform/scripting/Script.h"

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/ScriptHost_p.h"
#include "platform/scripting/ScriptValueConversion.h"
#include "platform/scripting/ScriptingLog_p.h"

#include <QFile>
#include <QHash>
#include <QJSEngine>
#include <QJSValueIterator>

Q_LOGGING_CATEGORY(lcScripting, "platform.scripting", QtInfoMsg)

namespace platform {

namespace {

// Calls a handler and reports a throw of any value, which a direct call cannot tell from a result.
const char kInvoke[] = R"JS((function (f, args) {
    try {
        return { ok: true, value: f.apply(undefined, args) };
    } catch (e) {
        return { ok: false, error: String(e) };
    }
}))JS";

ScriptOptions& defaults()
{
    static ScriptOptions options;
    return options;
}

void setError(ScriptError* error, int number, const QString& message)
{
    if (error)
        *error = ScriptError{number, message};
}

} // namespace

ScriptOptions defaultScriptOptions()
{
    return defaults();
}

void setDefaultScriptOptions(const ScriptOptions& options)
{
    defaults() = options;
}

Descriptor subroutineEvent(const QString& handlerName, const Descriptor& arguments)
{
    Descriptor event = Descriptor::appleEvent(desc::ScriptSuite, desc::SubroutineEvent);
    event.setDescriptorForKeyword(Descriptor::text(handlerName.toLower()), desc::SubroutineName);
    const Descriptor list = arguments.isValid() ? arguments.coerceToDescriptorType(desc::List) : Descriptor::list();
    event.setDescriptorForKeyword(list, desc::DirectObject);
    return event;
}

struct Script::Private {
    enum class State { NotCompiled, Compiled, Failed };

    QString source;
    QString fileName;
    ScriptOptions options;
    // The engine outlives the values below, which point into it.
    std::unique_ptr<QJSEngine> engine;
    detail::ScriptHost* host = nullptr;
    QJSValue invoke;
    QHash<QString, QJSValue> builtins;
    State state = State::NotCompiled;
    ScriptError compileError;
    Descriptor topLevel;

    // Runs f under a fresh budget; timedOut tells whether the budget ran out meanwhile.
    template<typename F>
    void runBudgeted(F&& f, bool* timedOut)
    {
        detail::CallBudget budget(options.budget);
        QJSEngine* e = engine.get();
        host->setBudget(&budget);
        {
            detail::Watchdog watchdog(budget.deadline(), [e] { e->setInterrupted(true); });
            f();
        }
        host->setBudget(nullptr);
        *timedOut = e->isInterrupted() || budget.expired();
        e->setInterrupted(false);
    }

    void makeEngine()
    {
        engine = std::make_unique<QJSEngine>();
        host = new detail::ScriptHost(options, *engine);
        host->setParent(engine.get());
        host->install();
        invoke = engine->evaluate(QString::fromUtf8(kInvoke));
        QJSValueIterator it(engine->globalObject());
        while (it.hasNext()) {
            it.next();
            builtins.insert(it.name(), it.value());
        }
    }

    void dropEngine()
    {
        invoke = QJSValue();
        builtins.clear();
        host = nullptr;
        engine.reset();
    }

    // A global function the script defined (not a built-in) whose name matches without regard to case;
    // an exact lower-case match wins over others.
    QJSValue findHandler(const QString& name) const
    {
        const QString wanted = name.toLower();
        QJSValue found;
        QJSValueIterator it(engine->globalObject());
        while (it.hasNext()) {
            it.next();
            if (it.name().toLower() != wanted)
                continue;
            const QJSValue value = it.value();
            const auto builtin = builtins.constFind(it.name());
            if (!value.isCallable() || (builtin != builtins.cend() && builtin->strictlyEquals(value)))
                continue;
            if (it.name() == wanted)
                return value;
            if (found.isUndefined())
                found = value;
        }
        return found;
    }
};

std::unique_ptr<Script> Script::fromFile(const QString& path, ScriptError* error, const ScriptOptions& options)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        setError(error, ScriptError::CannotRead, QString(QStringLiteral("Cannot read the script ") + path));
        return nullptr;
    }
    return std::make_unique<Script>(QString::fromUtf8(file.readAll()), path, options);
}

Script::Script(QString source, QString fileName, ScriptOptions options) : d(std::make_unique<Private>())
{
    d->source = std::move(source);
    d->fileName = std::move(fileName);
    d->options = std::move(options);
}

Script::~Script()
{
    d->dropEngine();
}

const QString& Script::fileName() const
{
    return d->fileName;
}

const ScriptOptions& Script::options() const
{
    return d->options;
}

bool Script::isCompiled() const
{
    return d->state == Private::State::Compiled;
}

bool Script::compile(ScriptError* error)
{
    if (d->state == Private::State::NotCompiled) {
        d->makeEngine();
        QStringList trace;
        QJSValue result;
        bool timedOut = false;
        d->runBudgeted(
            [&] {
                result = d->engine->evaluate(d->source, d->fileName, 1, &trace);
                if (trace.isEmpty())
                    d->topLevel = descriptorFromScriptValue(result, d->engine.get());
            },
            &timedOut);
        if (timedOut) {
            d->compileError = {ScriptError::TimedOut, QStringLiteral("The script ran out of time.")};
        } else if (!trace.isEmpty()) {
            const bool syntax = result.isError() && result.property(QStringLiteral("name")).toString()
                == QLatin1String("SyntaxError");
            d->compileError = {syntax ? ScriptError::SyntaxError : ScriptError::RuntimeError, result.toString()};
        }
        if (d->compileError.isError()) {
            d->topLevel = Descriptor();
            qCDebug(lcScripting) << "script" << d->fileName << "did not load:" << d->compileError.message;
            d->state = Private::State::Failed;
            d->dropEngine();
        } else {
            d->state = Private::State::Compiled;
        }
    }
    if (d->state == Private::State::Failed) {
        setError(error, d->compileError.number, d->compileError.message);
        return false;
    }
    return true;
}

Descriptor Script::execute(ScriptError* error)
{
    return compile(error) ? d->topLevel : Descriptor();
}

Descriptor Script::executeAppleEvent(const Descriptor& event, ScriptError* error)
{
    if (!compile(error))
        return {};
    if (event.type() != desc::AppleEvent
        || event.descriptorForKeyword(desc::EventClass).typeCodeValue() != desc::ScriptSuite
        || event.descriptorForKeyword(desc::EventID).typeCodeValue() != desc::SubroutineEvent) {
        setError(error, ScriptError::HandlerNotFound, QStringLiteral("The event is not a subroutine call."));
        return {};
    }
    const QString name = event.descriptorForKeyword(desc::SubroutineName).stringValue();
    const QJSValue handler = d->findHandler(name);
    if (handler.isUndefined()) {
        setError(error, ScriptError::HandlerNotFound, QString(QStringLiteral("The script has no handler ") + name));
        return {};
    }
    const Descriptor arguments = event.descriptorForKeyword(desc::DirectObject).coerceToDescriptorType(desc::List);
    QJSValue jsArguments = d->engine->newArray(quint32(arguments.numberOfItems()));
    for (int i = 1; i <= arguments.numberOfItems(); ++i)
        jsArguments.setProperty(quint32(i - 1), scriptValueFromDescriptor(*d->engine, arguments.descriptorAtIndex(i)));

    QJSValue outcome;
    Descriptor result;
    bool timedOut = false;
    // The result is converted within the budget too: reading it can run the script's getters.
    d->runBudgeted(
        [&] {
            outcome = d->invoke.call({handler, jsArguments});
            if (!outcome.isError() && outcome.property(QStringLiteral("ok")).toBool())
                result = descriptorFromScriptValue(outcome.property(QStringLiteral("value")), d->engine.get());
        },
        &timedOut);
    if (timedOut) {
        qCDebug(lcScripting) << "handler" << name << "of" << d->fileName << "ran out of time";
        setError(error, ScriptError::TimedOut, QStringLiteral("The handler ran out of time."));
        return {};
    }
    if (outcome.isError() || !outcome.property(QStringLiteral("ok")).toBool()) {
        const QString message = outcome.isError() ? outcome.toString()
                                                  : outcome.property(QStringLiteral("error")).toString();
        qCDebug(lcScripting) << "handler" << name << "of" << d->fileName << "failed:" << message;
        setError(error, ScriptError::RuntimeError, message);
        return {};
    }
    setError(error, ScriptError::None, QString());
    return result;
}

} // namespace platform
