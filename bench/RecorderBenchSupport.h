#pragma once
// What the recorder benchmarks share: a browser in front whose page the plug-in names, for automatic
// passes, and a main that keeps defaults and support folders in a temporary home.

#include "Tessivar/journal/RecordController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/VirtualClock.h"
#include "tests/Tessivar/journal/RecorderTestHost.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace tessivar::bench {

class BrowserInFront
{
public:
    BrowserInFront(RecordController& recorder, platform::VirtualClock& clock, const QString& page)
        : m_recorder(recorder), m_clock(clock)
    {
        auto front = std::make_unique<platform::FakeFrontApplicationSource>();
        m_app.applicationId = QStringLiteral("org.example.Browser");
        m_app.name = QStringLiteral("Browser");
        front->setFront(m_app);
        platform::FrontApplicationSource::setShared(std::move(front));
        m_plugin->answer = {{QStringLiteral("CURRENT_PATH"), page},
                            {QStringLiteral("APP_NAME"), QStringLiteral("Browser")},
                            {QStringLiteral("WIN_NAME"), QStringLiteral("Page")},
                            {QStringLiteral("TEXT_CONTENT"), QStringLiteral("a few words of the page")}};
        recorder.setMenuTrackingSource(&m_menus);
        recorder.setActiveSpaceSource(&m_spaces);
        recorder.setPluginLookup([plugin = m_plugin](const QString&) { return plugin; });
        recorder.awakeFromNib();
        platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));
    }
    ~BrowserInFront() { platform::FrontApplicationSource::setShared(nullptr); }

    // One automatic pass, a second before the next.
    void pass()
    {
        m_recorder.recordJournalAsImportantWithFlags(m_app.applicationId, false, RecordController::Automatic);
        m_plugin->calls.clear();
        m_clock.advance(1);
    }

private:
    RecordController& m_recorder;
    platform::VirtualClock& m_clock;
    platform::FrontApplication m_app;
    platform::FakeMenuTrackingSource m_menus;
    platform::FakeActiveSpaceSource m_spaces;
    std::shared_ptr<test::FakePlugin> m_plugin = std::make_shared<test::FakePlugin>();
};

inline int runBenchmarks(int argc, char** argv)
{
    // Defaults and support folders go to a temporary home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSIVAR_WINDOW_SYSTEM", "fake");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tessivar::bench
