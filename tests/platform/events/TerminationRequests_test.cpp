#include "platform/events/TerminationRequests.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using platform::TerminationRequests;

namespace {

void processEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct sigaction currentAction(int number)
{
    struct sigaction action = {};
    ::sigaction(number, nullptr, &action);
    return action;
}

} // namespace

TEST(TerminationRequests, EverySignalBecomesARequestOnTheMainThreadAndTheDefaultsComeBack)
{
    QStringList reasons;
    {
        TerminationRequests requests;
        ASSERT_TRUE(requests.isListening());
        QObject::connect(&requests, &TerminationRequests::requested, [&](const QString& reason) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            reasons << reason;
        });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        ::raise(SIGINT);
        // A second signal is a request as well; what it means is the receiver's choice.
        ::raise(SIGTERM);
        EXPECT_TRUE(reasons.isEmpty()) << "nothing runs inside the handler";
        processEvents();
        EXPECT_EQ(reasons, (QStringList{QStringLiteral("SIGTERM"), QStringLiteral("SIGHUP"),
                                        QStringLiteral("SIGINT"), QStringLiteral("SIGTERM")}));
    }
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_EQ(currentAction(number).sa_handler, SIG_DFL) << number;
}

TEST(TerminationRequests, ArriveWhileADialogOrMenuRunsAndDismissThem)
{
    TerminationRequests requests;
    QDialog dialog;
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    int answer = -2;
    QStringList reasons;
    QObject::connect(&requests, &TerminationRequests::requested, [&](const QString& reason) {
        reasons << reason;
        TerminationRequests::dismissModalWindows();
    });
    QTimer::singleShot(0, [&] {
        // The menu's loop runs inside the dialog's.
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        menu.exec(QPoint(0, 0));
        EXPECT_FALSE(menu.isVisible());
    });
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(5); });
    answer = dialog.exec();
    EXPECT_EQ(reasons, QStringList{QStringLiteral("SIGTERM")});
    EXPECT_EQ(answer, QDialog::Rejected);
}
