#pragma once
// Handing files and locations to the desktop: open with the default application, open with a chosen
// application, reveal in the file manager. One engine per process, chosen by a factory: the XDG backend
// (mimeapps.list and .desktop files, org.freedesktop.FileManager1 on the session bus), or a fake that
// records the requests for tests.
//
// Whatever the backend, a file that would run as a program when opened (desktop entries, executables,
// shared libraries, scripts with an executable bit) is never opened: it is revealed instead.

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform::workspace {

class Workspace
{
public:
    enum class Backend {
        Automatic, // TESSIVAR_WORKSPACE ("xdg" or "fake"), else XDG
        Xdg,
        Fake,
    };

    static std::unique_ptr<Workspace> create(Backend backend = Backend::Automatic);
    // The process-wide engine, made by create() on first use.
    static Workspace& shared();
    // Puts another engine in place (tests); nullptr goes back to create() on next use.
    static void setShared(std::unique_ptr<Workspace> engine);

    virtual ~Workspace();

    // Opens the URL with the default application of its type (files) or of its scheme (other URLs).
    // False when nothing could be started.
    bool openUrl(const QUrl& url);
    // Hands the URLs to one application: a desktop-file id ("org.example.App.desktop", the suffix may be
    // left off) or the path of a .desktop file.
    bool openUrlsWithApplication(const QList<QUrl>& urls, const QString& application);
    // Shows a file URL selected in the file manager (or, without one, opens the folder that holds it);
    // any other URL is opened.
    bool revealUrl(const QUrl& url);

    // Files that opening would run as a program.
    static bool isRunnable(const QString& path);

protected:
    virtual bool openWithDefaultApplication(const QUrl& url) = 0;
    virtual bool openWithApplication(const QList<QUrl>& urls, const QString& application) = 0;
    virtual bool showItems(const QList<QUrl>& fileUrls) = 0;
};

} // namespace platform::workspace
