#include "platform/events/TerminationRequests.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcTermination, "platform.events", QtInfoMsg)

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_fds[2] = {-1, -1};

extern "C" void noteSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[1], &byte, 1);
    errno = saved;
}

QString nameOf(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGINT:
        return QStringLiteral("SIGINT");
    }
    return QStringLiteral("signal %1").arg(number);
}

} // namespace

namespace platform {

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent)
{
    if (g_fds[0] != -1) {
        qCWarning(lcTermination) << "termination signals are already handled";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        qCWarning(lcTermination) << "cannot listen to termination signals:" << strerror(errno);
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationRequests::readSignals);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        if (::sigaction(number, &action, nullptr) != 0)
            qCWarning(lcTermination).noquote() << "cannot handle" << nameOf(number) << strerror(errno);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Nobody answers questions at logout: the request is the same as a signal's.
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { emit requested(QStringLiteral("session end")); });
    }
}

TerminationRequests::~TerminationRequests()
{
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void TerminationRequests::readSignals()
{
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(g_fds[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit requested(nameOf(bytes[i]));
}

void TerminationRequests::dismissModalWindows()
{
    // Popups (menus among them) close from the top; a popup that stays open would loop forever.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            dialog->reject();
    }
}

} // namespace platform
