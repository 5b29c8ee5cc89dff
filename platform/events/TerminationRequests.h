#pragma once
// Requests to end the program that nobody is there to answer: SIGTERM, SIGHUP and SIGINT (logout,
// shutdown, a service manager, Ctrl+C), and the session manager's commit-data request. A signal
// handler only writes the signal's number to a pipe; the request reaches the main thread as a Qt
// signal, also while a modal dialog or a menu runs its own loop. One object per process.

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace platform {

class TerminationRequests : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers (and listens to the session manager when there is a GUI application).
    explicit TerminationRequests(QObject* parent = nullptr);
    // Gives the signals their default handling back.
    ~TerminationRequests() override;

    bool isListening() const { return m_notifier != nullptr; }

    // Rejects the open modal dialogs and closes popups and menus, so that their loops return and
    // nothing waits for an answer.
    static void dismissModalWindows();

signals:
    // `reason` is "SIGTERM", "SIGHUP", "SIGINT" or "session end".
    void requested(const QString& reason);

private:
    void readSignals();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
