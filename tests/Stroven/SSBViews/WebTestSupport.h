#pragma once
// Waiting on pages in tests: every wait is on a signal or a condition, with limits generous enough for
// a loaded machine.

#include "Stroven/SSBViews/SSBDocumentWebView.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace tessivar::test {

inline constexpr int kPageWaitMs = 60000;

// Waits for the view's next main-frame load to finish; true when it finished well.
inline bool waitForLoad(stroven::SSBDocumentWebView& view, const std::function<void()>& start)
{
    QSignalSpy spy(view.page(), &QWebEnginePage::loadFinished);
    start();
    if (!spy.wait(kPageWaitMs))
        return false;
    return spy.last().value(0).toBool();
}

// The result of a script in the main frame.
inline QVariant evaluate(stroven::SSBDocumentWebView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    view.evaluateScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

// Waits until the script evaluates to true.
inline bool waitForScript(stroven::SSBDocumentWebView& view, const QString& script)
{
    return QTest::qWaitFor([&] { return evaluate(view, script).toBool(); }, kPageWaitMs);
}

inline QString fixture(const QString& name)
{
    return QStringLiteral(TESSIVAR_FIXTURES "/web/") + name;
}

} // namespace tessivar::test
