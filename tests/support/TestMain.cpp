// Every test program starts here: HOME and the XDG folders point at a fresh temporary folder, so no
// test reads or writes the real user's files, and a QApplication exists for code that needs one.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/LogCapture.h"

// Qt's own allocations that live until exit are not ours to report. Weak: a test program whose
// libraries need other options (the web engine's allocator) defines its own.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tessivar-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray h = home.path().toLocal8Bit();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", QByteArray(h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", QByteArray(h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", QByteArray(h + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", QByteArray(h + "/.local/state").constData(), 1);
    setenv("XDG_RUNTIME_DIR", QByteArray(h + "/.run").constData(), 1);
    QDir().mkpath(home.path() + QStringLiteral("/.run"));
    QFile::setPermissions(home.path() + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // Web views need contexts shared from the start; the rest of the program does not mind.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivar"));
    tessivar::test::LogCapture::install();
    return RUN_ALL_TESTS();
}
