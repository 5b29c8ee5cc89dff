// The helper process that runs one untrusted script for the program (ScriptProcess_p.h). Requests
// come on standard input and answers go out on what was standard output; the script's own messages
// go to standard error. It ends when the program closes its input, and is killed when it overruns.

#include "platform/scripting/ScriptEngine_p.h"
#include "platform/scripting/ScriptHost_p.h"
#include "platform/scripting/ScriptWire_p.h"

#include <QCoreApplication>

#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace platform;
using namespace platform::detail;

namespace {

class Channel
{
public:
    Channel(int in, int out) : m_in(in), m_out(out) {}

    std::optional<QVariantList> read()
    {
        for (;;) {
            bool bad = false;
            if (std::optional<QVariantList> frame = takeFrame(m_buffer, &bad))
                return frame;
            if (bad)
                return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::read(m_in, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(chunk, qsizetype(n));
        }
    }

    bool write(WireKind kind, const QVariantList& items)
    {
        const QByteArray frame = encodeFrame(kind, items);
        for (qsizetype done = 0; done < frame.size();) {
            const ssize_t n = ::write(m_out, frame.constData() + done, size_t(frame.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    int m_in, m_out;
    QByteArray m_buffer;
};

// `host` requests go to the program, which answers them within the run's budget.
class RemoteHost : public ScriptHostObject
{
public:
    RemoteHost(QJSEngine& engine, Channel& channel) : ScriptHostObject(engine), m_channel(channel) {}

protected:
    QVariant answer(const QString& method, const QVariantList& args) override
    {
        if (!m_channel.write(WireKind::HostRequest, {method, QVariant(args)}))
            ::_exit(1);
        const std::optional<QVariantList> reply = m_channel.read();
        if (!reply || WireKind(reply->value(0).toInt()) != WireKind::HostReply)
            ::_exit(1);
        return reply->value(1);
    }

private:
    Channel& m_channel;
};

} // namespace

int main(int argc, char** argv)
{
    const int out = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    QCoreApplication app(argc, argv);
    Channel channel(STDIN_FILENO, out);
    std::unique_ptr<ScriptEngine> engine;
    while (const std::optional<QVariantList> request = channel.read()) {
        ScriptError error;
        Descriptor result;
        switch (WireKind(request->value(0).toInt())) {
        case WireKind::Load:
            engine = std::make_unique<ScriptEngine>([&](QJSEngine& e) { return new RemoteHost(e, channel); });
            error = engine->evaluate(request->value(1).toString(), request->value(2).toString(), &result);
            break;
        case WireKind::Call:
            if (!engine)
                return 1;
            result = engine->call(request->value(1).toString(), decodeDescriptor(request->value(2).toByteArray()),
                                  &error);
            break;
        default:
            return 1;
        }
        if (!channel.write(WireKind::Done, {error.number, error.message, encodeDescriptor(result)}))
            return 1;
    }
    return 0;
}
