#include "Stroven/interface/MYWindow.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "platform/defaults/UserDefaults.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace stroven;

namespace {

std::unique_ptr<MYWindow> journalWindow(const char* docid)
{
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QString::fromLatin1(docid));
    auto w = std::make_unique<MYWindow>();
    w->setFrameAutosaveName(QStringLiteral("Journal@docid"));
    return w;
}

void setApplicationState(Qt::ApplicationState state)
{
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, state));
}

} // namespace

TEST(MYWindow, EachDocumentKeepsItsOwnFrame)
{
    QRect frames[] = {{40, 50, 300, 200}, {120, 90, 420, 260}};
    {
        auto a = journalWindow("A");
        a->setGeometry(frames[0]);
        a->show();
        auto b = journalWindow("B");
        b->show();
        b->setGeometry(frames[1]);
        EXPECT_EQ(a->frameAutosaveName(), QStringLiteral("Journal@A"));
        EXPECT_EQ(b->frameAutosaveName(), QStringLiteral("Journal@B"));
        // Fixed by its first use: a later id changes nothing.
        GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("C"));
        EXPECT_EQ(a->frameAutosaveName(), QStringLiteral("Journal@A"));
        a->resize(310, 210);
        frames[0] = a->geometry();
        frames[1] = b->geometry();
    }
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey(MYWindow::frameKey(QStringLiteral("Journal@A"))).isValid());
    EXPECT_TRUE(defaults.objectForKey(MYWindow::frameKey(QStringLiteral("Journal@B"))).isValid());

    // Loaded again, each window comes back at its own frame.
    auto b = journalWindow("B");
    auto a = journalWindow("A");
    a->show();
    b->show();
    EXPECT_EQ(a->geometry(), frames[0]);
    EXPECT_EQ(b->geometry(), frames[1]);

    // Without a document id the name stays as it is.
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QVariant());
    MYWindow plain;
    plain.setFrameAutosaveName(QStringLiteral("Index@docid"));
    EXPECT_EQ(plain.frameAutosaveName(), QStringLiteral("Index@docid"));
}

TEST(MYWindow, DeferringAndDeactivationHideOnlyWindowsThatHideOnDeactivation)
{
    MYWindow stays;
    MYWindow hides;
    hides.setHidesOnDeactivate(true);
    stays.show();
    hides.show();
    stays.deferOrderFront();
    hides.deferOrderFront();
    EXPECT_TRUE(stays.isVisible());
    EXPECT_FALSE(hides.isVisible());
    hides.restoreDeferedOrder();
    EXPECT_FALSE(hides.isVisible());

    hides.show();
    setApplicationState(Qt::ApplicationInactive);
    EXPECT_FALSE(hides.isVisible());
    EXPECT_TRUE(stays.isVisible());
    setApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(hides.isVisible());
}
