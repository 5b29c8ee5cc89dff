#include "platform/scripting/Script.h"

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/ScriptEngine_p.h"
#include "platform/scripting/ScriptHost_p.h"
#include "platform/scripting/ScriptProcess_p.h"
#include "platform/scripting/ScriptingLog_p.h"

#include <QFile>
#include <QJSEngine>

Q_LOGGING_CATEGORY(lcScripting, "platform.scripting", QtInfoMsg)

namespace platform {

namespace {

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
    // In process: the engine and its host.
    std::unique_ptr<detail::ScriptEngine> engine;
    detail::ScriptHost* host = nullptr;
    // In a helper process.
    std::unique_ptr<detail::ScriptProcess> process;
    State state = State::NotCompiled;
    ScriptError compileError;
    Descriptor topLevel;

    // Runs f in process under the budget; answers whether the budget ran out meanwhile.
    template<typename F>
    bool runInterruptible(const detail::CallBudget& budget, F&& f)
    {
        QJSEngine* e = &engine->engine();
        host->setBudget(&budget);
        {
            detail::Watchdog watchdog(budget.deadline(), [e] { e->setInterrupted(true); });
            f();
        }
        host->setBudget(nullptr);
        const bool timedOut = e->isInterrupted() || budget.expired();
        e->setInterrupted(false);
        return timedOut;
    }

    // Runs the top level, in process or in a new helper.
    ScriptError load(const detail::CallBudget& budget, Descriptor* value)
    {
        if (options.ownProcess) {
            if (!process)
                process = std::make_unique<detail::ScriptProcess>(options);
            return process->load(source, fileName, budget, value);
        }
        engine = std::make_unique<detail::ScriptEngine>([this](QJSEngine& e) {
            host = new detail::ScriptHost(options, e);
            return host;
        });
        ScriptError error;
        if (runInterruptible(budget, [&] { error = engine->evaluate(source, fileName, value); }))
            error = {ScriptError::TimedOut, QStringLiteral("The script ran out of time.")};
        return error;
    }

    Descriptor call(const QString& name, const Descriptor& arguments, ScriptError* error)
    {
        const detail::CallBudget budget(options.budget);
        if (options.ownProcess) {
            // A helper killed by an earlier call: a new one, its top level first, on this call's time.
            if (!process->isRunning()) {
                Descriptor ignored;
                const ScriptError reload = process->load(source, fileName, budget, &ignored);
                if (reload.isError()) {
                    *error = reload;
                    return {};
                }
            }
            return process->call(name, arguments, budget, error);
        }
        Descriptor result;
        if (runInterruptible(budget, [&] { result = engine->call(name, arguments, error); })) {
            *error = {ScriptError::TimedOut, QStringLiteral("The handler ran out of time.")};
            return {};
        }
        return result;
    }

    void drop()
    {
        process.reset();
        host = nullptr;
        engine.reset();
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
    d->drop();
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
        const detail::CallBudget budget(d->options.budget);
        d->compileError = d->load(budget, &d->topLevel);
        if (d->compileError.isError()) {
            d->topLevel = Descriptor();
            qCDebug(lcScripting) << "script" << d->fileName << "did not load:" << d->compileError.message;
            d->state = Private::State::Failed;
            d->drop();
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
    const Descriptor arguments = event.descriptorForKeyword(desc::DirectObject).coerceToDescriptorType(desc::List);
    ScriptError failure;
    const Descriptor result = d->call(name, arguments, &failure);
    if (failure.number == ScriptError::TimedOut)
        qCDebug(lcScripting) << "handler" << name << "of" << d->fileName << "ran out of time";
    else if (failure.number == ScriptError::OutOfMemory)
        qCInfo(lcScripting) << "handler" << name << "of" << d->fileName << "was stopped: it used too much memory";
    else if (failure.isError() && failure.number != ScriptError::HandlerNotFound)
        qCDebug(lcScripting) << "handler" << name << "of" << d->fileName << "failed:" << failure.message;
    if (error)
        *error = failure;
    return failure.isError() ? Descriptor() : result;
}

} // namespace platform
